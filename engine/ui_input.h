// The 2D layer's input for one frame: the pointer and the left mouse button.
// It is the only door from the platform into the 2D renderer and widgets,
// which never see window events themselves. The game's input snapshot begins
// with this record and hands it over as it is.
#pragma once

#include <cstdint>

struct UiInput {
  float mouseX = 0.0f;       // drawable pixels from the left edge
  float mouseY = 0.0f;       // drawable pixels from the top edge
  uint8_t leftDown = 0;      // 1 while the left button is held
  uint8_t leftPressed = 0;   // 1 in the frame in which it went down
  uint8_t leftReleased = 0;  // 1 in the frame in which it went up
};

// Drawable pixels per window point on each axis; 1 on an axis whose window
// size is 0 or less (a minimised window). Event positions are in window
// points, the 2D layer's pointer in drawable pixels.
struct PointerScale {
  float x = 1.0f;
  float y = 1.0f;
};

inline float pointer_axis_scale(int window, int drawable) {
  return window > 0 ? static_cast<float>(drawable) / static_cast<float>(window) : 1.0f;
}

inline PointerScale pointer_scale(int window_w, int window_h, int drawable_w, int drawable_h) {
  return {pointer_axis_scale(window_w, drawable_w), pointer_axis_scale(window_h, drawable_h)};
}
