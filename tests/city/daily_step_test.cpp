#include "city/daily_step.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "city/edit.h"
#include "city/save.h"
#include "city/stats.h"
#include "tests/city/city_checks.h"
#include "tests/city/city_fixtures.h"

namespace {

TEST(Weather, FollowsTheHashedSpellsOfTheSeed) {
  // Worked out independently from the weather hash for seed 2026: spells
  // drawn on days 4, 7, 15, 25.
  const char* expected = "000111111111111000000000111111";
  City city;
  city_generate(city, 2026u);
  std::string rain;
  for (int day = 1; day <= 30; ++day) {
    city_tick_day(city);
    rain += city.raining ? '1' : '0';
    EXPECT_GE(city.weatherDaysLeft, 0);
    EXPECT_LE(city.weatherDaysLeft, 7);
  }
  EXPECT_EQ(rain, expected);
}

TEST(Weather, FirstSpellIsDrawnOnDayFour) {
  City city;
  city_generate(city, 2026u);
  for (int day = 1; day <= 3; ++day) {
    city_tick_day(city);
    EXPECT_EQ(city.weatherDaysLeft, 4 - day);
  }
  city_tick_day(city);
  EXPECT_GE(city.weatherDaysLeft, 3);
}

struct ConstructionCase {
  BuildingKind kind;
  int finishing_day;
  bool announced;
};

TEST(Construction, FinishesOnTheStatedDayPerKind) {
  const ConstructionCase cases[] = {
      {BuildingKind::Homes, 2, false},        {BuildingKind::Factory, 2, false},
      {BuildingKind::PoliceStation, 3, true}, {BuildingKind::Park, 3, true},
      {BuildingKind::WaterPump, 3, true},     {BuildingKind::GasPowerPlant, 5, true},
      {BuildingKind::SolarFarm, 5, true},     {BuildingKind::WindTurbine, 5, true},
  };
  for (const ConstructionCase& c : cases) {
    City city = make_flat_city();
    const int b = add_building(city, c.kind, 10, 10);
    city.buildings[b].progress = 0.0f;
    const uint32_t events = city.eventCounter;
    for (int day = 1; day <= c.finishing_day; ++day) {
      EXPECT_LT(city.buildings[b].progress, 1.0f) << idx(c.kind) << " day " << day;
      city_tick_day(city);
    }
    EXPECT_EQ(city.buildings[b].progress, 1.0f) << idx(c.kind);
    const bool finished_event = city.eventCounter > events && city.events[0].code == EventCode::BuildingFinished;
    EXPECT_EQ(finished_event, c.announced) << idx(c.kind);
    if (c.announced) {
      EXPECT_EQ(city.events[0].value, idx(c.kind));
    }
  }
}

TEST(Bankruptcy, TheTenthDayInDebtEndsTheCity) {
  City city = make_flat_city();
  city.money = -1.0;
  for (int day = 1; day <= 9; ++day) city_tick_day(city);
  EXPECT_EQ(city.daysInDebt, 9);
  EXPECT_EQ(city.bankrupt, 0);
  city_tick_day(city);
  EXPECT_EQ(city.bankrupt, 1);
  EXPECT_EQ(city.events[0].code, EventCode::Bankrupt);
  const uint32_t day = city.day;
  const uint32_t events = city.eventCounter;
  city_tick_day(city);
  EXPECT_EQ(city.day, day);
  EXPECT_EQ(city.eventCounter, events);
}

TEST(Bankruptcy, MoneyBackAtZeroClearsTheDebtRun) {
  City city = make_flat_city();
  city.money = -1.0;
  for (int day = 1; day <= 5; ++day) city_tick_day(city);
  EXPECT_EQ(city.daysInDebt, 5);
  city.money = 0.0;  // an empty city has no income or upkeep
  city_tick_day(city);
  EXPECT_EQ(city.daysInDebt, 0);
}

TEST(Bankruptcy, TheDebtRunStaysAtItsLargestValue) {
  City city = make_flat_city();
  city.money = -1.0;
  city.daysInDebt = INT32_MAX;
  city_tick_day(city);
  EXPECT_EQ(city.daysInDebt, INT32_MAX);
  EXPECT_EQ(city.bankrupt, 1);
}

TEST(DailyStep, StopsOnceAllMissionsAreCompleteUntilKeepBuilding) {
  City city;
  city_generate(city, 3u);
  city.allMissionsComplete = 1;
  city.mission = 6;
  const std::vector<uint8_t> before = save_file_image(city);
  city_tick_day(city);
  EXPECT_EQ(save_file_image(city), before);
  city.keepBuilding = 1;
  city_tick_day(city);
  EXPECT_EQ(city.day, 1u);
}

// A home finishes today, but the solar farm in reach is used up when the
// day's utilities run; an earlier home, unserved for the eighth day, is
// abandoned later in the day and frees its share. The day's closing
// recompute gives that share to the new home, which works when the day ends.
TEST(DailyStep, AHomeFinishedTodayWorksAfterTheDay) {
  City city = make_flat_city();
  lay_road(city, 10, 20, 70, 20);
  const int doomed = add_building(city, BuildingKind::Homes, 40, 10);  // no road beside it
  city.buildings[doomed].daysWithoutService = 7;
  add_building(city, BuildingKind::SolarFarm, 40, 19);  // 45 buildings, radius 16
  add_building(city, BuildingKind::WaterPump, 41, 21);
  int homes = 1;
  for (int y : {19, 21})
    for (int x = 25; x <= 56 && homes < 45; ++x)
      if (tile_at(city, x, y).building < 0) {
        add_building(city, BuildingKind::Homes, x, y);
        ++homes;
      }
  const int fresh = add_building(city, BuildingKind::Homes, 55, 21);
  city.buildings[fresh].progress = 0.5f;
  update_utilities(city);
  ASSERT_EQ(city.buildings[fresh].working, 0);

  city_tick_day(city);
  ASSERT_EQ(city.events[0].code, EventCode::BuildingAbandoned);
  ASSERT_EQ(city.buildings.size(), 47u);
  const Building& home = city.buildings[city.tiles[tile_index(55, 21)].building];
  EXPECT_EQ(home.progress, 1.0f);
  EXPECT_EQ(home.powered, 1);
  EXPECT_EQ(home.working, 1);
}

TEST(History, HoldsTheLastSixtyDays) {
  City city = make_flat_city();
  for (int i = 1; i <= 61; ++i) push_history(city, 10.0 * i, 2.0 * i, i, static_cast<float>(i));
  EXPECT_EQ(city.historyLength, 60);
  EXPECT_EQ(city.historyIncome[0], 20.0f);
  EXPECT_EQ(city.historyIncome[59], 610.0f);
  EXPECT_EQ(city.historyExpenses[59], 122.0f);
  EXPECT_EQ(city.historyPopulation[0], 2.0f);
  EXPECT_EQ(city.historyHappiness[58], 60.0f);
}

TEST(History, EveryDayIsRecorded) {
  City city = make_scripted_city();
  for (int day = 1; day <= 61; ++day) city_tick_day(city);
  EXPECT_EQ(city.historyLength, 60);
  EXPECT_EQ(city.historyPopulation[59], static_cast<float>(city.population));
  EXPECT_EQ(city.historyHappiness[59], city.happiness);
  EXPECT_EQ(city.historyIncome[59], static_cast<float>(city.income));
}

// The edits of a long game: more parks, a lost and rebuilt water pump,
// a new quarter, and taxes and budgets pushed to their ends and back.
void play_scripted_day(City& city) {
  switch (city.day) {
    case 300:
      place_building(city, 40, 41, BuildingKind::Park);
      place_building(city, 56, 41, BuildingKind::Park);
      break;
    case 500: bulldoze_tile(city, 47, 54); break;
    case 530: place_building(city, 47, 54, BuildingKind::WaterPump); break;
    case 800:
      for (int x = 40; x <= 56; ++x) place_road(city, x, 57, RoadKind::Avenue);
      for (int z = 55; z <= 56; ++z) place_road(city, 48, z, RoadKind::Street);
      for (int x = 40; x <= 56; ++x) {
        set_zone(city, x, 56, x < 48 ? ZoneKind::Residential : ZoneKind::Commercial);
        set_zone(city, x, 58, ZoneKind::Industrial);
      }
      place_building(city, 41, 55, BuildingKind::GasPowerPlant);
      break;
    case 1200:
      for (int z = 0; z < 4; ++z) adjust_tax(city, z, 20);
      for (int s = 0; s < 8; ++s) adjust_budget(city, s, -20);
      break;
    case 1500:
      for (int z = 0; z < 4; ++z) adjust_tax(city, z, -12);
      for (int s = 0; s < 8; ++s) adjust_budget(city, s, 10);
      break;
    case 1700:
      for (int x = 41; x <= 47; ++x) bulldoze_tile(city, x, 47);
      break;
    default: break;
  }
}

void run_scripted(City& city, int days) {
  for (int i = 0; i < days; ++i) {
    play_scripted_day(city);
    city_tick_day(city);
  }
}

TEST(LongRun, InvariantsHoldEveryDayFor2000Days) {
  City city = make_scripted_city();
  ASSERT_EQ(broken_invariant(city), "");
  int most_buildings = 0;
  for (int day = 1; day <= 2000; ++day) {
    play_scripted_day(city);
    city_tick_day(city);
    const std::string broken = broken_invariant(city);
    ASSERT_EQ(broken, "") << "day " << day;
    most_buildings = std::max(most_buildings, static_cast<int>(city.buildings.size()));
  }
  // The city really lived: it grew, was never stopped, and kept its money.
  EXPECT_EQ(city.day, 2000u);
  EXPECT_EQ(city.bankrupt, 0);
  EXPECT_GT(most_buildings, 60);
  EXPECT_GT(city.population, 500);
  EXPECT_EQ(city.mission, 5);
}

TEST(Determinism, TwoRunsOfTheSameCityAreIdentical) {
  City first = make_scripted_city();
  City second = make_scripted_city();
  run_scripted(first, 900);
  run_scripted(second, 900);
  EXPECT_EQ(first_difference(first, second), "");
}

TEST(Determinism, SaveAndLoadMidwayChangesNothing) {
  City straight = make_scripted_city();
  run_scripted(straight, 540);

  City before_save = make_scripted_city();
  run_scripted(before_save, 120);
  const std::vector<uint8_t> image = save_file_image(before_save);
  City loaded;
  ASSERT_TRUE(read_save_image(loaded, image.data(), image.size()));
  loaded.keepBuilding = 1;  // not stored: the player chose it again
  run_scripted(loaded, 420);
  // Not stored, and so not expected to match: the event log and its counter.
  loaded.events = straight.events;
  loaded.eventCounter = straight.eventCounter;
  EXPECT_EQ(first_difference(straight, loaded), "");
}

// FNV-1a over raw bytes: a digest that changes with any bit of the city.
uint64_t fnv1a(uint64_t h, const void* data, size_t size) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < size; ++i) h = (h ^ bytes[i]) * 0x100000001B3ull;
  return h;
}
constexpr uint64_t kFnvOffset = 0xCBF29CE484222325ull;

