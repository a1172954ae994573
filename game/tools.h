// The player's tools and the palette categories that group them. The values
// are fixed: the palette's widget ids are 340 + tool and 330 + category, and
// the developer state string names them by number.
#pragma once

#include <cstdint>

// One per palette button. A zone tool's ZoneKind is tool - 3, a building
// tool's BuildingKind is tool - 4.
enum class Tool : uint8_t {
  Select = 0,          // click: select a building or a cell
  Street = 1,          // drag: lay streets
  Avenue = 2,          // drag: lay avenues
  BusStop = 3,         // click: a bus stop on a road tile
  Residential = 4,     // rectangle: zone
  Commercial = 5,      // rectangle: zone
  Offices = 6,         // rectangle: zone
  Industrial = 7,      // rectangle: zone
  PoliceStation = 8,   // click: place the service
  FireStation = 9,     // click: place the service
  Hospital = 10,       // click: place the service
  School = 11,         // click: place the service
  Park = 12,           // click: place the service
  BusDepot = 13,       // click: place the service
  GasPowerPlant = 14,  // click: place the utility
  SolarFarm = 15,      // click: place the utility
  WindTurbine = 16,    // click: place the utility
  WaterPump = 17,      // click: place the utility
  PaintDistrict = 18,  // rectangle: paint the district brush
  ClearDistrict = 19,  // rectangle: clear the district
  Bulldoze = 20,       // rectangle: clear everything
};
constexpr int kToolCount = 21;

// The palette categories, in palette order.
enum class ToolCategory : uint8_t {
  Select = 0,     // Select
  Roads = 1,      // Street, Avenue, BusStop
  Zones = 2,      // the four zone tools
  Services = 3,   // police to bus depot
  Utilities = 4,  // gas power plant to water pump
  Districts = 5,  // PaintDistrict, ClearDistrict
  Bulldoze = 6,   // Bulldoze
};
constexpr int kToolCategoryCount = 7;
