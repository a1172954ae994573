// The world tools on a generated city, driven frame by frame: each tool's
// click or drag with its edit, sound and message, the road drag's line, the
// rectangle tools, the HUD keeping presses from the world, and the hover
// highlight. The tables and the pointer test without a window come first.
#include "game/tools.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "city/edit.h"
#include "city/save.h"
#include "game/hud_layout.h"
#include "game/panels.h"
#include "game/playing_fixture.h"

namespace {

// Open grass of the seed-2026 map, 11 cells square; and a lake.
constexpr int kLandX = 25;
constexpr int kLandZ = 44;
constexpr int kLandSize = 11;
// ToolInput::SetUp checks this water cell and the grass square before a test runs. Offsets that
// the tests add to kLandX and kLandZ are covered by that check only from 0 to 10.
constexpr int kLakeX = 10;
constexpr int kLakeZ = 22;

TEST(ToolTables, CategoryOfEveryTool) {
  const ToolCategory expected[kToolCount] = {ToolCategory::Select,    ToolCategory::Roads,     ToolCategory::Roads,
                                             ToolCategory::Roads,     ToolCategory::Zones,     ToolCategory::Zones,
                                             ToolCategory::Zones,     ToolCategory::Zones,     ToolCategory::Services,
                                             ToolCategory::Services,  ToolCategory::Services,  ToolCategory::Services,
                                             ToolCategory::Services,  ToolCategory::Services,  ToolCategory::Utilities,
                                             ToolCategory::Utilities, ToolCategory::Utilities, ToolCategory::Utilities,
                                             ToolCategory::Districts, ToolCategory::Districts, ToolCategory::Bulldoze};
  for (int t = 0; t < kToolCount; ++t) {
    EXPECT_EQ(tool_category(Tool(t)), expected[t]) << t;
    EXPECT_EQ(kToolTable[t].tool, Tool(t));
    EXPECT_EQ(kToolTable[t].category, expected[t]);
  }
  // The expected list has 21 entries, 0 to 20, so 21 is the first value past it and 255 a far one.
  // Both must come back as Select.
  EXPECT_EQ(tool_category(Tool(21)), ToolCategory::Select);
  EXPECT_EQ(tool_category(Tool(255)), ToolCategory::Select);
}

TEST(ToolTables, EveryCategoryListsItsToolsInPaletteOrder) {
  // Every tool appears in its own category's list exactly once, and the
  // lists run in tool order.
  for (int c = 0; c < kToolCategoryCount; ++c) {
    // Eight slots are enough for the largest category, the six services, so the capacity cuts no
    // list short in this loop.
    Tool tools[8];
    const int n = category_tools(ToolCategory(c), tools, 8);
    ASSERT_GE(n, 1);
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(tool_category(tools[i]), ToolCategory(c));
      if (i > 0) {
        // A category is an unbroken run of tool values. A new tool must therefore be inserted
        // beside the others of its category, or this step of one fails.
        EXPECT_EQ(int(tools[i]), int(tools[i - 1]) + 1);
      }
    }
    // The count comes from tool_category and not from the list. The listed tools are distinct and
    // of the right category, so an equal count means that none is left out.
    int members = 0;
    for (int t = 0; t < kToolCount; ++t) members += tool_category(Tool(t)) == ToolCategory(c) ? 1 : 0;
    EXPECT_EQ(n, members) << c;
  }
  // A capacity of 2 cuts the six services to the first two, and the return value is the number
  // written, not the number that exist.
  Tool two[2];
  EXPECT_EQ(category_tools(ToolCategory::Services, two, 2), 2);
  EXPECT_EQ(two[0], Tool::PoliceStation);
  EXPECT_EQ(two[1], Tool::FireStation);
  Tool other[8];
  // The valid categories are 0 to 6. A category past them gives the list of Select, which is one
  // tool long.
  EXPECT_EQ(category_tools(ToolCategory(7), other, 8), 1);
  EXPECT_EQ(other[0], Tool::Select);
  EXPECT_EQ(category_tools(ToolCategory::Zones, other, 0), 0);
}

TEST(ToolTables, HotKeysOfTheTable) {
  const KeySlot keys[kToolCount] = {KeySlot::V, KeySlot::R, KeySlot::Y, KeySlot::B, KeySlot::Z, KeySlot::C, KeySlot::O,
                                    KeySlot::I, KeySlot::L, KeySlot::F, KeySlot::H, KeySlot::K, KeySlot::P, KeySlot::J,
                                    KeySlot::G, KeySlot::M, KeySlot::N, KeySlot::T, KeySlot::U, KeySlot::W, KeySlot::X};
  for (int t = 0; t < kToolCount; ++t) {
    // ClearDistrict is the one tool without a hot key, so its slot in keys is not compared.
    if (Tool(t) == Tool::ClearDistrict) {
      EXPECT_EQ(kToolTable[t].hotKey, kNoHotKey);
    } else {
      EXPECT_EQ(kToolTable[t].hotKey, int32_t(keys[t])) << t;
    }
  }
}

// The App without a window: only its plain members are used.
class ToolState : public ::testing::Test {
 protected:
  App& app() { return *app_; }
  // GoogleTest builds a new fixture object for each test, so each test starts from a default App
  // and needs no cleanup.
  std::unique_ptr<App> app_ = std::make_unique<App>();
};

