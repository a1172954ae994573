// The structures mesh of the dense city (about 4,000 finished buildings and
// its bus stops) rebuilt into a list that already holds its capacity, as
// the scene rebuilds it, beside a plain copy of the same bytes: the floor
// that writing that many vertices can reach.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "render/structures/dispatch.h"
#include "tests/city/city_fixtures.h"

namespace {

// Fails the run when a rebuild had to move the list: after the first build
// none may allocate.
void BM_BuildStructuresDenseCity(benchmark::State& state) {
  const City city = make_dense_city();
  std::vector<MeshVertex> out;
  build_structures(city, out);
  const MeshVertex* storage = out.data();
  for (auto _ : state) {
    build_structures(city, out);
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  if (out.data() != storage) state.SkipWithError("a rebuild reallocated the vertex list");
  const double bytes = static_cast<double>(out.size() * sizeof(MeshVertex));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
  state.counters["buildings"] = static_cast<double>(city.buildings.size());
  state.counters["vertices"] = static_cast<double>(out.size());
  state.counters["MiB"] = bytes / (1024.0 * 1024.0);
}
BENCHMARK(BM_BuildStructuresDenseCity)->Unit(benchmark::kMillisecond);

// memcpy of as many bytes as the build above writes, into a list of the same
// capacity.
void BM_CopyStructuresBytes(benchmark::State& state) {
  const City city = make_dense_city();
  std::vector<MeshVertex> source;
  build_structures(city, source);
  std::vector<MeshVertex> target(source.size());
  const std::size_t bytes = source.size() * sizeof(MeshVertex);
  for (auto _ : state) {
    std::memcpy(target.data(), source.data(), bytes);
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
  state.counters["MiB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
}
BENCHMARK(BM_CopyStructuresBytes)->Unit(benchmark::kMillisecond);

}  // namespace
