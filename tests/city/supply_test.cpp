// update_utilities against the plain rules, worked out the long way on
// crowded maps: every building searches every source, every source paints
// its whole square.
#include <gtest/gtest.h>

#include <cstdlib>

#include "city/utilities.h"
#include "tests/city/city_fixtures.h"

namespace {

struct Source {
  int x, y, capacity, radius;
  bool power;
};

struct Supplied {
  std::vector<uint8_t> roadAccess, powered, watered, working;
  std::vector<float> power, water;
  int laterChoices = 0;  // supplies taken from a source other than the nearest in reach, which had run out
};

bool road_at(const City& city, int x, int y) {
  return inside_map(x, y) && city.tiles[tile_index(x, y)].road != RoadKind::None;
}

bool take(std::vector<Source>& sources, bool power, int x, int y, int& later_choices) {
  Source* best = nullptr;
  Source* first_choice = nullptr;
  int best_distance = 0;
  int first_distance = 0;
  for (Source& s : sources) {
    if (s.power != power) continue;
    const int d = std::max(std::abs(s.x - x), std::abs(s.y - y));
    if (d > s.radius) continue;
    if (first_choice == nullptr || d < first_distance) {
      first_choice = &s;
      first_distance = d;
    }
    if (s.capacity > 0 && (best == nullptr || d < best_distance)) {
      best = &s;
      best_distance = d;
    }
  }
  if (best == nullptr) return false;
  if (best != first_choice) ++later_choices;
  --best->capacity;
  return true;
}

Supplied reference_utilities(const City& city) {
  Supplied out;
  std::vector<Source> sources;
  for (const Building& b : city.buildings) {
    out.roadAccess.push_back(road_at(city, b.x + 1, b.y) || road_at(city, b.x - 1, b.y) ||
                             road_at(city, b.x, b.y + 1) || road_at(city, b.x, b.y - 1));
    if (b.progress < 1.0f || !out.roadAccess.back()) continue;
    switch (b.kind) {
      case BuildingKind::GasPowerPlant: sources.push_back({b.x, b.y, 150, 30, true}); break;
      case BuildingKind::SolarFarm: sources.push_back({b.x, b.y, 45, 16, true}); break;
      case BuildingKind::WindTurbine: sources.push_back({b.x, b.y, 60, 22, true}); break;
      case BuildingKind::WaterPump: sources.push_back({b.x, b.y, 130, 20, false}); break;
      default: break;
    }
  }
  for (size_t i = 0; i < city.buildings.size(); ++i) {
    const Building& b = city.buildings[i];
    const int kind = idx(b.kind);
    const bool built = b.progress >= 1.0f;
    const bool access = out.roadAccess[i];
    uint8_t powered = 1, watered = 1, working = built && access;
    if (kind == idx(BuildingKind::Park) || kind >= idx(BuildingKind::GasPowerPlant)) {
    } else if (!built) {
      powered = 0;
      watered = kind == idx(BuildingKind::BusDepot) ? 1 : 0;
    } else {
      powered = take(sources, true, b.x, b.y, out.laterChoices);
      if (kind != idx(BuildingKind::BusDepot)) watered = take(sources, false, b.x, b.y, out.laterChoices);
      working = access && powered && watered;
    }
    out.powered.push_back(powered);
    out.watered.push_back(watered);
    out.working.push_back(working);
  }
  out.power.assign(kTileCount, 0.0f);
  out.water.assign(kTileCount, 0.0f);
  for (const Source& s : sources) {
    std::vector<float>& map = s.power ? out.power : out.water;
    for (int y = s.y - s.radius; y <= s.y + s.radius; ++y)
      for (int x = s.x - s.radius; x <= s.x + s.radius; ++x) {
        if (!inside_map(x, y)) continue;
        const int d = std::max(std::abs(x - s.x), std::abs(y - s.y));
        const float v = 1.0f - static_cast<float>(d) / static_cast<float>(s.radius + 1);
        map[tile_index(x, y)] = std::max(map[tile_index(x, y)], v);
      }
  }
  return out;
}

uint32_t layout_hash(int x, int y, uint32_t seed) {
  return hash_u32(seed + static_cast<uint32_t>(x) * kHashA + static_cast<uint32_t>(y) * kHashB);
}

// Roads on a share of the tiles and a building on a share of the others, of
// kinds drawn from `kinds`; a few are unfinished.
City scattered_city(uint32_t seed, uint32_t road_percent, uint32_t building_percent,
                    const std::vector<BuildingKind>& kinds) {
  City city = make_flat_city();
  for (int y = 0; y < kMapSize; ++y)
    for (int x = 0; x < kMapSize; ++x)
      if (layout_hash(x, y, seed) % 100u < road_percent) tile_at(city, x, y).road = RoadKind::Street;
  for (int y = 0; y < kMapSize; ++y)
    for (int x = 0; x < kMapSize; ++x) {
      const uint32_t h = layout_hash(x, y, seed + 1u);
      if (tile_at(city, x, y).road != RoadKind::None || h % 100u >= building_percent) continue;
      const int i = add_building(city, kinds[(h >> 8) % kinds.size()], x, y);
      if ((h >> 20) % 10u == 0) city.buildings[i].progress = 0.5f;
    }
  return city;
}

const std::vector<BuildingKind> kEveryKind = {
    BuildingKind::Homes,         BuildingKind::Shops,      BuildingKind::OfficeTower,   BuildingKind::Factory,
    BuildingKind::PoliceStation, BuildingKind::FireStation, BuildingKind::Hospital,     BuildingKind::School,
    BuildingKind::Park,          BuildingKind::BusDepot,    BuildingKind::GasPowerPlant, BuildingKind::SolarFarm,
    BuildingKind::WindTurbine,   BuildingKind::WaterPump};

// Mostly homes with a few sources of each kind: sources run out, and the
// buildings after that go to the next nearest source in reach.
std::vector<BuildingKind> homes_and_some(int homes) {
  std::vector<BuildingKind> kinds(static_cast<size_t>(homes), BuildingKind::Homes);
  for (BuildingKind k : {BuildingKind::GasPowerPlant, BuildingKind::SolarFarm, BuildingKind::WindTurbine,
                         BuildingKind::WaterPump, BuildingKind::BusDepot})
    kinds.push_back(k);
  return kinds;
}

// Sources on a lattice every `step` tiles (an even number), pumps halfway
// between them, homes everywhere else on every other row and roads on the
// rows between: many homes lie at equal distance from two or four sources.
City lattice_city(int step, BuildingKind source) {
  City city = make_flat_city();
  for (int y = 0; y < kMapSize; ++y)
    for (int x = 0; x < kMapSize; ++x) {
      if (y % 2 == 1) {
        tile_at(city, x, y).road = RoadKind::Street;
        continue;
      }
      const bool on_lattice = y % step == 0 && x % step == 0;
      const bool pump = y % step == 0 && x % step == step / 2;
      add_building(city, on_lattice ? source : pump ? BuildingKind::WaterPump : BuildingKind::Homes, x, y);
    }
  return city;
}

// Solar farms on a lattice every 12 tiles, so many that their squares
// overlap many times over and their nearest sources are spread over the map,
// and four wind turbines between them, few enough to be painted square by
// square. Homes on every other row lie at equal distances from a farm and a
// turbine all along the lines between them, and the farms run out long
// before the last homes in list order are served.
City mixed_reach_city() {
  City city = make_flat_city();
  for (int y = 0; y < kMapSize; ++y)
    for (int x = 0; x < kMapSize; ++x) {
      if (y % 2 == 1) {
        tile_at(city, x, y).road = RoadKind::Street;
        continue;
      }
      BuildingKind kind = BuildingKind::Homes;
      if (x % 12 == 0 && y % 12 == 0) kind = BuildingKind::SolarFarm;
      if (x % 48 == 18 && y % 48 == 18) kind = BuildingKind::WindTurbine;
      if (x % 12 == 6 && y % 24 == 0) kind = BuildingKind::WaterPump;
      add_building(city, kind, x, y);
    }
  return city;
}

}  // namespace

