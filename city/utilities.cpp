#include "city/utilities.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

const UtilitySourceSpec kUtilitySourceSpecs[4] = {
    // kind                        power  capacity radius
    {BuildingKind::GasPowerPlant, true, 150, 30},
    {BuildingKind::SolarFarm, true, 45, 16},
    {BuildingKind::WindTurbine, true, 60, 22},
    {BuildingKind::WaterPump, false, 130, 20},
};

namespace {

const UtilitySourceSpec* source_spec(BuildingKind kind) {
  for (const UtilitySourceSpec& spec : kUtilitySourceSpecs)
    if (spec.kind == kind) return &spec;
  return nullptr;
}

bool is_built(const Building& b) { return b.progress >= 1.0f; }

// Parks and the producing kinds need neither power nor water.
bool needs_nothing(BuildingKind kind) { return kind == BuildingKind::Park || source_spec(kind) != nullptr; }
// Homes, workplaces and the services up to the school need water as well as power.
bool needs_water(BuildingKind kind) { return idx(kind) <= idx(BuildingKind::School); }

// Nearest source in reach with capacity left; on equal distance the earlier
// one wins. Takes one unit of its capacity. False when none is found.
bool take_supply(std::vector<UtilitySource>& sources, int bx, int by) {
  UtilitySource* best = nullptr;
  int best_distance = 0;
  for (UtilitySource& s : sources) {
    if (s.capacityLeft <= 0) continue;
    const int d = std::max(std::abs(s.x - bx), std::abs(s.y - by));
    if (d > s.radius) continue;
    if (best == nullptr || d < best_distance) {
      best = &s;
      best_distance = d;
    }
  }
  if (best == nullptr) return false;
  --best->capacityLeft;
  return true;
}

// Each tile keeps the strongest reach of any source: 1 on the source tile,
// falling to 1 / (r + 1) on the edge of its square.
void paint_reach(std::vector<float>& map, const std::vector<UtilitySource>& sources) {
  map.assign(kTileCount, 0.0f);
  for (const UtilitySource& s : sources) {
    const int r = s.radius;
    const float edge = static_cast<float>(r + 1);
    for (int y = std::max(0, s.y - r); y <= std::min(kMapSize - 1, s.y + r); ++y) {
      for (int x = std::max(0, s.x - r); x <= std::min(kMapSize - 1, s.x + r); ++x) {
        const int d = std::max(std::abs(x - s.x), std::abs(y - s.y));
        const float v = 1.0f - static_cast<float>(d) / edge;
        float& cell = map[static_cast<size_t>(tile_index(x, y))];
        cell = std::max(cell, v);
      }
    }
  }
}

}  // namespace

int32_t adjacent_road_tile(const City& city, int x, int y) {
  for (int n = 0; n < 4; ++n) {
    const int nx = x + kNeighbourDx[n];
    const int ny = y + kNeighbourDy[n];
    if (!inside_map(nx, ny)) continue;
    const int32_t t = tile_index(nx, ny);
    if (city.tiles[static_cast<size_t>(t)].road != RoadKind::None) return t;
  }
  return -1;
}

void update_road_access(City& city) {
  for (Building& b : city.buildings) b.roadAccess = adjacent_road_tile(city, b.x, b.y) >= 0 ? 1 : 0;
}

void update_utilities(City& city) {
  update_road_access(city);

  std::vector<UtilitySource> power;
  std::vector<UtilitySource> water;
  for (const Building& b : city.buildings) {
    const UtilitySourceSpec* spec = source_spec(b.kind);
    if (spec == nullptr || !is_built(b) || !b.roadAccess) continue;
    (spec->suppliesPower ? power : water).push_back(UtilitySource{b.x, b.y, spec->capacity, spec->radius});
  }

  for (Building& b : city.buildings) {
    const bool built = is_built(b);
    if (needs_nothing(b.kind)) {
      b.powered = b.watered = 1;
      b.working = built && b.roadAccess ? 1 : 0;
    } else if (!built) {
      b.powered = 0;
      b.watered = needs_water(b.kind) ? 0 : 1;
      b.working = 0;
    } else if (!needs_water(b.kind)) {
      // The bus depot: power only.
      b.powered = take_supply(power, b.x, b.y) ? 1 : 0;
      b.watered = 1;
      b.working = b.powered && b.roadAccess ? 1 : 0;
    } else {
      // Unconnected or unpowered buildings still take their share of capacity.
      b.powered = take_supply(power, b.x, b.y) ? 1 : 0;
      b.watered = take_supply(water, b.x, b.y) ? 1 : 0;
      b.working = b.roadAccess && b.powered && b.watered ? 1 : 0;
    }
  }

  paint_reach(city.powerCoverage, power);
  paint_reach(city.waterCoverage, water);
  city.buildingsDirty = 1;
  city.overlayDirty = 1;
}
