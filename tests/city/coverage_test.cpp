/*
 * Pins service coverage, pollution and land value with hand-computed numbers on a nearly empty
 * flat map. The tests place a few sources, run an update and read single tiles of the resulting
 * maps. Coverage comes from update_service_coverage; pollution and land value come from
 * update_pollution_and_land_value, which reads the coverage maps it finds. Tiles are picked at the
 * centre of a disc, inside it, on its rim and just past it, so a wrong radius or a square in place
 * of a disc shows up.
 */
#include "city/coverage.h"

#include <cmath>

#include <gtest/gtest.h>

#include "tests/city/city_fixtures.h"

namespace {

// The working flag is written directly, so these tests need no roads, power or water.
int add_working(City& city, BuildingKind kind, int x, int y, int level = 1) {
  const int i = add_building(city, kind, x, y, level);
  city.buildings[i].working = 1;
  return i;
}

float at(const std::vector<float>& map, int x, int y) { return map[static_cast<size_t>(tile_index(x, y))]; }
float coverage_at(const City& city, ServiceKind s, int x, int y) { return at(city.coverage[idx(s)], x, y); }

}  // namespace

// A school at (48, 48): its own tile gets the budget's strength, the disc
// falls linearly to 0 at 12 tiles, and a budget above 100 % exceeds 1.
TEST(UpdateServiceCoverage, StrengthFollowsTheBudget) {
  struct Row {
    int budget;
    float strength;
  };
  // Strength is (budget / 100)^0.6: 0.5^0.6 = 0.65975 and 1.5^0.6 = 1.27542.
  const Row rows[] = {{50, 0.65975f}, {100, 1.0f}, {150, 1.27542f}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.budget);
    City city = make_flat_city();
    add_working(city, BuildingKind::School, 48, 48);
    city.serviceBudget[idx(ServiceKind::Education)] = row.budget;
    city.serviceBudget[idx(ServiceKind::Police)] = 50;  // other lines do not matter
    update_service_coverage(city);
    EXPECT_NEAR(coverage_at(city, ServiceKind::Education, 48, 48), row.strength, 1e-5f);
    // Six of twelve tiles away leaves half the strength.
    EXPECT_NEAR(coverage_at(city, ServiceKind::Education, 54, 48), 0.5f * row.strength, 1e-5f);
    EXPECT_NEAR(coverage_at(city, ServiceKind::Education, 51, 52), 7.0f / 12.0f * row.strength, 1e-5f);  // d = 5
    EXPECT_EQ(coverage_at(city, ServiceKind::Education, 60, 48), 0.0f);
    EXPECT_EQ(coverage_at(city, ServiceKind::Education, 57, 57), 0.0f);  // inside the square, outside the disc
    for (int s = 0; s < kServiceKindCount; ++s) {
      if (s == idx(ServiceKind::Education)) continue;
      for (float v : city.coverage[s]) ASSERT_EQ(v, 0.0f) << "service " << s;
    }
  }
}

TEST(UpdateServiceCoverage, RadiusByService) {
  for (const ServiceReach& reach : kCoverageSpecs) {
    SCOPED_TRACE(idx(reach.kind));
    City city = make_flat_city();
    add_working(city, reach.kind, 48, 48);
    // The idle twin stands about 54 tiles from the working one, beyond its disc, so the 0 read at
    // (10, 10) comes from the flag.
    const int idle = add_working(city, reach.kind, 10, 10);
    city.buildings[idle].working = 0;
    update_service_coverage(city);
    const float step = 1.0f / static_cast<float>(reach.radius);
    // One tile inside the rim the falloff leaves 1 / radius, for example 1/12 for a school; a
    // radius off by one in either direction would change it.
    EXPECT_NEAR(coverage_at(city, reach.service, 48 + reach.radius - 1, 48), step, 1e-5f);
    EXPECT_EQ(coverage_at(city, reach.service, 48 + reach.radius, 48), 0.0f);
    EXPECT_EQ(coverage_at(city, reach.service, 10, 10), 0.0f);
  }
}

