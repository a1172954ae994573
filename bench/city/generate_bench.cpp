/*
 * Times city_generate run repeatedly with the same arguments.
 */
#include <benchmark/benchmark.h>

#include "city/generate.h"

static void BM_CityGenerate(benchmark::State& state) {
  // Built outside the loop, so its construction stays untimed.
  City city;
  for (auto _ : state) {
    city_generate(city, 2026u);
    benchmark::DoNotOptimize(city.heights.data());
  }
}
BENCHMARK(BM_CityGenerate)->Unit(benchmark::kMillisecond);
