#include <benchmark/benchmark.h>

#include "city/daily_step.h"
#include "tests/city/city_fixtures.h"

namespace {

// Each iteration steps a fresh copy of the same city by one day, so every
// measurement sees the same state.
void tick_copies(benchmark::State& state, const City& start) {
  City city;
  for (auto _ : state) {
    state.PauseTiming();
    city = start;
    state.ResumeTiming();
    city_tick_day(city);
    benchmark::DoNotOptimize(city.money);
  }
}

// The developer demo town after its two months of growth.
void BM_CityTickDayDemoTown(benchmark::State& state) {
  City city;
  city_generate(city, 2026u);
  lay_demo_town(city);
  for (int day = 0; day < 60; ++day) city_tick_day(city);
  tick_copies(state, city);
}
BENCHMARK(BM_CityTickDayDemoTown)->Unit(benchmark::kMicrosecond);

void BM_CityTickDayDenseCity(benchmark::State& state) { tick_copies(state, make_dense_city()); }
BENCHMARK(BM_CityTickDayDenseCity)->Unit(benchmark::kMillisecond);

}  // namespace
