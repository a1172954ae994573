// A generated city that tests fill by hand: buildings placed directly on
// tiles with the flags the utility step would set, and the maps set to known
// values instead of being computed.
#pragma once

#include <cstdint>

#include "city/city.h"
#include "city/generate.h"

// Appends a finished building on (x, y) and points the tile at it. A working
// building has road access, power and water. Returns the building's index.
inline int add_building(City& city, BuildingKind kind, int x, int y, int level = 1, bool working = true) {
  Building b;
  b.kind = kind;
  b.level = static_cast<uint8_t>(level);
  b.x = static_cast<int16_t>(x);
  b.y = static_cast<int16_t>(y);
  b.progress = 1.0f;
  b.powered = b.watered = b.roadAccess = b.working = working ? 1 : 0;
  b.happiness = 55.0f;
  const int index = static_cast<int>(city.buildings.size());
  city.tiles[tile_index(x, y)].building = index;
  city.buildings.push_back(b);
  return index;
}

// A new city with neutral maps: no coverage, pollution or traffic, and land
// value 0.4, where land adds nothing to happiness.
inline void make_neutral_city(City& city, uint32_t seed = 2026u) {
  city_generate(city, seed);
  city.landValue.assign(kTileCount, 0.4f);
}
