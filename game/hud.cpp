/*
 * Draws the playing screen's HUD and acts on its clicks in the same pass: a clicked button changes
 * the App on the spot, so widgets drawn later in the frame already see the new value. The top bar
 * is measured before it is drawn, to find one font size for the whole line. The measuring helpers
 * repeat the paddings and gaps of the drawing helpers, so the two must be changed together.
 * Mission, overlay and tool values index the text and colour tables, whose order has to follow
 * them.
 */
#include "game/hud.h"

#include <algorithm>
#include <vector>

#include "city/stats.h"
#include "engine/strings.h"
#include "engine/text_ids.h"
#include "engine/widgets.h"
#include "game/hud_layout.h"
#include "game/menus.h"
#include "game/messages.h"
#include "game/panels.h"
#include "game/side_panel.h"
#include "game/tools.h"

// clang-format off
const TextId kToolLabelIds[20] = {
    kTextStreet,          // Street
    kTextAvenue,          // Avenue
    kTextBusStop,         // BusStop
    kTextResidential,     // Residential
    kTextCommercial,      // Commercial
    kTextOffices,         // Offices
    kTextIndustrial,      // Industrial
    kTextPoliceStation,   // PoliceStation
    kTextFireStation,     // FireStation
    kTextHospital,        // Hospital
    kTextSchool,          // School
    kTextPark,            // Park
    kTextBusDepot,        // BusDepot
    kTextGasPowerPlant,   // GasPowerPlant
    kTextSolarFarm,       // SolarFarm
    kTextWindTurbine,     // WindTurbine
    kTextWaterPump,       // WaterPump
    kTextPaint,           // PaintDistrict
    kTextClear,           // ClearDistrict
    kTextBulldoze,        // Bulldoze
};

// Indexed by city.mission, which draw_mission checks against mission_count() and not against the
// size of these tables, so a new mission needs an entry in both.
const TextId kMissionTitleIds[6] = {kTextFirstStreets, kTextFirstCitizens, kTextMainStreet,
                                    kTextPublicSafety, kTextGreenCity, kTextMetropolis};
const TextId kMissionDescIds[6] = {kTextFirstStreetsGoal, kTextFirstCitizensGoal, kTextMainStreetGoal,
                                   kTextPublicSafetyGoal, kTextGreenCityGoal, kTextMetropolisGoal};

const OverlayLegendRamp kOverlayLegendRamps[5] = {
    //  low end                        high end
    {{0.25f, 0.78f, 0.36f, 1.0f}, {0.90f, 0.18f, 0.14f, 1.0f}},  // Traffic
    {{0.15f, 0.16f, 0.18f, 1.0f}, {0.92f, 0.78f, 0.26f, 1.0f}},  // Power
    {{0.15f, 0.16f, 0.18f, 1.0f}, {0.20f, 0.62f, 1.00f, 1.0f}},  // Water
    {{0.50f, 0.66f, 0.40f, 1.0f}, {0.36f, 0.22f, 0.10f, 1.0f}},  // Pollution
    {{0.80f, 0.27f, 0.22f, 1.0f}, {0.26f, 0.74f, 0.38f, 1.0f}},  // Happiness
};
// clang-format on

