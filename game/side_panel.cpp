/*
 * Draws the panel at the right edge of the game screen and the budget, finance and statistics
 * contents that can fill it. Each frame draw_side_panel lays the frame, picks one content from the
 * App's open panel, selection and tool category, lets the close button revise that choice, and
 * hands the rectangle to one drawing function. A button is drawn and its click reported by the
 * same call, so clicks change the App or the city in the middle of drawing. Lengths are multiplied
 * by s, the scale for the framebuffer height, and the contents stack their rows by moving y down.
 */
#include "game/side_panel.h"

#include <algorithm>
#include <string>

#include "city/edit.h"
#include "city/utilities.h"
#include "engine/localization.h"
#include "engine/strings.h"
#include "engine/text_ids.h"
#include "engine/widgets.h"
#include "game/app.h"
#include "game/info_panels.h"
#include "game/panels.h"

namespace {

// The index is the zone number z that draw_budget_panel also uses for city.zoneTax, adjust_tax and
// the button ids, so the order here must match the order of the taxes in the city.
constexpr TextId kZoneTaxLabels[4] = {kTextResidential, kTextCommercial, kTextOffices, kTextIndustrial};
// By ServiceKind.
constexpr TextId kServiceBudgetLabels[kServiceKindCount] = {
    kTextPolice,    // Police
    kTextFire,      // Fire
    kTextHealth,    // Health
    kTextEducation, // Education
    kTextParks,     // Parks
    kTextTransit,   // Transit
    kTextPower,     // Power
    kTextWater,     // Water
};

// These four limits only decide whether the - and + buttons are enabled. The size of a step and
// the change itself are left to adjust_tax and adjust_budget.
constexpr int32_t kZoneTaxMin = 20;
constexpr int32_t kZoneTaxMax = 200;
constexpr int32_t kServiceBudgetMin = 50;
constexpr int32_t kServiceBudgetMax = 150;

constexpr UiColor kChartFill = {0.05f, 0.05f, 0.05f, 0.9f};
constexpr UiColor kIncomeBar = {0.4f, 0.8f, 0.45f, 1.0f};
constexpr UiColor kExpenseBar = {0.9f, 0.4f, 0.35f, 1.0f};

// One budget row: label, "%d%%" value, and the - and + buttons whose ids are
// first_id and first_id + 1. The step a click asks for: -1, +1 or 0.
int draw_budget_row(App& app, const UiRect& panel, float s, float px, float y, TextId label, int32_t value,
                    uint32_t first_id, int32_t low, int32_t high) {
  const int size = ui_font_size(16.0f, s);
  // The row is laid out from the right edge inwards: a 14s margin, the 30s plus button, a 6s gap,
  // the 30s minus button. With s = 1 and a panel 296 wide, plus starts 252 and minus 216 from the
  // panel's left edge, and the value is anchored at 208.
  const float xp = panel.x + panel.w - 14.0f * s - 30.0f * s;
  const float xm = xp - 30.0f * s - 6.0f * s;
  ui_text(&app.ui, px, y + 8.0f * s, localized_text(label), size, &kUiPalette.Text, 0, false);
  ui_text(&app.ui, xm - 8.0f * s, y + 8.0f * s, format_percent(value), size, &kUiPalette.Text, 2, false);
  const UiRect minus = {xm, y + 2.0f * s, 30.0f * s, 30.0f * s};
  const UiRect plus = {xp, y + 2.0f * s, 30.0f * s, 30.0f * s};
  int step = 0;
  // The value was already drawn above, so a click shows its new number in the next frame. At a
  // limit the button is still drawn but disabled: at value == low there is no step down.
  if (ui_button(&app.ui, first_id, &minus, "-", value > low, false, size, false)) step = -1;
  if (ui_button(&app.ui, first_id + 1, &plus, "+", value < high, false, size, false)) step = 1;
  return step;
}

// The 60-day chart under the finance rows, its legend and caption.
void draw_finance_chart(App& app, const PanelLayout& layout, float y, float s) {
  const City& city = app.city;
  const UiRect box = {layout.px, y + 10.0f * s, layout.w, 200.0f * s};
  ui_rounded_rect(&app.ui, &box, 6.0f * s, &kChartFill);
  // A loaded length is in range already; the clamp keeps every read inside
  // the arrays whatever the field holds.
  const auto days = static_cast<size_t>(std::clamp(city.historyLength, 0, kHistoryDays));
  // Without history the box stays empty, and the division by days below is never reached with
  // zero. The legend and the caption are drawn either way.
  if (days >= 1) {
    // Both series share one scale, the largest amount of the period, so their bars can be
    // compared. Starting at 1 keeps the divisor above zero when every amount is 0.
    float scale = 1.0f;
    for (size_t i = 0; i < days; ++i) scale = std::max({scale, city.historyIncome[i], city.historyExpenses[i]});
    const float slot = layout.w / static_cast<float>(days);
    // Bars stand 6s above the bottom of the 200s box and the tallest is 186s, which leaves 8s free
    // at the top. With a scale of 400, an income of 200 gives 200 / 400 * 186s = 93s.
    const float base = box.y + 200.0f * s - 6.0f * s;
    const float full = 186.0f * s;
    for (size_t i = 0; i < days; ++i) {
      const float left = layout.px + static_cast<float>(i) * slot;
      const float income = city.historyIncome[i] / scale * full;
      const float expense = city.historyExpenses[i] / scale * full;
      // y grows downwards, so a bar starts at base minus its height. In a slot 10 wide the income
      // bar covers 1 to 5 and the expense bar 4.5 to 8.5: they overlap slightly, and the expense
      // bar, drawn second, lies on top.
      const UiRect income_bar = {left + 0.1f * slot, base - income, 0.4f * slot, income};
      const UiRect expense_bar = {left + 0.45f * slot, base - expense, 0.4f * slot, expense};
      ui_fill_rect(&app.ui, &income_bar, &kIncomeBar);
      ui_fill_rect(&app.ui, &expense_bar, &kExpenseBar);
    }
  }
  const float ly = box.y + 208.0f * s;
  const int size = ui_font_size(14.0f, s);
  const UiRect income_key = {layout.px, ly + 5.0f * s, 10.0f * s, 10.0f * s};
  const UiRect expense_key = {layout.px + 120.0f * s, ly + 5.0f * s, 10.0f * s, 10.0f * s};
  ui_fill_rect(&app.ui, &income_key, &kIncomeBar);
  ui_text(&app.ui, layout.px + 16.0f * s, ly, localized_text(kTextIncome), size, &kUiPalette.Muted, 0, false);
  ui_fill_rect(&app.ui, &expense_key, &kExpenseBar);
  ui_text(&app.ui, layout.px + 136.0f * s, ly, localized_text(kTextExpenses), size, &kUiPalette.Muted, 0, false);
  ui_text(&app.ui, layout.px, ly + 26.0f * s, string_printf(localized_text(kTextLastDays), days), size,
          &kUiPalette.Text, 0, false);
}

// Red for a negative amount, else `otherwise`.
const UiColor& sign_colour(double amount, const UiColor& otherwise) {
  // Zero counts as not negative. The result refers to the argument itself, so `otherwise` must
  // outlive the use of the result; the callers pass palette entries.
  return amount < 0.0 ? kUiPalette.Red : otherwise;
}

std::string money_text(double amount) { return format_thousands(display_int<int64_t>(amount)); }

// What the panel shows below its frame, chosen from the state at the start.
enum class SideContent { Budget, Finances, Statistics, Building, Cell, District, Overview };

// Also asked again after a click on the close button, so both the idle panel and the closed one
// follow the same rule: the district panel while the district tools are chosen, else the overview.
SideContent default_content(const App& app) {
  return app.toolCategory == ToolCategory::Districts ? SideContent::District : SideContent::Overview;
}

}  // namespace

