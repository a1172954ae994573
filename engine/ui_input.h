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
