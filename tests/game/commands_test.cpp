// The game's commands and the playing screen's update, driven frame by
// frame: the day clock and its bounds, the Escape chain, the keys, quick
// save and load, the end of the game, the demo town, and a whole game from
// a new city through 200 days to a save that loads back field by field.
#include "game/commands.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <vector>

#include "city/city_checks.h"
#include "city/city_fixtures.h"
#include "city/daily_step.h"
#include "city/edit.h"
#include "city/save.h"
#include "city/stats.h"
#include "game/playing_fixture.h"
#include "game/tools.h"
#include "file_bytes.h"

namespace {

int count(const std::vector<SoundId>& sounds, SoundId sound) {
  int n = 0;
  for (SoundId s : sounds) n += s == sound ? 1 : 0;
  return n;
}

TEST(CalendarSeed, KeepsTheLowThirtyOneBits) {
  EXPECT_EQ(calendar_seed(0), 0u);
  EXPECT_EQ(calendar_seed(1767225600), 1767225600u);
  EXPECT_EQ(calendar_seed((int64_t{1} << 31) + 2026), 2026u);
  EXPECT_EQ(calendar_seed(int64_t{0x7FFFFFFF}), 0x7FFFFFFFu);
  EXPECT_EQ(calendar_seed(int64_t{0x1234FFFFFFFF}), 0x7FFFFFFFu);
  EXPECT_EQ(calendar_seed(-1), 0x7FFFFFFFu);
}

class Commands : public PlayingTest {};

TEST_F(Commands, NewCityStartsTheGameFromTheClocksSeed) {
  app().tool = Tool::Bulldoze;
  app().toolCategory = ToolCategory::Bulldoze;
  app().overlay = OverlayMode::Water;
  app().scene.overlayMode = uint8_t(OverlayMode::Water);
  app().panel = PanelKind::Budget;
  app().pauseOpen = 1;
  app().speed = 3;
  app().selectedBuilding = 4;
  app().cameraYaw = 2.0f;
  app().cameraTarget[0] = 10.0f;
  app().screen = AppScreen::Title;
  const uint32_t counter = city().eventCounter;
  new_city(app());
  EXPECT_EQ(app().citySeed, kFixedSeed);
  EXPECT_EQ(city().seed, kFixedSeed);
  EXPECT_EQ(app().screen, AppScreen::Game);
  EXPECT_EQ(app().tool, Tool::Select);
  EXPECT_EQ(app().toolCategory, ToolCategory::Select);
  EXPECT_EQ(app().overlay, OverlayMode::Normal);
  EXPECT_EQ(app().scene.overlayMode, uint8_t(OverlayMode::Normal));
  EXPECT_EQ(app().panel, PanelKind::None);
  EXPECT_EQ(app().pauseOpen, 0);
  EXPECT_EQ(app().speed, 1);
  EXPECT_EQ(app().selectedBuilding, -1);
  EXPECT_EQ(app().selectedCell[0], -1);
  EXPECT_EQ(app().cameraTarget[0], 384.0f);
  EXPECT_EQ(app().cameraTarget[2], 384.0f);
  EXPECT_EQ(app().cameraYaw, 0.8f);
  EXPECT_EQ(app().cameraPitch, 0.95f);
  EXPECT_EQ(app().cameraDistance, 190.0f);
  EXPECT_EQ(city().eventCounter, counter + 1);
  EXPECT_EQ(app().eventsSeen, city().eventCounter);
  EXPECT_EQ(app().notification.code, uint8_t(EventCode::Welcome));
  EXPECT_EQ(app().notification.secondsLeft, 6.0f);

  // The system's clock: the seed is the calendar time of the call.
  set_calendar_clock(nullptr);
  const uint32_t before = calendar_seed(int64_t(std::time(nullptr)));
  new_city(app());
  const uint32_t after = calendar_seed(int64_t(std::time(nullptr)));
  EXPECT_GE(app().citySeed, before);
  EXPECT_LE(app().citySeed, after);
}

TEST_F(Commands, ADayTakesFortyFiveSecondsAtSpeedOneAndFifteenAtThree) {
  struct Case {
    int speed;
    int frames_per_day;  // of 0.1 s
  };
  for (const Case c : {Case{1, 450}, Case{2, 225}, Case{3, 150}}) {
    SCOPED_TRACE(c.speed);
    new_city(app());
    city().hour = 0.0f;
    app().speed = c.speed;
    const uint32_t day = city().day;
    int frames = 0;
    for (int days = 1; days <= 3; ++days) {
      // Day n ends with frame n x frames_per_day, give or take the
      // rounding of the hour's sum.
      for (; frames < days * c.frames_per_day - 1; ++frames) frame(idle(), 0.1f);
      EXPECT_EQ(city().day, day + uint32_t(days) - 1);
      std::vector<SoundId> sounds;
      for (; frames < days * c.frames_per_day + 1; ++frames) {
        const std::vector<SoundId> s = frame_sounds(idle(), 0.1f);
        sounds.insert(sounds.end(), s.begin(), s.end());
      }
      EXPECT_EQ(city().day, day + uint32_t(days));
      EXPECT_EQ(count(sounds, SoundId::NewDay), 1);
    }
  }
}

TEST_F(Commands, FromHourTwentyThreePointNineNineOneFrameRunsOneDay) {
  city().hour = 23.99f;
  app().speed = 3;
  const uint32_t day = city().day;
  const std::vector<SoundId> sounds = frame_sounds(idle(), 0.1f);
  EXPECT_EQ(city().day, day + 1);
  EXPECT_NEAR(city().hour, 0.15f, 1e-4f);
  EXPECT_EQ(sounds, std::vector<SoundId>{SoundId::NewDay});
  EXPECT_EQ(city().historyLength, 1);
}

TEST_F(Commands, AnHourOutsideTheDayIsBroughtBackBeforeTheClockRuns) {
  struct Case {
    float hour;
    float after;  // at speed 3 with dt 0.1: 0.16 hours later
  };
  const float inf = std::numeric_limits<float>::infinity();
  const Case cases[] = {
      {48.0f, 0.16f}, {30.0f, 6.16f}, {-5.0f, 19.16f},        {24.0f, 0.16f},
      {inf, 0.16f},   {-inf, 0.16f},  {std::nanf(""), 0.16f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.hour);
    city().hour = c.hour;
    app().speed = 3;
    const uint32_t day = city().day;
    frame(idle(), 0.1f);
    EXPECT_EQ(city().day, day);
    EXPECT_NEAR(city().hour, c.after, 1e-4f);
  }
  // A huge hour runs at most one day and leaves the hour inside the day.
  for (float hour : {1e30f, -1e30f, 3.4e38f, 23.999f + 24.0f * 1000.0f}) {
    city().hour = hour;
    const uint32_t day = city().day;
    frame(idle(), 0.1f);
    EXPECT_LE(city().day, day + 1);
    EXPECT_GE(city().hour, 0.0f);
    EXPECT_LT(city().hour, 24.0f);
  }
}

// A save file may hold any finite population in its history; the traffic
// takes it as the nearest whole number of citizens: a huge city fills the
// roads with half a vehicle per tile, a negative one empties them down to
// the dead band.
TEST_F(Commands, AHistoryPopulationBeyondTheIntegersStillDrivesTheTraffic) {
  for (int x = 30; x < 50; ++x) ASSERT_TRUE(place_road(city(), x, 50, RoadKind::Street));
  const struct {
    float population;
    size_t cars;
  } cases[] = {{1e20f, 10}, {-1e20f, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.population);
    city().hour = 0.0f;  // no day ends and replaces the history meanwhile
    city().historyLength = 1;
    city().historyPopulation[0] = c.population;
    for (int i = 0; i < 300; ++i) frame(idle(), 0.1f);
    EXPECT_EQ(app().traffic.cars.size(), c.cars);
  }
}

TEST_F(Commands, TheClockStandsAtSpeedZeroAndUnderThePauseMenu) {
  city().hour = 12.0f;
  app().speed = 0;
  frame(idle(), 0.1f);
  EXPECT_EQ(city().hour, 12.0f);
  app().speed = 2;
  app().pauseOpen = 1;
  app().notification.secondsLeft = 1.0f;
  frame(idle(), 0.1f);
  EXPECT_EQ(city().hour, 12.0f);
  EXPECT_NEAR(app().notification.secondsLeft, 0.9f, 1e-6f);  // counts down while paused
  app().pauseOpen = 0;
  frame(idle(), 0.1f);
  EXPECT_NEAR(city().hour, 12.0f + 0.2f * 24.0f / 45.0f, 1e-5f);
}

TEST_F(Commands, EscapeClosesThePanelThenTheSelectionThenOpensAndClosesThePauseMenu) {
  ASSERT_TRUE(place_building(city(), 30, 50, BuildingKind::Park));
  app().panel = PanelKind::Budget;
  app().selectedBuilding = 0;
  const InputState escape = with_key(idle(), KeySlot::Escape);
  frame(escape);
  EXPECT_EQ(app().panel, PanelKind::None);
  EXPECT_EQ(app().selectedBuilding, 0);
  EXPECT_EQ(app().pauseOpen, 0);
  frame(escape);
  EXPECT_EQ(app().selectedBuilding, -1);
  EXPECT_EQ(app().pauseOpen, 0);
  frame(escape);
  EXPECT_EQ(app().pauseOpen, 1);
  frame(escape);
  EXPECT_EQ(app().pauseOpen, 0);

  // A selected cell counts as a selection too.
  app().selectedCell[0] = 3;
  app().selectedCell[1] = 4;
  frame(escape);
  EXPECT_EQ(app().selectedCell[0], -1);
  EXPECT_EQ(app().selectedCell[1], -1);
  EXPECT_EQ(app().pauseOpen, 0);
}

TEST_F(Commands, KeysWithThePauseMenuFollowTheEscapeChain) {
  // Escape that opens the menu: of the other keys only F9 counts.
  app().speed = 1;
  frame(with_key(with_key(with_key(idle(), KeySlot::Escape), KeySlot::Space), KeySlot::R));
  EXPECT_EQ(app().pauseOpen, 1);
  EXPECT_EQ(app().speed, 1);
  EXPECT_EQ(app().tool, Tool::Select);
  // While it is open: nothing but F9.
  frame(with_key(with_key(with_key(idle(), KeySlot::Digit3), KeySlot::Tab), KeySlot::X));
  EXPECT_EQ(app().speed, 1);
  EXPECT_EQ(app().overlay, OverlayMode::Normal);
  EXPECT_EQ(app().tool, Tool::Select);
  // Escape that closes it: the keys of the same frame count.
  frame(with_key(with_key(idle(), KeySlot::Escape), KeySlot::Digit2));
  EXPECT_EQ(app().pauseOpen, 0);
  EXPECT_EQ(app().speed, 2);
}

TEST_F(Commands, SpaceThenTheDigitOfTheSameFrame) {
  struct Case {
    int before;
    std::vector<KeySlot> keys;
    int after;
  };
  const Case cases[] = {
      {0, {KeySlot::Space, KeySlot::Digit3}, 3},
      {2, {KeySlot::Space, KeySlot::Digit3}, 3},
      {0, {KeySlot::Space}, 1},
      {2, {KeySlot::Space}, 0},
      {1, {KeySlot::Digit3, KeySlot::Digit1}, 3},
      {3, {KeySlot::Digit1, KeySlot::Digit2}, 2},
  };
  for (const Case& c : cases) {
    app().speed = c.before;
    InputState input = idle();
    for (KeySlot key : c.keys) input = with_key(input, key);
    frame(input);
    EXPECT_EQ(app().speed, c.after) << c.before;
  }
}

TEST_F(Commands, ToolHotKeysAndTab) {
  for (const ToolRow& row : kToolTable) {
    if (row.hotKey == kNoHotKey) continue;
    select_tool(app(), Tool::Select);
    frame(with_key(idle(), KeySlot(row.hotKey)));
    EXPECT_EQ(app().tool, row.tool);
    EXPECT_EQ(app().toolCategory, row.category);
  }
  // Of several in one frame the later tool wins.
  frame(with_key(with_key(with_key(idle(), KeySlot::X), KeySlot::V), KeySlot::G));
  EXPECT_EQ(app().tool, Tool::Bulldoze);
  frame(with_key(idle(), KeySlot::Tab));
  EXPECT_EQ(app().overlay, OverlayMode::Traffic);
  EXPECT_EQ(app().scene.overlayMode, uint8_t(OverlayMode::Traffic));
}

TEST_F(Commands, QuickSaveAndQuickLoadInOneFrameLoadTheFileJustWritten) {
  ASSERT_TRUE(place_road(city(), 30, 50, RoadKind::Street));
  app().panel = PanelKind::Statistics;
  app().selectedCell[0] = app().selectedCell[1] = 7;
  app().speed = 2;
  const std::vector<uint8_t> image = save_file_image(city());
  frame(with_key(with_key(idle(), KeySlot::F5), KeySlot::F9));
  EXPECT_EQ(read_file_vector(app().savePath), image);
  EXPECT_EQ(app().saveExists, 1);
  EXPECT_EQ(city().lastResult, EventCode::GameLoaded);
  EXPECT_EQ(app().notification.code, uint8_t(EventCode::GameLoaded));
  EXPECT_EQ(app().eventsSeen, city().eventCounter);
  EXPECT_EQ(app().panel, PanelKind::None);
  EXPECT_EQ(app().selectedCell[0], -1);
  EXPECT_EQ(app().speed, 2);  // the speed stays
  EXPECT_EQ(tile(30, 50).road, RoadKind::Street);
  // The load's own event is not shown again by the next frame.
  app().notification.code = 0;
  frame(idle());
  EXPECT_EQ(app().notification.code, 0);
}

TEST_F(Commands, WithThePauseMenuOpenF5DoesNothingAndF9LoadsAndClosesIt) {
  app().pauseOpen = 1;
  frame(with_key(idle(), KeySlot::F5));
  EXPECT_FALSE(std::filesystem::exists(app().savePath));
  EXPECT_EQ(app().saveExists, 0);
  EXPECT_EQ(app().pauseOpen, 1);

  save_game(app());
  ASSERT_EQ(app().saveExists, 1);
  ASSERT_TRUE(place_road(city(), 30, 50, RoadKind::Street));
  frame(with_key(idle(), KeySlot::F9));
  EXPECT_EQ(app().pauseOpen, 0);
  EXPECT_EQ(tile(30, 50).road, RoadKind::None);  // the saved city is back
  EXPECT_EQ(app().notification.code, uint8_t(EventCode::GameLoaded));
}

TEST_F(Commands, ALoadOrANewCityEndsTheDragOfTheCityBefore) {
  // A zone drag whose release was lost under the pause menu must not zone
  // the city that replaces its own.
  const int x = 25, z = 44;
  int zoned = 0;
  for (int replace = 0; replace < 2; ++replace) {
    SCOPED_TRACE(replace == 0 ? "load" : "new city");
    flatten(x, z, 6);
    look_at(x + 2, z + 2);
    save_game(app());
    select_tool(app(), Tool::Residential);
    frame(pressed(at_cell(x, z)));
    ASSERT_EQ(app().dragging, 1);
    app().pauseOpen = 1;  // Escape while the button is held
    frame(idle());
    if (replace == 0) {
      ASSERT_TRUE(load_game(app()));
    } else {
      new_city(app());
    }
    EXPECT_EQ(app().dragging, 0);
    flatten(x, z, 6);
    look_at(x + 2, z + 2);
    select_tool(app(), Tool::Residential);
    frame(released(at_cell(x + 3, z + 3)));
    zoned = 0;
    for (const Tile& t : city().tiles) zoned += t.zone != ZoneKind::None ? 1 : 0;
    EXPECT_EQ(zoned, 0);
  }
}

TEST_F(Commands, AFailedSaveKeepsSaveExists) {
  namespace fs = std::filesystem;
  // A folder where the file should be.
  fs::create_directories(app().savePath);
  save_game(app());
  EXPECT_EQ(app().saveExists, 0);
  EXPECT_EQ(app().notification.code, uint8_t(EventCode::SaveFailed));
  EXPECT_TRUE(fs::is_directory(app().savePath));
  fs::remove(app().savePath);

  save_game(app());
  EXPECT_EQ(app().saveExists, 1);
  EXPECT_EQ(app().notification.code, uint8_t(EventCode::GameSaved));
  // A save path in a folder that does not exist.
  app().savePath = (scratch_ / "missing" / "savegame.tvw").string();
  frame(with_key(idle(), KeySlot::F5));
  EXPECT_EQ(app().saveExists, 1);
  EXPECT_EQ(app().notification.code, uint8_t(EventCode::SaveFailed));
}

TEST_F(Commands, AFailedLoadChangesNothingButTheMessage) {
  app().screen = AppScreen::Title;
  ASSERT_TRUE(place_road(city(), 30, 50, RoadKind::Street));
  const std::vector<uint8_t> image = save_file_image(city());
  EXPECT_FALSE(load_game(app()));
  EXPECT_EQ(app().screen, AppScreen::Title);
  EXPECT_EQ(app().notification.code, uint8_t(EventCode::NoSavedGame));
  // A damaged file is refused the same way.
  std::ofstream(app().savePath, std::ios::binary) << "TVW2 and not much else";
  app().pauseOpen = 1;
  EXPECT_FALSE(load_game(app()));
  EXPECT_EQ(app().pauseOpen, 1);
  EXPECT_EQ(save_file_image(city()), image);
}

TEST_F(Commands, TheDayThatCompletesTheLastMissionEndsTheGame) {
  City dense = make_dense_city();
  dense.mission = kMissionCount - 1;
  // Over 70,000 citizens, all content: happiness moves a fifth of the way
  // to its target in a day, so the day ends at 80 % or more.
  for (Building& b : dense.buildings) b.happiness = 100.0f;
  dense.eventCounter = city().eventCounter;
  city() = dense;

  app().selectedBuilding = 3;
  app().pauseOpen = 0;
  app().speed = 3;
  city().hour = 23.99f;
  const std::vector<SoundId> sounds = frame_sounds(idle(), 0.1f);
  EXPECT_EQ(city().mission, kMissionCount);
  EXPECT_EQ(city().allMissionsComplete, 1);
  EXPECT_EQ(sounds, (std::vector<SoundId>{SoundId::NewDay, SoundId::MissionComplete}));
  EXPECT_EQ(app().screen, AppScreen::GameOver);
  EXPECT_EQ(app().selectedBuilding, -1);
  EXPECT_EQ(app().notification.code, uint8_t(EventCode::AllMissionsComplete));

  // Keep building: the game runs on, day after day.
  city().keepBuilding = 1;
  app().screen = AppScreen::Game;
  const uint32_t day = city().day;
  for (int i = 0; i < 160; ++i) frame(idle(), 0.1f);
  EXPECT_EQ(app().screen, AppScreen::Game);
  EXPECT_EQ(city().day, day + 1);
  // Until the city goes bankrupt.
  city().money = -1e9;
  city().daysInDebt = kDebtDaysAllowed;
  city().hour = 23.99f;
  frame(idle(), 0.1f);
  EXPECT_EQ(city().bankrupt, 1);
  EXPECT_EQ(app().screen, AppScreen::GameOver);
}

TEST_F(Commands, TheEndCheckLeavesThePauseMenuAsItWas) {
  city().bankrupt = 1;
  app().pauseOpen = 1;
  frame(idle());
  EXPECT_EQ(app().screen, AppScreen::GameOver);
  EXPECT_EQ(app().pauseOpen, 1);
}

TEST_F(Commands, OnlyTheNewestOfTheFramesEventsIsShown) {
  log_event(city(), EventCode::BuildingFinished, 5);
  log_event(city(), EventCode::MissionComplete, 15000);
  frame(idle());
  EXPECT_EQ(app().notification.code, uint8_t(EventCode::MissionComplete));
  EXPECT_EQ(app().notification.arg, 15000);
  EXPECT_EQ(app().eventsSeen, city().eventCounter);
}

TEST_F(Commands, DemoTownAsLaidOutWithItsDaysAndTraffic) {
  City expected = city();
  build_demo_city(app(), 60);
  EXPECT_EQ(app().citySeed, kFixedSeed);

  // The demo command is the town laid out on the same map and grown as many days.
  city_generate(expected, kFixedSeed);
  lay_demo_town(expected);
  for (int day = 0; day < 60; ++day) city_tick_day(expected);
  EXPECT_EQ(first_difference(city(), expected), "");

  // Streets, the avenue crossing, the bus stops.
  for (int x = 40; x <= 56; ++x) EXPECT_NE(tile(x, 48).road, RoadKind::None) << x;
  for (int z = 42; z <= 54; ++z) EXPECT_NE(tile(48, z).road, RoadKind::None) << z;
  EXPECT_EQ(tile(48, 48).road, RoadKind::Avenue);
  EXPECT_EQ(tile(48, 47).road, RoadKind::Street);
  EXPECT_EQ(tile(51, 48).busStop, 1);
  EXPECT_EQ(tile(45, 48).busStop, 1);
  EXPECT_EQ(tile(47, 41).road, RoadKind::None);
  // The services and utilities where the town puts them, but no hospital:
  // the money runs out before it.
  const struct {
    BuildingKind kind;
    int x, z;
  } placed[] = {{BuildingKind::GasPowerPlant, 49, 42}, {BuildingKind::WaterPump, 47, 54},
                {BuildingKind::Park, 49, 54},          {BuildingKind::School, 47, 42},
                {BuildingKind::PoliceStation, 49, 50}, {BuildingKind::FireStation, 49, 45}};
  for (const auto& p : placed) {
    ASSERT_GE(tile(p.x, p.z).building, 0) << p.x << ", " << p.z;
    EXPECT_EQ(city().buildings[size_t(tile(p.x, p.z).building)].kind, p.kind);
  }
  EXPECT_NE(tile(47, 46).building >= 0 ? city().buildings[size_t(tile(47, 46).building)].kind : BuildingKind::Homes,
            BuildingKind::Hospital);
  for (const Building& b : city().buildings) EXPECT_NE(b.kind, BuildingKind::Hospital);
  // Zones and the district.
  EXPECT_EQ(tile(41, 43).zone, ZoneKind::Residential);
  EXPECT_EQ(tile(55, 43).zone, ZoneKind::Commercial);
  EXPECT_EQ(tile(55, 53).zone, ZoneKind::Industrial);
  EXPECT_EQ(tile(48, 43).zone, ZoneKind::None);
  EXPECT_EQ(tile(41, 43).district, 1);
  EXPECT_EQ(tile(44, 47).district, 1);
  EXPECT_EQ(tile(45, 47).district, 0);
  EXPECT_EQ(tile(44, 48).district, 0);

  // Sixty days, traffic, the clock stopped, the camera over the town and
  // the welcome still up.
  EXPECT_EQ(city().day, 60u);
  EXPECT_EQ(city().historyLength, 60);
  EXPECT_FALSE(app().traffic.cars.empty());
  EXPECT_EQ(app().speed, 0);
  EXPECT_EQ(app().pauseOpen, 0);
  EXPECT_EQ(app().screen, AppScreen::Game);
  EXPECT_EQ(app().cameraTarget[0], 388.0f);
  EXPECT_EQ(app().cameraTarget[2], 388.0f);
  EXPECT_EQ(app().cameraYaw, 0.7f);
  EXPECT_EQ(app().cameraPitch, 0.75f);
  EXPECT_EQ(app().cameraDistance, 150.0f);
  EXPECT_EQ(app().eventsSeen, city().eventCounter);
  EXPECT_EQ(app().notification.code, uint8_t(EventCode::Welcome));
  const float hour = city().hour;
  frame(idle(), 0.1f);
  EXPECT_EQ(city().hour, hour);
  EXPECT_EQ(app().notification.code, uint8_t(EventCode::Welcome));
}

TEST_F(Commands, TheDemoTownCannotAffordItsHospital) {
  build_demo_city(app(), 0);
  EXPECT_EQ(city().day, 0u);
  EXPECT_EQ(city().historyLength, 0);
  // The fire station, placed after the hospital, was paid for; what was
  // left before it (its cost more than now) is below a hospital's cost.
  const double before_fire_station = city().money + kBuildingCosts[idx(BuildingKind::FireStation)];
  EXPECT_LT(before_fire_station, double(kBuildingCosts[idx(BuildingKind::Hospital)]));
  EXPECT_EQ(tile(47, 46).building, -1);
  EXPECT_EQ(tile(47, 46).zone, ZoneKind::Residential);  // zoned instead
  EXPECT_EQ(city().buildings.size(), 6u);
  EXPECT_EQ(tile(49, 45).building, 5);
}

// A game played through its own input: keys choose the tools, the pointer
// drags roads and zones and places the services; then 200 days at speed 3,
// a quick save, a new city and a quick load.
class WholeGame : public PlayingTest {
 protected:
  void drag(int x0, int z0, int x1, int z1) {
    look_at((x0 + x1) / 2, (z0 + z1) / 2);
    frame(pressed(at_cell(x0, z0)));
    frame(held(at_cell(x1, z1)));
    frame(released(at_cell(x1, z1)));
  }
  void place(KeySlot tool_key, int x, int z) {
    frame(with_key(idle(), tool_key));
    look_at(x, z);
    frame(clicked(at_cell(x, z)));
  }
};

TEST_F(WholeGame, BuildRunSaveAndLoadBack) {
  app().speed = 0;
  // A main street across open land with a side street, both ends.
  frame(with_key(idle(), KeySlot::R));
  drag(22, 50, 40, 50);
  drag(31, 44, 31, 56);
  ASSERT_EQ(tile(22, 50).road, RoadKind::Street);
  ASSERT_EQ(tile(40, 50).road, RoadKind::Street);
  ASSERT_EQ(tile(31, 56).road, RoadKind::Street);
  // Homes north, shops and industry south.
  frame(with_key(idle(), KeySlot::Z));
  drag(23, 45, 30, 49);
  frame(with_key(idle(), KeySlot::C));
  drag(23, 51, 30, 53);
  frame(with_key(idle(), KeySlot::I));
  drag(32, 51, 39, 53);
  frame(with_key(idle(), KeySlot::O));
  drag(32, 45, 39, 46);
  // Power, water, police and a park beside the main street: as much as a
  // town of this size pays for.
  place(KeySlot::M, 32, 49);
  place(KeySlot::T, 33, 49);
  place(KeySlot::L, 34, 49);
  place(KeySlot::P, 35, 49);
  ASSERT_EQ(city().buildings.size(), 4u);
  ASSERT_EQ(city().buildings[0].kind, BuildingKind::SolarFarm);
  ASSERT_EQ(city().buildings[3].kind, BuildingKind::Park);
  int zoned = 0;
  for (const Tile& t : city().tiles) zoned += t.zone != ZoneKind::None ? 1 : 0;
  EXPECT_EQ(zoned, 8 * 5 + 8 * 3 + 8 * 3 + 8 * 2);

  // 200 days at speed 3: 150 frames of 0.1 s a day.
  frame(with_key(idle(), KeySlot::Digit3));
  const uint32_t day = city().day;
  int frames = 0;
  while (city().day < day + 200 && frames < 200 * 151) {
    frame(idle(), 0.1f);
    ++frames;
  }
  EXPECT_EQ(city().day, day + 200);
  EXPECT_GE(frames, 200 * 150 - 151);
  EXPECT_GT(city().population, 0);
  EXPECT_GT(city().buildings.size(), 4u);
  EXPECT_GE(city().mission, 2);
  EXPECT_EQ(app().screen, AppScreen::Game);

  frame(with_key(idle(), KeySlot::Space));  // stopped, so the save is the city as it stands
  ASSERT_EQ(app().speed, 0);
  frame(with_key(idle(), KeySlot::F5));
  ASSERT_EQ(app().notification.code, uint8_t(EventCode::GameSaved));
  const City saved = city();
  const std::vector<uint8_t> image = save_file_image(saved);
  EXPECT_EQ(read_file_vector(app().savePath), image);

  new_city(app());
  EXPECT_TRUE(city().buildings.empty());
  frame(with_key(idle(), KeySlot::Space));  // the new city runs at speed 1; the load keeps the speed
  frame(with_key(idle(), KeySlot::F9));
  ASSERT_EQ(app().notification.code, uint8_t(EventCode::GameLoaded));

  // Field by field: everything stored comes back as saved; the flags and
  // maps that the load recomputes equal those of the settled saved city.
  const City& loaded = city();
  EXPECT_EQ(loaded.seed, saved.seed);
  EXPECT_EQ(loaded.day, saved.day);
  EXPECT_EQ(loaded.hour, saved.hour);
  EXPECT_EQ(loaded.money, saved.money);
  EXPECT_EQ(loaded.population, saved.population);
  EXPECT_EQ(loaded.mission, saved.mission);
  EXPECT_EQ(loaded.heights, saved.heights);
  ASSERT_EQ(loaded.tiles.size(), saved.tiles.size());
  for (size_t i = 0; i < saved.tiles.size(); ++i) {
    const Tile& a = loaded.tiles[i];
    const Tile& b = saved.tiles[i];
    ASSERT_TRUE(a.zone == b.zone && a.terrain == b.terrain && a.road == b.road && a.district == b.district &&
                a.trees == b.trees && a.busStop == b.busStop && a.building == b.building)
        << "tile " << i;
  }
  ASSERT_EQ(loaded.buildings.size(), saved.buildings.size());
  for (size_t i = 0; i < saved.buildings.size(); ++i) {
    const Building& a = loaded.buildings[i];
    const Building& b = saved.buildings[i];
    EXPECT_TRUE(a.kind == b.kind && a.level == b.level && a.x == b.x && a.y == b.y && a.progress == b.progress &&
                a.occupants == b.occupants && a.daysWithoutService == b.daysWithoutService &&
                a.unhappyDays == b.unhappyDays && a.happiness == b.happiness && a.efficiency == b.efficiency &&
                a.roadAccess == b.roadAccess && a.powered == b.powered && a.watered == b.watered &&
                a.working == b.working)
        << "building " << i;
  }
  EXPECT_EQ(loaded.historyPopulation, saved.historyPopulation);
  EXPECT_EQ(loaded.historyIncome, saved.historyIncome);
  // The whole image, once the few fields that the load recomputes from the
  // maps are taken from the saved city.
  City compared = loaded;
  for (size_t i = 0; i < compared.buildings.size(); ++i) {
    compared.buildings[i].congestion = saved.buildings[i].congestion;
    compared.buildings[i].pollution = saved.buildings[i].pollution;
  }
  compared.commuters = saved.commuters;
  compared.transitRiders = saved.transitRiders;
  EXPECT_TRUE(save_file_image(compared) == image);
}

}  // namespace
