// Commute and traffic: once a day a sample of at most 360 commuters drives
// from homes to workplaces over the road network, scaled up to all of them.
// Their trips and the factories' trucks fill trafficVolume; volume over road
// capacity is trafficDensity, and each building's congestion is the density
// its commuters met, or that of the road beside it.
#pragma once

#include <cstdint>
#include <vector>

#include "city/city.h"

constexpr int kMaxDailyTrips = 360;

// Position of the first entry greater than value (an upper bound on a
// running sum); the last position when none is greater; -1 when empty.
int32_t pick_weighted(const std::vector<int64_t>& cumulative, int64_t value);

void update_commute_traffic(City& city);
