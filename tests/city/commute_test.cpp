#include "city/commute.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/city/city_fixtures.h"

namespace {

// A finished building flagged as working, whatever its supply.
int add_working(City& city, BuildingKind kind, int x, int y, int occupants = 0, int level = 1) {
  const int i = add_building(city, kind, x, y, level, occupants);
  city.buildings[i].working = 1;
  return i;
}

float volume_at(const City& city, int x, int y) { return city.trafficVolume[tile_index(x, y)]; }

float total_volume(const City& city) {
  float sum = 0.0f;
  for (float v : city.trafficVolume) sum += v;
  return sum;
}

// Trips that the transit rule turns into rides, counted the long way round.
int expected_rides(const City& city, int trips, float chance) {
  int rides = 0;
  for (int i = 0; i < trips; ++i) {
    const uint32_t h = city.seed * 0x165667B1u + city.day * 0x85EBCA77u + static_cast<uint32_t>(i) * 0x27D4EB2Fu;
    if (chance > hash_unit(hash_u32(h + 0x43033713u))) ++rides;
  }
  return rides;
}

}  // namespace

TEST(PickWeighted, UpperBoundOfTheRunningSum) {
  struct Row {
    std::vector<int64_t> sums;
    int64_t value;
    int32_t expected;
  };
  const Row rows[] = {
      {{}, 0, -1},        {{3, 5, 9}, 0, 0},   {{3, 5, 9}, 2, 0},   {{3, 5, 9}, 3, 1},
      {{3, 5, 9}, 4, 1},  {{3, 5, 9}, 5, 2},   {{3, 5, 9}, 8, 2},   {{3, 5, 9}, 9, 2},
      {{3, 5, 9}, 1000, 2}, {{3, 5, 9}, -1, 0}, {{0, 0, 4}, 0, 2},  {{7}, 7, 0},
      {{1LL << 40, 1LL << 41}, 1LL << 40, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "value " << row.value);
    EXPECT_EQ(pick_weighted(row.sums, row.value), row.expected);
  }
}

// Against the standard upper bound on running sums of every length up to 40,
// with repeated sums (weights of 0) and values below, on and above each sum.
TEST(PickWeighted, MatchesTheStandardUpperBound) {
  for (size_t length = 1; length <= 40; ++length) {
    std::vector<int64_t> sums;
    int64_t sum = 0;
    for (size_t i = 0; i < length; ++i)
      sums.push_back(sum += static_cast<int64_t>(hash_u32(static_cast<uint32_t>(i + 7 * length)) % 4u));
    for (int64_t value = -1; value <= sums.back() + 1; ++value) {
      const auto bound = std::upper_bound(sums.begin(), sums.end(), value) - sums.begin();
      ASSERT_EQ(pick_weighted(sums, value), std::min<int64_t>(bound, static_cast<int64_t>(length) - 1))
          << "length " << length << " value " << value;
    }
  }
}

// A square ring of Streets from (10, 10) to (14, 14). The home's road tile is
// the top-left corner and the shop's the bottom-right: the breadth-first
// search in +x, -x, +y, -y order goes along the top row and down the right side.
TEST(UpdateCommuteTraffic, RouteOnAHandMadeGrid) {
  City city = make_flat_city();
  lay_road(city, 10, 10, 14, 10);
  lay_road(city, 10, 14, 14, 14);
  lay_road(city, 10, 11, 10, 13);
  lay_road(city, 14, 11, 14, 13, RoadKind::Avenue);
  const int home = add_working(city, BuildingKind::Homes, 9, 10, 10);  // 6 commuters
  const int shop = add_working(city, BuildingKind::Shops, 15, 14);
  const int school = add_working(city, BuildingKind::School, 40, 40);  // no road: trips there drop
  city.buildings[school].working = 0;
  update_commute_traffic(city);

  EXPECT_EQ(city.commuters, 6);
  EXPECT_EQ(city.transitRiders, 0);
  for (int y = 10; y <= 14; ++y) {
    for (int x = 10; x <= 14; ++x) {
      const bool on_path = y == 10 || x == 14;
      const bool road = y == 10 || y == 14 || x == 10 || x == 14;
      SCOPED_TRACE(testing::Message() << "(" << x << ", " << y << ")");
      EXPECT_FLOAT_EQ(volume_at(city, x, y), on_path ? 6.0f : 0.0f);
      const int32_t capacity = x == 14 && y > 10 && y < 14 ? 2700 : (road ? 900 : 0);
      EXPECT_EQ(city.roadCapacity[tile_index(x, y)], capacity);
      const float density = capacity > 0 ? volume_at(city, x, y) / static_cast<float>(capacity) : 0.0f;
      EXPECT_FLOAT_EQ(city.trafficDensity[tile_index(x, y)], density);
    }
  }
  // The home's trips meet a mean density over the 9 path tiles: 3 on the Avenue.
  const float mean = static_cast<float>((6.0 * 6.0 / 900.0 + 3.0 * 6.0 / 2700.0) / 9.0);
  EXPECT_FLOAT_EQ(city.buildings[home].congestion, mean);
  // The shop takes the density of its own road tile.
  EXPECT_FLOAT_EQ(city.buildings[shop].congestion, 6.0f / 900.0f);
  EXPECT_EQ(city.buildings[school].congestion, 0.0f);
}

