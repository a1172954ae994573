#include <benchmark/benchmark.h>

#include "city/edit.h"
#include "city/utilities.h"
#include "tests/city/city_fixtures.h"

// A street tool drag of 90 tiles along a Street row of the dense city,
// upgrading it to an Avenue (the Avenue crossings on the way are refused),
// then the one settle of road access, power and water that the drag leaves
// pending. Goal: at most 2 ms.
static void BM_AvenueDragDenseCity(benchmark::State& state) {
  const City dense = make_dense_city();
  City city = dense;
  int upgrades = 0;
  for (auto _ : state) {
    state.PauseTiming();
    city = dense;
    state.ResumeTiming();
    upgrades = 0;
    for (int x = 3; x < 93; ++x) upgrades += place_road(city, x, 3, RoadKind::Avenue) ? 1 : 0;
    city_settle(city);
    benchmark::DoNotOptimize(city.buildings.data());
  }
  state.counters["upgrades"] = upgrades;
}
BENCHMARK(BM_AvenueDragDenseCity)->Unit(benchmark::kMillisecond);
