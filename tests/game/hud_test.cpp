// The HUD drawn and clicked over a new city at 1280 x 720 and 1920 x 1080:
// the top bar's figures, colours, fitted size and buttons, the palette's
// categories, tools and brushes, the bottom bar's mission, message and
// overlay legends.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/text_ids.h"
#include "game/frame.h"
#include "game/hud_layout.h"
#include "game/panels.h"
#include "game/tools.h"
#include "game/screen_fixture.h"

namespace {

// Button bodies as read back from the drawn picture: the first for a lit button, meaning the
// current speed, open panel, active overlay, or chosen tool or brush, the second for an unlit one.
const UiColor kPrimaryBody = {0.80f, 0.58f, 0.20f, 1.0f};
const UiColor kNormalBody = {0.30f, 0.26f, 0.22f, 1.0f};
const UiColor kRainColour = {0.7f, 0.82f, 0.95f, 1.0f};

// Drawn texts are recorded with a packed colour, so the text checks compare packed values exactly,
// while button bodies go through pixels and looks_like.
uint32_t packed(const UiColor& c) { return ui_pack_color(&c); }

// Fixture that starts each test from a new city with no message showing and one idle frame already
// drawn, so a test can look up and click HUD buttons at once. Tests change app() directly and then
// need another frame before the change can be seen in texts or pixels.
class HudTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // A skip or fatal failure inside the base SetUp only returns from that function, so it has to
    // be tested here. Otherwise new_city would run on an application that may never have been set
    // up.
    if (IsSkipped() || HasFatalFailure()) return;
    new_city(app());
    // A message left from starting the city would show in the bottom bar and count down during the
    // tests.
    app().notification = Notification{};
    frame(idle());
  }

  // The body colour beside a button's left edge, after a drawn frame.
  Rgb8 body(uint32_t id) {
    // Samples 4 pixels in from the left edge at half height, clear of the centred label. The
    // colour comes from the last read_pixels, so call draw_and_read after a state change and
    // before this.
    const UiRect r = button(id);
    return pixel(r.x + 4.0f, r.y + r.h / 2.0f);
  }
  // Draws one frame of a sixtieth of a second and fetches its pixels for body() and pixel(). A
  // name also saves a screenshot, and the frame is told so beforehand through its third argument;
  // null saves nothing.
  void draw_and_read(const char* shot = nullptr) {
    frame(idle(), 1.0f / 60.0f, shot != nullptr);
    read_pixels();
    if (shot) screenshot(shot);
  }
  float w() const { return static_cast<float>(width()); }
  float h() const { return static_cast<float>(height()); }
};

// Each TEST_P of HudTest runs once per size, which is why the expected places below are written as
// multiples of scale() or measured from w() and h().
INSTANTIATE_TEST_SUITE_P(Sizes, HudTest, ::testing::Values(kSmallScreen, kLargeScreen), size_name);

// Top bar.

TEST_P(HudTest, TopBarShowsTheCityInOrder) {
  // The fraction is there to show that money is cut, not rounded: 1234567.9 must read 1,234,567
  // and not 1,234,568.
  app().city.money = 1234567.9;
  app().city.day = 42;
  app().city.raining = 1;
  frame(idle());
  // Citizens and jobs are expected from the same statistics the city reports, so the test does not
  // depend on what a new city holds. The happiness of 60% is the new city's own starting value.
  const CityStats stats = city_stats(app().city);
  const std::vector<std::string> items = {
      "Money 1,234,567", "Day 42", "Citizens " + std::to_string(stats.population), "Jobs " + std::to_string(stats.jobs),
      "Happy 60%",       "Rain"};
  const float s = scale();
  // The first item starts 12s after the Menu button, which begins at 10s and is 84s wide: 10 + 84
  // + 12 = 106.
  float x = 106.0f * s;
  // The bar's one size, 17s or a little less where the whole bar is too wide.
  const int size = the_text("Menu").size;
  EXPECT_LE(size, ui_font_size(17.0f, s));
  EXPECT_GE(size, ui_font_size(16.0f, s));
  for (const std::string& item : items) {
    SCOPED_TRACE(item);
    const ScreenTest::DrawnText text = the_text(item);
    EXPECT_NEAR(text.box.x, x, 0.01f);
    // Text is centred on 22s, the middle of the bar's buttons, which start at 7s and are 30s high.
    // Half the line height is taken off to get the top of the box.
    EXPECT_NEAR(text.box.y, 22.0f * s - float(ui_line_height(&app().ui, size, false)) / 2.0f, 0.01f);
    EXPECT_EQ(text.size, size);
    EXPECT_FALSE(text.bold);
    // The next item must start 18s after the drawn end of this one, so order, spacing and widths
    // are all checked by one running x. A missing or swapped item shifts those after it.
    x += text.box.w + 18.0f * s;
  }
  EXPECT_EQ(the_text("Money 1,234,567").rgba, packed(kUiPalette.Gold));
  EXPECT_EQ(the_text("Day 42").rgba, packed(kUiPalette.Text));
  EXPECT_EQ(the_text("Rain").rgba, packed(kRainColour));

  // Rain is the last item, so leaving it out moves nothing else in the row.
  app().city.raining = 0;
  frame(idle());
  EXPECT_TRUE(text_boxes("Rain").empty());
}

