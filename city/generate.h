// New city generation: a fresh, empty map from a 32-bit seed. The same seed
// always gives the same heights, terrain and trees.
#pragma once

#include <cstdint>

#include "city/city.h"

// Smoothed value noise on the hashed integer lattice, in [0, 1].
float value_noise(float x, float y, uint32_t seed);
// Normalised sum of `octaves` noise octaves; octave k uses seed + 101 k.
float fractal_noise(float x, float y, uint32_t base_seed, int octaves);

// Terrain class and trees of every tile from the city's heights and seed.
void classify_terrain(City& city);

// Replaces everything in the city but its event counter with a new map.
void city_generate(City& city, uint32_t seed);
