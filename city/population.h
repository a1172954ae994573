// Population, happiness, budget and demand: the daily steps that turn the
// state of the buildings and the per-tile maps into residents, staff, goods,
// happiness, money and the four zone demands that drive growth.
#pragma once

#include <cstdint>

#include "city/city.h"

// Residents a home of level 1..3 can hold.
int32_t home_capacity(int level);

// The most occupants this step gives a building of the kind at any level: a
// full level-3 home, or a workplace fully staffed at level 3.
int32_t max_occupants(BuildingKind kind);

// Counts residents, workers and jobs, staffs the workplaces, balances goods,
// updates every built building's happiness and days without service, and
// lets homes gain or lose residents. Reads yesterday's residential demand.
void update_population_and_happiness(City& city);

// Books the day's income and expenses of buildings, roads and bus stops
// into `money`.
void update_budget(City& city);

// Sets the four zone demands from today's jobs, workers, shops, offices and
// goods; runs after growth and the removal of abandoned buildings.
void update_demand(City& city);