TEST_P(HudTest, MoneyAndHappinessTakeTheirColours) {
  struct Case {
    double money;
    const char* money_text;
    uint32_t money_colour;
    float happiness;
    const char* happy_text;
    uint32_t happy_colour;
  };
  // The colour follows the exact value while the text shows a shortened one, so both can seem to
  // disagree. Money of -0.5 is cut to 0 yet stays Red; happiness of 34.9 rounds to 35% yet is Red,
  // and 59.9 reads 60% yet is not Green. The limits themselves, 35.0 and 60.0, belong to the
  // better colour.
  const Case cases[] = {
      {-0.5, "Money 0", packed(kUiPalette.Red), 34.9f, "Happy 35%", packed(kUiPalette.Red)},
      {-12.9, "Money -12", packed(kUiPalette.Red), 59.9f, "Happy 60%", packed(kUiPalette.Text)},
      {0.0, "Money 0", packed(kUiPalette.Gold), 60.0f, "Happy 60%", packed(kUiPalette.Green)},
      {-1000000.0, "Money -1,000,000", packed(kUiPalette.Red), 35.0f, "Happy 35%", packed(kUiPalette.Text)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.money_text);
    app().city.money = c.money;
    app().city.happiness = c.happiness;
    frame(idle());
    EXPECT_EQ(the_text(c.money_text).rgba, c.money_colour);
    EXPECT_EQ(the_text(c.happy_text).rgba, c.happy_colour);
  }
}

TEST_P(HudTest, SpeedButtonsLightTheCurrentSpeed) {
  // All four buttons are read at each speed, so a button that stays lit from the previous speed
  // fails as surely as one that does not light.
  for (int speed = 0; speed <= 3; ++speed) {
    SCOPED_TRACE("speed " + std::to_string(speed));
    set_speed(app(), speed);
    draw_and_read();
    for (int n = 0; n <= 3; ++n) {
      EXPECT_TRUE(looks_like(body(kHudSpeedFirstId + uint32_t(n)), n == speed ? kPrimaryBody : kNormalBody)) << n;
    }
  }
  EXPECT_EQ(text_boxes("||").size(), 1u);
  // From the right edge: 3, 2, 1, then "||", each 34s wide with 6s between.
  const float s = scale();
  for (int n = 3; n >= 0; --n) {
    const UiRect r = button(kHudSpeedFirstId + uint32_t(n));
    // With scale 1, button 3 starts 10 + 34 = 44 from the right edge, and button 0 starts 10 + 4 *
    // 34 + 3 * 6 = 164 from it.
    EXPECT_NEAR(r.x, w() - 10 * s - 34 * s * float(4 - n) - 6 * s * float(3 - n), 0.01f);
    EXPECT_NEAR(r.y, 7 * s, 0.01f);
    EXPECT_NEAR(r.h, 30 * s, 0.01f);
  }
  // The first loop leaves the speed at 3, so each click here, beginning with 0, has to change it
  // to pass.
  for (int n = 0; n <= 3; ++n) {
    click_centre(button(kHudSpeedFirstId + uint32_t(n)));
    EXPECT_EQ(app().speed, n);
  }
}

