/*
 * Checks the statistics snapshot and the missions judged by it. The fixture starts from a flat
 * city and places just enough roads, zones and buildings, or sets figures such as the population
 * directly. The tests then compare the progress value and call check_missions, which moves the
 * mission on and pays the reward when the goal is met. The mission number is set by hand where a
 * test needs to start at a later goal.
 */
#include "city/stats.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/city/city_fixtures.h"

namespace {

// A flat city whose stats are set through the fields the snapshot reads.
class Missions : public ::testing::Test {
 public:
  void SetUp() override { city = make_flat_city(); }
  // Fills rows from the top left corner, so 100 tiles take row 0 and four tiles of row 1. The
  // streets counter is set alongside to agree with the tiles. A second call starts at the corner
  // again and does not add to the first.
  void roads(int count) {
    for (int i = 0; i < count; ++i) tile_at(city, i % kMapSize, i / kMapSize).road = RoadKind::Street;
    city.streets = count;
  }
  void zones(int count) {
    for (int i = 0; i < count; ++i) tile_at(city, i % kMapSize, 50 + i / kMapSize).zone = ZoneKind::Residential;
  }
  // next_x moves on with each building, so repeated calls never reuse a tile. Buildings start at
  // row 30 and zones at row 50, apart from each other for the counts used here.
  void working(BuildingKind kind, int count, bool works = true) {
    for (int i = 0; i < count; ++i) {
      const int b = add_building(city, kind, next_x % kMapSize, 30 + next_x / kMapSize);
      city.buildings[b].working = works ? 1 : 0;
      ++next_x;
    }
  }
  City city;
  int next_x = 0;
};

struct GoalCase {
  const char* name;
  int mission;
  std::function<void(Missions&)> setup;
  bool complete;
  float progress;
};

TEST_F(Missions, EachGoalMetAndNotMet) {
  // Progress is the mean of a goal's parts, each capped at 1. With 20 roads and 19 of 20 zones it
  // is (1 + 0.95) / 2 = 0.975; without a hospital and at half the population it is (1 + 1 + 0 +
  // 0.5) / 4 = 0.625.
  const GoalCase cases[] = {
      {"streets: 20 roads, 20 zones", 0, [](Missions& m) { m.roads(20); m.zones(20); }, true, 1.0f},
      {"streets: 20 roads, 19 zones", 0, [](Missions& m) { m.roads(20); m.zones(19); }, false, 0.975f},
      {"streets: 10 roads, none zoned", 0, [](Missions& m) { m.roads(10); }, false, 0.25f},
      {"citizens: 80", 1, [](Missions& m) { m.city.population = 80; }, true, 1.0f},
      {"citizens: 79", 1, [](Missions& m) { m.city.population = 79; }, false, 79.0f / 80.0f},
      {"main street: 10 shops, 6 offices", 2,
       [](Missions& m) { m.working(BuildingKind::Shops, 10); m.working(BuildingKind::OfficeTower, 6); }, true, 1.0f},
      {"main street: 10 shops, 5 offices, 1 idle", 2,
       [](Missions& m) {
         m.working(BuildingKind::Shops, 10);
         m.working(BuildingKind::OfficeTower, 5);
         // The sixth tower stands but does not work, so the offices count as 5 of 6.
         m.working(BuildingKind::OfficeTower, 1, false);
       },
       false, 0.5f * 5.0f / 6.0f + 0.5f},
      {"safety: all three at 500", 3,
       [](Missions& m) {
         m.working(BuildingKind::PoliceStation, 1);
         m.working(BuildingKind::FireStation, 1);
         m.working(BuildingKind::Hospital, 2);
         m.city.population = 500;
       },
       true, 1.0f},
      {"safety: no hospital", 3,
       [](Missions& m) {
         m.working(BuildingKind::PoliceStation, 1);
         m.working(BuildingKind::FireStation, 1);
         m.city.population = 250;
       },
       false, 2.5f / 4.0f},
      {"green: 3 parks, clean, 1200", 4,
       [](Missions& m) { m.working(BuildingKind::Park, 3); m.city.population = 1200; }, true, 1.0f},
      {"green: 2 parks", 4, [](Missions& m) { m.working(BuildingKind::Park, 2); m.city.population = 1200; }, false,
       (2.0f / 3.0f + 2.0f) / 3.0f},
      {"green: polluted roads", 4,
       [](Missions& m) {
         m.working(BuildingKind::Park, 3);
         m.city.population = 1200;
         // Half the map as road at 0.6 gives an average of 0.3 over all tiles, too much for the
         // goal. The pollution part then counts as 0, with no partial credit.
         m.roads(kTileCount / 2);
         m.city.pollution.assign(kTileCount, 0.6f);
       },
       false, 2.0f / 3.0f},
      {"metropolis: 5000 at 60", 5, [](Missions& m) { m.city.population = 5000; m.city.happiness = 60.0f; }, true,
       1.0f},
      {"metropolis: 5000 at 59", 5, [](Missions& m) { m.city.population = 5000; m.city.happiness = 59.0f; }, false,
       0.5f + 0.5f * 59.0f / 60.0f},
  };
  for (const GoalCase& c : cases) {
    // Gives each case a fresh city; next_x keeps counting, which only shifts where the buildings
    // stand.
    SetUp();
    city.mission = c.mission;
    c.setup(*this);
    // Progress has to be read before check_missions, which may move on to the next mission.
    EXPECT_FLOAT_EQ(mission_progress(city), c.progress) << c.name;
    const double money = city.money;
    check_missions(city);
    EXPECT_EQ(city.mission, c.mission + (c.complete ? 1 : 0)) << c.name;
    EXPECT_EQ(city.money, money + (c.complete ? 15000.0 : 0.0)) << c.name;
  }
}

TEST_F(Missions, PollutionAverageIsOverAllTiles) {
  roads(2000);
  city.pollution.assign(kTileCount, 0.3f);
  const CityStats stats = city_stats(city);
  // Pollution is summed over road tiles but divided by the whole map: 2000 * 0.3 = 600, over 9216
  // tiles about 0.065. That is low enough for the green goal checked below.
  EXPECT_NEAR(stats.pollutionAverage, 600.0f / 9216.0f, 1e-5f);
  working(BuildingKind::Park, 3);
  city.population = 1200;
  city.mission = 4;
  check_missions(city);
  EXPECT_EQ(city.mission, 5);
}

TEST_F(Missions, SnapshotCountsTilesAndWorkingBuildings) {
  roads(4);
  city.trafficDensity[0] = 0.5f;
  city.trafficDensity[1] = 0.25f;
  city.trafficDensity[200] = 1.0f;  // not a road tile
  tile_at(city, 1, 0).busStop = 1;
  zones(3);
  working(BuildingKind::Park, 2);
  working(BuildingKind::Park, 1, false);
  const int site = add_building(city, BuildingKind::School, 90, 90);
  city.buildings[site].working = 1;
  // A half-built school is left out of the count even though its working flag is set.
  city.buildings[site].progress = 0.5f;
  const CityStats s = city_stats(city);
  EXPECT_FLOAT_EQ(s.trafficAverage, 0.75f / 4.0f);
  EXPECT_EQ(s.busStops, 1);
  EXPECT_EQ(s.zonedTiles, 3);
  EXPECT_EQ(s.workingParks, 2);
  EXPECT_EQ(s.workingBuildings[idx(BuildingKind::Park)], 2);
  EXPECT_EQ(s.workingBuildings[idx(BuildingKind::School)], 0);
  // Without roads the average is 0, not the result of dividing by zero.
  EXPECT_EQ(city_stats(make_flat_city()).trafficAverage, 0.0f);
}

TEST_F(Missions, OnlyOneCompletesADay) {
  // Enough for missions 1 and 3 while still on mission 1.
  city.mission = 1;
  city.population = 600;
  working(BuildingKind::PoliceStation, 1);
  working(BuildingKind::FireStation, 1);
  working(BuildingKind::Hospital, 1);
  // One call completes at most one mission. Mission 3 is already satisfied but has to wait until
  // mission 2 is done, and then takes a call of its own.
  check_missions(city);
  EXPECT_EQ(city.mission, 2);
  check_missions(city);
  EXPECT_EQ(city.mission, 2);  // main street is not done
  working(BuildingKind::Shops, 10);
  working(BuildingKind::OfficeTower, 6);
  check_missions(city);
  EXPECT_EQ(city.mission, 3);
  check_missions(city);
  EXPECT_EQ(city.mission, 4);
  ASSERT_EQ(city.events.size(), 3u);
  EXPECT_EQ(city.events[0].code, EventCode::MissionComplete);
  EXPECT_EQ(city.events[0].value, 15000);
}

TEST_F(Missions, TheLastRewardAndTheVictoryComeTogether) {
  city.mission = 5;
  city.population = 5000;
  city.happiness = 80.0f;
  check_missions(city);
  EXPECT_EQ(city.mission, 6);
  EXPECT_EQ(city.allMissionsComplete, 1);
  // The flat city starts with 150000, so exactly one reward of 15000 has been paid.
  EXPECT_EQ(city.money, 165000.0);
  ASSERT_EQ(city.events.size(), 2u);
  EXPECT_EQ(city.events[0].code, EventCode::AllMissionsComplete);
  EXPECT_EQ(city.events[1].code, EventCode::MissionComplete);
  // Mission 6 equals mission_count and so lies past the last goal; progress must then read as
  // full.
  EXPECT_EQ(mission_progress(city), 1.0f);
  // Nothing more is paid or logged.
  check_missions(city);
  EXPECT_EQ(city.money, 165000.0);
  EXPECT_EQ(city.events.size(), 2u);
  EXPECT_EQ(mission_count(), 6);
}

}  // namespace