// For s = 1 and a framebuffer of 1280 x 720 this gives x = 974, y = 54, a width of 296 and a
// height of 720 - 148 = 572. Drawing and pointer_over_hud both call it, so the visible panel and
// the area closed to the world tools cannot drift apart.
UiRect side_panel_rect(int framebuffer_w, int framebuffer_h) {
  const float s = ui_scale(framebuffer_h);
  const float h = static_cast<float>(framebuffer_h);
  return {static_cast<float>(framebuffer_w) - 306.0f * s, 54.0f * s, 296.0f * s,
          std::clamp(h - 148.0f * s, 260.0f * s, 640.0f * s)};
}

void draw_side_panel(App& app, const InputState& input) {
  const float s = ui_scale(input.framebufferH);
  const UiRect panel = side_panel_rect(input.framebufferW, input.framebufferH);
  ui_rounded_rect(&app.ui, &panel, 10.0f * s, &kUiPalette.PanelFill);
  ui_outline(&app.ui, &panel, 1.5f * s, &kUiPalette.Border);
  ui_block_input(&app.ui, &panel);

  const City& city = app.city;
  // The selection is a plain index, so it is checked against the current list before use. This
  // test is what makes the indexing in the Building case below valid. An abandoned building is
  // treated as if nothing were selected.
  const bool building_shown = app.selectedBuilding >= 0 &&
                              static_cast<size_t>(app.selectedBuilding) < city.buildings.size() &&
                              city.buildings[static_cast<size_t>(app.selectedBuilding)].kind != BuildingKind::Abandoned;
  const bool cell_shown = inside_map(app.selectedCell[0], app.selectedCell[1]);

  // An open top-bar panel wins over a selection, and a building wins over a cell. The selection is
  // kept meanwhile and shows again once app.panel is None.
  SideContent content = default_content(app);
  if (app.panel == PanelKind::Budget) {
    content = SideContent::Budget;
  } else if (app.panel == PanelKind::Finances) {
    content = SideContent::Finances;
  } else if (app.panel == PanelKind::Statistics) {
    content = SideContent::Statistics;
  } else if (building_shown) {
    content = SideContent::Building;
  } else if (cell_shown) {
    content = SideContent::Cell;
  }

  if (building_shown || cell_shown || app.panel != PanelKind::None) {
    const UiRect close = {panel.x + panel.w - 40.0f * s, panel.y + 10.0f * s, 28.0f * s, 28.0f * s};
    if (ui_button(&app.ui, kPanelCloseId, &close, "X", true, false, ui_font_size(16.0f, s), false)) {
      app.panel = PanelKind::None;
      // Panel and selection are cleared together; clearing only the panel would bring a selected
      // building up behind it.
      app.selectedBuilding = -1;
      app.selectedCell[0] = app.selectedCell[1] = -1;
      // The content was chosen before the click. Without a new choice the Building case would
      // index the list with the -1 just stored, and the Cell case would be given the cell (-1,
      // -1).
      content = default_content(app);
    }
  }

  switch (content) {
    case SideContent::Budget:
      draw_budget_panel(app, panel, s);
      break;
    case SideContent::Finances:
      draw_finances_panel(app, panel, s);
      break;
    case SideContent::Statistics:
      draw_statistics_panel(app, panel, s);
      break;
    case SideContent::Building:
      draw_building_panel(app, panel, s, app.city.buildings[static_cast<size_t>(app.selectedBuilding)]);
      break;
    case SideContent::Cell:
      draw_cell_panel(app, panel, s, app.selectedCell[0], app.selectedCell[1]);
      break;
    case SideContent::District:
      draw_district_panel(app, panel, s);
      break;
    case SideContent::Overview:
      draw_city_overview_panel(app, panel, s);
      break;
  }
}