TEST_P(HudTest, OverlayButtonCyclesAndNamesTheOverlay) {
  const char* const names[6] = {"Normal", "Traffic", "Power", "Water", "Pollution", "Happiness"};
  // Each pass relies on the click that ended the one before: the mode is never set directly. The
  // sixth click, made on Happiness, must wrap round to Normal, which is checked after the loop.
  for (int mode = 0; mode < 6; ++mode) {
    SCOPED_TRACE(names[mode]);
    ASSERT_EQ(static_cast<int>(app().overlay), mode);
    draw_and_read();
    EXPECT_TRUE(looks_like(body(kHudOverlayId), mode == 0 ? kNormalBody : kPrimaryBody));
    const UiRect r = button(kHudOverlayId);
    const float label = float(ui_text_width(&app().ui, names[mode], ui_font_size(17.0f, scale()), false));
    // The button is as wide as its label plus 26s, but at least 96s. At scale 1 a label of 80
    // gives 106, while one of 60 would give 86 and is raised to 96.
    EXPECT_NEAR(r.w, std::max(label + 26 * scale(), 96 * scale()), 0.01f);
    // With an overlay active its name is drawn in the bottom bar's legend too, so one text lying
    // on the button is enough. The offset of 1 keeps the tested point inside the text box.
    bool on_button = false;
    for (const UiRect& box : text_boxes(names[mode]))
      on_button = on_button || ui_rect_contains(&r, box.x + 1, box.y + 1);
    EXPECT_TRUE(on_button);
    click_centre(r);
  }
  EXPECT_EQ(app().overlay, OverlayMode::Normal);
}

// Clicking a panel's own button again closes it, and clicking another panel's button replaces the
// open one in a single click, so at most one of the three is lit.
TEST_P(HudTest, PanelTogglesOpenSwitchAndClose) {
  click_centre(button(kHudStatisticsId));
  EXPECT_EQ(app().panel, PanelKind::Statistics);
  draw_and_read();
  EXPECT_TRUE(looks_like(body(kHudStatisticsId), kPrimaryBody));
  EXPECT_TRUE(looks_like(body(kHudFinancesId), kNormalBody));
  click_centre(button(kHudStatisticsId));
  EXPECT_EQ(app().panel, PanelKind::None);
  // Statistics is opened again first, so that the Finances click is tested as a switch from an
  // open panel and not as a plain opening.
  click_centre(button(kHudStatisticsId));
  click_centre(button(kHudFinancesId));
  EXPECT_EQ(app().panel, PanelKind::Finances);
  click_centre(button(kHudBudgetId));
  EXPECT_EQ(app().panel, PanelKind::Budget);
  draw_and_read();
  EXPECT_TRUE(looks_like(body(kHudBudgetId), kPrimaryBody));
  EXPECT_TRUE(looks_like(body(kHudFinancesId), kNormalBody));
  // Right to left: Statistics, Finances, Budget, 6s apart, left of the overlay.
  const float s = scale();
  EXPECT_NEAR(button(kHudStatisticsId).x + button(kHudStatisticsId).w, button(kHudOverlayId).x - 6 * s, 0.01f);
  EXPECT_NEAR(button(kHudFinancesId).x + button(kHudFinancesId).w, button(kHudStatisticsId).x - 6 * s, 0.01f);
  EXPECT_NEAR(button(kHudBudgetId).x + button(kHudBudgetId).w, button(kHudFinancesId).x - 6 * s, 0.01f);
}

TEST_P(HudTest, MenuButtonPausesTheGame) {
  const float s = scale();
  const UiRect menu = button(kHudMenuId);
  EXPECT_NEAR(menu.x, 10 * s, 0.01f);
  EXPECT_NEAR(menu.w, 84 * s, 0.01f);
  click_centre(menu);
  EXPECT_EQ(app().pauseOpen, 1);
  // The click sets pauseOpen; a further frame is drawn before looking for the pause menu's Resume
  // button.
  frame(idle());
  EXPECT_TRUE(drawn(kPauseResumeId));
}