TEST(UpdateServiceCoverage, OverlappingDiscsKeepTheMaximum) {
  City city = make_flat_city();
  add_working(city, BuildingKind::Park, 40, 40);
  add_working(city, BuildingKind::Park, 44, 40);
  city.coverage[idx(ServiceKind::Parks)].assign(kTileCount, 0.9f);  // yesterday's map is replaced
  update_service_coverage(city);
  // Two tiles from both parks: the maximum is 7/9, while a sum would be 14/9.
  EXPECT_FLOAT_EQ(coverage_at(city, ServiceKind::Parks, 42, 40), 1.0f - 2.0f / 9.0f);
  EXPECT_FLOAT_EQ(coverage_at(city, ServiceKind::Parks, 40, 40), 1.0f);
  EXPECT_FLOAT_EQ(coverage_at(city, ServiceKind::Parks, 46, 40), 1.0f - 2.0f / 9.0f);
  EXPECT_EQ(coverage_at(city, ServiceKind::Parks, 30, 40), 0.0f);
}

TEST(UpdateServiceCoverage, BusStopsCarryTransitWithoutADepot) {
  City city = make_flat_city();
  // A stop in the corner, so most of its disc falls off the map and has to be skipped.
  tile_at(city, 0, 0).busStop = 1;
  tile_at(city, 20, 20).busStop = 1;
  tile_at(city, 22, 20).busStop = 1;
  city.serviceBudget[idx(ServiceKind::Transit)] = 150;
  update_service_coverage(city);
  const float strength = std::pow(1.5f, 0.6f);
  EXPECT_FLOAT_EQ(coverage_at(city, ServiceKind::Transit, 0, 0), 0.6f * strength);
  EXPECT_FLOAT_EQ(coverage_at(city, ServiceKind::Transit, 0, 2), 0.6f * (1.0f - 2.0f / 3.0f) * strength);
  EXPECT_EQ(coverage_at(city, ServiceKind::Transit, 0, 3), 0.0f);
  EXPECT_NEAR(coverage_at(city, ServiceKind::Transit, 2, 2), 0.6f * (1.0f - std::sqrt(8.0f) / 3.0f) * strength, 1e-6f);
  EXPECT_EQ(coverage_at(city, ServiceKind::Transit, 3, 1), 0.0f);  // inside the square, outside the disc
  // One tile from both stops; adding their equal shares would give twice this.
  EXPECT_FLOAT_EQ(coverage_at(city, ServiceKind::Transit, 21, 20), 0.6f * (1.0f - 1.0f / 3.0f) * strength);

  // A depot's stronger disc wins where both reach.
  add_working(city, BuildingKind::BusDepot, 20, 21);
  update_service_coverage(city);
  // One tile from the depot gives 13/14 of the strength, more than the 0.6 of the stop on the tile
  // itself. The stop at (0, 0) lies about 29 tiles from the depot and keeps its own value.
  EXPECT_FLOAT_EQ(coverage_at(city, ServiceKind::Transit, 20, 20), (1.0f - 1.0f / 14.0f) * strength);
  EXPECT_FLOAT_EQ(coverage_at(city, ServiceKind::Transit, 0, 0), 0.6f * strength);
}

TEST(UpdatePollution, SourcesAddUpAndClamp) {
  City city = make_flat_city();
  add_working(city, BuildingKind::GasPowerPlant, 30, 30);
  add_working(city, BuildingKind::GasPowerPlant, 40, 30);
  const int idle = add_working(city, BuildingKind::GasPowerPlant, 80, 80);
  city.buildings[idle].working = 0;
  update_pollution_and_land_value(city);
  // Midway: 2 * (1 - 5/12) * 0.9 = 1.05, clamped.
  EXPECT_EQ(at(city.pollution, 35, 30), 1.0f);
  // 1 and 11 tiles from the two plants: 0.825 + 0.075 = 0.9, still below the clamp.
  EXPECT_NEAR(at(city.pollution, 29, 30), (1.0f - 1.0f / 12.0f) * 0.9f + (1.0f - 11.0f / 12.0f) * 0.9f, 1e-6f);
  // 3 tiles from the first plant and 13 from the second, which reaches 12: one share of 0.675.
  EXPECT_NEAR(at(city.pollution, 27, 30), (1.0f - 3.0f / 12.0f) * 0.9f, 1e-6f);
  EXPECT_EQ(at(city.pollution, 17, 30), 0.0f);
  EXPECT_EQ(at(city.pollution, 80, 80), 0.0f);
  EXPECT_EQ(city.overlayDirty, 1);
}