uint64_t image_digest(const City& city) {
  const std::vector<uint8_t> image = save_file_image(city);
  return fnv1a(kFnvOffset, image.data(), image.size());
}

// Every per-tile map, the eight coverage maps and the road capacities.
uint64_t maps_digest(const City& c) {
  uint64_t h = kFnvOffset;
  for (const std::vector<float>* map : {&c.trafficDensity, &c.pollution, &c.landValue, &c.trafficVolume,
                                        &c.powerCoverage, &c.waterCoverage})
    h = fnv1a(h, map->data(), map->size() * sizeof(float));
  for (const std::vector<float>& map : c.coverage) h = fnv1a(h, map.data(), map.size() * sizeof(float));
  return fnv1a(h, c.roadCapacity.data(), c.roadCapacity.size() * sizeof(int32_t));
}

// The whole day pinned: the scripted city's save image and maps after days
// 1, 60 and 600 (with the edits of days 300, 500 and 530 on the way). Two
// runs of one build agree whatever the order of the steps; these digests
// change when any step moves, goes or computes differently.
TEST(Golden, ScriptedCityAfterDays1And60And600) {
  struct Checkpoint {
    uint32_t day;
    uint64_t image;
    uint64_t maps;
  };
  const Checkpoint checkpoints[] = {
      {1, 0x6a36ed07e2e09fb2ull, 0xccd3dc602a1a804cull},
      {60, 0xe57d5bf6acbf3bcbull, 0xba34ddbd3865959eull},
      {600, 0x882d9e3001231b12ull, 0xb94dba2a07305884ull},
  };
  City city = make_scripted_city();
  ASSERT_EQ(city.keepBuilding, 1);
  for (const Checkpoint& c : checkpoints) {
    run_scripted(city, static_cast<int>(c.day - city.day));
    ASSERT_EQ(city.day, c.day);
    EXPECT_EQ(image_digest(city), c.image) << "day " << c.day << std::hex << " image 0x" << image_digest(city);
    EXPECT_EQ(maps_digest(city), c.maps) << "day " << c.day << std::hex << " maps 0x" << maps_digest(city);
  }
  // Still running on day 600: neither bankrupt nor stopped.
  EXPECT_EQ(city.bankrupt, 0);
  city_tick_day(city);
  EXPECT_EQ(city.day, 601u);
}

}  // namespace
