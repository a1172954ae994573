#include "city/daily_step.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "city/edit.h"
#include "city/save.h"
#include "city/stats.h"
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

// Every invariant the rest of the game indexes arrays by, and no NaN or
// infinity anywhere. Returns the first broken rule, or an empty text.
std::string broken_invariant(const City& c) {
  if (c.heights.size() != size_t(kCornerCount) || c.tiles.size() != size_t(kTileCount) ||
      c.tileDirty.size() != size_t(kTileCount))
    return "grid sizes";
  const std::vector<float>* maps[] = {&c.trafficDensity, &c.pollution,     &c.landValue,   &c.trafficVolume,
                                      &c.powerCoverage,  &c.waterCoverage, &c.coverage[0], &c.coverage[1],
                                      &c.coverage[2],    &c.coverage[3],   &c.coverage[4], &c.coverage[5],
                                      &c.coverage[6],    &c.coverage[7]};
  for (const auto* map : maps) {
    if (map->size() != size_t(kTileCount)) return "map size";
    for (float v : *map)
      if (!std::isfinite(v) || v < 0.0f) return "map value";
  }
  for (float v : c.heights)
    if (!std::isfinite(v)) return "height";
  for (int i = 0; i < kTileCount; ++i) {
    const Tile& t = c.tiles[i];
    if (uint8_t(t.zone) > 4 || uint8_t(t.terrain) > 4 || uint8_t(t.road) > 2 || t.district > 8) return "tile enum";
    if (t.building < -1 || t.building >= int32_t(c.buildings.size())) return "tile building index";
    if (t.building >= 0 && tile_index(c.buildings[t.building].x, c.buildings[t.building].y) != i)
      return "tile points at a building elsewhere";
    if (c.pollution[i] > 1.0f || c.trafficDensity[i] > 1.0f || c.landValue[i] > 1.0f) return "map above 1";
  }
  for (size_t i = 0; i < c.buildings.size(); ++i) {
    const Building& b = c.buildings[i];
    if (idx(b.kind) > 13 || b.level < 1 || b.level > 3 || !inside_map(b.x, b.y)) return "building fields";
    if (c.tiles[tile_index(b.x, b.y)].building != int32_t(i)) return "building's tile does not point back";
    if (idx(b.kind) >= 4 && b.level != 1) return "placed building changed level";
    for (float v : {b.progress, b.happiness, b.efficiency, b.congestion, b.pollution})
      if (!std::isfinite(v)) return "building float";
    if (b.happiness < 0.0f || b.happiness > 100.0f || b.efficiency < 0.0f || b.efficiency > 1.0f) return "ranges";
    if (b.occupants < 0 || b.daysWithoutService < 0 || b.unhappyDays < 0) return "negative counter";
  }
  for (int32_t tax : c.zoneTax)
    if (tax < 20 || tax > 200) return "zone tax";
  for (int32_t budget : c.serviceBudget)
    if (budget < 50 || budget > 150) return "budget";
  for (int d = 1; d <= 8; ++d)
    if (c.districtTax[d] < 0 || c.districtTax[d] > 2) return "district tax";
  if (c.historyLength < 0 || c.historyLength > 60 || c.mission < 0 || c.mission > 6) return "history or mission";
  if (c.events.size() > 6) return "event log";
  for (double v : {c.money, c.income, c.expenses})
    if (!std::isfinite(v)) return "money";
  for (float v : {c.happiness, c.educationRate, c.goodsDemand, c.goodsSupply, c.goodsRatio, c.demand[0], c.demand[1],
                  c.demand[2], c.demand[3]})
    if (!std::isfinite(v)) return "city float";
  for (float d : c.demand)
    if (d < -1.0f || d > 1.0f) return "demand";
  if (c.happiness < 0.0f || c.happiness > 100.0f || c.goodsRatio < 0.0f || c.goodsRatio > 1.0f) return "city ranges";
  if (c.population < 0 || c.jobs < 0 || c.employed > c.workers || c.employed > c.jobs) return "people";
  return "";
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

// Field by field, including what the save file does not hold.
void expect_same_city(const City& a, const City& b) {
  EXPECT_TRUE(save_file_image(a) == save_file_image(b));
  const std::vector<float>* maps_a[] = {&a.trafficDensity, &a.pollution, &a.landValue, &a.trafficVolume,
                                        &a.powerCoverage, &a.waterCoverage};
  const std::vector<float>* maps_b[] = {&b.trafficDensity, &b.pollution, &b.landValue, &b.trafficVolume,
                                        &b.powerCoverage, &b.waterCoverage};
  for (size_t m = 0; m < 6; ++m) EXPECT_TRUE(*maps_a[m] == *maps_b[m]) << "map " << m;
  for (int s = 0; s < kServiceKindCount; ++s) EXPECT_TRUE(a.coverage[s] == b.coverage[s]) << "coverage " << s;
  EXPECT_EQ(a.roadCapacity, b.roadCapacity);
  EXPECT_EQ(a.keepBuilding, b.keepBuilding);
}

TEST(Determinism, TwoRunsOfTheSameCityAreIdentical) {
  City first = make_scripted_city();
  City second = make_scripted_city();
  run_scripted(first, 900);
  run_scripted(second, 900);
  expect_same_city(first, second);
  EXPECT_EQ(first.eventCounter, second.eventCounter);
  ASSERT_EQ(first.events.size(), second.events.size());
  for (size_t i = 0; i < first.events.size(); ++i) {
    EXPECT_EQ(first.events[i].code, second.events[i].code);
    EXPECT_EQ(first.events[i].value, second.events[i].value);
  }
  EXPECT_EQ(first.tileDirty, second.tileDirty);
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
  expect_same_city(straight, loaded);
}

}  // namespace
