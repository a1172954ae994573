// The scene's upkeep and a whole 3D frame on a real GL context (a hidden
// window; Mesa's llvmpipe here): the rebuilds an edit causes on the dense
// city, vertices and uploads included, and a frame of the demo town at
// 1280 x 720 with each shadow quality. Runs are skipped without a display.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <cstdint>

#include "city/edit.h"
#include "engine/gl_loader.h"
#include "render/renderer.h"
#include "render/scene.h"
#include "tests/city/city_fixtures.h"
#include "tests/render_gl/picture_city.h"

namespace {

constexpr int kFrameWidth = 1280;
constexpr int kFrameHeight = 720;

// One hidden window with a current 3.3 core context for the whole program.
bool open_context() {
  static bool tried = false, ok = false;
  if (tried) return ok;
  tried = true;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_Window* window = SDL_CreateWindow("scene bench", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kFrameWidth,
                                        kFrameHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  ok = window && SDL_GL_CreateContext(window) && gl_load_functions();
  return ok;
}

// The dense city with its scene built once, and one tile of it cleared (its
// building and zone bulldozed) for the edits below.
struct DenseScene {
  static constexpr int kFreeX = 40, kFreeY = 40;  // inside chunk 14
  City city = make_dense_city();
  SceneMeshes scene;

  DenseScene() {
    city.money = 1e12;
    bulldoze_tile(city, kFreeX, kFreeY);
    bulldoze_tile(city, kFreeX, kFreeY);
    city.tileDirty.assign(kTileCount, 1);
    city.roadsDirty = city.buildingsDirty = city.zonesDirty = city.overlayDirty = 1;
    scene_rebuild(&scene, &city);
    gl::glFinish();
  }
  void rebuild() {
    scene_rebuild(&scene, &city);
    gl::glFinish();  // the uploads are done when the driver has them
  }
};

// Every chunk and the roads, built and uploaded: the overlay changes each
// time, so no mesh equals what the GPU holds.
void BM_SceneGroundFullRebuild(benchmark::State& state) {
  if (!open_context()) return state.SkipWithError("no GL context");
  DenseScene d;
  uint8_t mode = 0;
  for (auto _ : state) {
    mode = mode == 0 ? static_cast<uint8_t>(OverlayMode::Traffic) : 0;
    scene_set_overlay_mode(&d.scene, mode);
    d.rebuild();
  }
}
BENCHMARK(BM_SceneGroundFullRebuild)->Unit(benchmark::kMillisecond);

// Every building of the dense city built and uploaded: one building changes
// its level each time.
void BM_SceneStructuresRebuild(benchmark::State& state) {
  if (!open_context()) return state.SkipWithError("no GL context");
  DenseScene d;
  for (auto _ : state) {
    Building& b = d.city.buildings[0];
    b.level = static_cast<uint8_t>(b.level % 3 + 1);
    d.city.buildingsDirty = 1;
    d.rebuild();
  }
  state.counters["vertices"] = static_cast<double>(d.scene.structures.count);
}
BENCHMARK(BM_SceneStructuresRebuild)->Unit(benchmark::kMillisecond);

// One tile zoned, as in a zoning drag: its chunk and the trees.
void BM_SceneOneTileZoning(benchmark::State& state) {
  if (!open_context()) return state.SkipWithError("no GL context");
  DenseScene d;
  bool commercial = false;
  for (auto _ : state) {
    commercial = !commercial;
    if (!set_zone(d.city, DenseScene::kFreeX, DenseScene::kFreeY,
                  commercial ? ZoneKind::Commercial : ZoneKind::Residential))
      return state.SkipWithError("the tile did not take the zone");
    d.rebuild();
  }
}
BENCHMARK(BM_SceneOneTileZoning)->Unit(benchmark::kMillisecond);

// One step of a road drag: the road placed (or bulldozed again), road access
// and utilities settled, every chunk and the roads rebuilt (the overlay is
// marked), the structures compared and left as they are.
void BM_SceneRoadDragStep(benchmark::State& state) {
  if (!open_context()) return state.SkipWithError("no GL context");
  DenseScene d;
  bool road = false;
  for (auto _ : state) {
    road = !road;
    const bool edited = road ? place_road(d.city, DenseScene::kFreeX, DenseScene::kFreeY, RoadKind::Street)
                             : bulldoze_tile(d.city, DenseScene::kFreeX, DenseScene::kFreeY);
    if (!edited) return state.SkipWithError("the road edit was refused");
    d.rebuild();
  }
}
BENCHMARK(BM_SceneRoadDragStep)->Unit(benchmark::kMillisecond);

// A frame of the demo town (its generated map, streets, services and zones,
// and cars on its roads) at 1280 x 720, with shadows off, 1024 or 2048: the
// vehicles uploaded, the four passes drawn and finished.
void BM_FrameDemoTown(benchmark::State& state) {
  if (!open_context()) return state.SkipWithError("no GL context");
  City city;
  city_generate(city, 2026u);
  lay_demo_town(city);
  Traffic traffic;
  for (int i = 0; i < 400 && traffic.cars.size() < 40; ++i) traffic_spawn(traffic, city, i % 8 == 0);
  SceneMeshes scene;
  Renderer renderer;
  if (!renderer_init(&renderer, nullptr)) return state.SkipWithError("renderer_init failed");
  scene_rebuild(&scene, &city);
  const FrameView view =
      starting_view(city, kFrameWidth, kFrameHeight, 15.0f, 0, static_cast<int32_t>(state.range(0)));
  render_scene(&renderer, &view, &scene);
  gl::glFinish();
  for (auto _ : state) {
    scene_update_vehicles(&scene, &city, &traffic);
    render_scene(&renderer, &view, &scene);
    gl::glFinish();
  }
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  renderer_shutdown(&renderer);
}
BENCHMARK(BM_FrameDemoTown)->Arg(0)->Arg(1024)->Arg(2048)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
