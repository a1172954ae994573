// Service coverage, pollution and land value: the per-tile maps that say
// what a place is like. Coverage discs of the service buildings and bus
// stops scale with the service budget and may exceed 1 above 100 %;
// pollution from plants, factories and traffic adds up; land value combines
// terrain, services, a road beside the tile, pollution and traffic.
#pragma once

#include <cstdint>

#include "city/city.h"

// A covering service, the building kind that provides it and its reach.
struct ServiceReach {
  ServiceKind service;
  BuildingKind kind;
  int32_t radius;  // tiles
};
extern const ServiceReach kCoverageSpecs[6];

// Base land value by TerrainKind.
extern const float kTerrainLandValue[5];

// Fills the six service maps; Power and Water stay 0.
void update_service_coverage(City& city);
// Reads the day's trafficDensity, so it runs after the commute step.
void update_pollution_and_land_value(City& city);
