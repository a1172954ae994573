/*
 * Checks the daily growth, level and abandonment steps of the city simulation against exact
 * results. The outcomes depend on pseudo-random rolls that are fixed by the day and the tile, so
 * the tests choose a seed, a day and coordinates whose rolls are known and then compare exact
 * buildings. A fixture regenerates the city, the helpers zone land beside a street, and one step
 * or a whole simulated day is run on it. Growth appends buildings, the level step changes levels
 * and marks buildings as abandoned, and the removal step erases the marked ones and repairs the
 * tile indices. Changing the seed, the day or a coordinate changes the rolls, so the expected
 * lists must change with them.
 */
#include "city/growth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/city/city_fixtures.h"
#include "city/population.h"

namespace {

// Place and kind are enough to identify a grown building; the other starting values are checked in
// GrownBuildingStartsAsAFreshSite.
struct Cell {
  int x;
  int y;
  BuildingKind kind;
};

class GrowthTest : public ::testing::Test {
 protected:
  void SetUp() override { reset(); }

  // Table-driven tests call this again for each case, because SetUp runs once per test and not
  // once per loop pass. Regeneration empties the buildings and zones. Since the day goes back to
  // 250, a case that needs another day must set it after this call.
  void reset() {
    city_generate(city, 2026u);
    city.landValue.assign(kTileCount, 0.5f);
    city.day = 250;  // the scan starts at tile 9250 mod 9216 = 34
  }

  Tile& tile(int x, int y) { return city.tiles[tile_index(x, y)]; }

  // The generated map may have water, rock or trees here, and those stop growth. Zone, road and
  // building are left as they are.
  void clear_ground(int x, int y) {
    tile(x, y).terrain = TerrainKind::Grass;
    tile(x, y).trees = 0;
  }

  // Row 0 residential, row 1 a street, row 2 commercial then offices.
  void lay_strip() {
    // The street in row 1 touches both zoned rows, so every zoned tile has a road beside it. Row 2
    // changes zone at column 48, which is why the expected shops lie at x 31 and 34 and the office
    // at x 87.
    for (int x = 0; x < kMapSize; ++x) {
      for (int y = 0; y < 3; ++y) clear_ground(x, y);
      tile(x, 0).zone = ZoneKind::Residential;
      tile(x, 1).road = RoadKind::Street;
      tile(x, 2).zone = x < 48 ? ZoneKind::Commercial : ZoneKind::Offices;
    }
    // Slots are indexed by the zone's value minus one, the same order as the first four building
    // kinds.
    city.demand = {1.0f, 0.5f, 0.2f, 0.0f};
  }

  // One zoned tile with a street below it and nothing else zoned.
  void lay_single(int x, int y, ZoneKind zone) {
    // The road goes on row y + 1, so y must be less than kMapSize - 1.
    clear_ground(x, y);
    clear_ground(x, y + 1);
    tile(x, y).zone = zone;
    tile(x, y + 1).road = RoadKind::Street;
  }

  // Buildings are listed in the order they were added, which for grown ones is the scan order.
  // Pass the number of buildings the test placed itself as first, to leave those out.
  std::vector<Cell> grown_cells(size_t first = 0) const {
    std::vector<Cell> cells;
    for (size_t i = first; i < city.buildings.size(); ++i)
      cells.push_back({city.buildings[i].x, city.buildings[i].y, city.buildings[i].kind});
    return cells;
  }

  City city;
};

// The size check is an ASSERT so that a short list ends this helper before the loop reads past its
// end. It returns from the helper alone; the calling test goes on.
void expect_cells(const std::vector<Cell>& actual, const std::vector<Cell>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(actual[i].x, expected[i].x) << "building " << i;
    EXPECT_EQ(actual[i].y, expected[i].y) << "building " << i;
    EXPECT_EQ(actual[i].kind, expected[i].kind) << "building " << i;
  }
}

constexpr BuildingKind H = BuildingKind::Homes;
constexpr BuildingKind S = BuildingKind::Shops;
constexpr BuildingKind O = BuildingKind::OfficeTower;

