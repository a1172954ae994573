// The building, cell, district and overview panels drawn on hand-made cities
// into the side panel of a 1280 x 720 frame (UI scale 1, panel (974, 54, 296,
// 572), content from px = 988, py = 68, rows 268 wide): which lines they
// show, where and in which colour, and what the district panel's buttons do.
#include "game/info_panels.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/strings.h"
#include "engine/text_ids.h"
#include "game/messages.h"
#include "game/panel_fixture.h"
#include "game/side_panel.h"

namespace {

// The panel's corner (974, 54) plus a margin of 14 on each side gives the content origin; rows are
// 296 - 2 * 14 = 268 wide, so values end at x = 1256.
constexpr float kPx = 988.0f;
constexpr float kPy = 68.0f;
constexpr float kRight = kPx + 268.0f;
// Works out at y = 600, a fixed 26 above the panel's bottom edge, however many rows are shown
// above it.
constexpr float kFooterY = 54.0f + 572.0f - 26.0f;
// Buttons are 150 wide and end at the right margin, so their column starts at x = 1106.
constexpr float kButtonX = 974.0f + 296.0f - 14.0f - 150.0f;  // the district panel's button column

// The label colour of an unlit button. A lit one has a dark label, which lets a test tell On from
// Off by colour without reading pixels.
const UiColor kButtonLabel = {0.96f, 0.92f, 0.82f, 1.0f};
const UiColor kButtonPrimary = {0.80f, 0.58f, 0.20f, 1.0f};
const UiColor kButtonNormal = {0.30f, 0.26f, 0.22f, 1.0f};

// Helpers for drawing one panel straight into the UI and checking the text quads it leaves. Call
// begin() before each draw, since the checks look at the quads of the current frame; render() is
// needed only before reading pixels.
class InfoPanelTest : public PanelTest {
 protected:
  UiRect panel() { return side_panel_rect(kWidth, kHeight); }

  // Where `text` was drawn once in this frame, in 15 px regular unless given.
  QuadBox drawn_once(const std::string& text, const UiColor& colour, int size = 15, bool bold = false) {
    const std::vector<QuadBox> quads = text_quads(text, size, colour, bold);
    // A text drawn twice fails as well as one not drawn. A box of -1s is returned when there is
    // none, so the caller's place checks fail too and nothing reads from an empty list.
    EXPECT_EQ(quads.size(), 1u) << '"' << text << '"';
    return quads.empty() ? QuadBox{-1, -1, -1, -1} : quads[0];
  }
  bool drawn(const std::string& text, const UiColor& colour, int size = 15, bool bold = false) {
    return !text_quads(text, size, colour, bold).empty();
  }
  void expect_line(const std::string& text, const UiColor& colour, float y, int size = 15) {
    const QuadBox q = drawn_once(text, colour, size);
    // Compared exactly: at UI scale 1 these places are whole pixels, so no tolerance is needed.
    EXPECT_EQ(q.x0, kPx) << text;
    EXPECT_EQ(q.y0, y) << text;
  }
  // A label and value row at y: the label in Muted, the value at the right edge.
  void expect_row(const std::string& label, const std::string& value, const UiColor& colour, float y) {
    // The label and the value are matched separately, each by text, size and colour, and each must
    // occur once in the panel. A value shared by two rows therefore needs another check.
    expect_line(label, kUiPalette.Muted, y);
    const QuadBox v = drawn_once(value, colour);
    EXPECT_EQ(v.x1, kRight) << value;
    EXPECT_EQ(v.y0, y) << value;
  }
  void expect_title(const std::string& title) {
    const QuadBox q = drawn_once(title, kUiPalette.Gold, 20, true);
    EXPECT_EQ(q.x0, kPx);
    EXPECT_EQ(q.y0, kPy);
  }

