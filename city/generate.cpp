/*
 * Turns a seed into a complete starting city. Corner heights come from fractal noise and two
 * hills, flattened around the centre; tile classes are then derived from those heights plus more
 * noise, and the economy is set to its opening values. The randomness is hashed from coordinates
 * and seed, with no generator state, so the order in which corners or tiles are visited does not
 * affect the map.
 */
#include "city/generate.h"

#include <algorithm>
#include <cmath>

namespace {

float lattice(int32_t i, int32_t j, uint32_t s) {
  return hash_unit(hash_u32(s * kHashA + static_cast<uint32_t>(i) * kHashB + static_cast<uint32_t>(j) * kHashC));
}

// The slope of this curve is zero at 0 and 1, so neighbouring noise cells join without a crease.
float smoothstep01(float t) { return t * t * (3.0f - 2.0f * t); }

float corner_height(int c, int r, uint32_t seed) {
  const float fc = static_cast<float>(c);
  const float fr = static_cast<float>(r);
  const float n = fractal_noise(0.085f * fc, 0.085f * fr, seed, 5);
  // Two hills placed as fractions of the map edge; the denominators are the
  // squared widths (0.22 x 96)^2 and (0.18 x 96)^2.
  const float hill1 = 26.0f * std::exp(-((fc - 17.28f) * (fc - 17.28f) + (fr - 78.72f) * (fr - 78.72f)) / 446.05435f);
  const float hill2 = 22.0f * std::exp(-((fc - 82.56f) * (fc - 82.56f) + (fr - 15.36f) * (fr - 15.36f)) / 298.59842f);
  // The centre stays flat at height 10; relief fades in from 13 to 31.2 corners out.
  const float t = (std::sqrt((fr - 48.0f) * (fr - 48.0f) + (fc - 48.0f) * (fc - 48.0f)) / 13.0f - 1.0f) / 1.4f;
  const float mask = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : smoothstep01(t));
  // With mask 0 the height is exactly 10. With mask 1 the tens cancel, leaving both hills plus 30n
  // - 4, which is -4 to 26 for noise in [0, 1].
  return mask * ((hill1 + (30.0f * n - 4.0f)) + hill2 - 10.0f) + 10.0f;
}

void classify_tile(City& city, int x, int y) {
  Tile& tile = city.tiles[static_cast<size_t>(tile_index(x, y))];
  const float dx = static_cast<float>(x) + 0.5f - 48.0f;
  const float dy = static_cast<float>(y) + 0.5f - 48.0f;
  const float d = std::sqrt(dx * dx + dy * dy);
  const float avg = tile_average_height(city, x, y);
  const float slope = tile_slope(city, x, y);
  tile.trees = 0;
  // Tested first. Generated ground this near the centre is flat at 10, which would miss the water,
  // sand and rock cases anyway, so the effect is to keep forest off the starting area.
  if (d < 8.5f) {
    tile.terrain = TerrainKind::Grass;
  } else if (avg < 5.6f) {
    tile.terrain = TerrainKind::Water;
  } else if (avg < 7.2f) {
    tile.terrain = TerrainKind::Sand;
  } else if (avg > 24.0f || slope > 1.4f) {
    tile.terrain = TerrainKind::Rock;
  } else if (fractal_noise(0.13f * static_cast<float>(x), 0.13f * static_cast<float>(y), city.seed + 900u, 3) > 0.53f) {
    tile.terrain = TerrainKind::Forest;
    const uint32_t h = hash_u32((city.seed + 5u) * kHashA + static_cast<uint32_t>(x) * kHashB +
                                static_cast<uint32_t>(y) * kHashC);
    tile.trees = hash_unit(h) > 0.35f ? 1 : 0;
  } else {
    tile.terrain = TerrainKind::Grass;
  }
}