namespace {

const UiColor kRainColor = {0.7f, 0.82f, 0.95f, 1.0f};
constexpr int kLegendCells = 32;

void fill(App& app, const UiRect& rect, const UiColor& colour) { ui_fill_rect(&app.ui, &rect, &colour); }

// The overlay button's label and the legend's name, by overlay mode.
const TextId kOverlayNameIds[kOverlayModeCount] = {kTextNormal, kTextTraffic,   kTextPower,
                                                   kTextWater,  kTextPollution, kTextHappiness};

const char* overlay_name(OverlayMode mode) {
  const int index = static_cast<int>(mode);
  return localized_text(kOverlayNameIds[index < kOverlayModeCount ? index : 0]);
}

// Top bar.

std::vector<HudItem> top_bar_items(const App& app, const CityStats& stats) {
  // The order is also a priority: draw_status_items ends the line at the first item that does not
  // fit, so in a narrow window the rain goes first, then the happiness, and the money last.
  std::vector<HudItem> items;
  const std::string money = format_thousands(display_int<int64_t>(stats.money));
  items.push_back({string_printf("%s %s", localized_text(kTextMoney), money.c_str()),
                   stats.money < 0.0 ? kUiPalette.Red : kUiPalette.Gold});
  items.push_back(
      {string_printf(localized_text(kTextDayCount), display_int<int32_t>(static_cast<double>(app.city.day))),
       kUiPalette.Text});
  items.push_back({string_printf(localized_text(kTextCitizensCount), stats.population), kUiPalette.Text});
  items.push_back({string_printf(localized_text(kTextJobsCount), stats.jobs), kUiPalette.Text});
  const float happiness = stats.happiness;
  // Below 35 is red, from 60 on green, and the range between plain. The colour goes by the
  // unrounded value while the text adds 0.5, so 59.6 is shown as 60 and still has the plain
  // colour.
  const UiColor happy_colour =
      happiness < 35.0f ? kUiPalette.Red : (happiness >= 60.0f ? kUiPalette.Green : kUiPalette.Text);
  items.push_back(
      {string_printf(localized_text(kTextHappyPercent), display_int<int32_t>(static_cast<double>(happiness) + 0.5)),
       happy_colour});
  if (app.city.raining == 1) items.push_back({localized_text(kTextRain), kRainColor});
  return items;
}

// The top bar's panel toggles, drawn from the right in this order.
struct PanelToggle {
  uint32_t id;
  TextId label;
  PanelKind kind;
};
const PanelToggle kPanelToggles[3] = {
    {kHudStatisticsId, kTextStatistics, PanelKind::Statistics},
    {kHudFinancesId, kTextFinances, PanelKind::Finances},
    {kHudBudgetId, kTextBudget, PanelKind::Budget},
};

// The right-hand group's measures at one font size.
struct RightGroup {
  float overlay_width;  // the overlay button
  float toggles;        // the three toggles with their gaps: label + 32s each
};

RightGroup measure_right_group(App& app, const char* overlay_label, int size, float s) {
  RightGroup group;
  group.overlay_width =
      std::max(static_cast<float>(ui_text_width(&app.ui, overlay_label, size, false)) + 26.0f * s, 96.0f * s);
  group.toggles = 0.0f;
  for (const PanelToggle& toggle : kPanelToggles) {
    // 32s is the 26s of padding that draw_panel_toggles adds to the label plus its 6s gap.
    group.toggles += static_cast<float>(ui_text_width(&app.ui, localized_text(toggle.label), size, false)) + 32.0f * s;
  }
  return group;
}

// The speeds take 180s with the margins; the overlay button 6s after it.
float right_group_width(const RightGroup& group, float s) {
  // 180s is the 10s right margin, four speed buttons of 34s with a 6s gap after each (160s), and
  // 10s before the overlay button.
  return 180.0f * s + group.overlay_width + 6.0f * s + group.toggles;
}

float items_width(App& app, const std::vector<HudItem>& items, int size, float s) {
  float width = 0.0f;
  // The 18s gap is counted after the last item too. A line that fits by this measure ends at least
  // 18s before the right-hand group, more than the 12s draw_status_items asks for, so no item is
  // dropped.
  for (const HudItem& item : items) {
    width += static_cast<float>(ui_text_width(&app.ui, item.text, size, false)) + 18.0f * s;
  }
  return width;
}

// The largest size from (int)(17s) down to (int)(12s) at which the whole bar
// fits the window.
int fit_top_bar(App& app, const std::vector<HudItem>& items, const char* overlay_label, const ScreenFrame& f) {
  int size = ui_font_size(17.0f, f.s);
  const int floor = ui_font_size(12.0f, f.s);
  // The floor size is returned without being measured; if the bar is still too wide,
  // draw_status_items cuts the line short. At s = 1 the sizes measured are 17 down to 13, with 12
  // as the last resort.
  while (size > floor) {
    const float total = 106.0f * f.s + items_width(app, items, size, f.s) +
                        right_group_width(measure_right_group(app, overlay_label, size, f.s), f.s);
    if (total <= f.w) break;
    --size;
  }
  return size;
}

// x is the running right edge of the group: the helper takes its widths off and leaves x past its
// last gap, here 4 * (34s + 6s) = 160s further left. Placing goes from right to left, so the loop
// counts down to put speed 0 leftmost.
void draw_speed_buttons(App& app, float& x, int size, float s) {
  static const char* const kSpeedLabels[4] = {"||", "1", "2", "3"};
  for (int n = 3; n >= 0; --n) {
    x -= 34.0f * s;
    const UiRect rect = {x, 7.0f * s, 34.0f * s, 30.0f * s};
    if (ui_button(&app.ui, kHudSpeedFirstId + static_cast<uint32_t>(n), &rect, kSpeedLabels[n], true, app.speed == n,
                  size, false)) {
      set_speed(app, n);
    }
    x -= 6.0f * s;
  }
}

void draw_panel_toggles(App& app, float& x, int size, float s) {
  for (const PanelToggle& toggle : kPanelToggles) {
    const char* label = localized_text(toggle.label);
    const float width = static_cast<float>(ui_text_width(&app.ui, label, size, false)) + 26.0f * s;
    x -= width;
    const UiRect rect = {x, 7.0f * s, width, 30.0f * s};
    if (ui_button(&app.ui, toggle.id, &rect, label, true, app.panel == toggle.kind, size, false)) {
      // A click on the open panel's own toggle closes it, and a click on another replaces it,
      // since app.panel holds one kind at a time.
      app.panel = app.panel == toggle.kind ? PanelKind::None : toggle.kind;
    }
    x -= 6.0f * s;
  }
}

// Left to right from 106s; an item that would come closer than 12s to the
// right-hand group ends the line.
void draw_status_items(App& app, const std::vector<HudItem>& items, float right_edge, int size, float s) {
  const float top = 22.0f * s - static_cast<float>(ui_line_height(&app.ui, size, false)) / 2.0f;
  float x = 106.0f * s;
  for (const HudItem& item : items) {
    const float width = static_cast<float>(ui_text_width(&app.ui, item.text, size, false));
    // Stops instead of skipping, so a short later item never takes the place of one left out.
    if (x + width > right_edge - 12.0f * s) break;
    ui_text(&app.ui, x, top, item.text, size, &item.color, 0, false);
    x += width + 18.0f * s;
  }
}

// Bottom bar.

void draw_mission(App& app, float y0, float s) {
  const int mission = app.city.mission;
  // An index outside the missions is shown as all of them done, and the table lookups below rely
  // on this check. The index counts from 0 but the line shown from 1, so mission 0 reads as 1.
  if (mission < 0 || mission >= mission_count()) {
    ui_text(&app.ui, 12.0f * s, y0 + 6.0f * s, localized_text(kTextAllMissionsCompleteGoal), ui_font_size(17.0f, s),
            &kUiPalette.Gold, 0, true);
    return;
  }
  const std::string count = string_printf(localized_text(kTextMissionOf), mission + 1, mission_count());
  ui_text(&app.ui, 12.0f * s, y0, count, ui_font_size(12.0f, s), &kUiPalette.Muted, 0, false);
  const char* title = localized_text(kMissionTitleIds[mission]);
  // Title and goal are fitted to 360s from a left edge of 12s, which ends at 372s, short of the
  // message box at 390s.
  ui_text(&app.ui, 12.0f * s, y0 + 14.0f * s, title,
          ui_fit_text_size(&app.ui, title, ui_font_size(17.0f, s), 360.0f * s, true), &kUiPalette.Gold, 0, true);
  // Drawn as it stands: the Metropolis goal holds a plain per cent sign.
  const char* goal = localized_text(kMissionDescIds[mission]);
  ui_text(&app.ui, 12.0f * s, y0 + 36.0f * s, goal,
          ui_fit_text_size(&app.ui, goal, ui_font_size(13.0f, s), 360.0f * s, false), &kUiPalette.Text, 0, false);
  const float progress = mission_progress(app.city);
  const UiRect bar = {12.0f * s, y0 + 56.0f * s, 250.0f * s, 9.0f * s};
  ui_progress_bar(&app.ui, &bar, progress, &kUiPalette.Green, &kTrackColor);
  const std::string percent =
      string_printf(localized_text(kTextProgressPercent), display_int<int32_t>(static_cast<double>(progress) * 100.0));
  ui_text(&app.ui, 272.0f * s, y0 + 52.0f * s, percent, ui_font_size(12.0f, s), &kUiPalette.Text, 0, false);
}

void draw_notification(App& app, const ScreenFrame& f, float y0) {
  const Notification& note = app.notification;
  // The negated comparison makes a NaN time count as run out too; code 0 stands for no message.
  if (!(note.secondsLeft > 0.0f) || note.code == 0) return;
  // The box fills the space between mission and legend. Its right edge is 390s + w - 714s = w -
  // 324s, 18s before the legend: for w = 1280 and s = 1 it runs from 390 to 956 and the legend
  // starts at 974.
  const UiRect box = {390.0f * f.s, y0, f.w - 714.0f * f.s, 68.0f * f.s};
  draw_wrapped_text_box(app, box, event_message(note.code, note.arg), ui_font_size(17.0f, f.s), kUiPalette.Text, f.s);
}

// channel of cell i: low + (high - low) (2i + 1) / 64.
UiColor legend_cell_colour(const OverlayLegendRamp& ramp, int cell) {
  // Samples the middle of the cell, so neither pure end colour appears: t runs from 1/64 in cell 0
  // to 63/64 in cell 31. For Traffic, cell 0 has red 0.25 + 0.65 / 64, about 0.26.
  const float t = static_cast<float>(2 * cell + 1) / static_cast<float>(2 * kLegendCells);
  return {ramp.low.r + (ramp.high.r - ramp.low.r) * t, ramp.low.g + (ramp.high.g - ramp.low.g) * t,
          ramp.low.b + (ramp.high.b - ramp.low.b) * t, 1.0f};
}

void draw_overlay_legend(App& app, const ScreenFrame& f, float bar_top) {
  if (app.overlay == OverlayMode::Normal) return;
  const float s = f.s, left = f.w - 306.0f * s, strip_w = 286.0f * s;
  ui_text(&app.ui, left, bar_top + 9.0f * s, overlay_name(app.overlay), ui_font_size(16.0f, s), &kUiPalette.Gold, 0,
          true);
  // Normal has returned above, so the index cannot be -1; Traffic, mode 1, takes row 0.
  const OverlayLegendRamp& ramp = kOverlayLegendRamps[static_cast<int>(app.overlay) - 1];
  for (int i = 0; i < kLegendCells; ++i) {
    const UiColor colour = legend_cell_colour(ramp, i);
    // A cell is drawn one pixel wider than its share, so that fractional edges leave no gaps, and
    // the next cell covers the extra pixel. The outline comes after the loop to lie over the
    // cells.
    fill(app,
         {left + static_cast<float>(i) / kLegendCells * strip_w, bar_top + 35.0f * s, strip_w / kLegendCells + 1.0f,
          14.0f * s},
         colour);
  }
  const UiRect strip = {left, bar_top + 35.0f * s, strip_w, 14.0f * s};
  ui_outline(&app.ui, &strip, s, &kUiPalette.Border);
  const int size = ui_font_size(13.0f, s);
  ui_text(&app.ui, left, bar_top + 53.0f * s, localized_text(kTextLow), size, &kUiPalette.Muted, 0, false);
  ui_text(&app.ui, left + strip_w, bar_top + 53.0f * s, localized_text(kTextHigh), size, &kUiPalette.Muted, 2, false);
}

}  // namespace