// Four tiles that grow in AtMostFourteenGrowADay are blocked here, each for a different reason: 43
// by trees, 48 by rock, 59 by land value and 62 by a standing building. Of the 18 tiles that pass
// the roll 14 remain, so the daily limit cuts none off and columns 6, 15, 29 and 33 now appear.
TEST_F(GrowthTest, KnownMapGrowsKnownTilesInScanOrder) {
  lay_strip();
  tile(43, 0).trees = 1;
  tile(48, 0).terrain = TerrainKind::Rock;
  city.landValue[tile_index(59, 0)] = 0.27f;  // below the residential 0.28
  add_served_building(city, BuildingKind::Homes, 62, 0);
  grow_zones(city);
  // From tile 34 to the end of the map, then round from tile 0; row 0 to
  // the left of the start comes last.
  expect_cells(grown_cells(1), {{41, 0, H}, {64, 0, H}, {66, 0, H}, {88, 0, H}, {91, 0, H}, {31, 2, S}, {34, 2, S},
                                {87, 2, O}, {0, 0, H}, {5, 0, H}, {6, 0, H}, {15, 0, H}, {29, 0, H}, {33, 0, H}});
}

// With nothing blocked, 18 tiles pass and the limit stops the scan after column 5 of row 0, the
// fourteenth.
TEST_F(GrowthTest, AtMostFourteenGrowADay) {
  lay_strip();
  grow_zones(city);
  // Eighteen tiles pass the chance; the last four in scan order wait.
  expect_cells(grown_cells(), {{41, 0, H}, {43, 0, H}, {48, 0, H}, {59, 0, H}, {62, 0, H}, {64, 0, H}, {66, 0, H},
                               {88, 0, H}, {91, 0, H}, {31, 2, S}, {34, 2, S}, {87, 2, O}, {0, 0, H}, {5, 0, H}});
  for (int x : {6, 15, 29, 33}) EXPECT_EQ(tile(x, 0).building, -1) << x;
}

// The start moves 37 tiles a day: day 0 gives 0, day 1 gives 37, and day 250 gives 9250, which
// wraps to 34. The rolls change with the day too: column 38 grows on day 0 but is passed over on
// day 1, although 37 and 39 grow.
TEST_F(GrowthTest, ScanStartMovesWithTheDay) {
  // Row 0 zoned along a street, chance 0.3 everywhere: each day's growths
  // are the first 14 rolls below 0.3 from that day's start.
  struct StartCase {
    uint32_t day;
    std::vector<int> grownColumns;
  };
  const StartCase cases[] = {
      {0, {1, 2, 7, 11, 14, 19, 20, 27, 37, 38, 39, 47, 48, 54}},        // start 0
      {1, {37, 39, 43, 44, 45, 46, 50, 52, 53, 58, 62, 63, 64, 65}},     // start 37
  };
  for (const StartCase& c : cases) {
    SCOPED_TRACE(c.day);
    reset();
    city.day = c.day;
    for (int x = 0; x < kMapSize; ++x) {
      clear_ground(x, 0);
      clear_ground(x, 1);
      tile(x, 0).zone = ZoneKind::Residential;
      tile(x, 1).road = RoadKind::Street;
    }
    // A demand this high pushes the chance to its upper limit of 0.3 even on land worth 0.5, so
    // the roll alone decides.
    city.demand[0] = 5.0f;
    grow_zones(city);
    std::vector<Cell> expected;
    for (int x : c.grownColumns) expected.push_back({x, 0, H});
    expect_cells(grown_cells(), expected);
  }
}

struct ChanceCase {
  const char* name;
  int x;
  int y;
  ZoneKind zone;
  float demand;
  float landValue;
  int32_t raining;
  bool grows;
};

