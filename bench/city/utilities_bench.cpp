#include <benchmark/benchmark.h>

#include "city/utilities.h"
#include "tests/city/city_fixtures.h"

// Road access, power and water on a road grid over the whole map: about
// 4,000 buildings served by 50 gas plants and 49 pumps whose reach covers
// the map many times over. The daily step runs this twice.
static void BM_UpdateUtilitiesDenseCity(benchmark::State& state) {
  City city = make_dense_city();
  for (auto _ : state) {
    update_utilities(city);
    benchmark::DoNotOptimize(city.powerCoverage.data());
  }
}
BENCHMARK(BM_UpdateUtilitiesDenseCity)->Unit(benchmark::kMicrosecond);