TEST(UpdateUtilities, MatchesThePlainRulesOnCrowdedMaps) {
  struct Case {
    const char* name;
    City city;
    bool runsOut;  // some buildings must go past a source that has run out
  };
  Case cases[] = {
      {"dense city", make_dense_city(), false},
      {"every kind, scattered", scattered_city(11u, 35, 60, kEveryKind), false},
      {"every kind, sparse roads", scattered_city(12u, 10, 80, kEveryKind), false},
      {"sources run out", scattered_city(13u, 40, 70, homes_and_some(60)), true},
      {"few sources, far apart", scattered_city(14u, 40, 70, homes_and_some(400)), true},
      {"a source or two of each kind", scattered_city(15u, 40, 70, homes_and_some(2500)), true},
      {"gas plants on a lattice", lattice_city(6, BuildingKind::GasPowerPlant), false},
      {"solar farms on a lattice", lattice_city(10, BuildingKind::SolarFarm), true},
      {"spread farms and painted turbines at equal distances", mixed_reach_city(), true},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Supplied expected = reference_utilities(c.city);
    update_utilities(c.city);
    for (size_t i = 0; i < c.city.buildings.size(); ++i) {
      const Building& b = c.city.buildings[i];
      SCOPED_TRACE(testing::Message() << "building " << i << " kind " << idx(b.kind) << " at " << b.x << ", " << b.y);
      ASSERT_EQ(b.roadAccess, expected.roadAccess[i]);
      ASSERT_EQ(b.powered, expected.powered[i]);
      ASSERT_EQ(b.watered, expected.watered[i]);
      ASSERT_EQ(b.working, expected.working[i]);
    }
    EXPECT_EQ(c.city.powerCoverage, expected.power);
    EXPECT_EQ(c.city.waterCoverage, expected.water);
    if (c.runsOut) {
      EXPECT_GT(expected.laterChoices, 0);
    }
  }
}