void draw_budget_panel(App& app, const UiRect& panel, float s) {
  const PanelLayout layout = panel_layout(panel, s);
  draw_panel_title(app, layout, localized_text(kTextTaxes), ui_font_size(20.0f, s));
  float y = layout.py + 40.0f * s;
  for (int z = 0; z < 4; ++z) {
    // Two ids per zone: zone 3 takes 386 and 387. The service ids start at 390, so this range has
    // room for five zones before the two would collide.
    const uint32_t id = kZoneTaxButtonFirstId + 2u * static_cast<uint32_t>(z);
    const int step = draw_budget_row(app, panel, s, layout.px, y, kZoneTaxLabels[z],
                                     app.city.zoneTax[static_cast<size_t>(z)], id, kZoneTaxMin, kZoneTaxMax);
    // The city changes at once, between two rows, so whatever is drawn later in the frame already
    // sees the new tax.
    if (step != 0) adjust_tax(app.city, z, step);
    y += 36.0f * s;
  }
  y += 10.0f * s;
  ui_text(&app.ui, layout.px, y, localized_text(kTextServiceBudgets), ui_font_size(18.0f, s), &kUiPalette.Gold, 0,
          true);
  y += 34.0f * s;
  for (int k = 0; k < kServiceKindCount; ++k) {
    const uint32_t id = kServiceBudgetButtonFirstId + 2u * static_cast<uint32_t>(k);
    const int step =
        draw_budget_row(app, panel, s, layout.px, y, kServiceBudgetLabels[k],
                        app.city.serviceBudget[static_cast<size_t>(k)], id, kServiceBudgetMin, kServiceBudgetMax);
    if (step != 0) adjust_budget(app.city, k, step);
    y += 36.0f * s;
  }
}

