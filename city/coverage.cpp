#include "city/coverage.h"

#include <algorithm>
#include <cmath>

#include "city/utilities.h"

const CoverageSpec kCoverageSpecs[6] = {
    // service               building kind                radius
    {ServiceKind::Police, BuildingKind::PoliceStation, 14},
    {ServiceKind::Fire, BuildingKind::FireStation, 14},
    {ServiceKind::Health, BuildingKind::Hospital, 18},
    {ServiceKind::Education, BuildingKind::School, 12},
    {ServiceKind::Parks, BuildingKind::Park, 9},
    {ServiceKind::Transit, BuildingKind::BusDepot, 14},
};

// Grass, Forest, Rock, Water, Sand.
const float kTerrainLandValue[5] = {0.45f, 0.55f, 0.2f, 0.05f, 0.4f};

namespace {

constexpr int kBusStopRadius = 3;
constexpr float kBusStopShare = 0.6f;
constexpr int kPlantPollutionRadius = 12;
constexpr float kPlantPollution = 0.9f;
constexpr int kFactoryPollutionRadius = 4;
constexpr float kFactoryPollutionPerLevel = 0.22f;
constexpr float kSmokeFreeFactor = 0.4f;
constexpr float kRoadTrafficPollution = 0.35f;

// A budget of 50 % gives 0.660, 150 % gives 1.275.
float budget_strength(const City& city, ServiceKind service) {
  return std::pow(static_cast<float>(city.serviceBudget[idx(service)]) / 100.0f, 0.6f);
}

// Calls apply(tile, d) for every tile inside the map within Euclidean
// distance d <= radius of (cx, cy).
template <class Apply>
void for_disc(int cx, int cy, int radius, Apply apply) {
  const float r = static_cast<float>(radius);
  for (int dy = -radius; dy <= radius; ++dy) {
    for (int dx = -radius; dx <= radius; ++dx) {
      if (!inside_map(cx + dx, cy + dy)) continue;
      const float d = std::sqrt(static_cast<float>(dx * dx + dy * dy));
      if (d <= r) apply(static_cast<size_t>(tile_index(cx + dx, cy + dy)), d);
    }
  }
}

// The map keeps the strongest of every disc that reaches a tile; a disc
// falls from share * strength at its centre to 0 at its radius.
void cover(std::vector<float>& map, int cx, int cy, int radius, float share, float strength) {
  const float r = static_cast<float>(radius);
  for_disc(cx, cy, radius, [&](size_t t, float d) { map[t] = std::max(map[t], share * (1.0f - d / r) * strength); });
}

bool in_smoke_free_district(const City& city, int x, int y) {
  const int district = city.tiles[static_cast<size_t>(tile_index(x, y))].district;
  return district >= 1 && district <= kDistrictCount && has_policy(city, district, DistrictPolicy::SmokeFree);
}

void add_pollution(City& city) {
  std::vector<float>& pollution = city.pollution;
  for (const Building& b : city.buildings) {
    if (!b.working) continue;
    if (b.kind == BuildingKind::GasPowerPlant) {
      const float r = static_cast<float>(kPlantPollutionRadius);
      for_disc(b.x, b.y, kPlantPollutionRadius,
               [&](size_t t, float d) { pollution[t] += (1.0f - d / r) * kPlantPollution; });
    } else if (b.kind == BuildingKind::Factory) {
      const float f = in_smoke_free_district(city, b.x, b.y) ? kSmokeFreeFactor : 1.0f;
      const float s = static_cast<float>(b.level) * kFactoryPollutionPerLevel * f;
      for_disc(b.x, b.y, kFactoryPollutionRadius, [&](size_t t, float d) { pollution[t] += (1.0f - d * 0.25f) * s; });
    }
  }
  for (size_t t = 0; t < kTileCount; ++t) {
    if (city.tiles[t].road != RoadKind::None) pollution[t] += city.trafficDensity[t] * kRoadTrafficPollution;
    pollution[t] = std::clamp(pollution[t], 0.0f, 1.0f);
  }
}

float land_value_of(const City& city, int x, int y) {
  const size_t t = static_cast<size_t>(tile_index(x, y));
  const int terrain = static_cast<int>(city.tiles[t].terrain);
  float v = terrain >= 1 && terrain <= 4 ? kTerrainLandValue[terrain] : kTerrainLandValue[0];
  const auto coverage = [&](ServiceKind s) { return city.coverage[idx(s)][t]; };
  v = (coverage(ServiceKind::Parks) * 0.25f + v) + coverage(ServiceKind::Education) * 0.1f;
  v += (coverage(ServiceKind::Police) + coverage(ServiceKind::Fire) + coverage(ServiceKind::Health)) * 0.08f;
  if (adjacent_road_tile(city, x, y) >= 0) v += 0.08f;
  v -= city.pollution[t] * 0.4f;
  v -= city.trafficDensity[t] * 0.2f;
  return std::clamp(v, 0.0f, 1.0f);
}

}  // namespace

void update_service_coverage(City& city) {
  for (std::vector<float>& map : city.coverage) map.assign(kTileCount, 0.0f);
  for (const CoverageSpec& spec : kCoverageSpecs) {
    const float strength = budget_strength(city, spec.service);
    std::vector<float>& map = city.coverage[idx(spec.service)];
    for (const Building& b : city.buildings)
      if (b.kind == spec.kind && b.working) cover(map, b.x, b.y, spec.radius, 1.0f, strength);
  }
  // Bus stops carry transit without a working depot.
  const float strength = budget_strength(city, ServiceKind::Transit);
  std::vector<float>& transit = city.coverage[idx(ServiceKind::Transit)];
  for (int y = 0; y < kMapSize; ++y)
    for (int x = 0; x < kMapSize; ++x)
      if (city.tiles[static_cast<size_t>(tile_index(x, y))].busStop)
        cover(transit, x, y, kBusStopRadius, kBusStopShare, strength);
}

void update_pollution_and_land_value(City& city) {
  city.pollution.assign(kTileCount, 0.0f);
  add_pollution(city);
  city.landValue.resize(kTileCount);
  for (int y = 0; y < kMapSize; ++y)
    for (int x = 0; x < kMapSize; ++x) city.landValue[static_cast<size_t>(tile_index(x, y))] = land_value_of(city, x, y);
  for (Building& b : city.buildings) b.pollution = city.pollution[static_cast<size_t>(tile_index(b.x, b.y))];
  city.overlayDirty = 1;
}
