/*
 * Folds SDL events into the input snapshot. input_begin_frame has to run before a frame's events,
 * since it wipes the one-frame marks that input_apply_event then sets through the key, pointer and
 * button helpers. Held states change only on their own down and up events, while presses and
 * releases stay set until the next frame starts, so a key tapped and let go within one frame still
 * counts as pressed.
 */
#include "game/input.h"

namespace {

// Pairs a keycode with its slot. The slot is stored because the position in the table cannot stand
// in for it: the row after F11 is number 28 but holds slot 29.
struct KeyBinding {
  SDL_Keycode key;
  KeySlot slot;
};

// Every key that the game knows, in slot order; no key sets slot 28.
constexpr KeyBinding kKeyBindings[] = {
    {SDLK_w, KeySlot::W},            // 0
    {SDLK_a, KeySlot::A},            // 1
    {SDLK_s, KeySlot::S},            // 2
    {SDLK_d, KeySlot::D},            // 3
    {SDLK_q, KeySlot::Q},            // 4
    {SDLK_e, KeySlot::E},            // 5
    {SDLK_UP, KeySlot::Up},          // 6
    {SDLK_DOWN, KeySlot::Down},      // 7
    {SDLK_LEFT, KeySlot::Left},      // 8
    {SDLK_RIGHT, KeySlot::Right},    // 9
    {SDLK_ESCAPE, KeySlot::Escape},  // 10
    {SDLK_SPACE, KeySlot::Space},    // 11
    {SDLK_1, KeySlot::Digit1},       // 12
    {SDLK_2, KeySlot::Digit2},       // 13
    {SDLK_3, KeySlot::Digit3},       // 14
    {SDLK_r, KeySlot::R},            // 15
    {SDLK_z, KeySlot::Z},            // 16
    {SDLK_c, KeySlot::C},            // 17
    {SDLK_i, KeySlot::I},            // 18
    {SDLK_p, KeySlot::P},            // 19
    {SDLK_o, KeySlot::O},            // 20
    {SDLK_t, KeySlot::T},            // 21
    {SDLK_k, KeySlot::K},            // 22
    {SDLK_x, KeySlot::X},            // 23
    {SDLK_v, KeySlot::V},            // 24
    {SDLK_F5, KeySlot::F5},          // 25
    {SDLK_F9, KeySlot::F9},          // 26
    {SDLK_F11, KeySlot::F11},        // 27
    {SDLK_b, KeySlot::B},            // 29
    {SDLK_y, KeySlot::Y},            // 30
    {SDLK_f, KeySlot::F},            // 31
    {SDLK_h, KeySlot::H},            // 32
    {SDLK_l, KeySlot::L},            // 33
    {SDLK_j, KeySlot::J},            // 34
    {SDLK_g, KeySlot::G},            // 35
    {SDLK_m, KeySlot::M},            // 36
    {SDLK_n, KeySlot::N},            // 37
    {SDLK_u, KeySlot::U},            // 38
    {SDLK_TAB, KeySlot::Tab},        // 39
};

void set_pointer(InputState& input, int32_t x, int32_t y, PointerScale scale) {
  // Events give window coordinates; the scale turns them into drawable pixels. With a scale of 2,
  // an event at x 100 is stored as 200.
  input.pointer.mouseX = static_cast<float>(x) * scale.x;
  input.pointer.mouseY = static_cast<float>(y) * scale.y;
}

void apply_key(InputState& input, const SDL_KeyboardEvent& key) {
  const int slot = key_slot_of(key.keysym.sym);
  // An unknown key must leave here, as -1 would index before the arrays.
  if (slot < 0) return;
  if (key.type == SDL_KEYUP) {
    // keyPressed is left alone, so a press earlier in the same frame is not lost.
    input.keyDown[slot] = 0;
    return;
  }
  input.keyDown[slot] = 1;
  // Auto-repeat keeps the key held but adds no new press.
  if (key.repeat == 0) input.keyPressed[slot] = 1;
}

void apply_button(InputState& input, const SDL_MouseButtonEvent& button, PointerScale scale) {
  // The position comes from the button event itself, so a click lands where it happened even when
  // no motion event came before it.
  set_pointer(input, button.x, button.y, scale);
  const uint8_t down = button.type == SDL_MOUSEBUTTONDOWN ? 1 : 0;
  switch (button.button) {
    case SDL_BUTTON_LEFT:
      input.pointer.leftDown = down;
      if (down) {
        // Press and release are separate marks: a quick click sets both in one frame, with
        // leftDown ending at 0.
        input.pointer.leftPressed = 1;
      } else {
        input.pointer.leftReleased = 1;
      }
      break;
    case SDL_BUTTON_RIGHT:
      input.rightDown = down;
      break;
    case SDL_BUTTON_MIDDLE:
      input.middleDown = down;
      break;
    default:
      break;
  }
}

}  // namespace

int key_slot_of(SDL_Keycode key) {
  for (const KeyBinding& binding : kKeyBindings) {
    if (binding.key == key) return static_cast<int>(binding.slot);
  }
  return -1;
}

void input_begin_frame(InputState& input) {
  input.pointer.leftPressed = 0;
  input.pointer.leftReleased = 0;
  input.wheel = 0.0f;
  for (uint8_t& pressed : input.keyPressed) pressed = 0;
}

bool input_apply_event(InputState& input, const SDL_Event& event, PointerScale scale) {
  switch (event.type) {
    case SDL_QUIT:
      return true;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      apply_key(input, event.key);
      break;
    case SDL_MOUSEMOTION:
      set_pointer(input, event.motion.x, event.motion.y, scale);
      input.pointerSeen = 1;
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      apply_button(input, event.button, scale);
      input.pointerSeen = 1;
      break;
    case SDL_MOUSEWHEEL:
      // Summed because several wheel events can arrive in one frame: steps of 1, 1 and -1 leave 1.
      input.wheel += static_cast<float>(event.wheel.y);
      input.pointerSeen = 1;
      break;
    case SDL_WINDOWEVENT:
      // Outside the window no motion comes: the position stays where the
      // pointer crossed the edge, inside the edge-scroll margin.
      if (event.window.event == SDL_WINDOWEVENT_ENTER) input.pointerSeen = 1;
      if (event.window.event == SDL_WINDOWEVENT_LEAVE) input.pointerSeen = 0;
      break;
    default:
      break;
  }
  return false;
}