// select_category keeps the current tool if it already belongs to the category, and otherwise
// takes the category's first tool. Commercial stays under Zones but becomes Street under Roads.
TEST_F(ToolState, SelectCategoryKeepsOrChoosesTheTool) {
  struct Case {
    Tool before;
    ToolCategory category;
    Tool after;
  };
  const Case cases[] = {
      {Tool::Commercial, ToolCategory::Zones, Tool::Commercial},
      {Tool::Commercial, ToolCategory::Roads, Tool::Street},
      {Tool::Avenue, ToolCategory::Roads, Tool::Avenue},
      {Tool::Street, ToolCategory::Select, Tool::Select},
      {Tool::Street, ToolCategory::Bulldoze, Tool::Bulldoze},
      {Tool::Hospital, ToolCategory::Utilities, Tool::GasPowerPlant},
      {Tool::Select, ToolCategory::Districts, Tool::PaintDistrict},
      {Tool::Street, ToolCategory(9), Tool::Select},
  };
  for (const Case& c : cases) {
    select_tool(app(), c.before);
    select_category(app(), c.category);
    // The category is stored as it was given, even the out-of-range 9; only the tool falls back to
    // Select.
    EXPECT_EQ(app().toolCategory, c.category);
    EXPECT_EQ(app().tool, c.after) << int(c.before) << " " << int(c.category);
  }
  // It works the other way round too: choosing a tool moves the category along with it.
  select_tool(app(), Tool::WindTurbine);
  EXPECT_EQ(app().toolCategory, ToolCategory::Utilities);
}

TEST_F(ToolState, PointerOverEveryHudRectangle) {
  // On the title, settings and game over screens every point counts as over the HUD, so the false
  // rows below hold only on the game screen.
  app().screen = AppScreen::Game;
  struct Case {
    int width, height;
    float x, y;
    ToolCategory category;
    bool over;
  };
  // Many rows come in pairs half a pixel apart, one on each side of an edge. A rectangle includes
  // its left and top edges and excludes its right and bottom ones: at s = 1 the side panel takes x
  // = 974 but not 973.5, and 1269.5 but not 1270.
  const Case cases[] = {
      // s = 1.5: palette from (15, 81), the top bar 66 high.
      {1920, 1080, 20, 100, ToolCategory::Select, true},
      {1920, 1080, 20, 60, ToolCategory::Select, true},
      {1920, 1080, 400, 80, ToolCategory::Select, false},
      // s = 1: the bar's last row, the bottom bar's first, the side panel's edge.
      {1280, 720, 600, 43.5f, ToolCategory::Select, true},
      {1280, 720, 600, 44, ToolCategory::Select, false},
      {1280, 720, 600, 636, ToolCategory::Select, true},
      {1280, 720, 600, 635.5f, ToolCategory::Select, false},
      {1280, 720, 974, 300, ToolCategory::Select, true},
      {1280, 720, 973.5f, 300, ToolCategory::Select, false},
      {1280, 720, 1269.5f, 300, ToolCategory::Select, true},
      {1280, 720, 1270, 300, ToolCategory::Select, false},
      // The side panel is 572 high at 720 (from 54 to 626).
      {1280, 720, 1000, 625.5f, ToolCategory::Select, true},
      {1280, 720, 1000, 630, ToolCategory::Select, false},
      // The palette panel ends at 554; the bus depot's button at 564.
      {1280, 720, 100, 553.5f, ToolCategory::Roads, true},
      {1280, 720, 100, 559, ToolCategory::Roads, false},
      {1280, 720, 100, 559, ToolCategory::Services, true},
      {1280, 720, 100, 563.5f, ToolCategory::Services, true},
      {1280, 720, 100, 564, ToolCategory::Services, false},
      {1280, 720, 241.5f, 300, ToolCategory::Districts, true},
      {1280, 720, 242, 300, ToolCategory::Districts, false},
      // s = 2 at 1440 and more: the bus depot's button ends at 1128.
      {2560, 1600, 100, 1120, ToolCategory::Services, true},
      {2560, 1600, 100, 1120, ToolCategory::Zones, false},
  };
  for (const Case& c : cases) {
    InputState input;
    input.framebufferW = c.width;
    input.framebufferH = c.height;
    input.pointer.mouseX = c.x;
    input.pointer.mouseY = c.y;
    // The category decides how far down the palette reaches. At s = 2 the panel ends at 2 * 554 =
    // 1108 and the services at 1128, so y = 1120 is over the HUD for Services and off it for
    // Zones.
    app().toolCategory = c.category;
    EXPECT_EQ(pointer_over_hud(app(), input), c.over) << c.width << "x" << c.height << " at " << c.x << ", " << c.y;
  }
}

TEST_F(ToolState, WorldInputIsOffOnOtherScreensAndUnderThePauseMenu) {
  InputState input;
  input.pointer.mouseX = 640;
  input.pointer.mouseY = 400;
  app().screen = AppScreen::Game;
  // This point is clear of the HUD rectangles, so the true answers that follow come from the pause
  // menu and the screen alone.
  EXPECT_FALSE(pointer_over_hud(app(), input));
  app().pauseOpen = 1;
  EXPECT_TRUE(pointer_over_hud(app(), input));
  // The menu is closed again so that the loop tests the screen by itself.
  app().pauseOpen = 0;
  for (AppScreen screen : {AppScreen::Title, AppScreen::Settings, AppScreen::GameOver}) {
    app().screen = screen;
    EXPECT_TRUE(pointer_over_hud(app(), input));
  }
}

