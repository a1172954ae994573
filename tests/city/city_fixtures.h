// Hand-made cities for the city tests and benchmarks: a flat, empty map and
// direct ways to lay roads and put finished buildings on it without going
// through money and placement rules. Include as "tests/city/city_fixtures.h";
// benchmarks reach it through the city library's include path.
#pragma once

#include <cstdint>

#include "city/city.h"

// A flat Grass map with every map sized as after generation, a Normal tax
// level in every district and all dirty marks cleared, so that a test sees
// exactly the marks an operation sets.
inline City make_flat_city() {
  City city;
  city.heights.assign(kCornerCount, 10.0f);
  city.tiles.assign(kTileCount, Tile{});
  city.tileDirty.assign(kTileCount, 0);
  for (std::vector<float>& map : city.coverage) map.assign(kTileCount, 0.0f);
  for (std::vector<float>* map : {&city.trafficDensity, &city.pollution, &city.trafficVolume, &city.powerCoverage,
                                  &city.waterCoverage})
    map->assign(kTileCount, 0.0f);
  city.landValue.assign(kTileCount, 0.5f);
  city.roadCapacity.assign(kTileCount, 0);
  city.districtTax.fill(static_cast<int32_t>(DistrictTaxLevel::Normal));
  city.roadsDirty = city.buildingsDirty = city.zonesDirty = city.overlayDirty = 0;
  return city;
}

inline Tile& tile_at(City& city, int x, int y) { return city.tiles[static_cast<size_t>(tile_index(x, y))]; }

// Roads on every tile of the rectangle from (x0, y0) to (x1, y1), both included.
inline void lay_road(City& city, int x0, int y0, int x1, int y1, RoadKind kind = RoadKind::Street) {
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) tile_at(city, x, y).road = kind;
}

// Appends a finished building (progress 1) and points its tile at it;
// returns its index. Flags are left for update_utilities to set.
inline int add_building(City& city, BuildingKind kind, int x, int y, int level = 1, int occupants = 0) {
  Building b;
  b.kind = kind;
  b.level = static_cast<uint8_t>(level);
  b.x = static_cast<int16_t>(x);
  b.y = static_cast<int16_t>(y);
  b.progress = 1.0f;
  b.occupants = occupants;
  b.happiness = 60.0f;
  const int index = static_cast<int>(city.buildings.size());
  city.buildings.push_back(b);
  tile_at(city, x, y).building = index;
  return index;
}
