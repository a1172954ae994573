// The developer state string against the App's state: every key, the order
// of items, the parsing rules, and the hostile values that must not reach
// the map, the district tables, the view or the day clock.
#include "game/state_string.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "city/generate.h"
#include "engine/localization.h"

namespace {

// The "select=30:31" case in the table spells this cell out as text, so the two have to change
// together. The other selection cases need cells without a building.
constexpr int kBuildingCellX = 30;
constexpr int kBuildingCellZ = 31;

// The App state that the state string can change.
struct StateView {
  PanelKind panel;
  uint8_t pauseOpen;
  float target[3];
  int speed;
  OverlayMode overlay;
  uint8_t sceneOverlay;
  int settingsLanguage;
  Tool tool;
  ToolCategory toolCategory;
  float hour;
  float distance;
  int selectedBuilding;
  int selectedCell[2];
  AppScreen screen;
  AppScreen settingsReturn;
  int districtBrush;

  bool operator==(const StateView& o) const {
    return panel == o.panel && pauseOpen == o.pauseOpen && target[0] == o.target[0] && target[1] == o.target[1] &&
           target[2] == o.target[2] && speed == o.speed && overlay == o.overlay && sceneOverlay == o.sceneOverlay &&
           settingsLanguage == o.settingsLanguage && tool == o.tool && toolCategory == o.toolCategory &&
           hour == o.hour && distance == o.distance && selectedBuilding == o.selectedBuilding &&
           selectedCell[0] == o.selectedCell[0] && selectedCell[1] == o.selectedCell[1] && screen == o.screen &&
           settingsReturn == o.settingsReturn && districtBrush == o.districtBrush;
  }
};

StateView view_of(const App& app) {
  // The braces fill StateView by position, so the order here has to follow the order of its
  // members.
  return {app.panel,
          app.pauseOpen,
          {app.cameraTarget[0], app.cameraTarget[1], app.cameraTarget[2]},
          app.speed,
          app.overlay,
          app.scene.overlayMode,
          app.settings.language,
          app.tool,
          app.toolCategory,
          app.city.hour,
          app.cameraDistance,
          app.selectedBuilding,
          {app.selectedCell[0], app.selectedCell[1]},
          app.screen,
          app.settingsReturn,
          app.districtBrush};
}

// One string, what the App held before it, and what it must hold after.
struct StateCase {
  const char* text;
  void (*prepare)(App& app);
  void (*expect)(StateView& view);  // changes the view taken before into the one expected after
};

// GoogleTest finds this by argument type and prints the string instead of the struct's raw bytes.
// Streaming a null const char* is undefined, and the table has such a case.
void PrintTo(const StateCase& c, std::ostream* out) { *out << '"' << (c.text ? c.text : "(null)") << '"'; }

void nothing(App&) {}
void unchanged(StateView&) {}
void on_game(App& app) { app.screen = AppScreen::Game; }
void paused_game(App& app) {
  app.screen = AppScreen::Game;
  app.pauseOpen = 1;
}

// Items apply from left to right, so a later one wins, and names are case-sensitive. A focus cell
// becomes the world position of its middle, 8 units per cell: 10:20 gives (10 + 0.5) * 8 = 84 and
// 164. Order also matters between keys: settings opened from the title returns to the title, but
// after "pause=1" it returns to the game. An hour of -1e-30 must give 0, because adding 24 to it
// would round to 24, which is outside the day.
const StateCase kStateCases[] = {
    // Panels and the pause menu.
    {"pause=1,panel=budget", nothing, [](StateView& v) { v.pauseOpen = 1, v.panel = PanelKind::Budget; }},
    {"pause=yes", paused_game, [](StateView& v) { v.pauseOpen = 0; }},
    {"pause=1 ", paused_game, [](StateView& v) { v.pauseOpen = 0; }},
    {"panel=finance", nothing, [](StateView& v) { v.panel = PanelKind::Finances; }},
    {"panel=stats", nothing, [](StateView& v) { v.panel = PanelKind::Statistics; }},
    {"panel=budget,panel=Budget", nothing, [](StateView& v) { v.panel = PanelKind::None; }},
    // The camera.
    {"focus=10:20", nothing, [](StateView& v) { v.target[0] = 84, v.target[1] = 0, v.target[2] = 164; }},
    {"focus= 10: 20junk", nothing, [](StateView& v) { v.target[0] = 84, v.target[2] = 164; }},
    {"focus=-2:0", nothing, [](StateView& v) { v.target[0] = -12, v.target[2] = 4; }},
    {"focus=10 :20", nothing, unchanged},
    {"focus=10", nothing, unchanged},
    {"focus=:5", nothing, unchanged},
    {"focus=99999999999:-99999999999", nothing,
     [](StateView& v) {
       // Numbers too large for an int stop at its limits, and the focus is not held to the map. In
       // float the 0.5 is lost at this size, so the targets are plus and minus 17179869184.
       v.target[0] = (2147483647.0f + 0.5f) * 8.0f, v.target[2] = (-2147483648.0f + 0.5f) * 8.0f;
     }},
    {"dist=90", nothing, [](StateView& v) { v.distance = 90; }},
    {"dist=10", nothing, [](StateView& v) { v.distance = 40; }},
    {"dist=1e6", nothing, [](StateView& v) { v.distance = 420; }},
    {"dist=nan", nothing, unchanged},
    {"dist=inf", nothing, unchanged},
    {"dist=-inf", nothing, unchanged},
    {"dist=1e39", nothing, unchanged},  // finite as a double, not as a float
    {"dist=abc", nothing, [](StateView& v) { v.distance = 40; }},
    // Speed.
    {"speed=9", nothing, [](StateView& v) { v.speed = 3; }},
    {"speed=-1", nothing, [](StateView& v) { v.speed = 0; }},
    {"speed= 2x", nothing, [](StateView& v) { v.speed = 2; }},
    {"speed=99999999999", nothing, [](StateView& v) { v.speed = 3; }},
    {"speed=-99999999999", nothing, [](StateView& v) { v.speed = 0; }},
    {"speed=2,speed=0", nothing, [](StateView& v) { v.speed = 0; }},
    // Overlays: the scene is told even when the name matched nothing.
    {"overlay=power", nothing, [](StateView& v) { v.overlay = OverlayMode::Power, v.sceneOverlay = 2; }},
    {"overlay=happy", nothing, [](StateView& v) { v.overlay = OverlayMode::Happiness, v.sceneOverlay = 5; }},
    {"overlay=Power", [](App& app) { app.overlay = OverlayMode::Water; },
     [](StateView& v) { v.sceneOverlay = 3; }},
    // Tools and categories.
    {"tool=anything", nothing, [](StateView& v) { v.tool = Tool::Residential, v.toolCategory = ToolCategory::Zones; }},
    {"tool=", nothing, [](StateView& v) { v.tool = Tool::Residential, v.toolCategory = ToolCategory::Zones; }},
    {"cat=roads", nothing, [](StateView& v) { v.tool = Tool::Street, v.toolCategory = ToolCategory::Roads; }},
    {"cat=roads",
     [](App& app) {
       // With the Roads category already open, "cat=roads" keeps the tool in hand. Only entering
       // the category from another one picks Street, as in the case above.
       app.tool = Tool::Avenue;
       app.toolCategory = ToolCategory::Roads;
     },
     unchanged},
    {"cat=bulldoze", nothing, [](StateView& v) { v.tool = Tool::Bulldoze, v.toolCategory = ToolCategory::Bulldoze; }},
    {"cat=Roads", nothing, unchanged},
    {"district=3", nothing, [](StateView& v) { v.districtBrush = 3; }},
    {"district=8", nothing, [](StateView& v) { v.districtBrush = 8; }},
    {"district=99", nothing, unchanged},
    {"district=0", nothing, unchanged},
    {"district=-2", nothing, unchanged},
    {"district=4294967299", nothing, unchanged},
    // The hour: wrapped into the day; not finite: skipped.
    {"hour=13.5", nothing, [](StateView& v) { v.hour = 13.5f; }},
    {"hour=30", nothing, [](StateView& v) { v.hour = 6; }},
    {"hour=-1", nothing, [](StateView& v) { v.hour = 23; }},
    {"hour=24", nothing, [](StateView& v) { v.hour = 0; }},
    {"hour=72.25", nothing, [](StateView& v) { v.hour = 0.25f; }},
    {"hour=-1e-30", nothing, [](StateView& v) { v.hour = 0; }},
    {"hour=x", nothing, [](StateView& v) { v.hour = 0; }},
    {"hour=inf", nothing, unchanged},
    {"hour=-inf", nothing, unchanged},
    {"hour=nan", nothing, unchanged},
    // Selection: only cells of the map.
    {"select=5:6", nothing, [](StateView& v) { v.selectedBuilding = -1, v.selectedCell[0] = 5, v.selectedCell[1] = 6; }},
    {"select=30:31", nothing,
     [](StateView& v) { v.selectedBuilding = 0, v.selectedCell[0] = -1, v.selectedCell[1] = -1; }},
    {"select=95:0", nothing, [](StateView& v) { v.selectedBuilding = -1, v.selectedCell[0] = 95, v.selectedCell[1] = 0; }},
    {"select=500:500", nothing, unchanged},
    {"select=96:3", nothing, unchanged},
    {"select=3:-1", nothing, unchanged},
    {"select=4294967296:0", nothing, unchanged},
    // Screens.
    {"screen=settings", on_game, [](StateView& v) { v.screen = AppScreen::Settings, v.settingsReturn = AppScreen::Game; }},
    {"screen=settings", nothing, [](StateView& v) { v.screen = AppScreen::Settings, v.settingsReturn = AppScreen::Title; }},
    {"screen=settings,pause=1", on_game,
     [](StateView& v) { v.screen = AppScreen::Settings, v.settingsReturn = AppScreen::Game, v.pauseOpen = 1; }},
    {"screen=settings,pause=1", nothing,
     [](StateView& v) { v.screen = AppScreen::Settings, v.settingsReturn = AppScreen::Title, v.pauseOpen = 1; }},
    {"pause=1,screen=settings", nothing,
     [](StateView& v) { v.screen = AppScreen::Settings, v.settingsReturn = AppScreen::Game, v.pauseOpen = 1; }},
    {"screen=title", paused_game, [](StateView& v) { v.screen = AppScreen::Title; }},
    {"screen=end", on_game, [](StateView& v) { v.screen = AppScreen::GameOver; }},
    {"screen=menu", on_game, unchanged},
    // Parsing: items without "=", unknown keys, case and blanks, empty items.
    {"foo,bar=1,speed=2", nothing, [](StateView& v) { v.speed = 2; }},
    {"Speed=3,PANEL=budget, speed=3,speed =3", nothing, unchanged},
    {"speed=3,", nothing, [](StateView& v) { v.speed = 3; }},
    {",,,", nothing, unchanged},
    {"=", nothing, unchanged},
    {"==,=speed=3", nothing, unchanged},
    {"", nothing, unchanged},
    {nullptr, nothing, unchanged},
};

class StateStringTest : public ::testing::TestWithParam<StateCase> {
 protected:
  void SetUp() override {
    city_generate(app_.city, 2026);
    // None of the hour, speed and district cases expects 9, 1 and 1 as its new value, so an item
    // that was wrongly skipped cannot pass as applied.
    app_.city.hour = 9.0f;
    app_.speed = 1;
    app_.districtBrush = 1;
    // A building standing on one cell.
    Building building;
    building.kind = BuildingKind::Park;
    building.x = kBuildingCellX;
    building.y = kBuildingCellZ;
    // Replacing the whole list makes the park number 0. The tile has to be given the same index,
    // because a selection starts from a cell and needs that link to find the building.
    app_.city.buildings.assign(1, building);
    app_.city.tiles[static_cast<size_t>(tile_index(kBuildingCellX, kBuildingCellZ))].building = 0;
  }
  // The current language is global and not part of the App, so it outlives the test and has to be
  // put back.
  void TearDown() override { set_language(0); }

