// Building palettes and the conventions every building model shares: the
// constant colour tables, the per-building hash value (`LotRand`), the
// building centre, the facade colour pick and the colour mix. Model builders
// place their parts relative to the building centre c, whose y lies 0.6 below
// the tile's mean height, so that a model's ground level is c.y + 0.6; +z is
// the side on which entrances and shop fronts sit. Header only: constants and
// small inline functions, no state.
#pragma once

#include <algorithm>
#include <cstdint>

#include "city/city.h"
#include "engine/math.h"

inline constexpr Vec3 kConcreteColour{0.84f, 0.84f, 0.82f};
inline constexpr Vec3 kTrimColour{0.94f, 0.94f, 0.92f};
inline constexpr Vec3 kWarningLightColour{1.0f, 0.14f, 0.12f};
inline constexpr Vec3 kMetalColour{0.40f, 0.41f, 0.45f};

inline constexpr Vec3 kBalconyColours[3] = {
    {0.58f, 0.60f, 0.63f},
    {0.88f, 0.85f, 0.80f},
    {0.50f, 0.38f, 0.30f},
};
inline constexpr Vec3 kAwningColours[4] = {
    {0.85f, 0.25f, 0.22f},
    {0.20f, 0.48f, 0.85f},
    {0.95f, 0.70f, 0.20f},
    {0.22f, 0.68f, 0.46f},
};
inline constexpr Vec3 kRoofColours[3] = {
    {0.30f, 0.32f, 0.36f},
    {0.45f, 0.30f, 0.25f},
    {0.25f, 0.27f, 0.30f},
};
// clang-format off
inline constexpr Vec3 kFacadeColours[5] = {
    {0.93f, 0.92f, 0.89f},
    {0.84f, 0.88f, 0.90f},
    {0.95f, 0.90f, 0.78f},
    {0.78f, 0.52f, 0.40f},
    {0.88f, 0.84f, 0.80f},
};
// clang-format on

inline constexpr Vec3 kWhite{1.0f, 1.0f, 1.0f};

// Seed of the per-building hash value.
inline constexpr uint32_t kLotSeed = 0x9D9AF453u;

// The per-building hash value `rand`, in [0, 1]. A type of its own so that it
// cannot be swapped silently with a progress, a level or a size: build one
// with `lot_rand` or, in tests, `LotRand{0.3f}`.
struct LotRand {
  float value;
};

// position_hash(Building.x, Building.y, kLotSeed): one value per building
// position. With the world position itself (house roofs, shop awnings, park
// trees) it is the only variation between buildings of one kind and level.
inline LotRand lot_rand(const Building& building) { return {position_hash(building.x, building.y, kLotSeed)}; }

// ((x + 0.5) * 8, tile_average_height(x, y) - 0.6, (y + 0.5) * 8): the tile's
// centre, 0.6 below its mean height. The building must lie inside the map.
inline Vec3 building_centre(const City& city, const Building& building) {
  return {(static_cast<float>(building.x) + 0.5f) * 8.0f, tile_average_height(city, building.x, building.y) - 0.6f,
          (static_cast<float>(building.y) + 0.5f) * 8.0f};
}

// int(t * scale) mod count, truncating towards zero: how a hash value in
// [0, 1] picks a palette entry (scale is just below count, so t = 1 still
// picks the last entry). A t outside [0, 1], or NaN, is pulled into that
// range first so that the index always stays inside the table.
inline int palette_pick(float t, float scale, int count) {
  const float inside = t >= 0.0f ? std::min(t, 1.0f) : 0.0f;
  return static_cast<int>(inside * scale) % count;
}

// kFacadeColours[int(rand * 4.999) mod 5].
inline Vec3 facade_colour(LotRand rand) { return kFacadeColours[palette_pick(rand.value, 4.999f, 5)]; }

// a + (b - a) * t, per component.
constexpr Vec3 mix(const Vec3& a, const Vec3& b, float t) { return lerp(a, b, t); }
