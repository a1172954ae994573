// The game as the player meets it: the real program from its start to its
// first frame, and whole frames of the demo town (world update, 3D with
// 1024 shadows, HUD) at 1280 x 720. Both need a display (Xvfb; Mesa's
// llvmpipe here).
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/bench_gl_context.h"
#include "engine/gl_loader.h"
#include "game/app.h"
#include "game/commands.h"
#include "game/frame.h"
#include "tests/program_run.h"

namespace {

namespace fs = std::filesystem;

// From the program's start to its exit after the first frame: SDL, the
// window and context, the App (fonts, audio, music, the 2D and 3D programs,
// the title city), the first frame, its screenshot (written to the null
// device) and the shutdown. The first presented frame comes before the last
// two, so this is an upper bound of the time to it.
void BM_StartToFirstFrame(benchmark::State& state) {
  if (std::getenv("DISPLAY") == nullptr) {
    state.SkipWithError("no DISPLAY");
    return;
  }
  const fs::path scratch = fs::temp_directory_path() / ("tovarel_start_bench_" + std::to_string(getpid()));
  fs::create_directories(scratch / "Tovarel" / "Tovarel");
  write_file_bytes((scratch / "Tovarel" / "Tovarel" / "settings.ini").string(), "resolution=0\nquality=1\n");
  const std::string data = scratch.string();
  const EnvChanges changes = {{"XDG_DATA_HOME", data.c_str()}, {"SDL_AUDIODRIVER", "dummy"},
                              {"TV_SHOT", "/dev/null"},        {"TV_FRAMES", "1"},
                              {"TV_DEMO", nullptr},            {"TV_STATE", nullptr},
                              {"TV_SETTINGS", nullptr}};
  for (auto _ : state) {
    const ProgramResult result = run_program({TV_GAME_PROGRAM}, changes, 60.0);
    if (result.exit_code != 0) {
      state.SkipWithError(("the game failed: " + result.error_text).c_str());
      break;
    }
    state.SetIterationTime(result.seconds);
  }
  fs::remove_all(scratch);
}
BENCHMARK(BM_StartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

// One whole frame of the demo town as TV_DEMO=1 starts it (speed 0, its
// traffic on the roads), the playing screen's update, the 3D passes with a
// 1024 shadow map and the HUD, finished on the GPU. "fps" is frames per
// second of this loop without vsync.
void BM_DemoTownFrame(benchmark::State& state) {
  if (!bench_gl_context()) {
    state.SkipWithError("no GL 3.3 context (is DISPLAY set?)");
    return;
  }
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  const fs::path scratch = fs::temp_directory_path() / ("tovarel_frame_bench_" + std::to_string(getpid()));
  fs::create_directories(scratch);
  auto app = std::make_unique<App>();
  std::string log;
  const std::string music = std::string(TV_SOURCE_DIR) + "/data/";
  if (!app_init(*app, &log, scratch.string() + "/", music.c_str())) {
    state.SkipWithError(log.c_str());
    return;
  }
  app->settings.quality = 1;  // 1024 shadows
  build_demo_city(*app, 60);
  InputState input;
  input.framebufferW = kBenchWindowWidth;
  input.framebufferH = kBenchWindowHeight;
  double seconds = 0.0;
  for (int i = 0; i < 3; ++i) app_frame(*app, input, 1.0f / 60.0f, 0.0f);  // the first uploads
  gl::glFinish();
  for (auto _ : state) {
    seconds += 1.0 / 60.0;
    app_frame(*app, input, 1.0f / 60.0f, frame_clock_time(seconds));
    gl::glFinish();
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  app.reset();
  fs::remove_all(scratch);
}
BENCHMARK(BM_DemoTownFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0)->UseRealTime();

}  // namespace
