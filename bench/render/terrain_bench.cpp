#include <benchmark/benchmark.h>

#include <vector>

#include "render/roads_trees.h"
#include "render/terrain.h"
#include "tests/city/city_fixtures.h"

namespace {

// The lists a scene keeps: one reused for every chunk, one for the roads,
// one for the trees. Built once before timing, so that the loop measures
// rebuilds into lists that already have their capacity.
struct GroundLists {
  std::vector<MeshVertex> chunk, roads, trees;
};

void build_ground(GroundLists& lists, const City& city, OverlayMode mode) {
  for (int i = 0; i < kTerrainChunkCount; ++i) {
    build_terrain_chunk(lists.chunk, city, i, mode);
    benchmark::DoNotOptimize(lists.chunk.data());
  }
  build_road_mesh(lists.roads, city, mode);
  build_tree_mesh(lists.trees, city);
  benchmark::DoNotOptimize(lists.roads.data());
  benchmark::DoNotOptimize(lists.trees.data());
}

// Every chunk, the roads and the trees, under one overlay (state.range(0)).
// The dense city carries a road or a building on every tile, so its tree
// list stays empty; the forest is timed on its own below. Fails the run if
// a rebuild had to grow a list.
void BM_GroundMeshesDenseCity(benchmark::State& state) {
  const City city = make_dense_city();
  const OverlayMode mode = static_cast<OverlayMode>(state.range(0));
  GroundLists lists;
  build_ground(lists, city, mode);
  const MeshVertex* storage[3] = {lists.chunk.data(), lists.roads.data(), lists.trees.data()};
  for (auto _ : state) build_ground(lists, city, mode);
  if (storage[0] != lists.chunk.data() || storage[1] != lists.roads.data() || storage[2] != lists.trees.data())
    state.SkipWithError("a rebuild reallocated a vertex list");
  state.counters["road_vertices"] = static_cast<double>(lists.roads.size());
}
BENCHMARK(BM_GroundMeshesDenseCity)
    ->Arg(static_cast<int>(OverlayMode::Normal))
    ->Arg(static_cast<int>(OverlayMode::Traffic))
    ->Arg(static_cast<int>(OverlayMode::Pollution))
    ->Unit(benchmark::kMicrosecond);

void BM_TerrainChunksDenseCity(benchmark::State& state) {
  const City city = make_dense_city();
  std::vector<MeshVertex> chunk;
  for (auto _ : state)
    for (int i = 0; i < kTerrainChunkCount; ++i) {
      build_terrain_chunk(chunk, city, i, OverlayMode::Normal);
      benchmark::DoNotOptimize(chunk.data());
    }
}
BENCHMARK(BM_TerrainChunksDenseCity)->Unit(benchmark::kMicrosecond);

void BM_RoadMeshDenseCity(benchmark::State& state) {
  const City city = make_dense_city();
  std::vector<MeshVertex> roads;
  for (auto _ : state) {
    build_road_mesh(roads, city, OverlayMode::Normal);
    benchmark::DoNotOptimize(roads.data());
  }
}
BENCHMARK(BM_RoadMeshDenseCity)->Unit(benchmark::kMicrosecond);

// A generated map's forest: thousands of trees.
void BM_TreeMeshGeneratedCity(benchmark::State& state) {
  City city;
  city_generate(city, 2026u);
  std::vector<MeshVertex> trees;
  for (auto _ : state) {
    build_tree_mesh(trees, city);
    benchmark::DoNotOptimize(trees.data());
  }
  state.counters["trees"] = static_cast<double>(trees.size() / kTreeVertices);
}
BENCHMARK(BM_TreeMeshGeneratedCity)->Unit(benchmark::kMicrosecond);

}  // namespace
