// Immediate-mode widgets on the 2D renderer (engine/ui.h): a button, a
// progress bar and a vertical gradient. They keep no state of their own:
// the caller draws them again every frame, and the button's click logic runs
// on the frame's UiInput, the renderer's active id and its pointer owner.
#pragma once

#include "engine/ui.h"

#include <cstdint>
#include <string_view>

// Draws a button and returns true in the frame in which a click on it
// completes: a press that began on it, released over it (also both in one
// frame). Ids are non-zero and unique among the buttons of a frame.
//
// Hovered means the pointer lies in the rectangle and the button owns the
// pointer (ui_hit_button): it is the topmost button or blocking panel under
// the pointer in the last frame's layout. Only a hovered, enabled button
// highlights and takes a press. A button held by a press looks pressed while
// the button is down, also after the pointer left it; a release away from
// it ends the press without a click. A disabled button neither highlights
// nor darkens, never clicks, and ends a press held on it when the button is
// released. The label shrinks from `size` (not below 10) to fit w - 16.
bool ui_button(UiRenderer* ui, uint32_t id, const UiRect* rect, std::string_view label, bool enabled, bool primary,
               int size, bool bold);
// A rounded track with a rounded fill of min(fraction, 1) x w, at least h
// wide once fraction > 0 (never wider than the bar), and a thin dark outline.
void ui_progress_bar(UiRenderer* ui, const UiRect* rect, float fraction, const UiColor* fill, const UiColor* track);
// One untextured quad blending linearly from `top` at the top edge to
// `bottom` at the bottom edge; nothing unless w > 0 and h > 0.
void ui_gradient_rect(UiRenderer* ui, const UiRect* rect, const UiColor* top, const UiColor* bottom);
