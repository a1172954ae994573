// The player's input for one frame: the pointer and the left button (the 2D
// layer's own input record), the right and middle buttons, the wheel, the keys
// that the game knows and the drawable size. The entry point's loop keeps one
// snapshot and refreshes it every frame from the window events; everything
// else reads it only.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "engine/ui_input.h"

// The keys that the game reads, by their slot in the key arrays. Slot 28 is
// set by no key. Letters and digits are the main keyboard's, not the keypad's.
enum class KeySlot : int32_t {
  W = 0,
  A,
  S,
  D,
  Q,
  E,
  Up,
  Down,
  Left,
  Right,
  Escape,
  Space,
  Digit1,
  Digit2,
  Digit3,
  R,
  Z,
  C,
  I,
  P,
  O,
  T,
  K,
  X,
  V,
  F5,
  F9,
  F11,
  B = 29,  // slot 28 is set by no key
  Y,
  F,
  H,
  L,
  J,
  G,
  M,
  N,
  U,
  Tab,
};
constexpr int kKeySlotCount = 40;
static_assert(static_cast<int>(KeySlot::Tab) + 1 == kKeySlotCount, "Tab is the last slot");

struct InputState {
  UiInput pointer;                         // pointer and left button, as the 2D renderer takes them
  uint8_t rightDown = 0;                   // right button held
  uint8_t middleDown = 0;                  // middle button held
  float wheel = 0.0f;                      // vertical wheel steps summed over the frame, unscaled
  uint8_t keyDown[kKeySlotCount] = {};     // key held, by KeySlot
  uint8_t keyPressed[kKeySlotCount] = {};  // key went down this frame, not by auto-repeat
  int32_t framebufferW = 1280;             // drawable size in pixels
  int32_t framebufferH = 720;
  // Set while the pointer is known to be over the window: from a mouse
  // event or its entering the window until it leaves. Otherwise the
  // position is only the starting (0, 0) or where the pointer left, not
  // where it is, and edge scrolling ignores it.
  uint8_t pointerSeen = 0;
};

inline bool key_down(const InputState& input, KeySlot key) { return input.keyDown[static_cast<int>(key)] != 0; }
inline bool key_pressed(const InputState& input, KeySlot key) { return input.keyPressed[static_cast<int>(key)] != 0; }

// The slot of an SDL keycode, or -1 for a key that the game ignores.
int key_slot_of(SDL_Keycode key);

// Starts a frame: clears the left button's press and release, the wheel and
// every key press. The pointer position and everything held carry over.
void input_begin_frame(InputState& input);

// Applies one window event to the snapshot: keys of the KeySlot table, mouse
// motion, buttons and wheel; a mouse event, or the pointer entering the
// window, also sets pointerSeen, and the pointer leaving it clears it. Every
// other event changes nothing. Returns true
// for a quit request, which changes nothing in the snapshot either.
bool input_apply_event(InputState& input, const SDL_Event& event, PointerScale scale);
