#include "city/coverage.h"

#include <algorithm>
#include <cmath>

#include "city/utilities.h"

const ServiceReach kCoverageSpecs[6] = {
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
  return std::pow(static_cast<float>(city.serviceBudget[static_cast<size_t>(service)]) / 100.0f, 0.6f);
}

// A disc of one radius with a value for each of its offsets, worked out once
// from the offset's distance d = sqrt(dx^2 + dy^2) <= radius, so that
// stamping the disc on many tiles costs no square roots. Each row of the
// disc is the run of offsets dx = -halfWidth .. halfWidth.
struct Disc {
  int radius = 0;
  std::vector<int> halfWidth;  // by dy + radius
  std::vector<float> value;    // by (dy + radius) * (2 * radius + 1) + dx + radius
};

template <class ValueOf>
Disc make_disc(int radius, ValueOf value_of) {
  Disc disc;
  disc.radius = radius;
  const int side = 2 * radius + 1;
  disc.halfWidth.assign(static_cast<size_t>(side), -1);
  disc.value.assign(static_cast<size_t>(side * side), 0.0f);
  const float r = static_cast<float>(radius);
  for (int dy = -radius; dy <= radius; ++dy) {
    for (int dx = -radius; dx <= radius; ++dx) {
      const float d = std::sqrt(static_cast<float>(dx * dx + dy * dy));
      if (d > r) continue;
      disc.halfWidth[static_cast<size_t>(dy + radius)] = std::max(disc.halfWidth[static_cast<size_t>(dy + radius)], dx);
      disc.value[static_cast<size_t>((dy + radius) * side + dx + radius)] = value_of(d);
    }
  }
  return disc;
}

// Calls apply(tile, value) for every offset of the disc around (cx, cy)
// that lies inside the map.
template <class Apply>
void stamp_disc(const Disc& disc, int cx, int cy, Apply apply) {
  const int r = disc.radius;
  const int side = 2 * r + 1;
  for (int y = std::max(0, cy - r); y <= std::min(kMapSize - 1, cy + r); ++y) {
    const int w = disc.halfWidth[static_cast<size_t>(y - cy + r)];
    const float* row = disc.value.data() + (y - cy + r) * side;
    for (int x = std::max(0, cx - w); x <= std::min(kMapSize - 1, cx + w); ++x)
      apply(static_cast<size_t>(tile_index(x, y)), row[x - cx + r]);
  }
}

// The map keeps the strongest of every disc that reaches a tile; a disc
// falls from share * strength at its centre to 0 at its radius.
Disc cover_disc(int radius, float share, float strength) {
  const float r = static_cast<float>(radius);
  return make_disc(radius, [&](float d) { return share * (1.0f - d / r) * strength; });
}

void cover(std::vector<float>& map, const Disc& disc, int cx, int cy) {
  float* cells = map.data();
  stamp_disc(disc, cx, cy, [cells](size_t t, float v) { cells[t] = std::max(cells[t], v); });
}

// std::clamp to 0..1 with the same result for every value, NaN included,
// in a form that compiles to min and max instructions instead of branches.
float clamp_unit(float v) { return std::min(std::max(v, 0.0f), 1.0f); }

void add_pollution(City& city) {
  float* pollution = city.pollution.data();
  const float plant_r = static_cast<float>(kPlantPollutionRadius);
  const Disc plant = make_disc(kPlantPollutionRadius, [&](float d) { return (1.0f - d / plant_r) * kPlantPollution; });
  const Disc factory = make_disc(kFactoryPollutionRadius, [](float d) { return 1.0f - d * 0.25f; });
  for (const Building& b : city.buildings) {
    if (!b.working) continue;
    if (b.kind == BuildingKind::GasPowerPlant) {
      stamp_disc(plant, b.x, b.y, [pollution](size_t t, float v) { pollution[t] += v; });
    } else if (b.kind == BuildingKind::Factory) {
      const float f = tile_has_policy(city, b.x, b.y, DistrictPolicy::SmokeFree) ? kSmokeFreeFactor : 1.0f;
      const float s = static_cast<float>(b.level) * kFactoryPollutionPerLevel * f;
      stamp_disc(factory, b.x, b.y, [pollution, s](size_t t, float v) { pollution[t] += v * s; });
    }
  }
  for (size_t t = 0; t < kTileCount; ++t) {
    if (city.tiles[t].road != RoadKind::None) pollution[t] += city.trafficDensity[t] * kRoadTrafficPollution;
    pollution[t] = clamp_unit(pollution[t]);
  }
}

void set_land_value(City& city) {
  const float* parks = city.coverage[idx(ServiceKind::Parks)].data();
  const float* education = city.coverage[idx(ServiceKind::Education)].data();
  const float* police = city.coverage[idx(ServiceKind::Police)].data();
  const float* fire = city.coverage[idx(ServiceKind::Fire)].data();
  const float* health = city.coverage[idx(ServiceKind::Health)].data();
  city.landValue.resize(kTileCount);
  for (int y = 0; y < kMapSize; ++y) {
    for (int x = 0; x < kMapSize; ++x) {
      const size_t t = static_cast<size_t>(tile_index(x, y));
      const int terrain = static_cast<int>(city.tiles[t].terrain);
      float v = terrain >= 1 && terrain <= 4 ? kTerrainLandValue[terrain] : kTerrainLandValue[0];
      v = (parks[t] * 0.25f + v) + education[t] * 0.1f;
      v += (police[t] + fire[t] + health[t]) * 0.08f;
      if (road_beside(city, x, y)) v += 0.08f;
      v -= city.pollution[t] * 0.4f;
      v -= city.trafficDensity[t] * 0.2f;
      city.landValue[t] = clamp_unit(v);
    }
  }
}

}  // namespace

void update_service_coverage(City& city) {
  for (std::vector<float>& map : city.coverage) clear_map(map);
  for (const ServiceReach& reach : kCoverageSpecs) {
    std::vector<float>& map = city.coverage[static_cast<size_t>(reach.service)];
    Disc disc;  // made for the first building that needs it
    for (const Building& b : city.buildings) {
      if (b.kind != reach.kind || !b.working) continue;
      if (disc.value.empty()) disc = cover_disc(reach.radius, 1.0f, budget_strength(city, reach.service));
      cover(map, disc, b.x, b.y);
    }
  }
  // Bus stops carry transit without a working depot.
  const Disc stop = cover_disc(kBusStopRadius, kBusStopShare, budget_strength(city, ServiceKind::Transit));
  std::vector<float>& transit = city.coverage[idx(ServiceKind::Transit)];
  for (int y = 0; y < kMapSize; ++y)
    for (int x = 0; x < kMapSize; ++x)
      if (city.tiles[static_cast<size_t>(tile_index(x, y))].busStop) cover(transit, stop, x, y);
}

void update_pollution_and_land_value(City& city) {
  clear_map(city.pollution);
  add_pollution(city);
  set_land_value(city);
  for (Building& b : city.buildings) b.pollution = city.pollution[static_cast<size_t>(tile_index(b.x, b.y))];
  city.overlayDirty = 1;
}