// Each tile is picked for a roll that lies between two chances. At (4, 0) the roll 0.184 is below
// 0.2 but not below 0.16, so rain alone turns growth into none. The tiny roll at (72, 4) passes
// nearly any positive chance, so a refusal there comes from a rule and not from bad luck.
TEST_F(GrowthTest, ChanceFollowsDemandLandValueAndRain) {
  // Rolls on day 250: (4, 0) 0.184, (72, 4) 0.00003, (57, 4) 0.0057,
  // (24, 4) 0.276, (11, 4) 0.373.
  const ChanceCase cases[] = {
      {"full demand on full land: 0.2", 4, 0, ZoneKind::Residential, 1.0f, 1.0f, 0, true},
      {"rain lowers it to 0.16", 4, 0, ZoneKind::Residential, 1.0f, 1.0f, 1, false},
      {"demand -0.2 on 0.3 gives 0.0045", 72, 4, ZoneKind::Residential, -0.2f, 0.3f, 0, true},
      {"0.0045 misses a roll of 0.0057", 57, 4, ZoneKind::Residential, -0.2f, 0.3f, 0, false},
      {"demand -0.3 passes the test but gives no chance", 72, 4, ZoneKind::Residential, -0.3f, 1.0f, 0, false},
      {"demand below -0.5", 72, 4, ZoneKind::Industrial, -0.6f, 1.0f, 0, false},
      {"residential below 0.28", 72, 4, ZoneKind::Residential, 1.0f, 0.27f, 0, false},
      {"offices below 0.36", 72, 4, ZoneKind::Offices, 1.0f, 0.35f, 0, false},
      {"industry grows from 0.22", 72, 4, ZoneKind::Industrial, 1.0f, 0.22f, 0, true},
      {"the chance is clamped to 0.3", 24, 4, ZoneKind::Commercial, 5.0f, 1.0f, 0, true},
      {"and never above", 11, 4, ZoneKind::Commercial, 5.0f, 1.0f, 0, false},
  };
  for (const ChanceCase& c : cases) {
    SCOPED_TRACE(c.name);
    reset();
    lay_single(c.x, c.y, c.zone);
    // Setting one slot is enough, since no other tile is zoned after the reset.
    city.demand[static_cast<int>(c.zone) - 1] = c.demand;
    city.landValue[tile_index(c.x, c.y)] = c.landValue;
    city.raining = c.raining;
    grow_zones(city);
    EXPECT_EQ(city.buildings.size(), c.grows ? 1u : 0u);
  }
}

// The change is applied to a tile that would otherwise grow, so each row tests one condition. The
// second argument is the tile below, which holds the street.
struct GroundCase {
  const char* name;
  void (*change)(Tile& self, Tile& below);
  bool grows;
};

TEST_F(GrowthTest, OnlySuitableTilesGrow) {
  const GroundCase cases[] = {
      {"plain grass", [](Tile&, Tile&) {}, true},
      {"sand", [](Tile& t, Tile&) { t.terrain = TerrainKind::Sand; }, true},
      {"forest without trees", [](Tile& t, Tile&) { t.terrain = TerrainKind::Forest; }, true},
      {"trees", [](Tile& t, Tile&) { t.trees = 1; }, false},
      {"rock", [](Tile& t, Tile&) { t.terrain = TerrainKind::Rock; }, false},
      {"water", [](Tile& t, Tile&) { t.terrain = TerrainKind::Water; }, false},
      {"a road on the tile", [](Tile& t, Tile&) { t.road = RoadKind::Street; }, false},
      {"a building on the tile", [](Tile& t, Tile&) { t.building = 0; }, false},
      {"no road beside it", [](Tile&, Tile& b) { b.road = RoadKind::None; }, false},
      {"not zoned", [](Tile& t, Tile&) { t.zone = ZoneKind::None; }, false},
  };
  for (const GroundCase& c : cases) {
    SCOPED_TRACE(c.name);
    reset();
    lay_single(72, 4, ZoneKind::Residential);
    city.demand[0] = 1.0f;
    c.change(tile(72, 4), tile(72, 5));
    // Index 0 must refer to a real building. The list is empty after the reset, so the park added
    // here takes index 0, and it is subtracted from the count below.
    const bool occupied = tile(72, 4).building == 0;
    if (occupied) add_served_building(city, BuildingKind::Park, 72, 4);
    grow_zones(city);
    EXPECT_EQ(city.buildings.size() - (occupied ? 1u : 0u), c.grows ? 1u : 0u);
  }
}