// In a narrowing window the bar's size shrinks step by step to (int)(12s);
// then the status items that would run into the right-hand group are left
// out from the first that does not fit, and the group stays whole.
TEST_P(HudTest, NarrowWindowShrinksTheBarThenLeavesItemsOut) {
  // Rain makes the list complete at six items, so the widest bar is the one being narrowed.
  app().city.raining = 1;
  const float s = scale();
  const std::vector<std::string> items = {"Money 150,000", "Day 0", "Citizens 0", "Jobs 0", "Happy 60%", "Rain"};
  // The size and item count of the previous, wider window. Neither may grow again as the window
  // narrows, otherwise the bar would flicker between layouts during a resize.
  int last_size = ui_font_size(17.0f, s);
  size_t last_count = items.size();
  bool shrank = false, dropped = false;
  for (int narrow = width(); narrow >= int(560 * s); narrow -= int(10 * s)) {
    SCOPED_TRACE("width " + std::to_string(narrow));
    InputState input = idle();
    // Only the framebuffer width given to the frame changes; s was taken once from the full
    // window, so the expected sizes and gaps stay the same throughout the sweep.
    input.framebufferW = narrow;
    frame(input);
    // The ids from Menu to Overlay are consecutive, and each of these buttons must be drawn at
    // every width tested.
    for (uint32_t id = kHudMenuId; id <= kHudOverlayId; ++id) EXPECT_TRUE(drawn(id)) << id;
    const int size = the_text(localized_text(kTextMenu)).size;
    EXPECT_LE(size, last_size);
    EXPECT_GE(size, ui_font_size(12.0f, s));
    // The items drawn are the first ones of the list, ending 12s short of the group.
    const UiRect budget = button(kHudBudgetId);
    size_t count = 0;
    while (count < items.size() && !text_boxes(items[count]).empty()) ++count;
    // count stops at the first absent item, so this proves that nothing after it is drawn: a short
    // item may not slip into the space a longer one before it did not fit.
    for (size_t i = count; i < items.size(); ++i) EXPECT_TRUE(text_boxes(items[i]).empty()) << items[i];
    if (count > 0) {
      const UiRect last = text_boxes(items[count - 1])[0];
      // The last item ends at least 18s before the Budget button, the leftmost of the right-hand
      // group: 6s of spacing and then the 12s margin. The 0.01 allows for float rounding.
      EXPECT_LE(last.x + last.w, budget.x - 6 * s - 12 * s + 0.01f);
    }
    if (count < items.size()) {
      EXPECT_EQ(size, ui_font_size(12.0f, s));  // items go only once the size is down to its floor
      dropped = true;
    }
    EXPECT_LE(count, last_count);
    shrank = shrank || size < ui_font_size(17.0f, s);
    last_size = size;
    last_count = count;
  }
  // The checks inside the loop are conditional and would pass without testing anything if the bar
  // never shrank or dropped an item. These flags prove that the sweep reached both stages.
  EXPECT_TRUE(shrank);
  EXPECT_TRUE(dropped);
}

// Tool palette.

TEST_P(HudTest, PaletteShowsTheToolsOfTheCurrentCategory) {
  // A category with the labels of its tools in slot order, top to bottom. Select and Bulldoze show
  // no tool buttons.
  struct Case {
    ToolCategory category;
    std::vector<const char*> tools;
  };
  const Case cases[] = {
      {ToolCategory::Select, {}},
      {ToolCategory::Roads, {"Street", "Avenue", "Bus stop"}},
      {ToolCategory::Zones, {"Residential", "Commercial", "Offices", "Industrial"}},
      {ToolCategory::Services, {"Police station", "Fire station", "Hospital", "School", "Park", "Bus depot"}},
      {ToolCategory::Utilities, {"Gas power plant", "Solar farm", "Wind turbine", "Water pump"}},
      {ToolCategory::Districts, {"Paint", "Clear"}},
      {ToolCategory::Bulldoze, {}},
  };
  const char* const categories[7] = {"Select", "Roads", "Zones", "Services", "Utilities", "Districts", "Bulldoze"};
  for (const Case& c : cases) {
    const int index = static_cast<int>(c.category);
    SCOPED_TRACE(categories[index]);
    click_centre(button(kPaletteCategoryFirstId + uint32_t(index)));
    ASSERT_EQ(app().toolCategory, c.category);
    draw_and_read(c.category == ToolCategory::Districts ? "hud_districts" : nullptr);
    for (int k = 0; k < 7; ++k) {
      EXPECT_TRUE(looks_like(body(kPaletteCategoryFirstId + uint32_t(k)), k == index ? kPrimaryBody : kNormalBody));
      // The name is looked for only inside its own button, so the same word drawn elsewhere on
      // screen cannot be taken for it. The chosen category's name is the bold one.
      EXPECT_EQ(the_text_in(categories[k], palette_category_rect(scale(), k)).bold, k == index);
    }
    int shown = 0;
    // A tool button's id is the first id plus the Tool value. Counting over 20 ids, and not just
    // this category's own, catches a tool of another category that is still drawn.
    for (uint32_t id = kPaletteToolFirstId + 1; id <= kPaletteToolFirstId + 20; ++id) shown += drawn(id) ? 1 : 0;
    EXPECT_EQ(shown, int(c.tools.size()));
    Tool tools[kMaxCategoryTools];
    // Gives the tools in slot order, which ties the label at each position in the case to an id
    // and to a place in the palette.
    category_tools(c.category, tools, kMaxCategoryTools);
    for (size_t slot = 0; slot < c.tools.size(); ++slot) {
      const uint32_t id = kPaletteToolFirstId + uint32_t(tools[slot]);
      const UiRect expected = palette_tool_rect(scale(), int(slot));
      EXPECT_EQ(button(id).y, expected.y) << c.tools[slot];
      EXPECT_FALSE(the_text_in(c.tools[slot], expected).bold) << c.tools[slot];
      EXPECT_TRUE(looks_like(body(id), app().tool == tools[slot] ? kPrimaryBody : kNormalBody));
    }
    int brushes = 0;
    for (int n = 1; n <= 8; ++n) brushes += drawn(kPaletteBrushFirstId + uint32_t(n)) ? 1 : 0;
    EXPECT_EQ(brushes, c.category == ToolCategory::Districts ? 8 : 0);
  }
}