TEST(HudLayout, PaletteButtonsAsTheHudPlacesThem) {
  const float s = 1.5f;
  const UiRect first = palette_category_rect(s, 0);
  // Unscaled, the first button lies at (18, 62) and measures 216 by 34. Times 1.5 that gives 27,
  // 93, 324 and 51.
  EXPECT_FLOAT_EQ(first.x, 27.0f);
  EXPECT_FLOAT_EQ(first.y, 93.0f);
  EXPECT_FLOAT_EQ(first.w, 324.0f);
  EXPECT_FLOAT_EQ(first.h, 51.0f);
  // The buttons are 38 apart, so the seventh starts at 62 + 228 = 290. With its height of 34 it
  // ends at 324, 8 above the separator.
  EXPECT_FLOAT_EQ(palette_category_rect(s, 6).y, (62.0f + 6 * 38.0f) * s);
  EXPECT_FLOAT_EQ(palette_separator_rect(s).y, 332.0f * s);
  EXPECT_FLOAT_EQ(palette_tool_rect(s, 0).y, 340.0f * s);
  // The sixth tool button ends 10 below the panel's own end at 554. The pointer test above relies
  // on the same 564 for the bus depot.
  EXPECT_FLOAT_EQ(palette_tool_rect(s, 5).y + palette_tool_rect(s, 5).h, 564.0f * s);
  // Brushes below the two district tools: 51s wide, 55s apart, two rows.
  const UiRect b1 = palette_brush_rect(1.0f, 2, 1);
  // Brushes count from 1. The fourth starts at 18 + 165 = 183 and ends at 234, level with the
  // right edge of the buttons above (18 + 216), so the fifth needs a new row.
  const UiRect b4 = palette_brush_rect(1.0f, 2, 4);
  const UiRect b8 = palette_brush_rect(1.0f, 2, 8);
  EXPECT_FLOAT_EQ(b1.x, 18.0f);
  EXPECT_FLOAT_EQ(b1.y, 416.0f);
  EXPECT_FLOAT_EQ(b1.w, 51.0f);
  EXPECT_FLOAT_EQ(b1.h, 30.0f);
  EXPECT_FLOAT_EQ(b4.x, 18.0f + 3 * 55.0f);
  EXPECT_FLOAT_EQ(b8.y, 450.0f);
  // Select and Bulldoze have one tool each, which select_category already chooses, so the palette
  // shows no tool buttons for them.
  EXPECT_EQ(palette_tool_count(ToolCategory::Select), 0);
  EXPECT_EQ(palette_tool_count(ToolCategory::Bulldoze), 0);
  EXPECT_EQ(palette_tool_count(ToolCategory::Services), 6);
  // Only the services reach below the panel.
  for (int c = 0; c < kToolCategoryCount; ++c) {
    const UiRect extent = palette_extent(1.0f, ToolCategory(c));
    EXPECT_FLOAT_EQ(extent.h, ToolCategory(c) == ToolCategory::Services ? 510.0f : 500.0f) << c;
  }
}

TEST(RoadLine, BresenhamCellsOfEveryDirection) {
  struct Case {
    int x0, z0, x1, z1;
    std::vector<std::pair<int, int>> cells;
  };
  // From (10, 10) to (13, 12) x takes three steps while z climbs 2/3 a step: 10.67 rounds to 11,
  // 11.33 to 11, then 12. From (0, 0) to (1, 2) the middle cell lies at x = 0.5, and the tie goes
  // to 1. Both ends belong to the line, so a line from a cell to itself has one cell.
  const Case cases[] = {
      {10, 10, 13, 12, {{10, 10}, {11, 11}, {12, 11}, {13, 12}}},
      {13, 12, 10, 10, {{13, 12}, {12, 11}, {11, 11}, {10, 10}}},
      {5, 5, 5, 8, {{5, 5}, {5, 6}, {5, 7}, {5, 8}}},
      {8, 3, 5, 3, {{8, 3}, {7, 3}, {6, 3}, {5, 3}}},
      {2, 9, 4, 7, {{2, 9}, {3, 8}, {4, 7}}},
      {0, 0, 1, 2, {{0, 0}, {1, 1}, {1, 2}}},
      {7, 7, 7, 7, {{7, 7}}},
  };
  for (const Case& c : cases) {
    City city;
    // Level corners and default tiles make a small city by hand, on which no cell of these lines
    // is refused, without generating a map.
    city.heights.assign(kCornerCount, 10.0f);
    city.tiles.assign(kTileCount, Tile{});
    reset_maps(city);
    const int built = place_road_line(city, c.x0, c.z0, c.x1, c.z1, RoadKind::Street);
    EXPECT_EQ(built, int(c.cells.size()));
    int roads = 0;
    // Counting over the whole map catches roads laid outside the line, which a look at the listed
    // cells alone would miss.
    for (const Tile& t : city.tiles) roads += t.road != RoadKind::None ? 1 : 0;
    EXPECT_EQ(roads, int(c.cells.size()));
    for (const auto& cell : c.cells)
      EXPECT_EQ(city.tiles[size_t(tile_index(cell.first, cell.second))].road, RoadKind::Street)
          << cell.first << ", " << cell.second;
    EXPECT_EQ(city.utilities_pending, 1);  // settled once by the caller
  }
}

