#include <benchmark/benchmark.h>

#include "engine/logo.h"

#include <vector>

// The picture both programs paint once at start-up.
static void BM_LogoImageRender(benchmark::State& state) {
  std::vector<uint8_t> pixels;
  for (auto _ : state) {
    logo_image_render(static_cast<int>(state.range(0)), &pixels);
    benchmark::DoNotOptimize(pixels.data());
  }
}
BENCHMARK(BM_LogoImageRender)->Arg(256)->Arg(64)->Unit(benchmark::kMillisecond);