// Choosing a category also chooses its first tool: Zones gives Residential and Districts gives
// PaintDistrict without a click on either tool.
TEST_P(HudTest, PaletteToolAndBrushClicksChooseThem) {
  click_centre(button(kPaletteCategoryFirstId + uint32_t(ToolCategory::Zones)));
  EXPECT_EQ(app().tool, Tool::Residential);
  click_centre(button(kPaletteToolFirstId + uint32_t(Tool::Offices)));
  EXPECT_EQ(app().tool, Tool::Offices);
  click_centre(button(kPaletteCategoryFirstId + uint32_t(ToolCategory::Districts)));
  EXPECT_EQ(app().tool, Tool::PaintDistrict);
  // Draws the palette of the new category, so the brush buttons exist before they are looked up.
  frame(idle());
  for (int n = 8; n >= 1; --n) {
    click_centre(button(kPaletteBrushFirstId + uint32_t(n)));
    EXPECT_EQ(app().districtBrush, n);
    draw_and_read();
    for (int k = 1; k <= 8; ++k) {
      EXPECT_TRUE(looks_like(body(kPaletteBrushFirstId + uint32_t(k)), k == n ? kPrimaryBody : kNormalBody));
    }
  }
  // The loop ended on brush 1, so 3 is not the chosen brush here: brush figures are bold either
  // way, unlike the category names.
  EXPECT_TRUE(the_text_in("3", button(kPaletteBrushFirstId + 3)).bold);
  click_centre(button(kPaletteToolFirstId + uint32_t(Tool::ClearDistrict)));
  EXPECT_EQ(app().tool, Tool::ClearDistrict);
}

// Bottom bar.

TEST_P(HudTest, BottomBarShowsTheMissionAndItsProgress) {
  // The bottom bar is 84s high and its first text line starts 8s below its top.
  const float s = scale(), y0 = h() - 84 * s + 8 * s;
  frame(idle());
  EXPECT_NEAR(the_text("Mission 1 of 6").box.y, y0, 0.01f);
  EXPECT_EQ(the_text("Mission 1 of 6").rgba, packed(kUiPalette.Muted));
  EXPECT_TRUE(the_text("First streets").bold);
  EXPECT_EQ(the_text("First streets").rgba, packed(kUiPalette.Gold));
  EXPECT_NEAR(the_text("Build 20 road cells and zone 20 cells").box.y, y0 + 36 * s, 0.01f);

  // Metropolis at 59.94 % happiness and no citizens: half of 0.999, shown
  // truncated; its goal keeps its per cent sign as it stands.
  app().city.mission = 5;
  // 59.94 of the 60 needed is 0.999, and with no citizens the two goals average 0.4995. Rounding
  // would show 50%, so 49% proves the cut.
  app().city.happiness = 59.94f;
  frame(idle());
  EXPECT_EQ(the_text("Mission 6 of 6").size, ui_font_size(12.0f, s));
  EXPECT_EQ(text_boxes("Metropolis").size(), 1u);
  EXPECT_EQ(text_boxes("5000 citizens and 60% happiness").size(), 1u);
  EXPECT_NEAR(the_text("Progress 49%").box.x, 272 * s, 0.01f);

  // The mission number counts from 0, so 5 was the sixth and last, and 6 means that none is left.
  app().city.mission = 6;
  frame(idle());
  EXPECT_EQ(the_text("All missions complete").rgba, packed(kUiPalette.Gold));
  EXPECT_NEAR(the_text("All missions complete").box.y, y0 + 6 * s, 0.01f);
  EXPECT_TRUE(text_boxes("Mission 6 of 6").empty());
  EXPECT_TRUE(text_boxes("Metropolis").empty());
}