// --- The tools on the playing screen ---------------------------------------

class ToolInput : public PlayingTest {
 protected:
  void SetUp() override {
    PlayingTest::SetUp();
    // A skip or a fatal failure in the base SetUp leaves only that function. Without this return
    // the code below would go on with a game that was not set up.
    if (IsSkipped() || HasFatalFailure()) return;
    // The land and lake coordinates hold for the map of this one seed, so another seed must stop
    // the test here.
    ASSERT_EQ(city().seed, kFixedSeed);
    for (int z = kLandZ; z < kLandZ + kLandSize; ++z)
      for (int x = kLandX; x < kLandX + kLandSize; ++x) {
        ASSERT_EQ(tile(x, z).terrain, TerrainKind::Grass) << x << ", " << z;
        ASSERT_LE(tile_slope(city(), x, z), 1.2f);
      }
    ASSERT_EQ(tile(kLakeX, kLakeZ).terrain, TerrainKind::Water);
    app().speed = 0;  // no day passes between the frames of a test
    // The integer half of 11 is 5, so the camera looks at (30, 49), the middle cell of the square.
    look_at(kLandX + kLandSize / 2, kLandZ + kLandSize / 2);
    frame(idle());
  }

  // Press and release on one cell, in one frame; the sounds it started.
  std::vector<SoundId> click(int x, int z) { return frame_sounds(clicked(at_cell(x, z))); }
};

// One row per tool action: what stands on the cell before, the click, and
// what the edit, sound and message are afterwards.
struct ClickCase {
  const char* name;
  Tool tool;
  // Runs on the new city before the click and makes its changes through the city's edit functions,
  // not through the tools.
  std::function<void(City&, int x, int z)> prepare;
  // True if the cell is as it should be after the click. For a refused click that means it is
  // unchanged.
  std::function<bool(const City&, int x, int z)> edited;
  // Compared as a whole list, so an extra sound fails as well; an empty list demands silence.
  std::vector<SoundId> sounds;
  EventCode message;
  // The number that goes with the message: the cells changed for zoning, painting and bulldozing,
  // the building kind for a construction start, and 0 for the rest.
  int32_t argument;
};

// Checks for a building of this kind that has only just been started, with progress still at
// exactly 0. That holds after a click because the tests set the speed to 0.
bool has_building(const City& city, int x, int z, BuildingKind kind) {
  const int32_t b = city.tiles[size_t(tile_index(x, z))].building;
  // A negative index means that the cell has no building, so the sign must be tested before the
  // index is used.
  return b >= 0 && city.buildings[size_t(b)].kind == kind && city.buildings[size_t(b)].progress == 0.0f;
}

const Tile& tile_of(const City& city, int x, int z) { return city.tiles[size_t(tile_index(x, z))]; }

std::vector<ClickCase> click_cases() {
  auto nothing = [](City&, int, int) {};
  // ASSERT_TRUE needs a function that returns void, and on failure it leaves just this lambda; the
  // calling test goes on.
  auto street = [](City& c, int x, int z) { ASSERT_TRUE(place_road(c, x, z, RoadKind::Street)); };
  // The paint row expects district 3 because the test sets districtBrush to 3. The clear row
  // starts from district 5, so clearing is shown not to depend on the brush.
  std::vector<ClickCase> cases = {
      {"street",
       Tool::Street,
       nothing,
       [](const City& c, int x, int z) { return tile_of(c, x, z).road == RoadKind::Street; },
       {SoundId::Click},
       EventCode::RoadBuilt,
       0},
      {"street on a street",
       Tool::Street,
       street,
       [](const City& c, int x, int z) { return tile_of(c, x, z).road == RoadKind::Street; },
       {SoundId::Error},
       EventCode::RoadHere,
       0},
      {"avenue over a street",
       Tool::Avenue,
       street,
       [](const City& c, int x, int z) { return tile_of(c, x, z).road == RoadKind::Avenue; },
       {SoundId::Click},
       EventCode::StreetUpgraded,
       0},
      {"bus stop",
       Tool::BusStop,
       street,
       [](const City& c, int x, int z) { return tile_of(c, x, z).busStop == 1; },
       {SoundId::Build},
       EventCode::BusStopBuilt,
       0},
      {"bus stop off the road",
       Tool::BusStop,
       nothing,
       [](const City& c, int x, int z) { return tile_of(c, x, z).busStop == 0; },
       {SoundId::Error},
       EventCode::BusStopNeedsRoad,
       0},
      {"building on a road",
       Tool::School,
       street,
       [](const City& c, int x, int z) { return tile_of(c, x, z).building < 0; },
       {SoundId::Error},
       EventCode::RoadHere,
       0},
      {"residential",
       Tool::Residential,
       nothing,
       [](const City& c, int x, int z) { return tile_of(c, x, z).zone == ZoneKind::Residential; },
       {SoundId::Build},
       EventCode::CellsZoned,
       1},
      {"offices",
       Tool::Offices,
       nothing,
       [](const City& c, int x, int z) { return tile_of(c, x, z).zone == ZoneKind::Offices; },
       {SoundId::Build},
       EventCode::CellsZoned,
       1},
      {"paint district",
       Tool::PaintDistrict,
       nothing,
       [](const City& c, int x, int z) { return tile_of(c, x, z).district == 3; },
       {SoundId::Build},
       EventCode::CellsPainted,
       1},
      {"clear district",
       Tool::ClearDistrict,
       [](City& c, int x, int z) { ASSERT_TRUE(set_district(c, x, z, 5)); },
       [](const City& c, int x, int z) { return tile_of(c, x, z).district == 0; },
       {SoundId::Build},
       EventCode::DistrictCleared,
       0},
      {"bulldoze a road",
       Tool::Bulldoze,
       street,
       [](const City& c, int x, int z) { return tile_of(c, x, z).road == RoadKind::None; },
       {SoundId::Bulldoze},
       EventCode::CellsCleared,
       1},
      {"bulldoze nothing",
       Tool::Bulldoze,
       nothing,
       [](const City& c, int x, int z) { return tile_of(c, x, z).road == RoadKind::None; },
       {},
       EventCode::NothingToRemove,
       0},
  };
  // Every service and utility, each for its own kind.
  for (int t = int(Tool::PoliceStation); t <= int(Tool::WaterPump); ++t) {
    // Tools from PoliceStation on and building kinds run in the same order, 4 apart: PoliceStation
    // is tool 8 and gives kind 4. A value added to one enum and not to the other would break this
    // conversion.
    const BuildingKind kind = BuildingKind(t - 4);
    // The lambda holds its own copy of kind, as it is called long after this pass of the loop has
    // ended.
    cases.push_back({"building",
                     Tool(t),
                     nothing,
                     [kind](const City& c, int x, int z) { return has_building(c, x, z, kind); },
                     {SoundId::Build},
                     EventCode::ConstructionStarted,
                     int32_t(kind)});
  }
  return cases;
}

