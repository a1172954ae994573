// Hand-made cities for the city tests and benchmarks: a flat, empty map,
// direct ways to lay roads and put finished buildings on it without going
// through money and placement rules, and a dense, fully grown city. Include as "tests/city/city_fixtures.h";
// benchmarks reach it through the city library's include path.
#pragma once

#include <cstdint>

#include "city/city.h"
#include "city/generate.h"
#include "city/demo_town.h"
#include "city/edit.h"
#include "city/utilities.h"

// A flat Grass map with every map sized as after generation, a Normal tax
// level in every district and all dirty marks cleared, so that a test sees
// exactly the marks an operation sets.
inline City make_flat_city() {
  City city;
  city.heights.assign(kCornerCount, 10.0f);
  city.tiles.assign(kTileCount, Tile{});
  reset_maps(city);
  city.tileDirty.assign(kTileCount, 0);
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

// Roads of the dense city: every third row and column, and the last ones.
inline bool dense_city_road(int x, int y) {
  return x % 3 == 0 || y % 3 == 0 || x == kMapSize - 1 || y == kMapSize - 1;
}

// A dense city: a road grid over the whole map (Avenues on every twelfth row
// and column) with every block between the roads zoned and grown, finished
// and full: homes, shops, office towers and factories at mixed
// levels, and on a regular lattice of blocks the gas plants, water pumps and
// one bus depot that supply them all, with bus stops on the Avenue crossings.
// Utilities are computed, so every building works.
inline City make_dense_city() {
  City city = make_flat_city();
  for (int y = 0; y < kMapSize; ++y)
    for (int x = 0; x < kMapSize; ++x)
      if (dense_city_road(x, y))
        tile_at(city, x, y).road = x % 12 == 0 || y % 12 == 0 ? RoadKind::Avenue : RoadKind::Street;
  for (int y = 0; y < kMapSize; y += 12)
    for (int x = 0; x < kMapSize; x += 12) tile_at(city, x, y).busStop = 1;

  // Residential on half the blocks, then commercial, offices and industrial.
  const ZoneKind kBlockZones[8] = {ZoneKind::Residential, ZoneKind::Commercial, ZoneKind::Residential,
                                   ZoneKind::Offices,     ZoneKind::Residential, ZoneKind::Industrial,
                                   ZoneKind::Residential, ZoneKind::Commercial};
  const int kResidents[4] = {0, 8, 30, 80};  // full homes by level
  for (int y = 0; y < kMapSize; ++y) {
    for (int x = 0; x < kMapSize; ++x) {
      if (dense_city_road(x, y)) continue;
      const int bx = x / 3;
      const int by = y / 3;
      if (bx % 6 == 2 && by % 6 == 2) {
        // A utility block: two gas plants and two pumps; one block has a depot.
        const bool west = x % 3 == 1;
        const bool depot = bx == 14 && by == 14 && west && y % 3 == 1;
        const BuildingKind kind =
            depot ? BuildingKind::BusDepot : (west ? BuildingKind::GasPowerPlant : BuildingKind::WaterPump);
        add_building(city, kind, x, y);
        continue;
      }
      const ZoneKind zone = kBlockZones[(bx + 3 * by) % 8];
      const int level = 1 + (x + 2 * y + bx) % 3;
      const BuildingKind kind = static_cast<BuildingKind>(static_cast<int>(zone) - 1);
      tile_at(city, x, y).zone = zone;
      add_building(city, kind, x, y, level, kind == BuildingKind::Homes ? kResidents[level] : 0);
    }
  }
  update_utilities(city);
  city.roadsDirty = city.buildingsDirty = city.zonesDirty = city.overlayDirty = 0;
  return city;
}

// Appends a finished building as grown (happiness 55) with the flags the
// utility step would set: a working building has road access, power and
// water. Returns the building's index.
inline int add_served_building(City& city, BuildingKind kind, int x, int y, int level = 1, bool working = true) {
  const int index = add_building(city, kind, x, y, level);
  Building& b = city.buildings[static_cast<size_t>(index)];
  b.powered = b.watered = b.roadAccess = b.working = working ? 1 : 0;
  b.happiness = 55.0f;
  return index;
}

// A new city with neutral maps: no coverage, pollution or traffic, and land
// value 0.4, where land adds nothing to happiness.
inline void make_neutral_city(City& city, uint32_t seed = 2026u) {
  city_generate(city, seed);
  city.landValue.assign(kTileCount, 0.4f);
}

// The demo town grown to every zone, service and utility: a northern street
// with offices, a bus depot, a solar farm and a wind turbine, a second
// district with every policy, and taxes and budgets off their defaults.
inline City make_scripted_city(uint32_t seed = 2026u) {
  City city;
  city_generate(city, seed);
  city.money = 400000.0;
  lay_demo_town(city);
  for (int x = 40; x <= 56; ++x) place_road(city, x, 40, RoadKind::Street);
  place_road(city, 48, 41, RoadKind::Street);
  place_building(city, 51, 41, BuildingKind::BusDepot);
  place_building(city, 53, 41, BuildingKind::SolarFarm);
  place_building(city, 55, 41, BuildingKind::WindTurbine);
  place_bus_stop(city, 44, 40);
  for (int x = 41; x <= 47; ++x) set_zone(city, x, 41, ZoneKind::Offices);
  for (int x = 41; x <= 55; ++x) set_zone(city, x, 39, x % 2 ? ZoneKind::Offices : ZoneKind::Residential);
  for (int z = 49; z <= 53; ++z)
    for (int x = 49; x <= 55; ++x) set_district(city, x, z, 2);
  toggle_district_policy(city, 2, static_cast<uint8_t>(DistrictPolicy::SmokeFree) |
                                      static_cast<uint8_t>(DistrictPolicy::NoTrucks) |
                                      static_cast<uint8_t>(DistrictPolicy::TransitFirst));
  cycle_district_tax(city, 2);
  adjust_tax(city, 0, -2);
  adjust_budget(city, idx(ServiceKind::Education), 3);
  city.keepBuilding = 1;  // play on after the last mission
  return city;
}