TEST_P(HudTest, NotificationShowsWhileItsTimeLasts) {
  const std::string message = "Road built.";
  const float s = scale();
  // The message gets 0.05 seconds and the frames take 0.02 each: 0.03 is left after the first,
  // 0.01 after the second and -0.01 after the third. The third frame must already be without the
  // message, so the countdown has to come before the drawing.
  app().notification = {static_cast<uint8_t>(EventCode::RoadBuilt), 0, 0.05f};
  app().pauseOpen = 1;  // the clock stands; the message still counts down
  frame(idle(), 0.02f);
  ASSERT_EQ(text_boxes(message).size(), 1u);
  EXPECT_NEAR(text_boxes(message)[0].x, 390 * s, 0.01f);
  EXPECT_NEAR(text_boxes(message)[0].y, h() - 84 * s + 8 * s, 0.01f);
  frame(idle(), 0.02f);
  frame(idle(), 0.02f);
  EXPECT_LE(app().notification.secondsLeft, 0.0f);
  EXPECT_TRUE(text_boxes(message).empty());
  app().notification = {0, 0, 5.0f};  // no code: nothing to show
  frame(idle());
  EXPECT_TRUE(text_boxes(message).empty());
}

// Each overlay's legend: its name, 32 cells from the low to the high end of
// its ramp, Low and High under the ends.
TEST_P(HudTest, OverlayLegendsShowTheirRamps) {
  const char* const names[6] = {"Normal", "Traffic", "Power", "Water", "Pollution", "Happiness"};
  // The legend starts 306s from the right edge and its ramp is 286s wide, which leaves 20s to the
  // right of it.
  const float s = scale(), left = w() - 306 * s, bar = h() - 84 * s;
  draw_and_read();
  // The Normal overlay has no legend, so Low is absent before the loop turns the first overlay on.
  EXPECT_TRUE(text_boxes("Low").empty());
  for (int mode = 1; mode < 6; ++mode) {
    SCOPED_TRACE(names[mode]);
    app().overlay = static_cast<OverlayMode>(mode);
    draw_and_read(mode == 1 ? "hud_traffic" : nullptr);
    // The name in the bar is the legend's; the button carries the other.
    bool legend_name = false;
    for (const ScreenTest::DrawnText& t : drawn_texts()) {
      // Bold type and the exact place tell the legend's name from the same word on the overlay
      // button.
      legend_name = legend_name || (t.text == names[mode] && t.bold && t.box.x == left && t.box.y == bar + 9 * s);
    }
    EXPECT_TRUE(legend_name);
    // The table has no entry for Normal, so Traffic, mode 1, is at index 0.
    const OverlayLegendRamp& ramp = kOverlayLegendRamps[mode - 1];
    for (int i = 0; i < 32; ++i) {
      // Each cell has the colour of its middle: cell 0 is 1/64 of the way from low to high and
      // cell 31 is 63/64, so neither end colour is reached exactly.
      const float t = float(2 * i + 1) / 64.0f;
      const UiColor expected = {ramp.low.r + (ramp.high.r - ramp.low.r) * t,
                                ramp.low.g + (ramp.high.g - ramp.low.g) * t,
                                ramp.low.b + (ramp.high.b - ramp.low.b) * t, 1.0f};
      // Samples the middle of the cell. A cell is 286 / 32 = 8.9375s wide, so the first sample
      // lies about 4.47s from the left end.
      const float x = left + (float(i) + 0.5f) * 286 * s / 32;
      EXPECT_TRUE(looks_like(pixel(x, bar + 42 * s), expected, 2)) << "cell " << i;
    }
    EXPECT_TRUE(looks_like(pixel(left + 286 * s / 2, bar + 35 * s + 0.5f * s), kUiPalette.Border, 2));
    EXPECT_NEAR(the_text("Low").box.x, left, 0.01f);
    EXPECT_NEAR(the_text("High").box.x + the_text("High").box.w, left + 286 * s, 0.01f);
  }
}