  // Refers into the app's own city, so fields set through it are what the next draw reads. Take it
  // again after the city has been replaced.
  Building& building(int index) { return app().city.buildings[static_cast<size_t>(index)]; }
  void draw_building(int index) {
    begin();
    draw_building_panel(app(), panel(), 1.0f, building(index));
  }
};

TEST_F(InfoPanelTest, BuildingUnderConstructionShowsEveryRowInPlace) {
  const int i = add_building(app().city, BuildingKind::Shops, 10, 20, 2);
  // Progress is cut to whole per cent: 0.379 reads 37%, not 38%, so a building cannot show 100%
  // before it is finished.
  building(i).progress = 0.379f;
  building(i).roadAccess = 1;
  building(i).happiness = 50.0f;
  building(i).congestion = 0.25f;
  building(i).pollution = 0.1f;
  // The district belongs to the tile under the building, not to the building itself.
  tile_at(app().city, 10, 20).district = 4;
  draw_building(i);

  expect_title("Shops");
  expect_line("Level 2", kUiPalette.Muted, kPy + 34);
  expect_row("Status", "Under construction: 37%", kUiPalette.Gold, kPy + 58);
  // Workers and efficiency are left out during construction, and the District row moves up to
  // follow the status directly, 24 below it.
  EXPECT_FALSE(drawn("Workers: 0 of 6", kUiPalette.Text));
  EXPECT_FALSE(drawn("Efficiency: 0%", kUiPalette.Text));
  expect_row("District", "4", kUiPalette.Text, kPy + 82);
  // Nothing set powered or watered, so both read No. They are Red because shops need both, yet the
  // status still speaks of the construction.
  expect_line("Power: No", kUiPalette.Red, kPy + 106);
  expect_line("Water: No", kUiPalette.Red, kPy + 130);
  // Bars 34 below the water line, then 40 apart.
  expect_line("Happiness", kUiPalette.Muted, kPy + 164, 14);
  expect_line("Traffic", kUiPalette.Muted, kPy + 204, 14);
  expect_line("Pollution", kUiPalette.Muted, kPy + 244, 14);
  EXPECT_EQ(drawn_once("50%", kUiPalette.Text, 14).x1, kRight);
  EXPECT_EQ(drawn_once("25%", kUiPalette.Text, 14).y0, kPy + 204);
  EXPECT_EQ(drawn_once("10%", kUiPalette.Text, 14).y0, kPy + 244);
  expect_line("Cell 10, 20", kUiPalette.Muted, kFooterY, 14);
}

// One building state and the panel text expected for it. The power line has its own colour because
// "Power: No" is Red only for a building that needs power.
struct StatusCase {
  const char* name;
  BuildingKind kind;
  float progress;
  uint8_t road, powered, watered;
  int32_t occupants;
  float efficiency;
  int32_t days_without_service;
  const char* status;
  const UiColor* status_colour;
  std::vector<std::string> lines;   // 15 px lines in Text that must show
  std::vector<std::string> absent;  // ... and that must not
  const UiColor* power_colour;
};

// The cases settle which status wins. Missing road access is reported before missing power, and a
// need the building does not have is never reported: the solar farm and the park are Working with
// neither supply. Days without service add a line but leave the status alone. Efficiency is
// rounded, unlike progress: 0.745 reads 75%.
const StatusCase kStatusCases[] = {
    {"finished homes", BuildingKind::Homes, 1.0f, 1, 1, 1, 5, 0.0f, 0, "Working", &kUiPalette.Green,
     {"Residents: 5", "Power: Yes", "Water: Yes"}, {"Workers: 5 of 0", "Efficiency: 0%"}, &kUiPalette.Text},
    {"finished police station", BuildingKind::PoliceStation, 1.0f, 1, 1, 1, 3, 0.745f, 0, "Working",
     &kUiPalette.Green, {"Efficiency: 75%"}, {"Residents: 3"}, &kUiPalette.Text},
    {"solar farm needs neither power nor water", BuildingKind::SolarFarm, 1.0f, 1, 0, 0, 0, 0.0f, 0, "Working",
     &kUiPalette.Green, {"Water: No"}, {}, &kUiPalette.Text},
    {"a park needs neither power nor water", BuildingKind::Park, 1.0f, 1, 0, 0, 0, 0.0f, 0, "Working",
     &kUiPalette.Green, {"Water: No"}, {}, &kUiPalette.Text},
    {"a bus depot needs power, not water", BuildingKind::BusDepot, 1.0f, 1, 1, 0, 0, 0.0f, 0, "Working",
     &kUiPalette.Green, {"Water: No", "Power: Yes"}, {}, &kUiPalette.Text},
    {"no road access comes before no power", BuildingKind::Factory, 1.0f, 0, 0, 0, 0, 0.0f, 0, "No road access",
     &kUiPalette.Red, {}, {}, &kUiPalette.Red},
    {"no power", BuildingKind::Hospital, 1.0f, 1, 0, 1, 0, 0.0f, 0, "No power", &kUiPalette.Red,
     {"Water: Yes"}, {}, &kUiPalette.Red},
    {"no water", BuildingKind::School, 1.0f, 1, 1, 0, 0, 0.0f, 0, "No water", &kUiPalette.Red, {"Power: Yes"}, {},
     &kUiPalette.Text},
    {"days without service while built", BuildingKind::Homes, 1.0f, 1, 1, 1, 2, 0.0f, 3, "Working",
     &kUiPalette.Green, {"Residents: 2"}, {}, &kUiPalette.Text},
    {"days without service under construction", BuildingKind::Homes, 0.5f, 1, 1, 1, 0, 0.0f, 3,
     "Under construction: 50%", &kUiPalette.Gold, {}, {"Residents: 0"}, &kUiPalette.Text},
};

TEST_F(InfoPanelTest, BuildingStatusAndOccupantLines) {
  for (const StatusCase& c : kStatusCases) {
    SCOPED_TRACE(c.name);
    // A fresh city for each case keeps the building of the previous one out. It must come before
    // building(i) is taken, as that refers into the city replaced here.
    app().city = make_flat_city();
    const int i = add_building(app().city, c.kind, 30, 31, 1, c.occupants);
    Building& b = building(i);
    b.progress = c.progress;
    b.roadAccess = c.road;
    b.powered = c.powered;
    b.watered = c.watered;
    b.efficiency = c.efficiency;
    b.daysWithoutService = c.days_without_service;
    draw_building(i);
    const QuadBox status = drawn_once(c.status, *c.status_colour);
    EXPECT_EQ(status.x1, kRight);
    for (const std::string& line : c.lines) EXPECT_TRUE(drawn(line, kUiPalette.Text)) << line;
    for (const std::string& line : c.absent) EXPECT_FALSE(drawn(line, kUiPalette.Text)) << line;
    // The text follows the building's supply, while the colour follows whether it needs that
    // supply.
    EXPECT_TRUE(drawn(c.powered ? "Power: Yes" : "Power: No", *c.power_colour));
    // Compares both ways: the line must show in the cases with 3 days and must be absent in those
    // with 0.
    EXPECT_EQ(drawn("No service for 3 days", kUiPalette.Red), c.days_without_service == 3);
    // Of the kinds in the table only homes and factories show a level; the service and utility
    // buildings and the park must not, although they too are added at level 1.
    EXPECT_EQ(drawn("Level 1", kUiPalette.Muted), c.kind == BuildingKind::Homes || c.kind == BuildingKind::Factory);
  }
  // A police station's jobs line.
  app().city = make_flat_city();
  const int i = add_building(app().city, BuildingKind::PoliceStation, 5, 5, 1, 3);
  draw_building(i);
  // The number of places comes from building_jobs, so the test keeps to the rule that staff are
  // shown against the building's own capacity.
  EXPECT_TRUE(drawn(string_printf("Workers: 3 of %d", building_jobs(building(i))), kUiPalette.Text));
}

TEST_F(InfoPanelTest, BuildingTitleIsFittedClearOfTheCloseButton) {
  // The title in this language is used to test fitting: it gets 268 - 36 = 232 pixels, the 36
  // being kept for the close button, and its size is lowered from 20 until it fits.
  use_language(kGerman);
  const int i = add_building(app().city, BuildingKind::GasPowerPlant, 8, 8);
  draw_building(i);
  const std::string title = building_kind_name(idx(BuildingKind::GasPowerPlant));
  const int size = ui_fit_text_size(&app().ui, title, 20, 268.0f - 36.0f, true);
  const QuadBox q = drawn_once(title, kUiPalette.Gold, size, true);
  EXPECT_LE(q.x1, kRight - 36.0f);
}

TEST_F(InfoPanelTest, CellOfARoadWithABusStop) {
  City& city = app().city;
  // Start and end are the same, so the road is a single cell.
  lay_road(city, 20, 20, 20, 20, RoadKind::Avenue);
  tile_at(city, 20, 20).busStop = 1;
  const size_t i = static_cast<size_t>(tile_index(20, 20));
  city.trafficDensity[i] = 0.31f;
  city.powerCoverage[i] = 1.0f;
  city.landValue[i] = 0.5f;
  begin();
  draw_cell_panel(app(), panel(), 1.0f, 20, 20);
  expect_title("Avenue");
  // On a road the rows begin with a traffic bar, which takes 40, and a bus stop line, which takes
  // 24. The four further bars follow from 100, 40 apart, and the District row comes at 260.
  expect_line("Traffic", kUiPalette.Muted, kPy + 36, 14);
  EXPECT_EQ(drawn_once("31%", kUiPalette.Text, 14).x1, kRight);
  expect_line("Bus stop: Yes", kUiPalette.Green, kPy + 76);
  expect_line("Power", kUiPalette.Muted, kPy + 100, 14);
  expect_line("Water", kUiPalette.Muted, kPy + 140, 14);
  expect_line("Land value", kUiPalette.Muted, kPy + 180, 14);
  expect_line("Pollution", kUiPalette.Muted, kPy + 220, 14);
  EXPECT_EQ(drawn_once("100%", kUiPalette.Text, 14).y0, kPy + 100);
  EXPECT_EQ(drawn_once("50%", kUiPalette.Text, 14).y0, kPy + 180);
  expect_row("District", "None", kUiPalette.Text, kPy + 260);
  expect_line("Cell 20, 20", kUiPalette.Muted, kFooterY, 14);

  // The same cell is changed in place and drawn again. Without a stop the line stays, but in the
  // ordinary text colour, since that is not a fault.
  tile_at(city, 20, 20).road = RoadKind::Street;
  tile_at(city, 20, 20).busStop = 0;
  begin();
  draw_cell_panel(app(), panel(), 1.0f, 20, 20);
  expect_title("Street");
  expect_line("Bus stop: No", kUiPalette.Text, kPy + 76);
}

TEST_F(InfoPanelTest, CellOfAZoneAndOfBareGrass) {
  City& city = app().city;
  tile_at(city, 40, 41).zone = ZoneKind::Industrial;
  tile_at(city, 40, 41).district = 7;
  begin();
  draw_cell_panel(app(), panel(), 1.0f, 40, 41);
  expect_title("Industrial");
  EXPECT_FALSE(drawn("Traffic", kUiPalette.Muted, 14)) << "no traffic bar off the road";
  EXPECT_FALSE(drawn("Bus stop: No", kUiPalette.Text));
  expect_line("Power", kUiPalette.Muted, kPy + 36, 14);
  // Without the traffic bar and the bus stop line the rows sit 40 + 24 = 64 higher: 260 - 64 =
  // 196.
  expect_row("District", "7", kUiPalette.Text, kPy + 196);

  begin();
  draw_cell_panel(app(), panel(), 1.0f, 12, 34);
  // A cell with neither road nor zone has no name, so its coordinates become the title. The footer
  // repeats them, and the two are told apart by size, weight and colour.
  expect_title("Cell 12, 34");
  expect_line("Cell 12, 34", kUiPalette.Muted, kFooterY, 14);
}

// Adds the places of the district panel's controls. The panel acts on the district whose number is
// in districtBrush, so each test sets that first.
class DistrictPanelTest : public InfoPanelTest {
 protected:
  void draw() { draw_district_panel(app(), panel(), 1.0f); }
  // The tax row's top and the policy rows' tops.
  static constexpr float kTaxY = kPy + 38.0f + 74.0f;
  static float policy_y(int r) { return kTaxY + 50.0f + 46.0f * static_cast<float>(r); }
  // Half of a button's width of 150, so x = 1181. Clicks use it together with a point 18 below the
  // row's top.
  static constexpr float kButtonMidX = kButtonX + 75.0f;
};

TEST_F(DistrictPanelTest, TitleHintTaxAndPolicyRows) {
  app().districtBrush = 3;
  begin();
  draw();
  expect_title("District 3");
  // The hint is drawn line by line, so the test wraps the same text in the same box to learn what
  // the first line says.
  const std::vector<WrappedLine> hint =
      wrap_text_lines(&app().ui, {kPx, kPy + 38, 268, 80}, localized_text(kTextDistrictHint), 15, 1.0f);
  ASSERT_FALSE(hint.empty());
  EXPECT_EQ(drawn_once(hint[0].text, kUiPalette.Text).y0, kPy + 38);
  const QuadBox tax = drawn_once("Tax", kUiPalette.Text, 16);
  EXPECT_EQ(tax.x0, kPx);
  EXPECT_EQ(tax.y0, kTaxY + 9);
  EXPECT_TRUE(drawn("Normal", kButtonLabel, 16)) << "district 3 starts at the Normal level";
  EXPECT_EQ(drawn_once("Smoke-free", kUiPalette.Text, 16).y0, policy_y(0) + 9);
  EXPECT_EQ(drawn_once("No trucks", kUiPalette.Text, 16).y0, policy_y(1) + 9);
  EXPECT_EQ(drawn_once("Transit first", kUiPalette.Text, 16).y0, policy_y(2) + 9);
  // One Off for each of the three policies: none is set at the start.
  EXPECT_EQ(text_quads("Off", 16, kButtonLabel, false).size(), 3u);
}

TEST_F(DistrictPanelTest, TaxButtonCyclesTheLevel) {
  app().districtBrush = 3;
  // High is the end of the cycle, so this click tests the wrap back to Low.
  app().city.districtTax[3] = static_cast<int32_t>(DistrictTaxLevel::High);
  // click() is handed the drawing code because the panel handles presses while it is being drawn;
  // without a draw the press would reach no button.
  click(kButtonMidX, kTaxY + 18, [&] { draw(); });
  EXPECT_EQ(app().city.districtTax[3], static_cast<int32_t>(DistrictTaxLevel::Low));
  EXPECT_TRUE(drawn("High", kButtonLabel, 16)) << "the click's frame shows the level read before it";
  // The new level needs one more frame to show, drawn here with the pointer still on the button.
  begin(kButtonMidX, kTaxY + 18);
  draw();
  EXPECT_TRUE(drawn("Low", kButtonLabel, 16));
  EXPECT_EQ(app().city.districtTax[2], static_cast<int32_t>(DistrictTaxLevel::Normal)) << "only district 3";
}

TEST_F(DistrictPanelTest, PolicyButtonTogglesItsBitAndIsPrimaryWhileSet) {
  app().districtBrush = 3;
  click(kButtonMidX, policy_y(0) + 18, [&] { draw(); });
  // Equality with the single flag shows that the click set its own bit and no other.
  EXPECT_EQ(app().city.districtPolicy[3], static_cast<uint8_t>(DistrictPolicy::SmokeFree));
  // Next frame, pointer away: Smoke-free reads On on a primary body.
  begin();
  draw();
  // On must not appear in the light label colour; the next line finds it once in the dark one used
  // on a lit body. The two other policies still read Off.
  EXPECT_FALSE(drawn("On", kButtonLabel, 16));
  EXPECT_EQ(text_quads("On", 16, {0.12f, 0.08f, 0.03f, 1.0f}, false).size(), 1u);
  EXPECT_EQ(text_quads("Off", 16, kButtonLabel, false).size(), 2u);
  render();
  // Taken 6 pixels in from the button's left edge, so that the label in the middle is not hit.
  EXPECT_TRUE(looks_like(pixel(kButtonX + 6, policy_y(0) + 18), kButtonPrimary));
  EXPECT_TRUE(looks_like(pixel(kButtonX + 6, policy_y(1) + 18), kButtonNormal));
  screenshot("district_policy_on");

  // A second policy is added to the first, and the next click takes the first away again. Each
  // button changes its own bit and must keep the others, so policies can be combined freely.
  click(kButtonMidX, policy_y(2) + 18, [&] { draw(); });
  EXPECT_EQ(app().city.districtPolicy[3], static_cast<uint8_t>(DistrictPolicy::SmokeFree) |
                                              static_cast<uint8_t>(DistrictPolicy::TransitFirst));
  click(kButtonMidX, policy_y(0) + 18, [&] { draw(); });
  EXPECT_EQ(app().city.districtPolicy[3], static_cast<uint8_t>(DistrictPolicy::TransitFirst));
}

TEST_F(DistrictPanelTest, PolicyLabelsFitBeforeTheButtonsInEveryLanguage) {
  app().districtBrush = 1;
  for (int language = 0; language < kLanguageCount; ++language) {
    use_language(static_cast<uint8_t>(language));
    begin();
    draw();
    for (TextId id : {kTextTax, kTextSmokeFree, kTextNoTrucks, kTextTransitFirst}) {
      const std::string label = localized_text(id);
      // The drawn size is not known beforehand, so the search goes down from 16 until the label is
      // found, and stops at the smallest size, 10.
      int size = 16;
      while (size > 10 && text_quads(label, size, kUiPalette.Text, false).empty()) --size;
      const std::vector<QuadBox> quads = text_quads(label, size, kUiPalette.Text, false);
      ASSERT_EQ(quads.size(), 1u) << language_info(static_cast<uint8_t>(language))->code << " " << label;
      // At size 10 the label cannot shrink any further and may be too long, so its width is
      // checked only above that. The room is 1106 - 8 - 988 = 110 pixels.
      if (size > 10) {
        EXPECT_LE(quads[0].x1, kButtonX - 8.0f) << label;
      }
      // A label that was shrunk must have needed it: one size larger would not have fitted. This
      // catches labels made smaller than necessary.
      if (size < 16) {
        EXPECT_GT(ui_text_width(&app().ui, label, size + 1, false), kButtonX - 8.0f - kPx) << label;
      }
    }
  }
}

TEST_F(DistrictPanelTest, ABrushOutsideOneToEightShowsOnlyTheTitle) {
  // The brush is the index into the city's tax and policy arrays, so numbers outside 1 to 8 must
  // be turned away before any lookup. The extremes of int also cover code that would add to or
  // subtract from the number first.
  for (int brush : {0, 9, -1, 255, INT_MAX, INT_MIN}) {
    SCOPED_TRACE(brush);
    app().districtBrush = brush;
    const City before = app().city;
    // Clicks go where the tax button and a policy button would be, to show that they are not
    // merely invisible but absent.
    click(kButtonMidX, kTaxY + 18, [&] { draw(); });
    click(kButtonMidX, policy_y(1) + 18, [&] { draw(); });
    expect_title(string_printf("District %d", brush));
    // A quad is two triangles of three vertices, so 6 vertices mean that one quad was drawn.
    EXPECT_EQ(app().ui.vertices.size(), 6u) << "the title's quad and nothing else";
    EXPECT_EQ(app().city.districtTax, before.districtTax);
    EXPECT_EQ(app().city.districtPolicy, before.districtPolicy);
  }
}

// Uses the helpers of InfoPanelTest unchanged; the overview needs no selection, only the figures
// of the city.
class OverviewPanelTest : public InfoPanelTest {};

TEST_F(OverviewPanelTest, DemandRowsCitizensHappinessAndHint) {
  City& city = app().city;
  // The values are in the order of the names below. -0.004 rounds to zero and must read +0%
  // without a minus sign, though its bar is still Red because the value itself is negative.
  city.demand = {-0.004f, 0.5f, -0.25f, 1.0f};
  city.population = 12345;
  // Happiness is rounded here: 59.5 reads 60%.
  city.happiness = 59.5f;
  begin();
  draw_city_overview_panel(app(), panel(), 1.0f);
  expect_title("City");
  EXPECT_EQ(drawn_once("Demand", kUiPalette.Text, 16, true).y0, kPy + 40);
  const char* names[4] = {"Residential", "Commercial", "Offices", "Industrial"};
  const char* values[4] = {"+0%", "+50%", "-25%", "+100%"};
  for (int z = 0; z < 4; ++z) {
    const float y = kPy + 68 + 38.0f * static_cast<float>(z);
    expect_line(names[z], kUiPalette.Muted, y, 14);
    const QuadBox v = drawn_once(values[z], kUiPalette.Text, 14);
    EXPECT_EQ(v.x1, kRight);
    EXPECT_EQ(v.y0, y);
  }
  // Four demand rows of 38 and a gap of 10 put the Citizens row at y = 298 and Happiness at 322.
  const float rows = kPy + 68 + 4 * 38 + 10;
  expect_row("Citizens", "12,345", kUiPalette.Text, rows);
  expect_row("Happiness", "60%", kUiPalette.Text, rows + 24);
  // The tall panel puts the hint at its foot: 90 above the bottom.
  const std::vector<WrappedLine> hint =
      wrap_text_lines(&app().ui, {kPx, 54 + 572 - 90, 268, 80}, localized_text(kTextSelectHint), 15, 1.0f);
  ASSERT_FALSE(hint.empty());
  // The panel ends at 54 + 572 = 626, so the hint starts at 536, well below the last row.
  EXPECT_EQ(drawn_once(hint[0].text, kUiPalette.Muted).y0, 54.0f + 482.0f);

  render();
  // The bars 19 below each row: a red start of 9 px for -0.004, a green half
  // for 0.5, a red quarter for -0.25, a full green one.
  auto bar_y = [](int z) { return kPy + 68 + 38.0f * static_cast<float>(z) + 19 + 4.5f; };
  // 0.4% of 268 is only about 1 pixel, so the bar is held at a smallest length of 9: x + 5 is
  // filled and x + 20 is bare track.
  EXPECT_TRUE(looks_like(pixel(kPx + 5, bar_y(0)), kUiPalette.Red));
  EXPECT_TRUE(looks_like(pixel(kPx + 20, bar_y(0)), kTrackColor));
  // Samples lie on both sides of where each bar ends: half of 268 is 134, between 120 and 150, and
  // a quarter is 67, between 60 and 80. The full bar is sampled near its right end.
  EXPECT_TRUE(looks_like(pixel(kPx + 120, bar_y(1)), kUiPalette.Green));
  EXPECT_TRUE(looks_like(pixel(kPx + 150, bar_y(1)), kTrackColor));
  EXPECT_TRUE(looks_like(pixel(kPx + 60, bar_y(2)), kUiPalette.Red));
  EXPECT_TRUE(looks_like(pixel(kPx + 80, bar_y(2)), kTrackColor));
  EXPECT_TRUE(looks_like(pixel(kPx + 260, bar_y(3)), kUiPalette.Green));
}

TEST_F(OverviewPanelTest, OnAShortPanelTheHintFollowsTheRows) {
  // 800 x 400: s = 0.75 and the panel (570.5, 40.5, 222, 289).
  const UiRect short_panel = side_panel_rect(800, 400);
  // The pointer is put outside the frame, and the frame takes the small window's size in place of
  // the usual one.
  begin(-1, -1, 0, 800, 400);
  draw_city_overview_panel(app(), short_panel, 0.75f);
  const float px = 570.5f + 10.5f;
  // The tall panel's offsets times 0.75: 14 becomes 10.5, 40 becomes 30, 28 becomes 21, 38 becomes
  // 28.5, 10 becomes 7.5 and 24 becomes 18. The sum is 241.5.
  const float happiness_row = 40.5f + 10.5f + 30.0f + 21.0f + 4 * 28.5f + 7.5f + 18.0f;
  EXPECT_EQ(drawn_once("Happiness", kUiPalette.Muted, 11).y0, happiness_row);
  // The rows win over the foot of the panel here. The foot would put the hint at 329.5 - 67.5 =
  // 262, but the rows and their gap reach down to 267, so it starts there and does not run into
  // the Happiness row.
  const float hint_y = happiness_row + 18.0f + 7.5f;
  const std::vector<WrappedLine> hint =
      wrap_text_lines(&app().ui, {px, hint_y, 222 - 21, 60}, localized_text(kTextSelectHint), 11, 0.75f);
  ASSERT_FALSE(hint.empty());
  const QuadBox first = drawn_once(hint[0].text, kUiPalette.Muted, 11);
  EXPECT_EQ(first.x0, px);
  EXPECT_EQ(first.y0, hint_y);
}

}  // namespace
