/*
 * Builds SDL events by hand, sends them through input_apply_event and checks the InputState that
 * comes out. apply_all passes a list of events in order and expects none of them to be reported as
 * a quit; describe turns a snapshot into a string, so two states can be compared whole. The frame
 * tests call input_begin_frame first and then apply that frame's events: beginning a frame clears
 * presses, releases and the wheel but keeps what is held and where the pointer is. Tests of single
 * events start from a new InputState instead, which is already clear.
 */
#include "game/input.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

namespace {

// The whole snapshot as one line, so that a wrong field shows in the diff.
std::string describe(const InputState& in) {
  // std::to_string writes a float with six decimals, which is why the starting state reads
  // 0.000000. The three left-button digits stand together as down, pressed, released: 110 is a
  // button pressed in this frame and still held.
  std::string text = "pointer " + std::to_string(in.pointer.mouseX) + "," + std::to_string(in.pointer.mouseY) +
                     " left " + std::to_string(in.pointer.leftDown) + std::to_string(in.pointer.leftPressed) +
                     std::to_string(in.pointer.leftReleased) + " right " + std::to_string(in.rightDown) + " middle " +
                     std::to_string(in.middleDown) + " wheel " + std::to_string(in.wheel) + " down ";
  // One character per slot, so the position in the run of digits is the slot number.
  for (uint8_t d : in.keyDown) text += char('0' + d);
  text += " pressed ";
  for (uint8_t p : in.keyPressed) text += char('0' + p);
  return text + " framebuffer " + std::to_string(in.framebufferW) + "x" + std::to_string(in.framebufferH) + " seen " +
         std::to_string(in.pointerSeen);
}

// The type field is common to all members of the SDL_Event union, so it can be set before a
// builder fills in the struct that belongs to that type.
SDL_Event plain_event(uint32_t type) {
  SDL_Event e{};
  e.type = type;
  return e;
}

// Type and state are set to agree, as SDL sends them. SDL marks the key-downs of its auto-repeat
// with a non-zero repeat; without the third argument the event is a first press.
SDL_Event key_event(SDL_Keycode key, bool down, bool repeat = false) {
  SDL_Event e = plain_event(down ? SDL_KEYDOWN : SDL_KEYUP);
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.repeat = repeat ? 1 : 0;
  e.key.keysym.sym = key;
  return e;
}

// A button event carries its own position, and the tests expect the pointer to move there even
// without a motion event.
SDL_Event button_event(uint8_t button, bool down, int x, int y) {
  SDL_Event e = plain_event(down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP);
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event motion_event(int x, int y) {
  SDL_Event e = plain_event(SDL_MOUSEMOTION);
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

// The horizontal amount and the direction flag are set to show that they
// are not read.
SDL_Event wheel_event(int x, int y) {
  SDL_Event e = plain_event(SDL_MOUSEWHEEL);
  e.wheel.x = x;
  e.wheel.y = y;
  e.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
  return e;
}

// The default scale leaves positions as they are: a release at (7, 8) is expected to put the
// pointer at (7, 8). A true result means quit, so it would be wrong for the events sent here.
void apply_all(InputState& in, const std::vector<SDL_Event>& events, PointerScale scale = {}) {
  for (const SDL_Event& e : events) EXPECT_FALSE(input_apply_event(in, e, scale));
}

int slot(KeySlot k) { return static_cast<int>(k); }

TEST(InputSnapshot, StartsZeroWithA1280By720Framebuffer) {
  const InputState in;
  // Forty digits for each key array: the slots run from 0 to 39, and 28 among them belongs to no
  // key.
  EXPECT_EQ(describe(in), "pointer 0.000000,0.000000 left 000 right 0 middle 0 wheel 0.000000 down " +
                              std::string(40, '0') + " pressed " + std::string(40, '0') +
                              " framebuffer 1280x720 seen 0");
}

// The key table as the game documents it: slot, then keycode.
const struct {
  KeySlot slot;
  SDL_Keycode key;
} kDocumentedKeys[] = {
    {KeySlot::W, SDLK_w},         {KeySlot::A, SDLK_a},           {KeySlot::S, SDLK_s},
    {KeySlot::D, SDLK_d},         {KeySlot::Q, SDLK_q},           {KeySlot::E, SDLK_e},
    {KeySlot::Up, SDLK_UP},       {KeySlot::Down, SDLK_DOWN},     {KeySlot::Left, SDLK_LEFT},
    {KeySlot::Right, SDLK_RIGHT}, {KeySlot::Escape, SDLK_ESCAPE}, {KeySlot::Space, SDLK_SPACE},
    {KeySlot::Digit1, SDLK_1},    {KeySlot::Digit2, SDLK_2},      {KeySlot::Digit3, SDLK_3},
    {KeySlot::R, SDLK_r},         {KeySlot::Z, SDLK_z},           {KeySlot::C, SDLK_c},
    {KeySlot::I, SDLK_i},         {KeySlot::P, SDLK_p},           {KeySlot::O, SDLK_o},
    {KeySlot::T, SDLK_t},         {KeySlot::K, SDLK_k},           {KeySlot::X, SDLK_x},
    {KeySlot::V, SDLK_v},         {KeySlot::F5, SDLK_F5},         {KeySlot::F9, SDLK_F9},
    {KeySlot::F11, SDLK_F11},     {KeySlot::B, SDLK_b},           {KeySlot::Y, SDLK_y},
    {KeySlot::F, SDLK_f},         {KeySlot::H, SDLK_h},           {KeySlot::L, SDLK_l},
    {KeySlot::J, SDLK_j},         {KeySlot::G, SDLK_g},           {KeySlot::M, SDLK_m},
    {KeySlot::N, SDLK_n},         {KeySlot::U, SDLK_u},           {KeySlot::Tab, SDLK_TAB},
};

TEST(InputSnapshot, EachKnownKeyLandsInItsOwnSlot) {
  // 39 keys for 40 slots. The two fixed numbers below pin the numbering after the gap at 28, which
  // comparisons by name alone would not notice.
  ASSERT_EQ(std::size(kDocumentedKeys), 39u);
  EXPECT_EQ(slot(KeySlot::B), 29);
  EXPECT_EQ(slot(KeySlot::Tab), 39);
  for (const auto& k : kDocumentedKeys) {
    // A new state for each key: if one key also set a second slot, the digits would differ from
    // the expected state, where a single slot is set.
    InputState in;
    apply_all(in, {key_event(k.key, true)});
    InputState expected;
    expected.keyDown[slot(k.slot)] = 1;
    expected.keyPressed[slot(k.slot)] = 1;
    EXPECT_EQ(describe(in), describe(expected)) << SDL_GetKeyName(k.key);
  }
}

TEST(InputSnapshot, NoOtherKeyChangesAnythingAndSlot28StaysClear) {
  InputState in;
  // Starts from a state that is not blank, so that an unknown key which cleared something would
  // show as well as one which set something.
  apply_all(in, {motion_event(10, 20), button_event(SDL_BUTTON_RIGHT, true, 10, 20), key_event(SDLK_w, true)});
  const std::string before = describe(in);

  // Every character keycode and every scancode-made keycode, down and up.
  int known = 0;
  std::vector<SDL_Keycode> keys;
  for (int c = 0; c < 0x80; ++c) keys.push_back(c);
  // Keycodes made from scancodes carry an extra high bit, so they do not overlap the 128 character
  // codes above. The arrows, F5, F9 and F11 come from this half, the other 32 known keys from the
  // first.
  for (int s = 0; s < SDL_NUM_SCANCODES; ++s) keys.push_back(SDL_SCANCODE_TO_KEYCODE(s));
  for (SDL_Keycode key : keys) {
    if (key_slot_of(key) >= 0) {
      ++known;
      continue;
    }
    apply_all(in, {key_event(key, true), key_event(key, false), key_event(key, true, true)});
  }
  EXPECT_EQ(describe(in), before);
  EXPECT_EQ(known, 39);  // each once: the keypad, capitals and modifiers are not among them

  // This second pass has to follow the comparison, as it changes the state. With all known keys
  // pressed, slot 28 must still be clear.
  for (SDL_Keycode key : keys) {
    if (key_slot_of(key) >= 0) apply_all(in, {key_event(key, true)});
  }
  EXPECT_EQ(in.keyDown[28], 0);
  EXPECT_EQ(in.keyPressed[28], 0);
}

TEST(InputSnapshot, AHeldKeyIsPressedInItsFirstFrameOnly) {
  InputState in;
  input_begin_frame(in);
  apply_all(in, {key_event(SDLK_SPACE, true)});
  EXPECT_TRUE(key_down(in, KeySlot::Space));
  EXPECT_TRUE(key_pressed(in, KeySlot::Space));

  input_begin_frame(in);
  // Auto-repeat while the key is held must not count as a new press; the key stays down from the
  // frame before.
  apply_all(in, {key_event(SDLK_SPACE, true, true), key_event(SDLK_SPACE, true, true)});
  EXPECT_TRUE(key_down(in, KeySlot::Space));
  EXPECT_FALSE(key_pressed(in, KeySlot::Space));

  input_begin_frame(in);
  apply_all(in, {key_event(SDLK_SPACE, false)});
  EXPECT_FALSE(key_down(in, KeySlot::Space));
  EXPECT_FALSE(key_pressed(in, KeySlot::Space));
}

TEST(InputSnapshot, PressAndReleaseWithinOneFrameStayVisible) {
  InputState in;
  input_begin_frame(in);
  apply_all(in, {key_event(SDLK_F5, true), key_event(SDLK_F5, false), button_event(SDL_BUTTON_LEFT, true, 5, 6),
                 button_event(SDL_BUTTON_LEFT, false, 7, 8)});
  // Held state follows the last event, while the press and release marks stay set until the next
  // input_begin_frame. A tap shorter than a frame would otherwise be lost.
  EXPECT_FALSE(key_down(in, KeySlot::F5));
  EXPECT_TRUE(key_pressed(in, KeySlot::F5));
  EXPECT_EQ(in.pointer.leftDown, 0);
  EXPECT_EQ(in.pointer.leftPressed, 1);
  EXPECT_EQ(in.pointer.leftReleased, 1);
  EXPECT_EQ(in.pointer.mouseX, 7.0f);
  EXPECT_EQ(in.pointer.mouseY, 8.0f);

  input_begin_frame(in);
  EXPECT_FALSE(key_pressed(in, KeySlot::F5));
  EXPECT_EQ(in.pointer.leftPressed, 0);
  EXPECT_EQ(in.pointer.leftReleased, 0);
}

// Three frames of a drag on a high-density display, compared whole: what
// is held and where the pointer is carry over, presses, releases and the
// wheel last one frame.
TEST(InputSnapshot, ThreeFramesOfADragOnAHighDensityDisplay) {
  // 2560 / 1280 and 1440 / 720 both give 2, so the positions expected below are twice those in the
  // events.
  const PointerScale scale = pointer_scale(1280, 720, 2560, 1440);
  InputState in;

  input_begin_frame(in);
  apply_all(in,
            {motion_event(100, 50), button_event(SDL_BUTTON_LEFT, true, 100, 50),
             button_event(SDL_BUTTON_MIDDLE, true, 100, 50), key_event(SDLK_w, true), wheel_event(4, 1),
             wheel_event(0, 2), plain_event(SDL_WINDOWEVENT), plain_event(SDL_TEXTINPUT)},
            scale);
  InputState expected;
  expected.pointer = {200.0f, 100.0f, 1, 1, 0};
  expected.middleDown = 1;
  // The sum of the two vertical amounts, 1 + 2. The horizontal 4 is left out, and the flipped
  // direction does not turn the sign.
  expected.wheel = 3.0f;
  expected.keyDown[slot(KeySlot::W)] = 1;
  expected.keyPressed[slot(KeySlot::W)] = 1;
  expected.pointerSeen = 1;
  EXPECT_EQ(describe(in), describe(expected));

  input_begin_frame(in);
  apply_all(in, {motion_event(300, 200), button_event(SDL_BUTTON_RIGHT, true, 301, 201), wheel_event(0, -1)}, scale);
  // The later event wins: the right press at (301, 201) gives 602 and 402. The same expected
  // object is carried through the frames, so the W key still counts as held.
  expected.pointer = {602.0f, 402.0f, 1, 0, 0};
  expected.rightDown = 1;
  expected.wheel = -1.0f;
  expected.keyPressed[slot(KeySlot::W)] = 0;
  EXPECT_EQ(describe(in), describe(expected));

  input_begin_frame(in);
  apply_all(in,
            {button_event(SDL_BUTTON_LEFT, false, 310, 210), button_event(SDL_BUTTON_MIDDLE, false, 310, 210),
             button_event(SDL_BUTTON_X1, true, 320, 220)},
            scale);
  // The extra button has no field in the snapshot, yet its position counts: (320, 220) becomes
  // (640, 440), not the (310, 210) of the releases before it.
  expected.pointer = {640.0f, 440.0f, 0, 0, 1};
  expected.middleDown = 0;
  expected.wheel = 0.0f;
  EXPECT_EQ(describe(in), describe(expected));
}

SDL_Event window_event(uint8_t what) {
  SDL_Event e = plain_event(SDL_WINDOWEVENT);
  e.window.event = what;
  return e;
}

// Until the pointer is known, its (0, 0) is only the starting value.
TEST(InputSnapshot, ThePointerIsSeenFromItsFirstEventOn) {
  const struct {
    const char* what;
    SDL_Event event;
    uint8_t seen;
  } cases[] = {
      {"motion", motion_event(0, 0), 1},
      {"left press", button_event(SDL_BUTTON_LEFT, true, 0, 0), 1},
      {"middle release", button_event(SDL_BUTTON_MIDDLE, false, 0, 0), 1},
      {"wheel", wheel_event(0, 1), 1},
      {"pointer enters the window", window_event(SDL_WINDOWEVENT_ENTER), 1},
      {"key", key_event(SDLK_w, true), 0},
      {"keyboard focus", window_event(SDL_WINDOWEVENT_FOCUS_GAINED), 0},
      {"resize", window_event(SDL_WINDOWEVENT_SIZE_CHANGED), 0},
      {"text", plain_event(SDL_TEXTINPUT), 0},
  };
  // The event is sent twice, before and after leaving, so that a pointer event is shown to bring
  // the pointer back and the other events are shown not to.
  for (const auto& c : cases) {
    InputState in;
    apply_all(in, {c.event});
    EXPECT_EQ(in.pointerSeen, c.seen) << c.what;
    // A new frame keeps it; leaving the window ends it, as the position
    // then stays where the pointer crossed the edge.
    input_begin_frame(in);
    EXPECT_EQ(in.pointerSeen, c.seen) << c.what;
    apply_all(in, {window_event(SDL_WINDOWEVENT_LEAVE)});
    EXPECT_EQ(in.pointerSeen, 0) << c.what;
    apply_all(in, {c.event});
    EXPECT_EQ(in.pointerSeen, c.seen) << c.what << " after leaving";
  }
}

TEST(InputSnapshot, PointerScalePerAxis) {
  const struct {
    int window_w, window_h, drawable_w, drawable_h;
    float x, y;
  } cases[] = {
      {1280, 720, 2560, 1440, 2.0f, 2.0f}, {1280, 720, 1280, 720, 1.0f, 1.0f},
      {0, 0, 1280, 720, 1.0f, 1.0f},  // minimised
      {0, 720, 100, 1440, 1.0f, 2.0f},     {1000, -4, 1500, 900, 1.5f, 1.0f},
  };
  // Each axis is drawable size over window size, 1500 / 1000 = 1.5, worked out on its own. A
  // window size of zero or less gives 1 on that axis, so there is no division by zero.
  for (const auto& c : cases) {
    const PointerScale s = pointer_scale(c.window_w, c.window_h, c.drawable_w, c.drawable_h);
    EXPECT_EQ(s.x, c.x) << c.window_w << "x" << c.window_h;
    EXPECT_EQ(s.y, c.y) << c.window_w << "x" << c.window_h;
  }
}

TEST(InputSnapshot, QuitIsReportedAndChangesNothing) {
  InputState in;
  apply_all(in, {key_event(SDLK_ESCAPE, true), motion_event(3, 4)});
  const std::string before = describe(in);
  // A quit is told through the return value alone; the held key and the pointer position stay as
  // they were.
  EXPECT_TRUE(input_apply_event(in, plain_event(SDL_QUIT), {}));
  EXPECT_EQ(describe(in), before);
}

}  // namespace
