// The playing screen's HUD over the 3D city: the top bar with the city's
// figures and the speed, overlay and panel buttons, the tool palette on the
// left, the side panel on the right, the bottom bar with the mission, the
// latest message and the overlay's legend, and the pause menu over all of
// it while the game is paused. Immediate-mode like the menus: drawn afresh
// every frame from the App, each click changes the App inside the drawing
// call, nothing is kept between frames. The rectangles are those of
// game/hud_layout.h, which the world tools keep away from.
#pragma once

#include <string>

#include "engine/localization.h"
#include "engine/ui.h"
#include "game/app.h"
#include "game/input.h"

// Widget ids of the HUD's buttons.
constexpr uint32_t kHudMenuId = 300;
constexpr uint32_t kHudSpeedFirstId = 301;  // + speed 0 to 3
constexpr uint32_t kHudBudgetId = 305;
constexpr uint32_t kHudFinancesId = 306;
constexpr uint32_t kHudStatisticsId = 307;
constexpr uint32_t kHudOverlayId = 308;
constexpr uint32_t kPaletteCategoryFirstId = 330;  // + ToolCategory
constexpr uint32_t kPaletteToolFirstId = 340;      // + Tool (341 to 360)
constexpr uint32_t kPaletteBrushFirstId = 369;     // + district 1 to 8

// The palette label of tool 1 to 20, at index tool - 1.
extern const TextId kToolLabelIds[20];
// Each mission's title and goal, by mission index.
extern const TextId kMissionTitleIds[6];
extern const TextId kMissionDescIds[6];

// The legend of one map overlay: its colour ramp from the low end to the
// high end.
struct OverlayLegendRamp {
  UiColor low;
  UiColor high;
};
// By overlay mode - 1 (Traffic to Happiness); the name is text 121 + mode.
extern const OverlayLegendRamp kOverlayLegendRamps[5];

// One entry of the top bar's status line.
struct HudItem {
  std::string text;
  UiColor color;
};

// Top bar, tool palette, side panel, bottom bar, and the pause menu when
// it is open.
void draw_game_hud(App& app, const InputState& input);

// The bar across the top: Menu, the status items (money, day, citizens,
// jobs, happiness, rain) and, from the right edge, the four speeds, the
// overlay cycle and the Statistics, Finances and Budget toggles. One font
// size, shrunk step by step down to (int)(12s) while everything is wider
// than the window; status items that would still run into the right-hand
// group are left out from the first one that does not fit.
void draw_top_bar(App& app, const InputState& input);

// The seven categories, then the current category's tools and, for the
// Districts category, the eight district brushes.
void draw_tool_palette(App& app, const InputState& input);

// The current mission with its progress (or that all are complete), the
// notification while its time lasts, and the legend of the overlay shown.
void draw_bottom_bar(App& app, const InputState& input);