  App app_;
};

TEST_P(StateStringTest, SetsTheState) {
  const StateCase& c = GetParam();
  c.prepare(app_);
  // The view is taken after prepare() and before the string is applied. The case's expect() then
  // writes just the differences, so every other field is required to stay as it was.
  StateView expected = view_of(app_);
  c.expect(expected);
  apply_state_string(app_, c.text);
  EXPECT_TRUE(view_of(app_) == expected);
  // This holds for all cases, including those where the hour is not mentioned.
  EXPECT_TRUE(std::isfinite(app_.city.hour) && app_.city.hour >= 0.0f && app_.city.hour < 24.0f);
}

INSTANTIATE_TEST_SUITE_P(Items, StateStringTest, ::testing::ValuesIn(kStateCases));

// Whatever the number, the hour lands inside the day.
TEST(StateStringHour, AnyFiniteHourLandsInTheDay) {
  App app;
  // These values sit where rounding goes wrong. 1.7e308 fits a double but not a float, so it has
  // to be wrapped before it is narrowed. 23.999999999 is below 24 as a double but becomes 24 as a
  // float, and adding 24 to -4.9e-324 gives exactly 24; both must still end up below 24.
  for (const char* hour : {"1e30", "-1e30", "1.7e308", "-4.9e-324", "23.999999999", "-24", "48"}) {
    apply_state_string(app, (std::string("hour=") + hour).c_str());
    EXPECT_GE(app.city.hour, 0.0f) << hour;
    EXPECT_LT(app.city.hour, 24.0f) << hour;
  }
}

// lang= switches the interface for this run: the settings record follows,
// the file is not written (the App has no path here to write to).
TEST(StateStringLanguage, SwitchesTheLanguage) {
  App app;
  apply_state_string(app, "lang=de");
  // Three places have to agree: the settings record, the global language and the App's own text
  // state.
  EXPECT_EQ(app.settings.language, language_from_code("de"));
  EXPECT_EQ(current_language(), language_from_code("de"));
  EXPECT_EQ(app.text.language, language_from_code("de"));
  apply_state_string(app, "lang=xx");
  // An unknown code falls back to language 0 instead of keeping German, unlike an unknown category
  // name, which changes nothing.
  EXPECT_EQ(app.settings.language, 0);
  EXPECT_EQ(current_language(), 0);
  // These tests have no fixture with a TearDown(), so the global language is reset by hand.
  set_language(0);
}

}  // namespace