TEST(UpdateCommuteTraffic, NeighboursOnOneRoadTileShareASingleTilePath) {
  City city = make_flat_city();
  tile_at(city, 20, 20).road = RoadKind::Street;
  add_working(city, BuildingKind::Homes, 19, 20, 10);
  add_working(city, BuildingKind::OfficeTower, 21, 20);
  update_commute_traffic(city);
  EXPECT_FLOAT_EQ(volume_at(city, 20, 20), 6.0f);
  EXPECT_FLOAT_EQ(total_volume(city), 6.0f);
}

TEST(UpdateCommuteTraffic, ManyCommutersAreSampledAndScaled) {
  City city = make_flat_city();
  tile_at(city, 20, 20).road = RoadKind::Street;
  const int home = add_working(city, BuildingKind::Homes, 19, 20, 1666);  // trunc(999.6 + 0.5) = 1000
  add_working(city, BuildingKind::Shops, 21, 20);
  update_commute_traffic(city);
  EXPECT_EQ(city.commuters, 1000);
  // 360 trips of 1000 / 360 each, summed in f32.
  EXPECT_NEAR(volume_at(city, 20, 20), 1000.0f, 0.01f);
  EXPECT_EQ(city.trafficDensity[tile_index(20, 20)], 1.0f);
  EXPECT_EQ(city.buildings[home].congestion, 1.0f);
}

TEST(UpdateCommuteTraffic, UnconnectedNetworksCarryNoTrips) {
  struct Row {
    const char* name;
    int hx, hy, rx0, ry0;  // home and its road
    int wx, wy, rx1, ry1;  // workplace and its road
  };
  const Row rows[] = {
      {"two separate streets", 30, 30, 31, 30, 60, 60, 61, 60},
      // (95, 5) and (0, 6) follow each other in tile order but do not touch.
      {"ends of two rows", 95, 4, 95, 5, 0, 7, 0, 6},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    City city = make_flat_city();
    tile_at(city, row.rx0, row.ry0).road = RoadKind::Street;
    tile_at(city, row.rx1, row.ry1).road = RoadKind::Street;
    const int home = add_working(city, BuildingKind::Homes, row.hx, row.hy, 30);
    add_working(city, BuildingKind::Shops, row.wx, row.wy);
    update_commute_traffic(city);
    EXPECT_EQ(city.commuters, 18);
    EXPECT_EQ(total_volume(city), 0.0f);
    EXPECT_EQ(city.buildings[home].congestion, 0.0f);
  }
}

// Home (30, 30) and a level-2 factory (32, 30) on the Street (30..32, 31);
// the factory's trucks use its road tile (32, 31).
TEST(UpdateCommuteTraffic, TrucksAndNoTrucks) {
  struct Row {
    const char* name;
    int residents;
    int factoryDistrict;
    uint8_t policy;  // of district 3
    float truckTile;
    float homeTile;
  };
  const Row rows[] = {
      {"trucks", 10, 3, 0, 126.0f, 6.0f},
      {"no trucks in the factory's district", 10, 3, 2, 66.0f, 6.0f},
      {"no trucks in another district", 10, 0, 2, 126.0f, 6.0f},
      {"no residents, no traffic at all", 0, 3, 0, 0.0f, 0.0f},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    City city = make_flat_city();
    lay_road(city, 30, 31, 32, 31);
    add_working(city, BuildingKind::Homes, 30, 30, row.residents);
    const int factory = add_working(city, BuildingKind::Factory, 32, 30, 0, 2);
    tile_at(city, 32, 30).district = static_cast<uint8_t>(row.factoryDistrict);
    city.districtPolicy[3] = row.policy;
    city.trafficVolume.assign(kTileCount, 5.0f);  // last day's volume is cleared
    update_commute_traffic(city);
    EXPECT_FLOAT_EQ(volume_at(city, 32, 31), row.truckTile);
    EXPECT_FLOAT_EQ(volume_at(city, 30, 31), row.homeTile);
    EXPECT_FLOAT_EQ(total_volume(city), row.truckTile + 2 * row.homeTile);
    EXPECT_FLOAT_EQ(city.buildings[factory].congestion, row.truckTile / 900.0f);
  }
}