void draw_finances_panel(App& app, const UiRect& panel, float s) {
  const CityStats stats = panel_stats(app);
  const PanelLayout layout = panel_layout(panel, s);
  draw_panel_title(app, layout, localized_text(kTextFinances), ui_font_size(20.0f, s));
  const double balance = stats.income - stats.expenses;
  // The colour is a reference, which works because each row binds to a palette entry that outlives
  // the table.
  struct FinanceRow {
    TextId label;
    double amount;
    const UiColor& colour;
  };
  const FinanceRow rows[] = {
      {kTextMoney, stats.money, sign_colour(stats.money, kUiPalette.Gold)},
      {kTextIncomePerDay, stats.income, kUiPalette.Green},
      {kTextExpensesPerDay, stats.expenses, kUiPalette.Red},
      {kTextBalancePerDay, balance, sign_colour(balance, kUiPalette.Green)},
  };
  // draw_label_value_row moves y down by its row, so after the loop y is the top of the space left
  // for the chart.
  float y = layout.py + 40.0f * s;
  for (const FinanceRow& row : rows)
    draw_label_value_row(app, layout.px, y, layout.w, s, localized_text(row.label), money_text(row.amount), row.colour);
  draw_finance_chart(app, layout, y, s);
}

void draw_statistics_panel(App& app, const UiRect& panel, float s) {
  const CityStats stats = panel_stats(app);
  const PanelLayout layout = panel_layout(panel, s);
  draw_panel_title(app, layout, localized_text(kTextStatistics), ui_font_size(20.0f, s));
  // In 64 bits: neither the difference nor the sum can overflow.
  const int64_t unemployed = std::max<int64_t>(0, int64_t{stats.workers} - stats.employed);
  int64_t working = 0;
  for (int32_t count : stats.workingBuildings) working += count;
  // Turns a share of 1 into percent; the added 0.5 makes dropping the fraction round to the
  // nearest: 0.347 becomes 34.7 + 0.5 = 35.2, shown as 35. Happiness below is already in percent
  // and gets only the 0.5.
  auto percent_of = [](float share) { return format_percent(display_int<int32_t>(100.0f * share + 0.5f)); };
  struct StatRow {
    TextId label;
    std::string value;
    const UiColor& colour;
  };
  const StatRow rows[] = {
      {kTextCitizens, format_thousands(stats.population), kUiPalette.Text},
      {kTextJobs, format_thousands(stats.jobs), kUiPalette.Text},
      {kTextWorkers, format_thousands(stats.workers), kUiPalette.Text},
      {kTextUnemployed, format_thousands(unemployed), unemployed > 0 ? kUiPalette.Red : kUiPalette.Text},
      {kTextEducated, percent_of(stats.educationRate), kUiPalette.Text},
      {kTextHappiness, format_percent(display_int<int32_t>(stats.happiness + 0.5f)), kUiPalette.Text},
      {kTextPollution, percent_of(stats.pollutionAverage), kUiPalette.Text},
      {kTextTraffic, percent_of(stats.trafficAverage), kUiPalette.Text},
      {kTextBusStops, format_thousands(stats.busStops), kUiPalette.Text},
      {kTextTransitRiders, format_thousands(stats.transitRiders), kUiPalette.Text},
      {kTextCommuters, format_thousands(stats.commuters), kUiPalette.Text},
      {kTextStreetsAvenues, string_printf("%d / %d", stats.streets, stats.avenues), kUiPalette.Text},
      {kTextWorkingBuildings, format_thousands(working), kUiPalette.Text},
  };
  float y = layout.py + 40.0f * s;
  for (const StatRow& row : rows)
    draw_label_value_row(app, layout.px, y, layout.w, s, localized_text(row.label), row.value, row.colour);
}