void draw_game_hud(App& app, const InputState& input) {
  draw_top_bar(app, input);
  draw_tool_palette(app, input);
  draw_side_panel(app, input);
  draw_bottom_bar(app, input);
  // Tested after the top bar is drawn, so a click on Menu shows the pause menu in the same frame,
  // and drawn last to lie over the rest.
  if (app.pauseOpen) draw_pause_menu(app, input);
}

void draw_top_bar(App& app, const InputState& input) {
  const ScreenFrame f = screen_frame(input);
  const float s = f.s;
  fill(app, hud_top_bar_rect(input.framebufferW, s), kBarFill);
  fill(app, {0.0f, 42.0f * s, f.w, 2.0f * s}, kUiPalette.Border);

  const CityStats stats = panel_stats(app);
  const std::vector<HudItem> items = top_bar_items(app, stats);
  const int size = fit_top_bar(app, items, overlay_name(app.overlay), f);

  const UiRect menu = {10.0f * s, 7.0f * s, 84.0f * s, 30.0f * s};
  if (ui_button(&app.ui, kHudMenuId, &menu, localized_text(kTextMenu), true, false, size, false)) app.pauseOpen = 1;

  // From here x moves left through the group, in steps that add up to right_group_width. For w =
  // 1280 and s = 1 it starts at 1270, the speeds take it to 1110, and the overlay button's right
  // edge is at 1100, which is 1280 - 180.
  float x = f.w - 10.0f * s;
  draw_speed_buttons(app, x, size, s);
  x -= 10.0f * s;
  // The overlay's label at this frame's start sizes the group: a click
  // shows the next overlay's width from the next frame on.
  const char* overlay_label = overlay_name(app.overlay);
  const RightGroup group = measure_right_group(app, overlay_label, size, s);
  x -= group.overlay_width;
  const UiRect overlay = {x, 7.0f * s, group.overlay_width, 30.0f * s};
  if (ui_button(&app.ui, kHudOverlayId, &overlay, overlay_label, true, app.overlay != OverlayMode::Normal, size,
                false)) {
    cycle_overlay(app);
  }
  x -= 6.0f * s;
  draw_panel_toggles(app, x, size, s);

  draw_status_items(app, items, f.w - right_group_width(group, s), size, s);
}

