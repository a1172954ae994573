// The daily step: weather, construction, every simulation step in its fixed
// order, the 60-day history and bankruptcy. Each step reads what the earlier
// ones of the same day wrote.
#pragma once

#include "city/city.h"

// Days in a row that may end in debt; the next one makes the city bankrupt.
constexpr int32_t kDebtDaysAllowed = 9;
// A weather spell lasts this many days, both included.
constexpr int32_t kShortestWeatherSpell = 3;
constexpr int32_t kLongestWeatherSpell = 7;

// Advances the city one day; does nothing once it is bankrupt, or once all
// missions are complete until the player chooses to keep building.
void city_tick_day(City& city);

// Appends one day to the history, dropping the oldest after 60 days.
void push_history(City& city, double income, double expenses, int32_t population, float happiness);
