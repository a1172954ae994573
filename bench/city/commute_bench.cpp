#include <benchmark/benchmark.h>

#include "city/commute.h"
#include "tests/city/city_fixtures.h"

// The daily commute on a road grid over the whole map with every block grown:
// 360 sampled trips, each routed over a grid of ~5,000 road tiles.
static void BM_UpdateCommuteTrafficDenseCity(benchmark::State& state) {
  City city = make_dense_city();
  for (auto _ : state) {
    update_commute_traffic(city);
    ++city.day;  // a new day draws new workplaces
    benchmark::DoNotOptimize(city.trafficVolume.data());
  }
  state.counters["commuters"] = city.commuters;
}
BENCHMARK(BM_UpdateCommuteTrafficDenseCity)->Unit(benchmark::kMillisecond);