void draw_tool_palette(App& app, const InputState& input) {
  const float s = ui_scale(input.framebufferH);
  const UiRect panel = palette_panel_rect(s);
  ui_rounded_rect(&app.ui, &panel, 8.0f * s, &kUiPalette.PanelFill);
  ui_outline(&app.ui, &panel, 1.5f * s, &kUiPalette.Border);
  const int size = ui_font_size(16.0f, s);

  for (int c = 0; c < kToolCategoryCount; ++c) {
    const ToolCategory category = static_cast<ToolCategory>(c);
    const bool current = app.toolCategory == category;
    const UiRect rect = palette_category_rect(s, c);
    // The label is found by adding c to kTextSelect, so the text ids of the category names must
    // stay consecutive and in ToolCategory order.
    if (ui_button(&app.ui, kPaletteCategoryFirstId + static_cast<uint32_t>(c), &rect,
                  localized_text(static_cast<TextId>(kTextSelect + c)), true, current, size, current)) {
      select_category(app, category);
    }
  }
  fill(app, palette_separator_rect(s), kUiPalette.Border);

  // Read after the category loop, so a category picked there shows its tools in this same frame;
  // the copy then stays fixed while the tool buttons are drawn.
  const ToolCategory category = app.toolCategory;
  // Select and Bulldoze count 0 tools here, so the loop draws nothing for them whatever
  // category_tools writes into the array.
  const int tool_count = palette_tool_count(category);
  Tool tools[kMaxCategoryTools];
  category_tools(category, tools, kMaxCategoryTools);
  for (int slot = 0; slot < tool_count; ++slot) {
    const Tool tool = tools[slot];
    const int t = static_cast<int>(tool);
    const UiRect rect = palette_tool_rect(s, slot);
    if (ui_button(&app.ui, kPaletteToolFirstId + static_cast<uint32_t>(t), &rect, localized_text(kToolLabelIds[t - 1]),
                  true, app.tool == tool, size, false)) {
      select_tool(app, tool);
    }
  }
  if (category != ToolCategory::Districts) return;
  for (int n = 1; n <= kDistrictCount; ++n) {
    const UiRect rect = palette_brush_rect(s, tool_count, n);
    const std::string label = string_printf("%d", n);
    if (ui_button(&app.ui, kPaletteBrushFirstId + static_cast<uint32_t>(n), &rect, label, true, app.districtBrush == n,
                  size, true)) {
      app.districtBrush = n;
    }
  }
}

void draw_bottom_bar(App& app, const InputState& input) {
  const ScreenFrame f = screen_frame(input);
  const UiRect bar = hud_bottom_bar_rect(input.framebufferW, input.framebufferH, f.s);
  fill(app, bar, kBarFill);
  fill(app, {0.0f, bar.y, f.w, 2.0f * f.s}, kUiPalette.Border);
  // In a short window the palette and the side panel run on under the bar,
  // which covers their buttons there: it takes those presses.
  ui_block_input(&app.ui, &bar);
  const float y0 = bar.y + 8.0f * f.s;
  draw_mission(app, y0, f.s);
  draw_notification(app, f, y0);
  draw_overlay_legend(app, f, bar.y);
}