TEST_F(ToolInput, EveryToolsClickGivesItsEditSoundAndMessage) {
  const int x = kLandX + 4;
  const int z = kLandZ + 5;
  for (const ClickCase& c : click_cases()) {
    SCOPED_TRACE(std::string(c.name) + " with tool " + std::to_string(int(c.tool)));
    // A new city for each row keeps one row's edit from changing the next one's result. Speed,
    // view, brush and notification are set afterwards, so no row depends on what new_city or the
    // row before left in them.
    new_city(app());
    app().speed = 0;
    look_at(x, z);
    app().districtBrush = 3;
    c.prepare(city(), x, z);
    select_tool(app(), c.tool);
    app().notification = Notification{};
    // Read after prepare, whose street costs money, so that the comparison below covers the click
    // alone.
    const double money = city().money;
    EXPECT_EQ(click(x, z), c.sounds);
    EXPECT_TRUE(c.edited(city(), x, z));
    EXPECT_EQ(app().notification.code, uint8_t(c.message));
    EXPECT_EQ(app().notification.arg, c.argument);
    // The message still has its full 6 seconds at the end of the frame that posted it; the
    // countdown shows only in later frames.
    EXPECT_FLOAT_EQ(app().notification.secondsLeft, 6.0f);
    // Press and release fall in the same frame, so the drag has begun and ended by now, and a
    // rectangle tool has applied its single cell.
    EXPECT_EQ(app().dragging, 0);
    EXPECT_EQ(city().utilities_pending, 0);  // the frame's edits are settled
    // A click that was refused or found nothing to do must cost nothing.
    if (c.sounds.empty() || c.sounds[0] == SoundId::Error) {
      EXPECT_EQ(city().money, money);
    }
  }
}

TEST_F(ToolInput, SelectPicksTheBuildingOrElseTheCell) {
  const int x = kLandX + 2;
  const int z = kLandZ + 2;
  ASSERT_TRUE(place_building(city(), x, z, BuildingKind::Park));
  select_tool(app(), Tool::Select);
  EXPECT_EQ(click(x, z), std::vector<SoundId>{SoundId::Click});
  EXPECT_EQ(app().selectedBuilding, tile(x, z).building);
  // A building and a cell are never both selected here: -1 marks the one that is not in use, and
  // the second click swaps them.
  EXPECT_EQ(app().selectedCell[0], -1);
  EXPECT_EQ(click(x + 1, z), std::vector<SoundId>{SoundId::Click});
  EXPECT_EQ(app().selectedBuilding, -1);
  EXPECT_EQ(app().selectedCell[0], x + 1);
  EXPECT_EQ(app().selectedCell[1], z);
}

