// Four contents of the right-hand side panel: the selected building, a
// selected map cell, the district panel of the Districts tools and the city
// overview. Each is drawn every frame into the whole panel rectangle
// (game/side_panel.h chooses which) and keeps no state; only the district
// panel's buttons change the city.
#pragma once

#include <cstdint>

#include "city/city.h"
#include "engine/ui.h"

struct App;

constexpr uint32_t kDistrictTaxId = 320;
constexpr uint32_t kDistrictPolicyFirstId = 321;  // Smoke-free, No trucks, Transit first: 321 to 323

// Kind, level, status, occupants, service, district, power and water, the
// happiness, traffic and pollution bars, and the building's cell.
void draw_building_panel(App& app, const UiRect& panel, float s, const Building& building);
// Road or zone of the cell (x, y) inside the map, its traffic and bus stop
// when it is a road, its power, water, land value and pollution, district
// and position.
void draw_cell_panel(App& app, const UiRect& panel, float s, int32_t x, int32_t y);
// The district of the App's district brush: its tax level and three policies,
// each a button that changes the city at once. A brush outside 1 to 8 names
// no district: then only the title is drawn.
void draw_district_panel(App& app, const UiRect& panel, float s);
// Demand per zone, citizens and happiness, and a hint.
void draw_city_overview_panel(App& app, const UiRect& panel, float s);
