#include <benchmark/benchmark.h>

#include <memory>

#include "city/utilities.h"
#include "game/app.h"
#include "game/tools.h"
#include "tests/city/city_fixtures.h"

// One frame of an Avenue drag across 90 cells of a Street row of the dense
// city, as the tool input runs it: the Bresenham line of upgrades from the
// last drag cell (the Avenue crossings on the way are refused), then the
// frame's one settle of road access, power and water. Goal: at most 2 ms.
static void BM_AvenueDragFrameDenseCity(benchmark::State& state) {
  const City dense = make_dense_city();
  auto app = std::make_unique<App>();  // no window: only the city and tool state are used
  app->tool = Tool::Avenue;
  for (auto _ : state) {
    state.PauseTiming();
    app->city = dense;
    app->dragging = 1;
    app->dragLast[0] = 3;
    app->dragLast[1] = 3;
    state.ResumeTiming();
    extend_road_drag(*app, 92, 3);
    city_settle(app->city);
    benchmark::DoNotOptimize(app->city.buildings.data());
  }
  int avenues = 0;
  for (int x = 3; x <= 92; ++x) avenues += app->city.tiles[size_t(tile_index(x, 3))].road == RoadKind::Avenue ? 1 : 0;
  state.counters["avenue cells"] = avenues;
}
BENCHMARK(BM_AvenueDragFrameDenseCity)->Unit(benchmark::kMillisecond);