TEST_F(GrowthTest, GrownBuildingStartsAsAFreshSite) {
  const ZoneKind zones[] = {ZoneKind::Residential, ZoneKind::Commercial, ZoneKind::Offices, ZoneKind::Industrial};
  for (ZoneKind zone : zones) {
    reset();
    lay_single(72, 4, zone);
    city.demand.fill(1.0f);
    // Marks are cleared before the growth step so that the count below shows it marks its own tile
    // and no neighbour. Growth leaves buildingsDirty alone, whereas removal sets it and marks no
    // tile.
    city.tileDirty.assign(kTileCount, 0);
    city.buildingsDirty = 0;
    // The park takes index 0, so the grown building must be stored on its tile as 1 and a wrong
    // constant 0 would show.
    add_served_building(city, BuildingKind::Park, 10, 10);
    grow_zones(city);
    ASSERT_EQ(city.buildings.size(), 2u);
    const Building& b = city.buildings[1];
    EXPECT_EQ(b.kind, grown_kind(zone));
    EXPECT_EQ(b.level, 1);
    EXPECT_EQ(b.x, 72);
    EXPECT_EQ(b.y, 4);
    EXPECT_EQ(b.progress, 0.0f);
    EXPECT_EQ(b.happiness, 55.0f);
    EXPECT_EQ(b.powered + b.watered + b.roadAccess + b.working, 0);
    EXPECT_EQ(b.occupants + b.daysWithoutService + b.unhappyDays, 0);
    EXPECT_EQ(tile(72, 4).building, 1);
    EXPECT_EQ(city.tileDirty[tile_index(72, 4)], 1);
    EXPECT_EQ(std::count(city.tileDirty.begin(), city.tileDirty.end(), 1), 1);
    EXPECT_EQ(city.buildingsDirty, 0);
  }
}

struct LevelCase {
  const char* name;
  uint32_t day;  // level rolls at (30, 30): day 1 0.997, day 12 0.0498, day 18 0.0148
  BuildingKind kind;
  int level;
  bool working;
  float happiness;
  float landValue;
  float demand;  // of the building's own kind; the other zones are at -1
  float progress;
  int expected;
};

// Every case stands at (30, 30), so the day alone selects the roll. Day 12's 0.0498 is low enough
// for a rise from level 1 but too high for a fall, which needs less than 0.03; day 18's 0.0148 is
// low enough for both.
TEST_F(GrowthTest, LevelsFollowHappinessLandValueAndDemand) {
  const LevelCase cases[] = {
      {"rises on a roll below 0.05", 12, H, 1, true, 70.0f, 0.5f, 0.0f, 1.0f, 2},
      {"rises on a roll below 0.03", 18, H, 2, true, 62.0f, 0.45f, -0.1f, 1.0f, 3},
      {"not on a high roll", 1, H, 1, true, 70.0f, 0.5f, 0.0f, 1.0f, 1},
      {"never above 3", 18, H, 3, true, 100.0f, 1.0f, 1.0f, 1.0f, 3},
      {"offices read their own demand", 18, O, 1, true, 70.0f, 0.5f, -0.2f, 1.0f, 1},
      {"factories read their own demand", 18, BuildingKind::Factory, 1, true, 70.0f, 0.5f, 0.0f, 1.0f, 2},
      {"only working buildings rise", 18, S, 1, false, 70.0f, 0.5f, 0.0f, 1.0f, 1},
      {"land below 0.45", 18, S, 1, true, 70.0f, 0.44f, 0.0f, 1.0f, 1},
      {"happiness below 62", 18, S, 1, true, 61.0f, 0.5f, 0.0f, 1.0f, 1},
      {"falls on a roll below 0.03", 18, H, 2, true, 20.0f, 0.5f, 0.0f, 1.0f, 1},
      {"idle buildings fall too", 18, S, 3, false, 10.0f, 0.5f, 0.0f, 1.0f, 2},
      {"does not fall on 0.0498", 12, H, 2, true, 20.0f, 0.5f, 0.0f, 1.0f, 2},
      {"never below 1", 18, H, 1, true, 10.0f, 0.5f, 0.0f, 1.0f, 1},
      {"sites do not change", 18, H, 1, true, 70.0f, 0.5f, 0.0f, 0.5f, 1},
      {"placed kinds do not change", 18, BuildingKind::PoliceStation, 1, true, 70.0f, 0.5f, 0.0f, 1.0f, 1},
  };
  for (const LevelCase& c : cases) {
    SCOPED_TRACE(c.name);
    reset();
    city.day = c.day;
    // At -1 the other slots would block a rise, so a building that read the wrong slot would fail
    // its case.
    city.demand.fill(-1.0f);
    // Kinds from index 4 upwards are placed by the player and have no demand slot, so the guard
    // keeps the index in range.
    if (idx(c.kind) < 4) city.demand[idx(c.kind)] = c.demand;
    city.landValue[tile_index(30, 30)] = c.landValue;
    const int i = add_served_building(city, c.kind, 30, 30, c.level, c.working);
    city.buildings[0].happiness = c.happiness;
    // Progress 1 is a finished building; 0.5 is still a site, whose level must not move.
    city.buildings[0].progress = c.progress;
    city.buildingsDirty = 0;
    update_levels(city);
    EXPECT_EQ(city.buildings[static_cast<size_t>(i)].level, c.expected);
    EXPECT_EQ(city.buildingsDirty, c.expected != c.level ? 1 : 0);
  }
}

