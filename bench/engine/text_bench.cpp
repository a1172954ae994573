// Text textures: a miss (shape, render, upload), a hit, and one frame's
// worth of HUD labels that are all cached. Needs a display for the hidden
// GL window (scripts/test.sh starts Xvfb; set DISPLAY when running alone).
#include "engine/text.h"
#include "engine/bench_gl_context.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr int kFrameLabels = 150;

// A text engine on the shared context, for every benchmark of the run.
struct TextBench {
  TextEngine engine;
  bool ready = false;
};

TextBench* text_bench() {
  static TextBench bench;
  static bool tried = false;
  if (tried) return bench.ready ? &bench : nullptr;
  tried = true;
  bench.ready = bench_gl_context() && text_init(&bench.engine, nullptr);
  return bench.ready ? &bench : nullptr;
}

TextEngine* engine_for(benchmark::State& state, uint8_t language) {
  TextBench* bench = text_bench();
  if (!bench) {
    state.SkipWithError("no GL context or no font (is DISPLAY set?)");
    return nullptr;
  }
  text_set_language(&bench->engine, language);
  text_cache_clear(&bench->engine);
  text_frame_end(&bench->engine);
  return &bench->engine;
}

// A label of the kind the HUD shows; in Hindi it mixes Devanagari with
// Latin letters from the fallback font.
std::string label(uint8_t language, int n) {
  const char* const stem = language == 13 ? "\xE0\xA4\xA6\xE0\xA4\xBF\xE0\xA4\xA8 MB " : "Citizens ";
  return stem + std::to_string(n);
}

// Every iteration renders and uploads a text not seen before; the cache
// clears itself every 901 texts, and the frame end deletes what it dropped.
void BM_TextTextureMiss(benchmark::State& state) {
  const uint8_t language = static_cast<uint8_t>(state.range(0));
  TextEngine* engine = engine_for(state, language);
  if (!engine) return;
  int n = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(text_texture(engine, label(language, n++), 18, kWhite, false));
    text_frame_end(engine);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TextTextureMiss)->Arg(0)->Arg(13)->ArgName("language");

void BM_TextTextureHit(benchmark::State& state) {
  TextEngine* engine = engine_for(state, 0);
  if (!engine) return;
  const std::string text = "Citizens 1234";
  text_texture(engine, text, 18, kWhite, false);
  for (auto _ : state) benchmark::DoNotOptimize(text_texture(engine, text, 18, kWhite, false));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TextTextureHit);

// A HUD frame: 150 distinct labels in two sizes and weights, all cached.
void BM_TextFrameOfHits(benchmark::State& state) {
  TextEngine* engine = engine_for(state, 0);
  if (!engine) return;
  std::vector<std::string> labels;
  for (int i = 0; i < kFrameLabels; ++i) labels.push_back(label(0, i));
  for (int i = 0; i < kFrameLabels; ++i) text_texture(engine, labels[i], 16 + i % 2 * 4, kWhite, i % 3 == 0);
  for (auto _ : state) {
    for (int i = 0; i < kFrameLabels; ++i) {
      benchmark::DoNotOptimize(text_texture(engine, labels[i], 16 + i % 2 * 4, kWhite, i % 3 == 0));
    }
    text_frame_end(engine);
  }
  state.SetItemsProcessed(state.iterations() * kFrameLabels);
}
BENCHMARK(BM_TextFrameOfHits);

}  // namespace
