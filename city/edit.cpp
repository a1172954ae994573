/*
 * Applies changes to roads, zones, districts, buildings, bus stops and economy settings directly
 * on the City. A placement runs its checks, then takes the money, updates the tile and sets dirty
 * flags; road and building changes also mark utilities pending rather than recomputing them.
 * Roads, buildings, stops and the bulldozer report through set_result, whereas zoning, districts
 * and the economy setters leave the last result alone. The can_place functions change nothing in
 * the city, so they can be asked ahead of an edit.
 */
#include "city/edit.h"

#include <algorithm>

#include "city/utilities.h"

namespace {

// Steps are widened so that no step count can overflow before the clamp.
int32_t step_clamped(int32_t value, int steps, int32_t lo, int32_t hi) {
  return static_cast<int32_t>(std::clamp<int64_t>(int64_t{value} + 10 * int64_t{steps}, lo, hi));
}

constexpr float kMaxRoadSlope = 1.6f;
constexpr float kMaxBuildingSlope = 1.2f;

// Hands the outcome back so that callers can record a code and return in one statement. A code
// without a value resets lastResultValue to 0, so no number from an earlier edit lingers.
bool set_result(City& city, EventCode code, bool outcome, int32_t value = 0) {
  city.lastResult = code;
  city.lastResultValue = value;
  return outcome;
}

Tile& tile_at(City& city, int x, int y) { return city.tiles[static_cast<size_t>(tile_index(x, y))]; }
const Tile& tile_at(const City& city, int x, int y) { return city.tiles[static_cast<size_t>(tile_index(x, y))]; }

bool valid_kind(BuildingKind kind) { return idx(kind) < kBuildingKindCount; }

// Needs a tile whose building index is not negative, as the cast to size_t would turn -1 into a
// huge index. The refund is worked out before the removal because doomed refers into
// city.buildings. Construction progress plays no part in it: a level 2 building of a kind costing
// 1000 returns 600.
void demolish_building(City& city, int x, int y) {
  const size_t index = static_cast<size_t>(tile_at(city, x, y).building);
  const Building& doomed = city.buildings[index];
  city.money += kDemolitionRefund * building_value(doomed.kind, doomed.level);
  remove_buildings_if(city, [&doomed](const Building& b) { return &b == &doomed; });
  mark_tile_dirty(city, x, y);
  city.buildingsDirty = 1;
  city.overlayDirty = 1;
  mark_utilities_pending(city);
}

}  // namespace

int32_t road_cost(RoadKind kind) { return kind == RoadKind::Avenue ? 240 : 80; }

// Judges the tile alone; the price is left to place_road. A zoned or wooded tile passes, and an
// existing road passes for one change, Street to Avenue.
bool can_place_road(const City& city, int x, int y, RoadKind kind) {
  if (kind != RoadKind::Street && kind != RoadKind::Avenue) return false;
  if (!inside_map(x, y)) return false;
  const Tile& tile = tile_at(city, x, y);
  if (tile.terrain == TerrainKind::Water || tile.building >= 0) return false;
  if (tile_slope(city, x, y) > kMaxRoadSlope) return false;
  return tile.road == RoadKind::None || (tile.road == RoadKind::Street && kind == RoadKind::Avenue);
}

bool place_road(City& city, int x, int y, RoadKind kind) {
  if (!can_place_road(city, x, y, kind)) {
    // Without the test for None, a request for that kind on a roadless tile would compare equal
    // and be reported as RoadHere.
    const bool same = kind != RoadKind::None && inside_map(x, y) && tile_at(city, x, y).road == kind;
    return set_result(city, same ? EventCode::RoadHere : EventCode::RoadBlocked, false);
  }
  Tile& tile = tile_at(city, x, y);
  // Has to be read before tile.road is overwritten. A Street that got past can_place_road can
  // become nothing but an Avenue, so the charge is the difference, 240 - 80 = 160.
  const bool upgrade = tile.road == RoadKind::Street;
  const int32_t cost = upgrade ? road_cost(RoadKind::Avenue) - road_cost(RoadKind::Street) : road_cost(kind);
  if (cost > city.money) return set_result(city, EventCode::RoadTooExpensive, false);

  city.money -= cost;
  tile.road = kind;
  tile.zone = ZoneKind::None;
  tile.trees = 0;
  mark_tile_dirty(city, x, y);
  city.roadsDirty = city.zonesDirty = city.overlayDirty = 1;
  mark_utilities_pending(city);
  return set_result(city, upgrade ? EventCode::StreetUpgraded : EventCode::RoadBuilt, true);
}

bool set_zone(City& city, int x, int y, ZoneKind zone) {
  if (static_cast<int>(zone) >= kZoneKindCount || !inside_map(x, y)) return false;
  Tile& tile = tile_at(city, x, y);
  if (tile.road != RoadKind::None || tile.terrain == TerrainKind::Water) return false;
  if (zone == ZoneKind::None) {
    if (tile.zone == ZoneKind::None) return false;
  } else {
    // Zoning needs a tile without building or rock, but clearing a zone skips these checks so that
    // land under a building can be unzoned.
    if (tile.building >= 0 || tile.terrain == TerrainKind::Rock || tile.zone == zone) return false;
    tile.trees = 0;
  }
  tile.zone = zone;
  mark_tile_dirty(city, x, y);
  city.zonesDirty = 1;
  return true;
}

bool set_district(City& city, int x, int y, int district) {
  if (district < 0 || district > kDistrictCount || !inside_map(x, y)) return false;
  Tile& tile = tile_at(city, x, y);
  if (tile.district == district) return false;
  tile.district = static_cast<uint8_t>(district);
  mark_tile_dirty(city, x, y);
  city.overlayDirty = 1;
  return true;
}

