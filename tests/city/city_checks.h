// Whole-city checks shared by the city tests and the save file fuzzer: the
// invariants a city keeps, and a field-by-field comparison of two cities.
// Neither uses GoogleTest; each returns the first broken rule or differing
// field by name, or an empty text. Include as "tests/city/city_checks.h".
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "city/city.h"
#include "city/daily_step.h"
#include "city/population.h"
#include "city/save.h"

// The invariants of the records and maps that every load and every step
// keep: what the rest of the game indexes arrays by, no NaN or infinity
// anywhere, and every counter as the simulation can leave it.
inline std::string broken_record_invariant(const City& c) {
  if (c.heights.size() != size_t(kCornerCount) || c.tiles.size() != size_t(kTileCount) ||
      c.tileDirty.size() != size_t(kTileCount))
    return "grid sizes";
  const std::vector<float>* maps[] = {&c.trafficDensity, &c.pollution,     &c.landValue,   &c.trafficVolume,
                                      &c.powerCoverage,  &c.waterCoverage, &c.coverage[0], &c.coverage[1],
                                      &c.coverage[2],    &c.coverage[3],   &c.coverage[4], &c.coverage[5],
                                      &c.coverage[6],    &c.coverage[7]};
  for (const auto* map : maps) {
    if (map->size() != size_t(kTileCount)) return "map size";
    for (float v : *map)
      if (!std::isfinite(v) || v < 0.0f) return "map value";
  }
  if (c.roadCapacity.size() != size_t(kTileCount)) return "map size";
  for (float v : c.heights)
    if (!std::isfinite(v)) return "height";
  for (int i = 0; i < kTileCount; ++i) {
    const Tile& t = c.tiles[size_t(i)];
    if (uint8_t(t.zone) > 4 || uint8_t(t.terrain) > 4 || uint8_t(t.road) > 2 || t.district > 8) return "tile enum";
    if (t.building < -1 || t.building >= int32_t(c.buildings.size())) return "tile building index";
    if (t.building >= 0) {
      const Building& b = c.buildings[size_t(t.building)];
      if (!inside_map(b.x, b.y) || tile_index(b.x, b.y) != i) return "tile points at a building elsewhere";
    }
    if (c.pollution[size_t(i)] > 1.0f || c.trafficDensity[size_t(i)] > 1.0f || c.landValue[size_t(i)] > 1.0f)
      return "map above 1";
  }
  for (size_t i = 0; i < c.buildings.size(); ++i) {
    const Building& b = c.buildings[i];
    if (idx(b.kind) > 13 || b.level < 1 || b.level > 3 || !inside_map(b.x, b.y)) return "building fields";
    if (c.tiles[size_t(tile_index(b.x, b.y))].building != int32_t(i)) return "building's tile does not point back";
    if (idx(b.kind) >= 4 && b.level != 1) return "placed building changed level";
    for (float v : {b.progress, b.happiness, b.efficiency, b.congestion, b.pollution})
      if (!std::isfinite(v)) return "building float";
    if (b.happiness < 0.0f || b.happiness > 100.0f) return "building happiness";
    if (b.occupants < 0 || b.occupants > max_occupants(b.kind)) return "occupants";
    if (b.daysWithoutService < 0 || b.unhappyDays < 0) return "negative counter";
  }
  for (int32_t tax : c.zoneTax)
    if (tax < 20 || tax > 200) return "zone tax";
  for (int32_t budget : c.serviceBudget)
    if (budget < 50 || budget > 150) return "budget";
  for (int d = 1; d <= 8; ++d)
    if (c.districtTax[size_t(d)] < 0 || c.districtTax[size_t(d)] > 2) return "district tax";
  if (c.historyLength < 0 || c.historyLength > 60 || c.mission < 0 || c.mission > 6) return "history or mission";
  if (c.events.size() > 6) return "event log";
  if (!(c.hour >= 0.0f && c.hour < 24.0f)) return "hour";
  if (c.weatherDaysLeft < 0 || c.weatherDaysLeft > kLongestWeatherSpell) return "weather days";
  // A loaded run of ten days in debt ends the city on the eleventh.
  if (c.daysInDebt < 0 || c.daysInDebt > kDebtDaysAllowed + 2) return "debt days";
  for (double v : {c.money, c.income, c.expenses})
    if (!std::isfinite(v)) return "money";
  for (float v : {c.happiness, c.educationRate, c.goodsDemand, c.goodsSupply, c.goodsRatio, c.demand[0], c.demand[1],
                  c.demand[2], c.demand[3]})
    if (!std::isfinite(v)) return "city float";
  return "";
}

// Those and the ranges of what the daily step computes, which a loaded city
// holds as stored until its first day.
inline std::string broken_invariant(const City& c) {
  const std::string broken = broken_record_invariant(c);
  if (!broken.empty()) return broken;
  for (const Building& b : c.buildings)
    if (b.efficiency < 0.0f || b.efficiency > 1.0f) return "efficiency";
  for (float d : c.demand)
    if (d < -1.0f || d > 1.0f) return "demand";
  if (c.happiness < 0.0f || c.happiness > 100.0f || c.goodsRatio < 0.0f || c.goodsRatio > 1.0f) return "city ranges";
  if (c.educationRate < 0.0f || c.educationRate > 1.0f) return "education rate";
  if (c.population < 0 || c.jobs < 0 || c.employed > c.workers || c.employed > c.jobs) return "people";
  return "";
}

// The first field in which two cities differ, including everything the save
// file does not hold, or an empty text when they are the same throughout.
inline std::string first_difference(const City& a, const City& b) {
  if (a.utilities_pending != b.utilities_pending) return "utilities_pending";
  if (save_file_image(a) != save_file_image(b)) return "stored fields";
  const std::vector<float>* maps_a[] = {&a.trafficDensity, &a.pollution,     &a.landValue,
                                        &a.trafficVolume,  &a.powerCoverage, &a.waterCoverage};
  const std::vector<float>* maps_b[] = {&b.trafficDensity, &b.pollution,     &b.landValue,
                                        &b.trafficVolume,  &b.powerCoverage, &b.waterCoverage};
  const char* map_names[] = {"trafficDensity", "pollution", "landValue", "trafficVolume", "powerCoverage",
                             "waterCoverage"};
  for (size_t m = 0; m < 6; ++m)
    if (*maps_a[m] != *maps_b[m]) return map_names[m];
  for (size_t s = 0; s < size_t(kServiceKindCount); ++s)
    if (a.coverage[s] != b.coverage[s]) return "coverage " + std::to_string(s);
  if (a.roadCapacity != b.roadCapacity) return "roadCapacity";
  if (a.keepBuilding != b.keepBuilding) return "keepBuilding";
  if (a.tileDirty != b.tileDirty) return "tileDirty";
  if (a.roadsDirty != b.roadsDirty || a.buildingsDirty != b.buildingsDirty || a.zonesDirty != b.zonesDirty ||
      a.overlayDirty != b.overlayDirty)
    return "dirty marks";
  if (a.lastResult != b.lastResult || a.lastResultValue != b.lastResultValue) return "last result";
  if (a.eventCounter != b.eventCounter || a.events.size() != b.events.size()) return "event log";
  for (size_t i = 0; i < a.events.size(); ++i)
    if (a.events[i].code != b.events[i].code || a.events[i].value != b.events[i].value) return "event log";
  return "";
}