TEST_F(ToolInput, RoadDragAlongADiagonalLaysTheBresenhamCells) {
  const int x = kLandX + 2;
  const int z = kLandZ + 2;
  select_tool(app(), Tool::Street);
  const double money = city().money;
  // The press alone builds the first cell and makes the only sound; the drag that follows stays
  // silent.
  EXPECT_EQ(frame_sounds(pressed(at_cell(x, z))), std::vector<SoundId>{SoundId::Click});
  EXPECT_EQ(app().dragging, 1);
  // Lowered by hand so that a message posted again during the drag would show: it would put the
  // time back to 6.
  app().notification.secondsLeft = 2.0f;
  // One frame takes the pointer three cells across and two down.
  EXPECT_TRUE(frame_sounds(held(at_cell(x + 3, z + 2))).empty());
  // dragLast moves to the cell reached, which keeps the drag's line joined up when the pointer
  // skips cells between two frames.
  EXPECT_EQ(app().dragLast[0], x + 3);
  EXPECT_EQ(app().dragLast[1], z + 2);
  EXPECT_EQ(app().notification.code, uint8_t(EventCode::RoadBuilt));
  EXPECT_LT(app().notification.secondsLeft, 2.0f);  // not reset by the drag
  frame(released(at_cell(x + 3, z + 2)));
  EXPECT_EQ(app().dragging, 0);
  EXPECT_FLOAT_EQ(app().notification.secondsLeft, 6.0f);

  const std::pair<int, int> line[] = {{x, z}, {x + 1, z + 1}, {x + 2, z + 1}, {x + 3, z + 2}};
  for (const auto& cell : line) EXPECT_EQ(tile(cell.first, cell.second).road, RoadKind::Street);
  int roads = 0;
  for (const Tile& t : city().tiles) roads += t.road != RoadKind::None ? 1 : 0;
  EXPECT_EQ(roads, 4);
  // Four streets at 80 make 320. The pressed cell is also the first cell of the dragged line and
  // must be paid for only once.
  EXPECT_DOUBLE_EQ(city().money, money - 4 * 80.0);
  EXPECT_EQ(city().utilities_pending, 0);
}

TEST_F(ToolInput, DraggingOnFromAStreetExtendsItCellByCell) {
  const int x = kLandX + 1;
  const int z = kLandZ + 6;
  ASSERT_TRUE(place_road(city(), x, z, RoadKind::Street));
  select_tool(app(), Tool::Street);
  // The refused press still starts a drag, so a road can be continued from the end of an existing
  // one.
  EXPECT_EQ(frame_sounds(pressed(at_cell(x, z))), std::vector<SoundId>{SoundId::Error});
  EXPECT_EQ(app().notification.code, uint8_t(EventCode::RoadHere));
  for (int step = 1; step <= 4; ++step) {
    frame(held(at_cell(x + step, z)));
    EXPECT_EQ(tile(x + step, z).road, RoadKind::Street) << step;
    // The cell ahead stays empty: the road does not run in front of the pointer.
    EXPECT_EQ(tile(x + step + 1, z).road, RoadKind::None) << step;
  }
  frame(released(at_cell(x + 4, z)));
  // The cells built during the drag replace the RoadHere message of the first press.
  EXPECT_EQ(app().notification.code, uint8_t(EventCode::RoadBuilt));
}

TEST_F(ToolInput, ZoneRectangleOverMixedLandCountsTheCellsItChanged) {
  const int x0 = kLandX + 2;
  const int z0 = kLandZ + 2;
  // A 5 x 4 rectangle crossed by a street column, with a school and a cell
  // already zoned: 20 - 4 - 1 - 1 = 14 cells change.
  for (int z = z0; z < z0 + 4; ++z) ASSERT_TRUE(place_road(city(), x0 + 2, z, RoadKind::Street));
  ASSERT_TRUE(place_building(city(), x0, z0 + 3, BuildingKind::School));
  ASSERT_TRUE(set_zone(city(), x0 + 4, z0, ZoneKind::Residential));
  select_tool(app(), Tool::Residential);
  // The drag runs from the far corner back to the near one, so the rectangle has to put its
  // corners in order first.
  frame(pressed(at_cell(x0 + 4, z0 + 3)));
  EXPECT_EQ(app().dragging, 1);
  // A stop on the way at another cell. It must leave no trace, since the rectangle is taken from
  // the press and the release cell.
  frame(held(at_cell(x0 + 1, z0 + 1)));
  EXPECT_EQ(tile(x0 + 1, z0 + 1).zone, ZoneKind::None);  // nothing before the release
  EXPECT_EQ(frame_sounds(released(at_cell(x0, z0))), std::vector<SoundId>{SoundId::Build});
  EXPECT_EQ(app().notification.code, uint8_t(EventCode::CellsZoned));
  EXPECT_EQ(app().notification.arg, 14);
  int zoned = 0;
  for (const Tile& t : city().tiles) zoned += t.zone == ZoneKind::Residential ? 1 : 0;
  // The 14 changed cells and the one that was zoned beforehand.
  EXPECT_EQ(zoned, 15);
  EXPECT_EQ(tile(x0 + 2, z0 + 1).zone, ZoneKind::None);
  EXPECT_EQ(tile(x0, z0 + 3).zone, ZoneKind::None);

  // The same rectangle again changes nothing, silently, and says so.
  frame(pressed(at_cell(x0, z0)));
  EXPECT_TRUE(frame_sounds(released(at_cell(x0 + 4, z0 + 3))).empty());
  EXPECT_EQ(app().notification.code, uint8_t(EventCode::CellsZoned));
  EXPECT_EQ(app().notification.arg, 0);
  EXPECT_FLOAT_EQ(app().notification.secondsLeft, 6.0f);
}

