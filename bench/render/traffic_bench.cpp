// One frame of the cosmetic traffic at its largest: 180 vehicles on the
// dense city's road grid with the day's congestion, moved and then built
// into the vehicle vertex list that the scene uploads.
#include <benchmark/benchmark.h>

#include <vector>

#include "city/commute.h"
#include "render/traffic.h"
#include "render/vehicles.h"
#include "tests/city/city_fixtures.h"

namespace {

constexpr float kFrameSeconds = 1.0f / 60.0f;
constexpr int32_t kCitizens = 20000;

struct FullTraffic {
  City city = make_dense_city();
  Traffic traffic;

  FullTraffic() {
    update_commute_traffic(city);
    for (int i = 0; i < 2000 && traffic.cars.size() < kMaxVehicles; ++i)
      traffic_update(traffic, city, 0.12f, kCitizens);
  }
};

void BM_TrafficUpdate(benchmark::State& state) {
  FullTraffic full;
  for (auto _ : state) {
    traffic_update(full.traffic, full.city, kFrameSeconds, kCitizens);
    benchmark::DoNotOptimize(full.traffic.cars.data());
  }
  state.counters["vehicles"] = static_cast<double>(full.traffic.cars.size());
}
BENCHMARK(BM_TrafficUpdate)->Unit(benchmark::kMicrosecond);

void BM_BuildVehicleMesh(benchmark::State& state) {
  FullTraffic full;
  std::vector<MeshVertex> vertices;
  for (auto _ : state) {
    vertices.clear();
    build_vehicle_mesh(full.traffic, full.city, vertices);
    benchmark::DoNotOptimize(vertices.data());
  }
  state.counters["vehicles"] = static_cast<double>(full.traffic.cars.size());
  state.counters["vertices"] = static_cast<double>(vertices.size());
}
BENCHMARK(BM_BuildVehicleMesh)->Unit(benchmark::kMicrosecond);

// Both, as the playing screen runs them every frame.
void BM_TrafficFrame(benchmark::State& state) {
  FullTraffic full;
  std::vector<MeshVertex> vertices;
  for (auto _ : state) {
    traffic_update(full.traffic, full.city, kFrameSeconds, kCitizens);
    vertices.clear();
    build_vehicle_mesh(full.traffic, full.city, vertices);
    benchmark::DoNotOptimize(vertices.data());
  }
}
BENCHMARK(BM_TrafficFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