void reset_economy(City& city) {
  city.money = 150000.0;
  city.income = 0.0;
  city.expenses = 0.0;
  city.population = city.jobs = city.employed = city.workers = 0;
  city.happiness = 60.0f;
  city.demand.fill(0.0f);
  city.educationRate = 0.0f;
  city.commuters = city.transitRiders = 0;
  city.goodsDemand = city.goodsSupply = 0.0f;
  city.goodsRatio = 1.0f;
  city.zoneTax.fill(100);
  city.serviceBudget.fill(100);
  city.districtTax.fill(static_cast<int32_t>(DistrictTaxLevel::Normal));
  city.districtPolicy.fill(0);
  city.streets = city.avenues = city.historyLength = 0;
  city.historyIncome.fill(0.0f);
  city.historyExpenses.fill(0.0f);
  city.historyPopulation.fill(0.0f);
  city.historyHappiness.fill(0.0f);
  city.day = 0;
  city.hour = 9.0f;
  city.mission = 0;
  city.allMissionsComplete = city.bankrupt = 0;
  city.daysInDebt = city.raining = 0;
  // city_tick_day subtracts one before testing, so days 1 to 3 stay dry and day 4 draws the first
  // spell.
  city.weatherDaysLeft = 4;
}

}  // namespace

float value_noise(float x, float y, uint32_t seed) {
  // Using floor rather than a plain cast keeps x - flx from going negative left of zero: -0.25
  // lies in cell -1 at 0.75.
  const float flx = std::floor(x);
  const float fly = std::floor(y);
  const int32_t ix = static_cast<int32_t>(flx);
  const int32_t iy = static_cast<int32_t>(fly);
  const float sx = smoothstep01(x - flx);
  const float sy = smoothstep01(y - fly);
  const float l00 = lattice(ix, iy, seed);
  const float l10 = lattice(ix + 1, iy, seed);
  const float l01 = lattice(ix, iy + 1, seed);
  const float l11 = lattice(ix + 1, iy + 1, seed);
  const float a = l00 + (l10 - l00) * sx;
  const float b = l01 + (l11 - l01) * sx;
  return a + (b - a) * sy;
}

float fractal_noise(float x, float y, uint32_t base_seed, int octaves) {
  float amplitude = 0.5f;
  float frequency = 1.0f;
  float sum = 0.0f;
  float norm = 0.0f;
  for (int k = 0; k < octaves; ++k) {
    sum += value_noise(x * frequency, y * frequency, base_seed + 101u * static_cast<uint32_t>(k)) * amplitude;
    norm += amplitude;
    amplitude *= 0.5f;
    frequency *= 2.0f;
  }
  // Dividing by the summed amplitudes keeps the result in the range of a single octave; for 3
  // octaves they sum to 0.875. With octaves below 1 this would be 0 / 0.
  return sum / norm;
}

void classify_terrain(City& city) {
  for (int y = 0; y < kMapSize; ++y)
    for (int x = 0; x < kMapSize; ++x) classify_tile(city, x, y);
}

void city_generate(City& city, uint32_t seed) {
  city.seed = seed;

  city.heights.assign(kCornerCount, 0.0f);
  for (int r = 0; r < kCornerSize; ++r)
    for (int c = 0; c < kCornerSize; ++c) city.heights[static_cast<size_t>(corner_index(c, r))] = corner_height(c, r, seed);

  city.tiles.assign(kTileCount, Tile{});
  city.buildings.clear();
  reset_maps(city);
  city.utilities_pending = 0;  // nothing stands on the new map

  city.keepBuilding = 0;
  // Reads the seed and heights and writes into the fresh tiles, so it has to follow all three.
  classify_terrain(city);

  reset_economy(city);

  city.events.clear();
  log_event(city, EventCode::Welcome, 0);
  city.lastResult = EventCode::Welcome;
  city.lastResultValue = 0;

  city.roadsDirty = city.buildingsDirty = city.zonesDirty = city.overlayDirty = 1;
}
