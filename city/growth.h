// Growth, levels and abandonment: zoned land beside roads fills with homes,
// shops, office towers and factories; grown buildings rise and fall between
// levels 1 and 3; buildings unserved or miserable for too long are abandoned
// and removed. Every chance comes from the simulation hash, so a city
// develops the same way from the same state.
#pragma once

#include "city/city.h"

// Least land value on which each zone grows, by zone index (ZoneKind - 1).
extern const float kGrowthMinLandValue[4];

// At most this many buildings grow on one day.
constexpr int kMaxGrowthsPerDay = 14;

// Scans the map from a start that moves each day and grows new level-1
// buildings on suitable zoned tiles.
void grow_zones(City& city);

// Raises or lowers the level of built grown buildings, then marks those
// without service for 8 days or unhappy for 30 as abandoned.
void update_levels(City& city);

// Removes the abandoned buildings, keeping the order of the others and every
// tile's building index valid; the tiles keep their zones.
void remove_abandoned(City& city);
