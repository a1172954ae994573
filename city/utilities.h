// Road access, power and water: which buildings have a road beside them,
// which are supplied by the power plants and water pumps in reach, and which
// therefore work. Capacity is first come, first served in building order, so
// older buildings keep their supply when new ones arrive. Also paints the
// power and water overlay maps.
#pragma once

#include <cstdint>

#include "city/city.h"

// A producing building during one utilities run.
struct UtilitySource {
  int32_t x = 0;
  int32_t y = 0;
  int32_t capacityLeft = 0;  // buildings it can still serve
  int32_t radius = 0;        // Chebyshev reach in tiles
};

// What a producing kind supplies: power or water, to how many buildings
// and how far.
struct UtilityOutput {
  BuildingKind kind;
  bool supplies_power;  // false: supplies water
  int32_t capacity;
  int32_t radius;
};
extern const UtilityOutput kUtilitySourceSpecs[4];

// Tile index of the first neighbour, in the order +x, -x, +y, -y used
// throughout the simulation, that lies inside the map and carries a road,
// or -1. The tile itself is not considered.
int32_t adjacent_road_tile(const City& city, int x, int y);

// Whether one of the four neighbours inside the map carries a road.
bool road_beside(const City& city, int x, int y);

// Sets every building's roadAccess from its four neighbours.
void update_road_access(City& city);

// Recomputes road access, then powered, watered and working for every
// building, and the power and water overlay maps. Settles whatever edits
// left pending.
void update_utilities(City& city);

// Road, building and bulldozer edits leave the recompute above pending
// instead of running it once per tile of a drag; this marks it, together
// with the dirty marks the recompute sets.
void mark_utilities_pending(City& city);

// Runs the pending recompute, if any; results equal one recompute per edit.
// Whoever reads building flags or the power and water maps after edits (scene rebuild, panels) calls it first.
void city_settle(City& city);