TEST(UpdatePollution, FactoriesAndSmokeFree) {
  struct Row {
    const char* name;
    int district;
    uint8_t policy;  // of district 2
    float ownTile;
  };
  // A level 3 factory gives 3 * 0.22 = 0.66 on its own tile, and 0.4 of that, 0.264, under policy
  // bit 1. The first row sets that bit for district 2 while the tile is in none, so it must not
  // apply.
  const Row rows[] = {
      {"outside districts", 0, 1, 0.66f},
      {"smoke-free district", 2, 1, 0.264f},
      {"district with other policies", 2, 2 | 4, 0.66f},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    City city = make_flat_city();
    const int factory = add_working(city, BuildingKind::Factory, 50, 50, 3);
    tile_at(city, 50, 50).district = static_cast<uint8_t>(row.district);
    city.districtPolicy[2] = row.policy;
    update_pollution_and_land_value(city);
    EXPECT_NEAR(at(city.pollution, 50, 50), row.ownTile, 1e-6f);
    EXPECT_NEAR(at(city.pollution, 52, 50), 0.5f * row.ownTile, 1e-6f);
    EXPECT_EQ(at(city.pollution, 54, 50), 0.0f);
    EXPECT_NEAR(city.buildings[factory].pollution, row.ownTile, 1e-6f);
  }
}

TEST(UpdatePollution, TrafficOnRoadTilesOnly) {
  City city = make_flat_city();
  tile_at(city, 10, 10).road = RoadKind::Street;
  city.trafficDensity[tile_index(10, 10)] = 0.5f;
  city.trafficDensity[tile_index(11, 10)] = 0.5f;  // no road: ignored
  add_working(city, BuildingKind::Factory, 10, 11);  // 0.22 * (1 - 0.25) = 0.165 on the road
  update_pollution_and_land_value(city);
  EXPECT_NEAR(at(city.pollution, 10, 10), 0.165f + 0.175f, 1e-6f);
  // Diagonal neighbour: 1 - 1.414 / 4 leaves about 0.142. The traffic set on this tile adds
  // nothing.
  EXPECT_NEAR(at(city.pollution, 11, 10), 0.22f * (1.0f - std::sqrt(2.0f) * 0.25f), 1e-6f);
}

// Land value of (48, 48) from its terrain, coverage, road and nuisances.
TEST(UpdateLandValue, CombinesAndClamps) {
  struct Row {
    const char* name;
    int terrain;
    float services;  // every coverage map, before the day's pollution
    bool roadBeside;
    bool ownRoad;
    float density;  // trafficDensity of the tile
    bool nearPlant;
    float expected;
  };
  // Worked through: a busy own road has pollution 0.35, so 0.45 - 0.14 - 0.2 = 0.11. Half services
  // add 0.5 * 0.25 for parks, 0.5 * 0.1 for education and 3 * 0.5 * 0.08 for police, fire and
  // health. Rock beside a plant has pollution 0.825, so 0.2 - 0.33 falls below 0 and clamps.
  const Row rows[] = {
      {"grass", 0, 0.0f, false, false, 0.0f, false, 0.45f},
      {"forest", 1, 0.0f, false, false, 0.0f, false, 0.55f},
      {"rock", 2, 0.0f, false, false, 0.0f, false, 0.2f},
      {"sand", 4, 0.0f, false, false, 0.0f, false, 0.4f},
      {"unknown terrain counts as grass", 9, 0.0f, false, false, 0.0f, false, 0.45f},
      {"water beside a road", 3, 0.0f, true, false, 0.0f, false, 0.13f},
      {"own road does not count", 0, 0.0f, false, true, 0.0f, false, 0.45f},
      {"own road, busy", 0, 0.0f, false, true, 1.0f, false, 0.45f - 0.35f * 0.4f - 0.2f},
      {"every service, beside a road: 1.12 clamps to 1", 0, 1.0f, true, false, 0.0f, false, 1.0f},
      {"half services", 0, 0.5f, false, false, 0.0f, false, 0.45f + 0.125f + 0.05f + 0.12f},
      {"rock under a plant clamps to 0", 2, 0.0f, false, false, 0.0f, true, 0.0f},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    City city = make_flat_city();
    tile_at(city, 48, 48).terrain = static_cast<TerrainKind>(row.terrain);
    // Filled by hand and not passed through update_service_coverage, which would replace the maps.
    for (std::vector<float>& map : city.coverage) map.assign(kTileCount, row.services);
    if (row.roadBeside) tile_at(city, 48, 47).road = RoadKind::Avenue;
    if (row.ownRoad) tile_at(city, 48, 48).road = RoadKind::Street;
    city.trafficDensity[tile_index(48, 48)] = row.density;
    if (row.nearPlant) add_working(city, BuildingKind::GasPowerPlant, 49, 48);
    update_pollution_and_land_value(city);
    EXPECT_NEAR(at(city.landValue, 48, 48), row.expected, 1e-6f);
  }
}
