// Where the playing screen's HUD lies: the top bar, the tool palette with
// its category, tool and district brush buttons and the bottom bar, in
// drawable pixels at the UI scale s (ui_scale, game/panels.h); the side
// panel's rectangle is side_panel_rect (game/side_panel.h). The HUD draws
// with these rectangles and the world tools keep away from the same ones
// (pointer_over_hud in game/tools.h), so the two never disagree about who
// owns a press.
#pragma once

#include "engine/ui.h"
#include "game/tools.h"

// (0, 0, W, 44s).
UiRect hud_top_bar_rect(int framebuffer_w, float s);
// (0, H - 84s, W, 84s).
UiRect hud_bottom_bar_rect(int framebuffer_w, int framebuffer_h, float s);

// The palette's panel (10s, 54s, 232s, 500s).
UiRect palette_panel_rect(float s);
// The button of category c (0 to 6): (18s, 62s + 38s c, 216s, 34s).
UiRect palette_category_rect(float s, int category);
// The line under the categories: (22s, 332s, 208s, 1.5s).
UiRect palette_separator_rect(float s);
// The category's tool button in palette position `slot`: (18s, 340s + 38s
// slot, 216s, 34s).
UiRect palette_tool_rect(float s, int slot);
// District brush 1 to 8 in a grid of four columns and two rows below the
// `tool_count` tool buttons: cells 51s x 30s, 4s apart across, 34s down.
UiRect palette_brush_rect(float s, int tool_count, int district);
// How many tool buttons the palette shows for `category`: none for Select
// and Bulldoze, else the count of category_tools.
int palette_tool_count(ToolCategory category);
// The palette as it is drawn for `category`: its panel and every button on
// it. The Services category's last button (the bus depot) reaches 10s below
// the panel, so the extent is taller than the panel there.
UiRect palette_extent(float s, ToolCategory category);
