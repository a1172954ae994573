// The right-hand side panel of the game screen: its frame with the close
// button, the choice of its content (a top-bar panel, the selected building
// or cell, the district panel or the city overview), and the three panels
// that the top bar opens: budget, finances and statistics. Drawn every frame
// as part of the HUD; it keeps no state of its own.
#pragma once

#include "engine/ui.h"
#include "game/input.h"

struct App;

constexpr uint32_t kPanelCloseId = 309;
constexpr uint32_t kZoneTaxButtonFirstId = 380;       // minus of zone z is 380 + 2z, plus 381 + 2z
constexpr uint32_t kServiceBudgetButtonFirstId = 390;  // minus of service k is 390 + 2k, plus 391 + 2k

// The panel's rectangle on a framebuffer of w x h pixels: 296s wide, 10s from
// the right edge, 54s from the top, clamp(h - 148s, 260s, 640s) high. The
// world tools keep off the same rectangle.
UiRect side_panel_rect(int framebuffer_w, int framebuffer_h);

// Draws the frame (a blocking panel: presses inside it never reach what lies
// beneath), the close button when there is something to close, and the
// content. A click on the close button clears the open panel and the
// selection, and the same frame shows the district panel or the overview.
// Only the input's framebuffer size is read.
void draw_side_panel(App& app, const InputState& input);

// Zone taxes and service budgets, each with its - and + buttons; a click
// steps the city's value through adjust_tax or adjust_budget.
void draw_budget_panel(App& app, const UiRect& panel, float s);
// Money, income, expenses and balance, and the income and expense bars of
// the city's history with their legend.
void draw_finances_panel(App& app, const UiRect& panel, float s);
// Thirteen figures of the city.
void draw_statistics_panel(App& app, const UiRect& panel, float s);
