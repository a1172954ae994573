// Service coverage, pollution and land value against the plain rules,
// worked out tile by tile on a crowded map with buildings on its edges and
// corners, districts, budgets off their defaults and traffic on the roads.
#include <gtest/gtest.h>

#include <cmath>

#include "city/coverage.h"
#include "tests/city/city_fixtures.h"

namespace {

// Calls apply(tile, d) for every tile of the map within distance r of (cx, cy).
template <class Apply>
void each_in_disc(int cx, int cy, int r, Apply apply) {
  // The loops cover the whole square of side 2r + 1, and the distance test below cuts it down to
  // the disc. The rim d == r stays in, where the falloffs used here reach 0.
  for (int dy = -r; dy <= r; ++dy)
    for (int dx = -r; dx <= r; ++dx) {
      // Tested before tile_index is taken: an x past the edge would otherwise name a tile in a
      // neighbouring row.
      if (!inside_map(cx + dx, cy + dy)) continue;
      const float d = std::sqrt(static_cast<float>(dx * dx + dy * dy));
      if (d <= static_cast<float>(r)) apply(tile_index(cx + dx, cy + dy), d);
    }
}

struct Maps {
  std::array<std::vector<float>, kServiceKindCount> coverage;
  std::vector<float> pollution, landValue;
};

// Builds the maps in the order the rules depend on: coverage, then pollution, then land value,
// which reads both. The city's own coverage and pollution maps are not read, so the expected
// values do not depend on the updates under test.
Maps reference_maps(const City& city) {
  Maps out;
  for (auto& map : out.coverage) map.assign(kTileCount, 0.0f);
  // Budget percent to strength: 100 gives 1, 50 gives 0.5^0.6 = 0.66 and 150 gives 1.5^0.6 = 1.28,
  // so extra money pays less and less.
  const auto strength = [&](ServiceKind s) {
    return std::pow(static_cast<float>(city.serviceBudget[idx(s)]) / 100.0f, 0.6f);
  };
  for (const ServiceReach& reach : kCoverageSpecs) {
    std::vector<float>& map = out.coverage[idx(reach.service)];
    const float r = static_cast<float>(reach.radius);
    for (const Building& b : city.buildings)
      if (b.kind == reach.kind && b.working)
        each_in_disc(b.x, b.y, reach.radius, [&](int t, float d) {
          // The strongest source wins; overlaps do not add. Since the test compares floats
          // exactly, the order of the factors matters here and in the sums below: regrouping them
          // may change the last bit.
          map[t] = std::max(map[t], 1.0f * (1.0f - d / r) * strength(reach.service));
        });
  }
  // Bus stops are merged into whatever the loop above put in the transit map, at 0.6 of the full
  // strength and over 3 tiles.
  std::vector<float>& transit = out.coverage[idx(ServiceKind::Transit)];
  for (int t = 0; t < kTileCount; ++t)
    if (city.tiles[t].busStop)
      each_in_disc(t % kMapSize, t / kMapSize, 3, [&](int u, float d) {
        transit[u] = std::max(transit[u], 0.6f * (1.0f - d / 3.0f) * strength(ServiceKind::Transit));
      });

  out.pollution.assign(kTileCount, 0.0f);
  for (const Building& b : city.buildings) {
    if (!b.working) continue;
    if (b.kind == BuildingKind::GasPowerPlant)
      each_in_disc(b.x, b.y, 12, [&](int t, float d) { out.pollution[t] += (1.0f - d / 12.0f) * 0.9f; });
    if (b.kind == BuildingKind::Factory) {
      const int district = city.tiles[tile_index(b.x, b.y)].district;
      // District 0 means no district, so its policy entry is not consulted.
      const bool smoke_free = district >= 1 && (city.districtPolicy[district] & 1) != 0;
      const float s = static_cast<float>(b.level) * 0.22f * (smoke_free ? 0.4f : 1.0f);
      each_in_disc(b.x, b.y, 4, [&](int t, float d) { out.pollution[t] += (1.0f - d * 0.25f) * s; });
    }
  }
  const auto road = [&](int x, int y) {
    return inside_map(x, y) && city.tiles[tile_index(x, y)].road != RoadKind::None;
  };
  out.landValue.assign(kTileCount, 0.0f);
  for (int t = 0; t < kTileCount; ++t) {
    const int x = t % kMapSize;
    const int y = t / kMapSize;
    // Road traffic goes in before the clamp, and the land value below uses the clamped sum: a tile
    // under 1.05 of smoke loses 0.4, not 0.42.
    if (road(x, y)) out.pollution[t] += city.trafficDensity[t] * 0.35f;
    out.pollution[t] = std::clamp(out.pollution[t], 0.0f, 1.0f);
    const int terrain = static_cast<int>(city.tiles[t].terrain);
    // Terrain numbers outside 1 to 4 use entry 0, which also keeps the index inside the table.
    float v = terrain >= 1 && terrain <= 4 ? kTerrainLandValue[terrain] : kTerrainLandValue[0];
    const auto& c = out.coverage;
    v = (c[idx(ServiceKind::Parks)][t] * 0.25f + v) + c[idx(ServiceKind::Education)][t] * 0.1f;
    v += (c[idx(ServiceKind::Police)][t] + c[idx(ServiceKind::Fire)][t] + c[idx(ServiceKind::Health)][t]) * 0.08f;
    // One bonus however many of the four neighbours are roads; the tile's own road does not count.
    if (road(x + 1, y) || road(x - 1, y) || road(x, y + 1) || road(x, y - 1)) v += 0.08f;
    v -= out.pollution[t] * 0.4f;
    v -= city.trafficDensity[t] * 0.2f;
    out.landValue[t] = std::clamp(v, 0.0f, 1.0f);
  }
  return out;
}

uint32_t layout_hash(int x, int y, uint32_t seed) {
  return hash_u32(seed + static_cast<uint32_t>(x) * kHashA + static_cast<uint32_t>(y) * kHashB);
}

// Roads with bus stops and traffic on a third of the tiles, edges included,
// buildings of every kind on many others, most of them working, services,
// plants and factories at every seventh tile of the edges (the corners
// among them), terrain of every kind, and two districts, one of them
// smoke-free.
City crowded_city() {
  City city = make_flat_city();
  city.serviceBudget = {50, 150, 120, 70, 100, 130, 100, 100};
  city.districtPolicy[3] = static_cast<uint8_t>(DistrictPolicy::SmokeFree);
  const BuildingKind edge_kinds[] = {BuildingKind::Hospital, BuildingKind::GasPowerPlant, BuildingKind::School,
                                     BuildingKind::Park, BuildingKind::PoliceStation, BuildingKind::Factory};
  for (int y = 0; y < kMapSize; ++y)
    for (int x = 0; x < kMapSize; ++x) {
      Tile& tile = tile_at(city, x, y);
      // One hash per tile feeds the choices below through different shifts, so the layout is mixed
      // yet identical on each run.
      const uint32_t h = layout_hash(x, y, 5u);
      tile.terrain = static_cast<TerrainKind>(h % 5u);
      tile.district = static_cast<uint8_t>(x < 48 ? 3 : (y < 30 ? 1 : 0));
      const bool edge = x == 0 || y == 0 || x == kMapSize - 1 || y == kMapSize - 1;
      if (edge && (x + y) % 7 == 0) {
        add_building(city, edge_kinds[(x + 3 * y) % 6], x, y, 1 + (x + y) % 3);
      } else if (h % 3u == 0) {
        tile.road = (h >> 4) % 4u == 0 ? RoadKind::Avenue : RoadKind::Street;
        tile.busStop = (h >> 8) % 25u == 0;
        city.trafficDensity[tile_index(x, y)] = static_cast<float>((h >> 12) % 1000u) / 999.0f;
      } else if ((h >> 16) % 100u < 12) {
        add_building(city, static_cast<BuildingKind>((h >> 20) % kBuildingKindCount), x, y, 1 + (h >> 24) % 3);
      }
    }
  // Set after the layout is complete and with another seed, so that about one building in ten is
  // idle whatever its kind.
  for (Building& b : city.buildings) b.working = layout_hash(b.x, b.y, 6u) % 10u != 0;
  return city;
}

}  // namespace

TEST(UpdateCoverageAndLandValue, MatchThePlainRulesOnACrowdedMap) {
  City city = crowded_city();
  // Taken before the updates run. Coverage must be updated first, because the land value reads it.
  const Maps expected = reference_maps(city);
  update_service_coverage(city);
  update_pollution_and_land_value(city);
  for (int s = 0; s < kServiceKindCount; ++s) {
    SCOPED_TRACE(testing::Message() << "service " << s);
    EXPECT_EQ(city.coverage[s], expected.coverage[s]);
  }
  EXPECT_EQ(city.pollution, expected.pollution);
  EXPECT_EQ(city.landValue, expected.landValue);
  for (const Building& b : city.buildings) ASSERT_EQ(b.pollution, expected.pollution[tile_index(b.x, b.y)]);
}