int32_t building_value(BuildingKind kind, int level) {
  return valid_kind(kind) ? kBuildingCosts[idx(kind)] * std::max(level, 1) : 0;
}

// An invalid kind returns false without touching *code; otherwise the first reason found is
// reported. Money is tested last, so NotEnoughMoney means that the tile itself would do.
bool can_place_building(const City& city, int x, int y, BuildingKind kind, EventCode* code) {
  if (!valid_kind(kind)) return false;
  EventCode refusal = EventCode::None;
  if (!inside_map(x, y)) {
    refusal = EventCode::OutsideMap;
  } else {
    const Tile& tile = tile_at(city, x, y);
    if (tile.road != RoadKind::None)
      refusal = EventCode::RoadHere;
    else if (tile.busStop || tile.building >= 0)
      refusal = EventCode::Occupied;
    else if (tile.terrain == TerrainKind::Water)
      refusal = EventCode::OnWater;
    else if (tile.zone != ZoneKind::None)
      refusal = EventCode::ClearZoningFirst;
    else if (tile_slope(city, x, y) > kMaxBuildingSlope)
      refusal = EventCode::TooSteep;
    else if (kBuildingCosts[idx(kind)] > city.money)
      refusal = EventCode::NotEnoughMoney;
  }
  if (refusal == EventCode::None) return true;
  if (code != nullptr) *code = refusal;
  return false;
}

bool place_building(City& city, int x, int y, BuildingKind kind) {
  if (!valid_kind(kind)) return false;
  if (is_grown_kind(kind)) return set_result(city, EventCode::NothingToRemove, false);
  EventCode refusal = EventCode::None;
  if (!can_place_building(city, x, y, kind, &refusal)) return set_result(city, refusal, false);

  Tile& tile = tile_at(city, x, y);
  tile.trees = 0;
  city.money -= kBuildingCosts[idx(kind)];
  Building b;
  b.kind = kind;
  b.level = 1;
  b.x = static_cast<int16_t>(x);
  b.y = static_cast<int16_t>(y);
  b.happiness = 60.0f;
  // The size before push_back is the index the new building will get, so these two lines must keep
  // their order.
  tile.building = static_cast<int32_t>(city.buildings.size());
  city.buildings.push_back(b);
  mark_tile_dirty(city, x, y);
  city.buildingsDirty = city.zonesDirty = city.overlayDirty = 1;
  mark_utilities_pending(city);
  return set_result(city, EventCode::ConstructionStarted, true, idx(kind));
}

bool place_bus_stop(City& city, int x, int y) {
  if (!inside_map(x, y)) return false;
  Tile& tile = tile_at(city, x, y);
  if (tile.road == RoadKind::None) return set_result(city, EventCode::BusStopNeedsRoad, false);
  // A second stop on the same tile is refused as occupied, never shown as built.
  if (tile.busStop) return set_result(city, EventCode::Occupied, false);
  if (city.money < kBusStopCost) return set_result(city, EventCode::NotEnoughMoney, false);
  city.money -= kBusStopCost;
  tile.busStop = 1;
  city.buildingsDirty = 1;
  return set_result(city, EventCode::BusStopBuilt, true);
}

// Takes off one layer per call. A road tile with a stop and a district needs three calls: the stop
// goes first, so it is not left standing without its road, then the road, then the district.
bool bulldoze_tile(City& city, int x, int y) {
  if (!inside_map(x, y)) return false;
  Tile& tile = tile_at(city, x, y);
  if (tile.building >= 0) {
    demolish_building(city, x, y);
    return set_result(city, EventCode::Demolished, true);
  }
  if (tile.busStop) {
    tile.busStop = 0;
    city.buildingsDirty = 1;
    return set_result(city, EventCode::BusStopRemoved, true);
  }
  if (tile.road != RoadKind::None) {
    tile.road = RoadKind::None;
    mark_tile_dirty(city, x, y);
    city.roadsDirty = city.overlayDirty = 1;
    mark_utilities_pending(city);
    return set_result(city, EventCode::RoadRemoved, true);
  }
  if (tile.zone != ZoneKind::None) {
    tile.zone = ZoneKind::None;
    mark_tile_dirty(city, x, y);
    city.zonesDirty = 1;
    return set_result(city, EventCode::ZoneRemoved, true);
  }
  if (tile.district != 0) {
    tile.district = 0;
    mark_tile_dirty(city, x, y);
    city.overlayDirty = 1;
    return set_result(city, EventCode::DistrictCleared, true);
  }
  return set_result(city, EventCode::NothingToRemove, false);
}

void adjust_tax(City& city, int zone_index, int steps) {
  if (zone_index < 0 || zone_index >= static_cast<int>(city.zoneTax.size())) return;
  int32_t& tax = city.zoneTax[static_cast<size_t>(zone_index)];
  // A tax of 190 raised by 3 steps would be 220 and stops at 200.
  tax = step_clamped(tax, steps, 20, 200);
}

void adjust_budget(City& city, int service, int steps) {
  if (service < 0 || service >= kServiceKindCount) return;
  int32_t& budget = city.serviceBudget[static_cast<size_t>(service)];
  budget = step_clamped(budget, steps, 50, 150);
}

void cycle_district_tax(City& city, int district) {
  if (district < 1 || district > kDistrictCount) return;
  int32_t& level = city.districtTax[static_cast<size_t>(district)];
  level = (level + 1) % 3;
}

void toggle_district_policy(City& city, int district, uint8_t bits) {
  if (district < 1 || district > kDistrictCount) return;
  // Exclusive or flips each policy named in bits and leaves the others, so the same call twice
  // restores the old state.
  city.districtPolicy[static_cast<size_t>(district)] ^= bits;
}