TEST_F(ToolInput, RectangleThatChangesNothingNeverShowsAnotherEditsResult) {
  // The city's last result is a refusal of some earlier edit; a rectangle
  // over cells that it leaves as they are must not repeat it.
  const int x0 = kLandX + 2;
  const int z0 = kLandZ + 7;
  ASSERT_TRUE(set_zone(city(), x0, z0, ZoneKind::Offices));
  ASSERT_TRUE(set_zone(city(), x0 + 1, z0, ZoneKind::Offices));
  struct Case {
    Tool tool;
    EventCode code;
  };
  const Case cases[] = {
      {Tool::Offices, EventCode::CellsZoned},
      {Tool::PaintDistrict, EventCode::CellsPainted},
      {Tool::ClearDistrict, EventCode::NothingToRemove},
      {Tool::Bulldoze, EventCode::NothingToRemove},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.tool));
    select_tool(app(), c.tool);
    app().districtBrush = 3;
    // Offices and PaintDistrict work on the two cells prepared to match them already. The two
    // clearing tools work four cells further on, on bare grass with nothing to remove.
    const int x = c.tool == Tool::Offices || c.tool == Tool::PaintDistrict ? x0 : x0 + 4;
    if (c.tool == Tool::PaintDistrict) {
      ASSERT_TRUE(set_district(city(), x, z0, 3));
      ASSERT_TRUE(set_district(city(), x + 1, z0, 3));
    }
    // Set after the edits above, which could otherwise put a result of their own in its place.
    city().lastResult = EventCode::NotEnoughMoney;
    frame(pressed(at_cell(x, z0)));
    EXPECT_TRUE(frame_sounds(released(at_cell(x + 1, z0))).empty());
    EXPECT_EQ(app().notification.code, uint8_t(c.code));
    EXPECT_EQ(app().notification.arg, 0);
    EXPECT_FLOAT_EQ(app().notification.secondsLeft, 6.0f);
  }
}

TEST_F(ToolInput, BulldozeRectangleClearsTwelveCells) {
  const int x0 = kLandX + 3;
  const int z0 = kLandZ + 3;
  for (int x = x0; x < x0 + 4; ++x) ASSERT_TRUE(place_road(city(), x, z0, RoadKind::Street));
  for (int x = x0; x < x0 + 4; ++x) ASSERT_TRUE(set_zone(city(), x, z0 + 1, ZoneKind::Commercial));
  for (int x = x0; x < x0 + 4; ++x) ASSERT_TRUE(set_district(city(), x, z0 + 2, 2));
  select_tool(app(), Tool::Bulldoze);
  frame(pressed(at_cell(x0, z0)));
  EXPECT_EQ(frame_sounds(released(at_cell(x0 + 3, z0 + 2))), std::vector<SoundId>{SoundId::Bulldoze});
  EXPECT_EQ(app().notification.code, uint8_t(EventCode::CellsCleared));
  // The 4 by 3 rectangle has roads, zones and districts in one row each. All three count, so even
  // a cell with only a district adds to the 12.
  EXPECT_EQ(app().notification.arg, 12);
  for (int z = z0; z < z0 + 3; ++z)
    for (int x = x0; x < x0 + 4; ++x) {
      EXPECT_EQ(tile(x, z).road, RoadKind::None);
      EXPECT_EQ(tile(x, z).zone, ZoneKind::None);
      EXPECT_EQ(tile(x, z).district, 0);
    }
}

TEST_F(ToolInput, ADistrictAloneIsShownInvalidYetTheBulldozerClearsIt) {
  const int x = kLandX + 5;
  const int z = kLandZ + 5;
  ASSERT_TRUE(set_district(city(), x, z, 4));
  select_tool(app(), Tool::Bulldoze);
  frame(at_cell(x, z));
  EXPECT_EQ(app().scene.hoverX, x);
  EXPECT_EQ(app().scene.hoverY, z);
  EXPECT_EQ(app().scene.hoverColour.x, kHoverInvalidColour.x);
  EXPECT_EQ(app().scene.hoverColour.y, kHoverInvalidColour.y);
  // The highlight's colour is only a hint and does not hold back the click.
  EXPECT_EQ(frame_sounds(clicked(at_cell(x, z))), std::vector<SoundId>{SoundId::Bulldoze});
  EXPECT_EQ(tile(x, z).district, 0);
  EXPECT_EQ(app().notification.code, uint8_t(EventCode::CellsCleared));
}