TEST_P(HudTest, HudLooksRightOverTheCity) {
  app().city.raining = 1;
  app().overlay = OverlayMode::Happiness;
  // The second value is the event's argument; here 10 makes the message name the gas power plant.
  app().notification = {static_cast<uint8_t>(EventCode::ConstructionStarted), 10, 5.0f};
  click_centre(button(kPaletteCategoryFirstId + uint32_t(ToolCategory::Services)));
  draw_and_read("hud_services");
  EXPECT_TRUE(looks_like(body(kPaletteToolFirstId + uint32_t(Tool::PoliceStation)), kPrimaryBody));
  EXPECT_EQ(text_boxes("Construction started: Gas power plant.").size(), 1u);
}

namespace {
// True only when the boxes share some area. Boxes that merely touch do not count: one ending at x
// = 10 and another starting at x = 10 are apart.
bool overlap(const UiRect& a, const UiRect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}
}  // namespace

TEST_P(HudTest, FpsFigureKeepsClearOfTheOverlayLegend) {
  // The figure sits in the corner where the legend puts its High label.
  const float s = scale();
  app().settings.showFps = 1;
  for (int mode = 0; mode < kOverlayModeCount; ++mode) {
    SCOPED_TRACE(mode);
    app().overlay = OverlayMode(mode);
    draw_ui(idle());
    // The figure has its own drawing call, made after draw_ui, so that the figure and the legend's
    // texts can be compared within one frame.
    draw_fps_overlay(app(), idle());
    const UiRect fps = the_text("FPS 0").box;
    EXPECT_NEAR(fps.x + fps.w, w() - 12 * s, 0.01f);
    // Without a legend the figure keeps its corner place, 26s above the bottom edge. With one it
    // must move clear of the legend's texts.
    if (mode == 0) {
      EXPECT_NEAR(fps.y, h() - 26 * s, 0.01f);
      continue;
    }
    EXPECT_FALSE(overlap(fps, the_text("High").box));
    EXPECT_FALSE(overlap(fps, the_text("Low").box));
    const char* names[] = {"", "Traffic", "Power", "Water", "Pollution", "Happiness"};
    // The search is limited to the bottom bar because the overlay button in the top bar carries
    // the same name.
    EXPECT_FALSE(overlap(fps, the_text_in(names[mode], hud_bottom_bar_rect(width(), height(), s)).box));
    EXPECT_GE(fps.y, h() - 84 * s);  // still on the bottom bar
  }
}

// A window so short that the palette runs on under the bottom bar: the bar
// is drawn over the buttons there and takes their presses.
class ShortWindowHudTest : public HudTest {};
// The derived fixture has its own list of sizes, so the test below runs at 960 x 400 only and the
// other HUD tests do not run at this size.
INSTANTIATE_TEST_SUITE_P(Short, ShortWindowHudTest, ::testing::Values(ScreenSize{960, 400}), size_name);

TEST_P(ShortWindowHudTest, BottomBarKeepsPressesFromThePaletteBeneathIt) {
  click_centre(button(kPaletteCategoryFirstId + uint32_t(ToolCategory::Services)));
  // The category click has chosen Police station, so finding that tool still chosen after the
  // School click shows that the press did not get through.
  ASSERT_EQ(app().tool, Tool::PoliceStation);
  frame(idle());
  const UiRect bar = hud_bottom_bar_rect(width(), height(), scale());
  const UiRect school = button(kPaletteToolFirstId + uint32_t(Tool::School));
  // Without this the test could pass or fail for the wrong reason: if School lay above the bar, a
  // click on it would rightly choose it.
  ASSERT_GE(school.y, bar.y);  // wholly under the bar
  click_centre(school);
  EXPECT_EQ(app().tool, Tool::PoliceStation);
  // Above the bar the palette still works.
  click_centre(button(kPaletteToolFirstId + uint32_t(Tool::FireStation)));
  // Shows that the palette still takes clicks in this window, so it was the bar that held back the
  // School click.
  EXPECT_EQ(app().tool, Tool::FireStation);
}

}  // namespace
