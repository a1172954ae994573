#include <benchmark/benchmark.h>

#include "city/commute.h"
#include "city/coverage.h"
#include "tests/city/city_fixtures.h"

// The per-tile maps of the dense city: transit discs of its depot and 64
// bus stops, then pollution from 50 gas plants, several hundred factories
// and the day's traffic, and the land value of every tile.
static void BM_UpdateServiceCoverageDenseCity(benchmark::State& state) {
  City city = make_dense_city();
  for (auto _ : state) {
    update_service_coverage(city);
    benchmark::DoNotOptimize(city.coverage[0].data());
  }
}
BENCHMARK(BM_UpdateServiceCoverageDenseCity)->Unit(benchmark::kMicrosecond);

static void BM_UpdatePollutionAndLandValueDenseCity(benchmark::State& state) {
  City city = make_dense_city();
  update_service_coverage(city);
  update_commute_traffic(city);
  for (auto _ : state) {
    update_pollution_and_land_value(city);
    benchmark::DoNotOptimize(city.landValue.data());
  }
}
BENCHMARK(BM_UpdatePollutionAndLandValueDenseCity)->Unit(benchmark::kMicrosecond);
