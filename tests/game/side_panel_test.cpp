// The side panel on a 1280 x 720 frame (UI scale 1, panel (974, 54, 296,
// 572), content from px = 988, py = 68, rows 268 wide): its rectangle at
// other sizes, its frame and the presses it keeps from what lies beneath,
// the choice of content and the close button, the budget panel's buttons,
// the finances figures and chart, and the statistics. Screenshots of every
// panel in English, Arabic and Hindi go to $TV_PANEL_SHOTS when it is set.
#include "game/side_panel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "city/daily_step.h"
#include "engine/widgets.h"
#include "game/panel_fixture.h"

namespace {

// The panel's corner (974, 54) plus a margin of 14. The content ends at 1256, again 14 short of
// the panel's right edge at 1270.
constexpr float kPx = 988.0f;
constexpr float kPy = 68.0f;
constexpr float kRight = kPx + 268.0f;
// The - and + columns of the budget panel and the close button's middle.
constexpr float kMinusMidX = 974.0f + 296.0f - 14.0f - 30.0f - 36.0f + 15.0f;
constexpr float kPlusMidX = 974.0f + 296.0f - 14.0f - 30.0f + 15.0f;
constexpr float kCloseMidX = 974.0f + 296.0f - 40.0f + 14.0f;
constexpr float kCloseMidY = 54.0f + 10.0f + 14.0f;

const UiColor kButtonLabel = {0.96f, 0.92f, 0.82f, 1.0f};
const UiColor kIncomeBar = {0.4f, 0.8f, 0.45f, 1.0f};
const UiColor kExpenseBar = {0.9f, 0.4f, 0.35f, 1.0f};

class SidePanelTest : public PanelTest {
 protected:
  // begin() is left to draw_frame(), because click() takes draw() as its callback and the tests
  // open no frame themselves there.
  void draw() {
    InputState input;
    input.framebufferW = kWidth;
    input.framebufferH = kHeight;
    draw_side_panel(app(), input);
  }
  void draw_frame() {
    begin();
    draw();
  }
  // A string such as "Homes" counts as the title only in gold, at size 20 and exactly on the
  // content's top left corner. The float == holds because these coordinates are whole numbers at
  // UI scale 1.
  bool title_drawn(const std::string& title) {
    for (const QuadBox& q : text_quads(title, 20, kUiPalette.Gold, true))
      if (q.x0 == kPx && q.y0 == kPy) return true;
    return false;
  }
  bool close_button_drawn() { return !text_quads("X", 16, kButtonLabel, false).empty(); }
  // Expects exactly one match. With none it returns a box of -1s instead of indexing an empty
  // vector, so the calling test goes on, and x0 < 0 further down stands for a missing text.
  QuadBox value_at_row(const std::string& value, const UiColor& colour, int size = 15) {
    const std::vector<QuadBox> quads = text_quads(value, size, colour, false);
    EXPECT_EQ(quads.size(), 1u) << value;
    return quads.empty() ? QuadBox{-1, -1, -1, -1} : quads[0];
  }
  int add_home() { return add_building(app().city, BuildingKind::Homes, 10, 10, 1, 4); }
};

// With a UI scale of s the expected rectangle is x = w - 306s, y = 54s, width 296s and height h -
// 148s, the height held between 260s and 640s. At 800 x 300 s is 0.75, so 300 - 111 = 189 is
// raised to 195; at 2560 x 1800 s is 2, so 1800 - 296 = 1504 is cut to 1280.
TEST(SidePanelRect, FollowsTheUiScale) {
  const struct {
    int w, h;
    UiRect rect;
  } cases[] = {
      {1280, 720, {974, 54, 296, 572}},
      {1920, 1080, {1461, 81, 444, 858}},
      {800, 400, {570.5f, 40.5f, 222, 289}},
      {800, 300, {570.5f, 40.5f, 222, 195}},  // the 260s floor
      {2560, 1800, {1948, 108, 592, 1280}},   // the 640s cap
      {2560, 1500, {1948, 108, 592, 1204}},   // s = 2
  };
  for (const auto& c : cases) {
    const UiRect r = side_panel_rect(c.w, c.h);
    EXPECT_FLOAT_EQ(r.x, c.rect.x) << c.w << " x " << c.h;
    EXPECT_FLOAT_EQ(r.y, c.rect.y);
    EXPECT_FLOAT_EQ(r.w, c.rect.w);
    EXPECT_FLOAT_EQ(r.h, c.rect.h) << c.w << " x " << c.h;
  }
}

TEST_F(SidePanelTest, FrameIsFilledAndOutlined) {
  draw_frame();
  render();
  // The fill has an alpha of 0.93 over a black target, so each channel is read back multiplied by
  // it: 0.09 becomes 0.0837.
  const UiColor fill_over_black = {0.09f * 0.93f, 0.085f * 0.93f, 0.08f * 0.93f, 1};
  EXPECT_TRUE(looks_like(pixel(1100, 500), fill_over_black));
  EXPECT_TRUE(looks_like(pixel(974, 300), kUiPalette.Border)) << "left edge";
  EXPECT_TRUE(looks_like(pixel(1100, 625), kUiPalette.Border)) << "bottom edge";
  EXPECT_TRUE(looks_like(pixel(970, 300), {0, 0, 0, 1})) << "outside";
  EXPECT_TRUE(looks_like(pixel(1100, 628), {0, 0, 0, 1})) << "below";
}

TEST_F(SidePanelTest, TakesEveryPressInsideItsRectangle) {
  const UiRect beneath = {1000, 300, 100, 40};  // under the overview's bare middle
  const UiRect outside = {600, 300, 100, 40};
  int clicks_beneath = 0, clicks_outside = 0;
  // Layers are called from the bottom up, both buttons first and the panel last. At (1050, 320)
  // the button beneath is offered the press before the panel is drawn and must still lose it. The
  // second button ends at x = 700, clear of the panel, and shows that presses outside get through.
  auto layers = [&] {
    if (ui_button(&app().ui, 900, &beneath, "under", true, false, 16, false)) ++clicks_beneath;
    if (ui_button(&app().ui, 901, &outside, "beside", true, false, 16, false)) ++clicks_outside;
    draw();
  };
  click(1050, 320, layers);
  click(650, 320, layers);
  EXPECT_EQ(clicks_beneath, 0);
  EXPECT_EQ(clicks_outside, 1);
}

TEST_F(SidePanelTest, DefaultContentFollowsTheToolCategory) {
  draw_frame();
  EXPECT_TRUE(title_drawn("City"));
  EXPECT_FALSE(close_button_drawn()) << "nothing to close";
  app().toolCategory = ToolCategory::Districts;
  app().districtBrush = 5;
  draw_frame();
  EXPECT_TRUE(title_drawn("District 5"));
  EXPECT_FALSE(close_button_drawn());
}

TEST_F(SidePanelTest, ContentOrderAndStaleSelections) {
  // The home is the only building, so its index is 0 and the 1 in the table below is just past the
  // end of the list.
  const int home = add_home();
  struct Case {
    const char* name;
    PanelKind panel;
    int32_t building;
    int32_t cell_x, cell_y;
    const char* title;
    bool close;
  };
  // The priority is top-bar panel, building, cell, default content. The map is 96 cells wide, so x
  // = 96 is the first outside it. A stale selection does not end the search: building 7 is skipped
  // and the cell is shown.
  const Case cases[] = {
      {"top-bar panel before the building", PanelKind::Statistics, home, -1, -1, "Statistics", true},
      {"budget", PanelKind::Budget, -1, -1, -1, "Taxes", true},
      {"finances", PanelKind::Finances, -1, 3, 4, "Finances", true},
      {"building", PanelKind::None, home, -1, -1, "Homes", true},
      {"cell", PanelKind::None, -1, 12, 34, "Cell 12, 34", true},
      {"an index past the list", PanelKind::None, 1, -1, -1, "City", false},
      {"a negative cell", PanelKind::None, -1, -1, 5, "City", false},
      {"a cell past the map", PanelKind::None, -1, 96, 0, "City", false},
      {"a stale index falls through to the cell", PanelKind::None, 7, 12, 34, "Cell 12, 34", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    app().panel = c.panel;
    app().selectedBuilding = c.building;
    app().selectedCell[0] = c.cell_x;
    app().selectedCell[1] = c.cell_y;
    draw_frame();
    EXPECT_TRUE(title_drawn(c.title));
    EXPECT_EQ(close_button_drawn(), c.close);
    EXPECT_EQ(app().selectedBuilding, c.building) << "the index itself is kept";
  }
  // An abandoned building is not shown.
  app().city.buildings[static_cast<size_t>(home)].kind = BuildingKind::Abandoned;
  // The last row of the table left cell 12, 34 selected, and it would be shown in place of the
  // abandoned home. Clearing the cell and the panel leaves only the default content.
  app().panel = PanelKind::None;
  app().selectedBuilding = home;
  app().selectedCell[0] = app().selectedCell[1] = -1;
  draw_frame();
  EXPECT_TRUE(title_drawn("City"));
  EXPECT_FALSE(close_button_drawn());
}

// Statistics covers the selected home, so clearing the panel alone would bring up "Homes". One
// click has to clear both.
TEST_F(SidePanelTest, CloseClearsPanelAndSelectionAndShowsTheDefaultAtOnce) {
  const int home = add_home();
  app().panel = PanelKind::Statistics;
  app().selectedBuilding = home;
  click(kCloseMidX, kCloseMidY, [&] { draw(); });
  EXPECT_EQ(app().panel, PanelKind::None);
  EXPECT_EQ(app().selectedBuilding, -1);
  EXPECT_EQ(app().selectedCell[0], -1);
  EXPECT_EQ(app().selectedCell[1], -1);
  // No frame is drawn after the click, so these are the quads of the click's own frame: the press
  // has to take effect before the content is chosen.
  EXPECT_TRUE(title_drawn("City")) << "in the frame of the click";
  EXPECT_FALSE(title_drawn("Statistics"));
  EXPECT_FALSE(title_drawn("Homes"));

  app().toolCategory = ToolCategory::Districts;
  app().selectedCell[0] = 12;
  app().selectedCell[1] = 34;
  click(kCloseMidX, kCloseMidY, [&] { draw(); });
  EXPECT_EQ(app().selectedCell[0], -1);
  EXPECT_TRUE(title_drawn("District 1"));
  EXPECT_FALSE(title_drawn("Cell 12, 34"));
}

class BudgetPanelTest : public SidePanelTest {
 protected:
  void SetUp() override {
    SidePanelTest::SetUp();
    // A skip or fatal failure inside the base SetUp() returns from that function only. It has to
    // be checked here before app() is touched; the finances and statistics fixtures do the same.
    if (IsSkipped() || HasFatalFailure()) return;
    app().panel = PanelKind::Budget;
  }
  // Rows are 36 apart and start 40 below the content's top; a button begins 2 into its row and is
  // 30 high. Zone 0 gives 68 + 40 + 17 = 125 and zone 3 gives 233.
  static float zone_mid_y(int z) { return kPy + 40 + 36.0f * static_cast<float>(z) + 2 + 15; }
  // The four zone rows, a gap of 10 and 34 for the heading put the first service row at kPy + 228.
  // Service 0 gives 313 and service 7 gives 565, inside the panel's lower edge at 626.
  static float service_mid_y(int k) { return kPy + 40 + 4 * 36 + 10 + 34 + 36.0f * static_cast<float>(k) + 2 + 15; }
};

TEST_F(BudgetPanelTest, RowsShowLabelsAndValues) {
  app().city.zoneTax = {100, 120, 30, 200};
  app().city.serviceBudget = {100, 110, 120, 130, 140, 150, 50, 60};
  draw_frame();
  EXPECT_TRUE(title_drawn("Taxes"));
  const std::vector<QuadBox> heading = text_quads("Service budgets", 18, kUiPalette.Gold, true);
  ASSERT_EQ(heading.size(), 1u);
  EXPECT_EQ(heading[0].x0, kPx);
  EXPECT_EQ(heading[0].y0, kPy + 194);
  const struct {
    const char* label;
    const char* value;
    float y;  // the row's top
  } rows[] = {{"Residential", "100%", kPy + 40},  {"Industrial", "200%", kPy + 40 + 108},
              {"Police", "100%", kPy + 228},       {"Transit", "150%", kPy + 228 + 180},
              {"Power", "50%", kPy + 228 + 216},   {"Water", "60%", kPy + 228 + 252}};
  for (const auto& row : rows) {
    bool label_found = false;
    for (const QuadBox& q : text_quads(row.label, 16, kUiPalette.Text, false))
      label_found = label_found || (q.x0 == kPx && q.y0 == row.y + 8);
    EXPECT_TRUE(label_found) << row.label;
    bool value_found = false;
    // "100%" stands in both the Residential and the Police row, so matches are told apart by y.
    // Values end at 1205 - 15 - 8 = 1182, which is 8 left of the minus button.
    for (const QuadBox& q : text_quads(row.value, 16, kUiPalette.Text, false))
      value_found = value_found || (q.x1 == kMinusMidX - 15 - 8 && q.y0 == row.y + 8);
    EXPECT_TRUE(value_found) << row.label << " " << row.value;
  }
}

// A step is 10 and the values start at 100. The clicks go to the first and last row of each group,
// so a button wired to a neighbouring entry would show.
TEST_F(BudgetPanelTest, PlusAndMinusStepTaxesAndBudgets) {
  click(kPlusMidX, zone_mid_y(0), [&] { draw(); });
  EXPECT_EQ(app().city.zoneTax[0], 110);
  // The click's own frame still shows 100%, unlike the close button, whose effect is visible at
  // once. A second frame is needed to see 110%.
  EXPECT_TRUE(text_quads("110%", 16, kUiPalette.Text, false).empty()) << "shown from the next frame";
  draw_frame();
  EXPECT_FALSE(text_quads("110%", 16, kUiPalette.Text, false).empty());

  click(kMinusMidX, zone_mid_y(3), [&] { draw(); });
  EXPECT_EQ(app().city.zoneTax[3], 90);
  click(kPlusMidX, service_mid_y(0), [&] { draw(); });
  EXPECT_EQ(app().city.serviceBudget[0], 110);
  click(kMinusMidX, service_mid_y(7), [&] { draw(); });
  EXPECT_EQ(app().city.serviceBudget[7], 90);
  EXPECT_EQ(app().city.zoneTax[1], 100) << "no other row moved";
  EXPECT_EQ(app().city.serviceBudget[3], 100);
}

TEST_F(BudgetPanelTest, ButtonsAtTheLimitsAreDisabled) {
  // Taxes range from 20 to 200 and budgets from 50 to 150. The first two zones and the first two
  // services start exactly on a limit, so the press that would cross it must change nothing.
  app().city.zoneTax = {20, 200, 25, 100};
  app().city.serviceBudget = {50, 150, 100, 100, 100, 100, 100, 100};
  click(kMinusMidX, zone_mid_y(0), [&] { draw(); });
  click(kPlusMidX, zone_mid_y(1), [&] { draw(); });
  click(kMinusMidX, service_mid_y(0), [&] { draw(); });
  click(kPlusMidX, service_mid_y(1), [&] { draw(); });
  EXPECT_EQ(app().city.zoneTax[0], 20);
  EXPECT_EQ(app().city.zoneTax[1], 200);
  EXPECT_EQ(app().city.serviceBudget[0], 50);
  EXPECT_EQ(app().city.serviceBudget[1], 150);
  // 25 keeps both enabled; a minus step stops at the floor.
  click(kMinusMidX, zone_mid_y(2), [&] { draw(); });
  // A full step would give 15; it is cut to 20 rather than refused.
  EXPECT_EQ(app().city.zoneTax[2], 20);
  // The disabled buttons' labels are grey.
  draw_frame();
  const UiColor disabled = {0.55f, 0.55f, 0.56f, 1.0f};
  EXPECT_EQ(text_quads("-", 16, disabled, false).size(), 3u);  // zone 0, zone 2 now at 20, service 0
  EXPECT_EQ(text_quads("+", 16, disabled, false).size(), 2u);
}

class FinancesPanelTest : public SidePanelTest {
 protected:
  void SetUp() override {
    SidePanelTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    app().panel = PanelKind::Finances;
  }
  // Four money rows of 24 and a gap of 10 put the chart box at y = 214, and it is 200 high. Bars
  // stand on y = 408, 6 above its lower edge, and the legend at 422 lies 8 below the box.
  static constexpr float kBoxY = kPy + 40 + 4 * 24 + 10;
  static constexpr float kBase = kBoxY + 200 - 6;
  static constexpr float kLegendY = kBoxY + 208;
};

TEST_F(FinancesPanelTest, MoneyRowsAreTruncatedGroupedAndColoured) {
  City& city = app().city;
  city.money = -1234.9;
  city.income = 1500.75;
  // The balance is taken from the full figures and truncated last: 1500.75 - 2600.5 = -1099.75
  // shows as -1,099. Subtracting the truncated rows would give -1,100.
  city.expenses = 2600.5;
  draw_frame();
  EXPECT_TRUE(title_drawn("Finances"));
  const struct {
    const char* label;
    const char* value;
    const UiColor* colour;
  } rows[] = {{"Money", "-1,234", &kUiPalette.Red},
              {"Income per day", "1,500", &kUiPalette.Green},
              {"Expenses per day", "2,600", &kUiPalette.Red},
              {"Balance per day", "-1,099", &kUiPalette.Red}};
  for (int i = 0; i < 4; ++i) {
    const float y = kPy + 40 + 24.0f * static_cast<float>(i);
    const QuadBox label = value_at_row(rows[i].label, kUiPalette.Muted);
    EXPECT_EQ(label.x0, kPx);
    EXPECT_EQ(label.y0, y);
    const QuadBox value = value_at_row(rows[i].value, *rows[i].colour);
    EXPECT_EQ(value.x1, kRight) << rows[i].value;
    EXPECT_EQ(value.y0, y);
  }
  city.money = 0.0;
  city.income = 2.0;
  city.expenses = 1.0;
  draw_frame();
  EXPECT_EQ(value_at_row("0", kUiPalette.Gold).y0, kPy + 40);
  EXPECT_EQ(value_at_row("1", kUiPalette.Green).y0, kPy + 112) << "a positive balance is green";
  // Converting a double beyond the range of a 64-bit integer is undefined in C++, so the value has
  // to be clamped first. The expected text is the largest such integer.
  city.money = 1e300;
  draw_frame();
  EXPECT_EQ(value_at_row("9,223,372,036,854,775,807", kUiPalette.Gold).y0, kPy + 40) << "saturated, not undefined";
}

TEST_F(FinancesPanelTest, ChartWithoutHistoryKeepsBoxLegendAndCaption) {
  draw_frame();
  // The legend's squares share the bars' colours and are counted too, so a single match means that
  // no bar was drawn.
  const std::vector<QuadBox> income = colour_quads(kIncomeBar);
  ASSERT_EQ(income.size(), 1u) << "only the legend's square";
  EXPECT_EQ(income[0].x0, kPx);
  EXPECT_EQ(income[0].y0, kLegendY + 5);
  EXPECT_EQ(income[0].x1, kPx + 10);
  const std::vector<QuadBox> expense = colour_quads(kExpenseBar);
  ASSERT_EQ(expense.size(), 1u);
  EXPECT_EQ(expense[0].x0, kPx + 120);
  EXPECT_EQ(value_at_row("Income", kUiPalette.Muted, 14).x0, kPx + 16);
  EXPECT_EQ(value_at_row("Expenses", kUiPalette.Muted, 14).x0, kPx + 136);
  const QuadBox caption = value_at_row("Last 0 days", kUiPalette.Text, 14);
  EXPECT_EQ(caption.x0, kPx);
  EXPECT_EQ(caption.y0, kLegendY + 26);
  render();
  const UiColor box_over_black = {0.05f * 0.9f, 0.05f * 0.9f, 0.05f * 0.9f, 1};
  EXPECT_TRUE(looks_like(pixel(kPx + 134, kBoxY + 100), box_over_black));
}

TEST_F(FinancesPanelTest, OneDaySpansTheBoxAgainstAScaleOfAtLeastOne) {
  City& city = app().city;
  // A single day gets the whole width of 268 as its slot. The income bar covers 0.1 to 0.5 of it
  // and the expense bar starts at 0.45, so the two overlap slightly.
  city.historyLength = 1;
  city.historyIncome[0] = 0.5f;
  city.historyExpenses[0] = 0.25f;
  draw_frame();
  const std::vector<QuadBox> income = colour_quads(kIncomeBar);
  const std::vector<QuadBox> expense = colour_quads(kExpenseBar);
  ASSERT_EQ(income.size(), 2u);
  ASSERT_EQ(expense.size(), 2u);
  EXPECT_FLOAT_EQ(income[0].x0, kPx + 0.1f * 268);
  EXPECT_FLOAT_EQ(income[0].x1 - income[0].x0, 0.4f * 268);
  EXPECT_FLOAT_EQ(income[0].y1, kBase);
  // The scale is the largest figure but at least 1. A scale of 0.5 would stretch this bar to the
  // full 186.
  EXPECT_FLOAT_EQ(income[0].y1 - income[0].y0, 93.0f) << "half of 186 for 0.5 against the scale 1";
  EXPECT_FLOAT_EQ(expense[0].x0, kPx + 0.45f * 268);
  EXPECT_FLOAT_EQ(expense[0].y1 - expense[0].y0, 46.5f);
  EXPECT_FALSE(value_at_row("Last 1 days", kUiPalette.Text, 14).x0 < 0);
}

TEST_F(FinancesPanelTest, SixtyDaysMakeSixtySlotsOldestLeft) {
  City& city = app().city;
  city.historyLength = 60;
  for (int i = 0; i < 60; ++i) {
    city.historyIncome[static_cast<size_t>(i)] = static_cast<float>(i) * 20.0f;  // day 0 earns nothing
    city.historyExpenses[static_cast<size_t>(i)] = 600.0f;
  }
  // This replaces 1180, so that the largest figure is a round 1200 and an expense of 600 gives
  // half the height, 93.
  city.historyIncome[59] = 1200.0f;  // the scale
  draw_frame();
  const std::vector<QuadBox> income = colour_quads(kIncomeBar);
  const std::vector<QuadBox> expense = colour_quads(kExpenseBar);
  ASSERT_EQ(income.size(), 60u) << "59 bars (a height of 0 draws nothing) and the legend";
  ASSERT_EQ(expense.size(), 61u);
  const float slot = 268.0f / 60.0f;
  for (int i = 1; i < 60; ++i) {
    // Day 0 has no quad, so day i stands at index i - 1. For day 1 the slot of about 4.467 gives
    // x0 = 988 + 4.467 + 0.447 = 992.913 and a height of 20 / 1200 * 186 = 3.1. Expenses have no
    // zero day, so there the index is the day itself.
    const QuadBox& bar = income[static_cast<size_t>(i - 1)];
    EXPECT_FLOAT_EQ(bar.x0, kPx + static_cast<float>(i) * slot + 0.1f * slot) << i;
    EXPECT_NEAR(bar.y1 - bar.y0, (i == 59 ? 1200.0f : static_cast<float>(i) * 20.0f) / 1200.0f * 186.0f, 1e-3f);
  }
  EXPECT_NEAR(expense[0].y1 - expense[0].y0, 93.0f, 1e-3f);
  EXPECT_FLOAT_EQ(expense[59].x0, kPx + 59 * slot + 0.45f * slot);
  EXPECT_FALSE(value_at_row("Last 60 days", kUiPalette.Text, 14).x0 < 0);
}

// Lengths are clamped to 0 to 60 before the history is read, and the caption shows the clamped
// number, not the stored one.
TEST_F(FinancesPanelTest, ALengthBeyondTheArraysReadsOnlyThem) {
  app().city.historyLength = 1000;
  draw_frame();
  EXPECT_FALSE(value_at_row("Last 60 days", kUiPalette.Text, 14).x0 < 0);
  app().city.historyLength = -5;
  draw_frame();
  EXPECT_FALSE(value_at_row("Last 0 days", kUiPalette.Text, 14).x0 < 0);
}

class StatisticsPanelTest : public SidePanelTest {
 protected:
  void SetUp() override {
    SidePanelTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    app().panel = PanelKind::Statistics;
  }
  static float row_y(int row) { return kPy + 40 + 24.0f * static_cast<float>(row); }
  // The rows whose value `text` shows, by their tops.
  std::vector<float> rows_showing(const std::string& text, const UiColor& colour) {
    std::vector<float> ys;
    // Tops come in drawing order, from the upper row down, so callers list the expected rows in
    // ascending order. Comparing whole vectors also catches the text in a row that was not listed.
    for (const QuadBox& q : text_quads(text, 15, colour, false)) {
      EXPECT_EQ(q.x1, kRight) << text;
      ys.push_back(q.y0);
    }
    return ys;
  }
};

TEST_F(StatisticsPanelTest, ACityWithoutResidentsShowsZeros) {
  draw_frame();
  EXPECT_TRUE(title_drawn("Statistics"));
  const char* labels[13] = {"Citizens",       "Jobs",      "Workers",   "Unemployed",        "Educated",
                            "Happiness",      "Pollution", "Traffic",   "Bus stops",         "Transit riders",
                            "Commuters",      "Streets / avenues",      "Working buildings"};
  for (int row = 0; row < 13; ++row) {
    const QuadBox label = value_at_row(labels[row], kUiPalette.Muted);
    EXPECT_EQ(label.x0, kPx);
    EXPECT_EQ(label.y0, row_y(row)) << labels[row];
  }
  // The four lookups name 8, 3, 1 and 1 rows, together all 13, so no value goes unchecked. Row 3
  // shows that zero unemployed keeps the plain colour instead of red.
  EXPECT_EQ(rows_showing("0", kUiPalette.Text),
            (std::vector<float>{row_y(0), row_y(1), row_y(2), row_y(3), row_y(8), row_y(9), row_y(10), row_y(12)}));
  EXPECT_EQ(rows_showing("0%", kUiPalette.Text), (std::vector<float>{row_y(4), row_y(6), row_y(7)}));
  EXPECT_EQ(rows_showing("60%", kUiPalette.Text), (std::vector<float>{row_y(5)})) << "a new city's happiness";
  EXPECT_EQ(rows_showing("0 / 0", kUiPalette.Text), (std::vector<float>{row_y(11)}));
}

TEST_F(StatisticsPanelTest, FiguresOfABuiltCity) {
  City& city = app().city;
  city.population = 1234567;
  city.jobs = 2000;
  // Unemployed is the difference of these two, 1 - 0 = 1.
  city.workers = 1;
  city.employed = 0;
  // Shares are rounded, unlike the money figures: 42.5 becomes 43%.
  city.educationRate = 0.425f;
  // The road row prints these two counters without digit grouping. The road laid below carries the
  // bus stop and leaves the row at 1234 / 56.
  city.streets = 1234;
  city.avenues = 56;
  lay_road(city, 0, 0, 3, 0);
  tile_at(city, 1, 0).busStop = 1;
  const int shop = add_building(city, BuildingKind::Shops, 5, 5);
  const int park = add_building(city, BuildingKind::Park, 6, 6);
  city.buildings[static_cast<size_t>(shop)].working = 1;
  city.buildings[static_cast<size_t>(park)].working = 1;
  draw_frame();
  EXPECT_EQ(rows_showing("1,234,567", kUiPalette.Text), (std::vector<float>{row_y(0)}));
  EXPECT_EQ(rows_showing("2,000", kUiPalette.Text), (std::vector<float>{row_y(1)}));
  EXPECT_EQ(rows_showing("1", kUiPalette.Red), (std::vector<float>{row_y(3)})) << "one unemployed, in red";
  EXPECT_EQ(rows_showing("43%", kUiPalette.Text), (std::vector<float>{row_y(4)}));
  EXPECT_EQ(rows_showing("1234 / 56", kUiPalette.Text), (std::vector<float>{row_y(11)}));
  EXPECT_EQ(rows_showing("2", kUiPalette.Text), (std::vector<float>{row_y(12)}));
  EXPECT_EQ(rows_showing("1", kUiPalette.Text), (std::vector<float>{row_y(2), row_y(8)})) << "workers, bus stops";
}

// A grown city for the pictures: the scripted town after 40 days.
City make_grown_city() {
  City city = make_scripted_city();
  for (int day = 0; day < 40; ++day) city_tick_day(city);
  return city;
}

TEST_F(SidePanelTest, ScreenshotsOfEveryPanel) {
  app().city = make_grown_city();
  int building = -1;
  // Stops at the first grown building that is finished. Without one, -1 would stay selected and
  // the "building" picture would show the overview, hence the assertion after the loop.
  for (size_t i = 0; i < app().city.buildings.size() && building < 0; ++i)
    if (is_grown_kind(app().city.buildings[i].kind) && is_built(app().city.buildings[i]))
      building = static_cast<int>(i);
  ASSERT_GE(building, 0);
  struct Shot {
    const char* name;
    PanelKind panel;
    int32_t building;
    int32_t cell_x;
    ToolCategory category;
  };
  const Shot shots[] = {
      {"budget", PanelKind::Budget, -1, -1, ToolCategory::Select},
      {"finances", PanelKind::Finances, -1, -1, ToolCategory::Select},
      {"statistics", PanelKind::Statistics, -1, -1, ToolCategory::Select},
      {"building", PanelKind::None, building, -1, ToolCategory::Select},
      {"cell", PanelKind::None, -1, 51, ToolCategory::Select},
      {"district", PanelKind::None, -1, -1, ToolCategory::Districts},
      {"overview", PanelKind::None, -1, -1, ToolCategory::Select},
  };
  app().districtBrush = 2;
  // Titles differ by language, so the loop checks just that more than 8 batches were recorded, a
  // coarse sign that the panel has content.
  for (uint8_t language : {kEnglish, kArabic, kHindi}) {
    use_language(language);
    for (const Shot& shot : shots) {
      SCOPED_TRACE(shot.name);
      app().panel = shot.panel;
      app().selectedBuilding = shot.building;
      app().selectedCell[0] = shot.cell_x;
      app().selectedCell[1] = shot.cell_x < 0 ? -1 : 48;
      app().toolCategory = shot.category;
      draw_frame();
      EXPECT_GT(app().ui.batches.size(), 8u);
      render();
      screenshot(std::string(shot.name) + "_" + language_info(language)->code);
    }
  }
}

}  // namespace