// A home with 60 commuters, a bus stop `stopDistance` tiles away and maybe
// a working bus depot.
TEST(UpdateCommuteTraffic, TransitChoice) {
  struct Row {
    const char* name;
    bool depotWorks;
    int stopDistance;
    bool transitFirst;
    float chance;  // 0: nobody rides
  };
  const Row rows[] = {
      {"no depot", false, 2, false, 0.0f},
      {"depot not working", false, 5, true, 0.0f},
      {"depot, stop 6 tiles away", true, 6, false, 0.0f},
      {"depot, stop 5 tiles away", true, 5, false, 0.45f},
      {"depot, stop near, transit first", true, 1, true, 0.585f},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    City city = make_flat_city();
    city.seed = 7;
    city.day = 3;
    lay_road(city, 40, 41, 70, 41);
    add_working(city, BuildingKind::Homes, 50, 40, 100);  // 60 commuters
    add_working(city, BuildingKind::Shops, 60, 40);
    const int depot = add_working(city, BuildingKind::BusDepot, 69, 40);
    city.buildings[depot].working = row.depotWorks;
    tile_at(city, 50 - row.stopDistance, 41).busStop = 1;
    tile_at(city, 50, 40).district = 4;
    if (row.transitFirst) city.districtPolicy[4] = 4;
    update_commute_traffic(city);

    const int rides = expected_rides(city, 60, row.chance);
    EXPECT_EQ(rides > 0, row.chance > 0.0f);
    EXPECT_EQ(city.commuters, 60);
    EXPECT_EQ(city.transitRiders, rides);
    // Every other commuter drives past the home's road tile.
    EXPECT_FLOAT_EQ(volume_at(city, 50, 41), static_cast<float>(60 - rides));
  }
  City city = make_flat_city();
  city.seed = 7;
  city.day = 3;
  EXPECT_GT(expected_rides(city, 60, 0.585f), expected_rides(city, 60, 0.45f));
}

TEST(UpdateCommuteTraffic, NoJobsMeansNoTraffic) {
  City city = make_flat_city();
  lay_road(city, 10, 11, 20, 11);
  const int home = add_working(city, BuildingKind::Homes, 10, 10, 80);
  city.trafficDensity.assign(kTileCount, 0.5f);
  city.transitRiders = 9;
  update_commute_traffic(city);
  EXPECT_EQ(city.commuters, 48);
  EXPECT_EQ(city.transitRiders, 0);
  EXPECT_EQ(total_volume(city), 0.0f);
  for (float d : city.trafficDensity) ASSERT_EQ(d, 0.0f);
  EXPECT_EQ(city.buildings[home].congestion, 0.0f);
}

TEST(UpdateCommuteTraffic, DenseCityIsBusyAndRepeatable) {
  City city = make_dense_city();
  for (const Building& b : city.buildings) ASSERT_EQ(b.working, 1) << b.x << ", " << b.y;
  update_commute_traffic(city);
  EXPECT_GT(city.commuters, 10000);
  EXPECT_GT(city.transitRiders, 0);
  EXPECT_GT(total_volume(city), static_cast<float>(city.commuters - city.transitRiders));
  const City first = city;
  update_commute_traffic(city);
  EXPECT_EQ(city.trafficVolume, first.trafficVolume);
  EXPECT_EQ(city.transitRiders, first.transitRiders);
}

// Three homes of different sizes beside one Street, each on a road tile of
// its own, and one shop at the far end: every trip drives east along the
// Street, so a tile carries the trips of the homes west of it. Homes are
// picked at targets trunc((i + 0.5) N / T) by upper bound on their running
// commuter sums, which gives each home its share exactly. Small: 1, 2 and 3
// commuters, one trip each at volume 1. Large: 100, 200 and 300 commuters,
// 360 trips of 600 / 360: targets below 100 are trips 0..59, below 300 trips
// 60..179, the rest 180..359, so 60, 120 and 180 trips.
TEST(UpdateCommuteTraffic, HomesOfDifferentSizesFillTheRoadByHand) {
  struct Row {
    const char* name;
    int occupants[3];
    int commuters;
    float west, middle, east;  // volume past the first, second and third home
  };
  const Row rows[] = {
      {"small", {2, 3, 5}, 6, 1.0f, 3.0f, 6.0f},  // trunc(0.6 o + 0.5) = 1, 2, 3
      {"large", {166, 333, 500}, 600, 100.0f, 300.0f, 600.0f},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    City city = make_flat_city();
    lay_road(city, 10, 20, 30, 20);
    const int xs[3] = {10, 14, 18};
    for (int h = 0; h < 3; ++h) add_working(city, BuildingKind::Homes, xs[h], 19, row.occupants[h]);
    add_working(city, BuildingKind::Shops, 30, 21);
    update_commute_traffic(city);
    ASSERT_EQ(city.commuters, row.commuters);
    const float expected[3] = {row.west, row.middle, row.east};
    for (int x = 9; x <= 31; ++x) {
      const float v = x < 10 || x > 30 ? 0.0f : expected[x < 14 ? 0 : x < 18 ? 1 : 2];
      EXPECT_NEAR(volume_at(city, x, 20), v, 1e-3f) << "x " << x;
    }
    EXPECT_NEAR(total_volume(city), 4 * row.west + 4 * row.middle + 13 * row.east, 1e-2f);
  }
}
