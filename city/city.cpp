#include "city/city.h"

#include <algorithm>
#include <cmath>

const int32_t kBuildingCosts[kBuildingKindCount] = {
    4000,   // Homes
    6000,   // Shops
    9000,   // Office tower
    7000,   // Factory
    15000,  // Police station
    15000,  // Fire station
    40000,  // Hospital
    25000,  // School
    6000,   // Park
    30000,  // Bus depot
    60000,  // Gas power plant
    35000,  // Solar farm
    30000,  // Wind turbine
    25000,  // Water pump
};

// Budget line and daily upkeep at 100 % budget of the placed kinds (kind - 4).
const ServiceKind kServiceBudgetLine[kBuildingKindCount - 4] = {
    ServiceKind::Police,     // Police station
    ServiceKind::Fire,       // Fire station
    ServiceKind::Health,     // Hospital
    ServiceKind::Education,  // School
    ServiceKind::Parks,      // Park
    ServiceKind::Transit,    // Bus depot
    ServiceKind::Power,      // Gas power plant
    ServiceKind::Power,      // Solar farm
    ServiceKind::Power,      // Wind turbine
    ServiceKind::Water,      // Water pump
};
const int32_t kServiceUpkeep[kBuildingKindCount - 4] = {60, 55, 110, 80, 6, 45, 140, 50, 40, 55};

const double kDistrictTaxFactors[3] = {0.7, 1.0, 1.3};

int32_t jobs_for(BuildingKind kind, int level) {
  // Jobs of the placed kinds, which do not change with level.
  static const int32_t kPlacedJobs[kBuildingKindCount - 4] = {14, 14, 40, 25, 2, 12, 22, 5, 4, 6};
  const int k = idx(kind);
  const int32_t square = level * level;
  switch (kind) {
    case BuildingKind::Homes: return 0;
    case BuildingKind::Shops: return 4 * square;
    case BuildingKind::OfficeTower:
    case BuildingKind::Factory: return 8 * square;
    default: return k < kBuildingKindCount ? kPlacedJobs[k - 4] : 0;
  }
}

int32_t building_jobs(const Building& building) { return jobs_for(building.kind, building.level); }

namespace {

float height_at_corner(const City& city, int column, int row) {
  return city.heights[static_cast<size_t>(corner_index(column, row))];
}

}  // namespace

float terrain_height_at(const City& city, float wx, float wz) {
  // std::clamp lets NaN through, and NaN must not reach the integer casts.
  const float fx = std::isnan(wx) ? 0.0f : std::clamp(wx * 0.125f, 0.0f, 95.999f);
  const float fz = std::isnan(wz) ? 0.0f : std::clamp(wz * 0.125f, 0.0f, 95.999f);
  const int c = static_cast<int>(fx);
  const int r = static_cast<int>(fz);
  const float tx = fx - static_cast<float>(c);
  const float tz = fz - static_cast<float>(r);
  const float h00 = height_at_corner(city, c, r);
  const float h10 = height_at_corner(city, c + 1, r);
  const float h01 = height_at_corner(city, c, r + 1);
  const float h11 = height_at_corner(city, c + 1, r + 1);
  const float a = h00 + (h10 - h00) * tx;
  const float b = h01 + (h11 - h01) * tx;
  return a + (b - a) * tz;
}

float tile_average_height(const City& city, int x, int y) {
  return (height_at_corner(city, x + 1, y) + height_at_corner(city, x, y) + height_at_corner(city, x, y + 1) +
          height_at_corner(city, x + 1, y + 1)) *
         0.25f;
}

float tile_slope(const City& city, int x, int y) {
  const float corners[4] = {height_at_corner(city, x, y), height_at_corner(city, x + 1, y),
                            height_at_corner(city, x, y + 1), height_at_corner(city, x + 1, y + 1)};
  const auto [lowest, highest] = std::minmax_element(corners, corners + 4);
  return (*highest - *lowest) * 0.125f;
}

void mark_tile_dirty(City& city, int x, int y) {
  if (!inside_map(x, y)) return;
  const size_t i = static_cast<size_t>(tile_index(x, y));
  if (i < city.tileDirty.size()) city.tileDirty[i] = 1;
}

// Sized, then zeroed with a fill of known length, which compiles to a memset.
void clear_map(std::vector<float>& map) {
  map.resize(kTileCount);
  std::fill_n(map.data(), kTileCount, 0.0f);
}

void reset_maps(City& city) {
  city.tileDirty.assign(kTileCount, 1);
  for (std::vector<float>* map : {&city.trafficDensity, &city.pollution, &city.trafficVolume, &city.powerCoverage,
                                  &city.waterCoverage})
    clear_map(*map);
  for (std::vector<float>& map : city.coverage) clear_map(map);
  city.roadCapacity.assign(kTileCount, 0);
  city.landValue.assign(kTileCount, 0.5f);
}

void log_event(City& city, EventCode code, int32_t value) {
  ++city.eventCounter;
  city.events.insert(city.events.begin(), CityEvent{code, value});
  if (city.events.size() > static_cast<size_t>(kMaxEvents)) city.events.resize(kMaxEvents);
}