TEST_F(ToolInput, HoverColoursForSelectValidAndInvalidCells) {
  const int x = kLandX + 6;
  const int z = kLandZ + 6;
  // One street beside a bare cell serves all the rows: Street is refused on it while Avenue may
  // replace it, and BusStop needs it while the zones and buildings do not want it.
  ASSERT_TRUE(place_road(city(), x + 1, z, RoadKind::Street));
  struct Case {
    Tool tool;
    int x, z;
    Vec3 colour;
  };
  const Case cases[] = {
      {Tool::Select, x + 1, z, kHoverSelectColour},   {Tool::Street, x, z, kHoverValidColour},
      {Tool::Street, x + 1, z, kHoverInvalidColour},  {Tool::Avenue, x + 1, z, kHoverValidColour},
      {Tool::BusStop, x + 1, z, kHoverValidColour},   {Tool::BusStop, x, z, kHoverInvalidColour},
      {Tool::Residential, x, z, kHoverValidColour},   {Tool::Residential, x + 1, z, kHoverInvalidColour},
      {Tool::GasPowerPlant, x, z, kHoverValidColour}, {Tool::GasPowerPlant, x + 1, z, kHoverInvalidColour},
      {Tool::PaintDistrict, x, z, kHoverValidColour}, {Tool::ClearDistrict, x, z, kHoverInvalidColour},
      {Tool::Bulldoze, x + 1, z, kHoverValidColour},  {Tool::Bulldoze, x, z, kHoverInvalidColour},
  };
  for (const Case& c : cases) {
    select_tool(app(), c.tool);
    frame(at_cell(c.x, c.z));
    SCOPED_TRACE(int(c.tool));
    EXPECT_EQ(app().hoverValid, 1);
    EXPECT_EQ(app().hoverCell[0], c.x);
    EXPECT_EQ(app().hoverCell[1], c.z);
    EXPECT_EQ(app().scene.hoverX, c.x);
    // The scene's hoverY carries the map's z, like hoverCell[1].
    EXPECT_EQ(app().scene.hoverY, c.z);
    EXPECT_EQ(app().scene.hoverColour.x, c.colour.x);
    EXPECT_EQ(app().scene.hoverColour.y, c.colour.y);
    EXPECT_EQ(app().scene.hoverColour.z, c.colour.z);
  }
  // Water is never a place for roads, zones or districts.
  look_at(kLakeX, kLakeZ);
  // WaterPump belongs in this list as well: it cannot stand on the water itself.
  for (Tool tool : {Tool::Street, Tool::Residential, Tool::PaintDistrict, Tool::WaterPump}) {
    select_tool(app(), tool);
    EXPECT_FALSE(tool_valid_at(app(), kLakeX, kLakeZ));
  }
  select_tool(app(), Tool::Select);
  EXPECT_TRUE(tool_valid_at(app(), kLakeX, kLakeZ));
  // Select accepts even the lake, so these two refusals can come only from the coordinates.
  EXPECT_FALSE(tool_valid_at(app(), -1, 5));
  EXPECT_FALSE(tool_valid_at(app(), 5, 96));
  // Written directly, past select_tool, to hold a value outside the table. Here an unknown tool is
  // invalid, whereas tool_category treats it as Select.
  app().tool = Tool(40);
  EXPECT_FALSE(tool_valid_at(app(), kLakeX, kLakeZ));
}

TEST_F(ToolInput, PressesOnTheHudLeaveTheCityAlone) {
  select_category(app(), ToolCategory::Services);
  // With a building tool in hand, a press that got through to the map could start a bus depot and
  // change the saved image.
  select_tool(app(), Tool::BusDepot);
  const float s = ui_scale(720);
  // A point in each HUD rectangle, and the bus depot button's strip below
  // the palette panel.
  const float points[][2] = {{400, 20 * s},   {100, 300 * s}, {600, 700 * s},
                             {1100, 300 * s}, {100, 559 * s}, {200, 562 * s}};
  const std::vector<uint8_t> before = save_file_image(city());
  for (const auto& p : points) {
    InputState input = idle();
    input.pointer.mouseX = p[0];
    input.pointer.mouseY = p[1];
    int cx = -1;
    int cz = -1;
    // Shows that the pointer does meet the map here, so the silence that follows is owed to the
    // HUD and not to a miss.
    ASSERT_TRUE(pick_cell(app(), input, cx, cz)) << p[0] << ", " << p[1];  // a map cell lies under it
    EXPECT_TRUE(frame_sounds(clicked(input)).empty());
    EXPECT_EQ(app().dragging, 0);
    EXPECT_EQ(app().scene.hoverX, -1);  // no highlight under the HUD
  }
  EXPECT_TRUE(save_file_image(city()) == before);
  EXPECT_TRUE(city().buildings.empty());
  // With the roads category the strip below the panel is the world's again.
  select_category(app(), ToolCategory::Roads);
  InputState strip = idle();
  strip.pointer.mouseX = 100;
  strip.pointer.mouseY = 559 * s;
  // Changing the category also swapped BusDepot for Street, so the press lays a road and sounds
  // Click, not Build. At s = 1 the point is 5 below the panel's end at 554.
  EXPECT_EQ(frame_sounds(clicked(strip)), std::vector<SoundId>{SoundId::Click});
}

TEST_F(ToolInput, ADragGoesOnOverTheHudAndItsReleaseApplies) {
  select_tool(app(), Tool::Industrial);
  const int x = kLandX + 1;
  const int z = kLandZ + 1;
  frame(pressed(at_cell(x, z)));
  ASSERT_EQ(app().dragging, 1);
  // Released over the bottom bar, where a map cell still lies under it.
  InputState over_bar = idle();
  // The bottom bar starts at 636 in a 720 high window, so 700 is well inside it. The HUD stops a
  // press that begins on it, but not a drag already under way.
  over_bar.pointer.mouseY = 700;
  int cx = -1;
  int cz = -1;
  ASSERT_TRUE(pick_cell(app(), over_bar, cx, cz));
  frame(released(over_bar));
  EXPECT_EQ(app().dragging, 0);
  EXPECT_EQ(tile(x, z).zone, ZoneKind::Industrial);
  EXPECT_EQ(app().notification.code, uint8_t(EventCode::CellsZoned));
  // How many cells the rectangle spans depends on where the view puts the release, so the test
  // asks only for more than the pressed one.
  EXPECT_GT(app().notification.arg, 1);
}

TEST_F(ToolInput, OverlayCycleReachesTheScene) {
  // There are six modes, so seven steps pass the wrap: the sixth returns to 0 and the seventh
  // gives 1. No frame runs in between, so cycle_overlay itself must update the scene.
  for (int i = 1; i <= 7; ++i) {
    cycle_overlay(app());
    EXPECT_EQ(int(app().overlay), i % 6);
    EXPECT_EQ(int(app().scene.overlayMode), i % 6);
  }
}

}  // namespace
