// Edit operations: the only ways the player changes a city. Each tile
// operation validates its tile, tests money before charging it, changes the
// city and sets the dirty marks the renderer needs. Where the change can
// affect road access and utilities it leaves their recompute pending, so
// that a drag over many tiles recomputes once, in city_settle (utilities.h),
// before anything reads them. Tile operations that
// report a result leave an EventCode and its value in lastResult and
// lastResultValue. A refusal changes nothing but the result code.
#pragma once

#include <cstdint>

#include "city/city.h"

constexpr int32_t kBusStopCost = 500;
// The bulldozer gives back this share of a building's value.
constexpr double kDemolitionRefund = 0.3;

// 240 for an Avenue, 80 otherwise.
int32_t road_cost(RoadKind kind);
// A new road on a free tile, or a Street upgraded to an Avenue.
bool can_place_road(const City& city, int x, int y, RoadKind kind);
bool place_road(City& city, int x, int y, RoadKind kind);

// True when the tile changed. Zoning leaves buildings alone; unzoning keeps them.
bool set_zone(City& city, int x, int y, ZoneKind zone);
// District 0 clears; 1..8 paint. True when the tile changed.
bool set_district(City& city, int x, int y, int district);

// Cost of the kind times max(level, 1); 0 for a kind outside the table.
int32_t building_value(BuildingKind kind, int level);
// Writes the refusal's code to *code (when given) on failure only.
bool can_place_building(const City& city, int x, int y, BuildingKind kind, EventCode* code = nullptr);
// Places a service or utility building; grown kinds are refused.
bool place_building(City& city, int x, int y, BuildingKind kind);
bool place_bus_stop(City& city, int x, int y);

// Removes the first of: building (with refund), bus stop, road, zone, district.
bool bulldoze_tile(City& city, int x, int y);

// Setters of the economy; out-of-range indices are ignored. Their effect
// shows at the next daily step, so nothing is marked or recomputed.
void adjust_tax(City& city, int zone_index, int steps);      // 10 per step, 20..200
void adjust_budget(City& city, int service, int steps);      // 10 per step, 50..150
void cycle_district_tax(City& city, int district);           // Low, Normal, High, Low
void toggle_district_policy(City& city, int district, uint8_t bits);