// One day of the steps that count service and happiness and then abandon.
void live_one_day(City& city) {
  // The order matters: the day selects the rolls, the population step updates the counters, the
  // level step reads them and marks buildings, and the removal erases the marked ones on the same
  // day.
  ++city.day;
  update_population_and_happiness(city);
  update_levels(city);
  remove_abandoned(city);
}

TEST_F(GrowthTest, AbandonedOnTheEighthDayWithoutService) {
  make_neutral_city(city);
  tile(20, 20).zone = ZoneKind::Residential;
  add_served_building(city, BuildingKind::Homes, 20, 20, 1, false);  // no road, power or water
  add_served_building(city, BuildingKind::PoliceStation, 24, 20, 1, false);
  city.events.clear();
  // Seven days bring the counter to 7, which is still tolerated; the eighth removes the home.
  for (int d = 1; d <= 7; ++d) live_one_day(city);
  ASSERT_EQ(city.buildings.size(), 2u);
  EXPECT_EQ(city.buildings[0].daysWithoutService, 7);
  EXPECT_TRUE(city.events.empty());

  live_one_day(city);
  ASSERT_EQ(city.buildings.size(), 1u);
  EXPECT_EQ(city.buildings[0].kind, BuildingKind::PoliceStation);  // placed kinds stay
  // The station moved from index 1 to 0 when the home was erased, and its tile must follow.
  EXPECT_EQ(tile(24, 20).building, 0);
  EXPECT_EQ(tile(20, 20).building, -1);
  // The zone outlives the building, so the lot can be built on again.
  EXPECT_EQ(tile(20, 20).zone, ZoneKind::Residential);
  ASSERT_EQ(city.events.size(), 1u);
  EXPECT_EQ(city.events[0].code, EventCode::BuildingAbandoned);
  EXPECT_EQ(city.events[0].value, idx(BuildingKind::Homes));
}

TEST_F(GrowthTest, AbandonedWhenUnhappyForThirtyDays) {
  make_neutral_city(city);
  tile(20, 20).zone = ZoneKind::Commercial;
  const int shop = add_served_building(city, BuildingKind::Shops, 20, 20, 1, false);
  city.pollution.assign(kTileCount, 1.0f);  // the target is 0
  city.buildings[static_cast<size_t>(shop)].happiness = 5.0f;
  // Two more days give 29 and then 30, the limit. The shop also lacks service, but two days of
  // that are far below the eight needed, so unhappiness is the cause.
  city.buildings[static_cast<size_t>(shop)].unhappyDays = 28;
  city.events.clear();
  live_one_day(city);
  ASSERT_EQ(city.buildings.size(), 1u);
  EXPECT_EQ(city.buildings[0].unhappyDays, 29);
  live_one_day(city);
  EXPECT_TRUE(city.buildings.empty());
  EXPECT_EQ(tile(20, 20).building, -1);
  EXPECT_EQ(tile(20, 20).zone, ZoneKind::Commercial);
  ASSERT_EQ(city.events.size(), 1u);
  EXPECT_EQ(city.events[0].code, EventCode::BuildingAbandoned);
  EXPECT_EQ(city.events[0].value, idx(BuildingKind::Shops));
}

