// A busy 2D frame: 2,000 rectangles and 150 cached texts, built by the
// drawing calls alone and then drawn whole through ui_flush into the
// 1280 x 720 window (with glFinish, so that the driver's work is counted).
// Needs a display for the hidden GL window.
#include "engine/ui.h"
#include "engine/bench_gl_context.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr int kScreenW = kBenchWindowWidth;
constexpr int kScreenH = kBenchWindowHeight;
constexpr int kFrameRects = 2000;
constexpr int kFrameTexts = 150;

struct UiBench {
  TextEngine text;
  UiRenderer ui;
  std::vector<std::string> labels;
  bool ready = false;
};

UiBench* ui_bench(benchmark::State& state) {
  static UiBench bench;
  static bool tried = false;
  if (!tried) {
    tried = true;
    bench.ready = bench_gl_context() && text_init(&bench.text, nullptr) && ui_init(&bench.ui, &bench.text, nullptr);
    for (int i = 0; i < kFrameTexts; ++i) bench.labels.push_back("Citizens " + std::to_string(i * 37));
  }
  if (!bench.ready) state.SkipWithError("no GL context, font or UI program (is DISPLAY set?)");
  return bench.ready ? &bench : nullptr;
}

// The frame's drawing calls: rectangles in a grid of changing colours, and
// labels in two sizes and weights.
void draw_frame(UiBench* b) {
  const UiInput input = {};
  ui_begin_frame(&b->ui, kScreenW, kScreenH, &input);
  for (int i = 0; i < kFrameRects; ++i) {
    const UiRect rect = {static_cast<float>(i % 50) * 25.0f, static_cast<float>(i / 50) * 18.0f, 22, 15};
    const UiColor colour = {static_cast<float>(i % 7) / 7.0f, 0.4f, static_cast<float>(i % 3) / 3.0f, 0.8f};
    ui_fill_rect(&b->ui, &rect, &colour);
  }
  const UiColor text = {0.96f, 0.92f, 0.82f, 1};
  for (int i = 0; i < kFrameTexts; ++i) {
    ui_text(&b->ui, static_cast<float>(i % 10) * 125.0f, static_cast<float>(i / 10) * 46.0f, b->labels[i],
            16 + i % 2 * 4, &text, 0, i % 3 == 0);
  }
}

void BM_UiFrameBuild(benchmark::State& state) {
  UiBench* b = ui_bench(state);
  if (!b) return;
  draw_frame(b);  // renders the texts once; afterwards they are cache hits
  ui_flush(&b->ui);
  for (auto _ : state) {
    draw_frame(b);
    benchmark::DoNotOptimize(b->ui.vertices.data());
  }
  state.counters["vertices"] = static_cast<double>(b->ui.vertices.size());
  state.counters["batches"] = static_cast<double>(b->ui.batches.size());
}
BENCHMARK(BM_UiFrameBuild)->Unit(benchmark::kMicrosecond);

void BM_UiFrameFlush(benchmark::State& state) {
  UiBench* b = ui_bench(state);
  if (!b) return;
  draw_frame(b);
  ui_flush(&b->ui);
  for (auto _ : state) {
    draw_frame(b);
    ui_flush(&b->ui);
    gl::glFinish();
  }
}
BENCHMARK(BM_UiFrameFlush)->Unit(benchmark::kMicrosecond);

}  // namespace