// Both outcomes must come from one call: the level drops from 2 to 1 and the building is also
// marked as abandoned.
TEST_F(GrowthTest, AbandonmentIsDecidedApartFromTheLevel) {
  city.day = 18;  // falls on this roll
  const int home = add_served_building(city, BuildingKind::Homes, 30, 30, 2);
  city.buildings[static_cast<size_t>(home)].happiness = 10.0f;
  city.buildings[static_cast<size_t>(home)].unhappyDays = 30;
  update_levels(city);
  EXPECT_EQ(city.buildings[0].kind, BuildingKind::Abandoned);
  EXPECT_EQ(city.buildings[0].level, 1);
  // The mark overwrites the kind, so the event carries the earlier one. New events go to the
  // front, ahead of the welcome event left by generation.
  EXPECT_EQ(city.events[0].value, idx(BuildingKind::Homes));
}

// Removing 0, 2 and 5 of seven covers the first building, a middle one and one near the end. The
// survivors 1, 3, 4 and 6 keep their order and become 0, 1, 2 and 3, so the factory's tile at x 19
// must change from 3 to 1.
TEST_F(GrowthTest, RemovalKeepsEveryIndexValid) {
  const BuildingKind kinds[] = {H, S, O, BuildingKind::Factory, BuildingKind::Park, H, S};
  for (int i = 0; i < 7; ++i) {
    tile(10 + 3 * i, 40).zone = ZoneKind::Residential;
    add_served_building(city, kinds[i], 10 + 3 * i, 40);
  }
  for (int i : {0, 2, 5}) city.buildings[static_cast<size_t>(i)].kind = BuildingKind::Abandoned;
  city.tileDirty.assign(kTileCount, 0);
  city.buildingsDirty = city.overlayDirty = 0;

  remove_abandoned(city);

  expect_cells(grown_cells(), {{13, 40, S}, {19, 40, BuildingKind::Factory}, {22, 40, BuildingKind::Park},
                               {28, 40, S}});
  // Checked from tile to building here and from building to tile below. The first pass finds stale
  // indices on any tile; the second finds a building whose tile has lost it.
  for (int t = 0; t < kTileCount; ++t) {
    const int32_t b = city.tiles[static_cast<size_t>(t)].building;
    if (b < 0) continue;
    ASSERT_LT(b, static_cast<int32_t>(city.buildings.size()));
    EXPECT_EQ(tile_index(city.buildings[static_cast<size_t>(b)].x, city.buildings[static_cast<size_t>(b)].y), t);
  }
  for (size_t i = 0; i < city.buildings.size(); ++i)
    EXPECT_EQ(tile(city.buildings[i].x, city.buildings[i].y).building, static_cast<int32_t>(i));
  for (int x : {10, 16, 25}) {
    EXPECT_EQ(tile(x, 40).building, -1);
    EXPECT_EQ(tile(x, 40).zone, ZoneKind::Residential);
  }
  EXPECT_EQ(city.buildingsDirty, 1);
  EXPECT_EQ(city.overlayDirty, 1);
  EXPECT_EQ(std::count(city.tileDirty.begin(), city.tileDirty.end(), 1), 0);
}

// An unneeded mark would be set every day, so a removal step that finds nothing must leave both
// flags at 0.
TEST_F(GrowthTest, NothingAbandonedSetsNoMark) {
  add_served_building(city, H, 10, 40);
  city.buildingsDirty = city.overlayDirty = 0;
  remove_abandoned(city);
  EXPECT_EQ(city.buildings.size(), 1u);
  EXPECT_EQ(city.buildingsDirty + city.overlayDirty, 0);
}

}  // namespace
