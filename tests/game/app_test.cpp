// The App's start and shutdown on a real window: a hidden GL 3.3 context,
// SDL's dummy audio driver, the preference folder under a scratch
// XDG_DATA_HOME, and the repository's music.
#include "game/app.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/localization.h"
#include "file_bytes.h"
#include "game/app_sandbox.h"
#include "gl/gl_test_context.h"

namespace {

namespace fs = std::filesystem;

// Neither path exists, so a font search through these lists finds nothing on whatever machine the
// test runs.
const TextFontPair kMissingFont = {"/nonexistent/regular.ttf", "/nonexistent/bold.ttf"};
const TextFontList kMissingList = {&kMissingFont, 1};
// The same missing pair fills all five lists; one list left out could still let a font be found.
const TextFontLists kNoFonts = {kMissingList, kMissingList, kMissingList, kMissingList, kMissingList};

// The trailing slash is part of the value, as it is for the other folder strings handed to
// app_init in these tests.
const std::string kMusicFolder = std::string(TV_SOURCE_DIR) + "/data/";

bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Fixture that owns a sandboxed environment and an App that is built but not started. A test first
// adjusts files, environment or App fields and then calls init(), because the start is what reads
// them.
class AppTest : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    // A skip or fatal failure in the base SetUp only returns from that call, so it has to be
    // checked here. Leaving early keeps app_ and sandbox_ null, which TearDown tolerates because
    // resetting an empty unique_ptr does nothing.
    if (IsSkipped() || HasFatalFailure()) return;
    sandbox_ = std::make_unique<AppSandbox>("tovarel_app");
    scratch_ = sandbox_->folder;
    pref_dir_ = sandbox_->pref_dir();
    // If this fails, googletest skips the test body but still runs TearDown, with app_ null.
    ASSERT_FALSE(pref_dir_.empty()) << SDL_GetError();
    app_ = std::make_unique<App>();
  }

  void TearDown() override {
    app_.reset();  // while the context exists
    GlTest::TearDown();
    // Goes last, so that the App and the context are both shut down while the sandbox still
    // stands.
    sandbox_.reset();
  }

  void use_env(const char* name, const char* value) { sandbox_->set_env(name, value); }

  // An ASSERT needs a void function and returns only from this helper: after a failed write the
  // calling test is marked failed but goes on.
  void write_file(const std::string& path, const std::string& bytes) {
    ASSERT_TRUE(write_file_bytes(path, bytes)) << path;
  }

  // Starts the fixture's App in the sandboxed preference folder. The messages collect in log_,
  // which is why the tests stream log_ into their checks: it is read only after init() has filled
  // it.
  bool init(const std::string& music = kMusicFolder) { return app_init(*app_, &log_, pref_dir_, music.c_str()); }

  App& app() { return *app_; }

  fs::path scratch_;
  std::string pref_dir_;
  std::string log_;
  std::unique_ptr<App> app_;
  std::unique_ptr<AppSandbox> sandbox_;
};

TEST_F(AppTest, StartsWithEverySubsystemUp) {
  ASSERT_TRUE(init()) << log_;
  EXPECT_EQ(app().prefDir, pref_dir_);
  EXPECT_EQ(app().savePath, pref_dir_ + "savegame.tvw");
  EXPECT_EQ(app().settingsPath, pref_dir_ + "settings.ini");
  // Proves that the preference folder lies inside the scratch folder, so the tests do not write to
  // the user's own settings or save.
  EXPECT_TRUE(contains(pref_dir_, (scratch_ / "data").string())) << pref_dir_;

  EXPECT_FALSE(app().text.regularFontPath.empty()) << log_;
  EXPECT_NE(app().audio.device, 0u) << log_;
  // SDL opens a device paused, so this status shows that the start also set it playing.
  EXPECT_EQ(SDL_GetAudioDeviceStatus(app().audio.device), SDL_AUDIO_PLAYING);
  EXPECT_EQ(app().audio.player.tracks.size(), 3u) << log_;
  EXPECT_TRUE(contains(log_, "Music: 3 track(s)")) << log_;
  // The messages for missing fonts, audio and music all begin with "No ", as the next test shows,
  // so one search rules out all three.
  EXPECT_FALSE(contains(log_, "No ")) << log_;
  EXPECT_NE(app().ui.program.program, 0u);
  EXPECT_NE(app().renderer.worldProgram.program, 0u);
  EXPECT_NE(app().renderer.skyProgram.program, 0u);
  EXPECT_NE(app().logoTexture, 0u);
  EXPECT_EQ(app().logoWidth, 256);
  EXPECT_EQ(app().logoHeight, 256);

  // The title city, the camera over the map's centre and the title screen.
  EXPECT_EQ(app().ready, 1);
  EXPECT_EQ(app().screen, AppScreen::Title);
  EXPECT_EQ(app().citySeed, 2026u);
  EXPECT_EQ(app().city.seed, 2026u);
  EXPECT_EQ(app().city.heights.size(), static_cast<size_t>(kCornerCount));
  // Half of the map's 768 units on each axis.
  EXPECT_EQ(app().cameraTarget[0], 384.0f);
  EXPECT_EQ(app().cameraTarget[1], 0.0f);
  EXPECT_EQ(app().cameraTarget[2], 384.0f);
  EXPECT_EQ(app().saveExists, 0);
  // The defaults' volumes: 50 % music, 70 % effects.
  EXPECT_FLOAT_EQ(app().audio.musicGain.load(), 0.5f);
  EXPECT_FLOAT_EQ(app().audio.effectGain.load(), 0.7f);
}

TEST_F(AppTest, StartsWithoutFontsAudioDeviceOrMusicAndSaysWhy) {
  // SDL knows no driver of this name, so no device can be opened; the start must still return
  // true.
  use_env("SDL_AUDIODRIVER", "no_such_driver");
  // Must be set before init(), which does the font search.
  app().text.font_lists = &kNoFonts;
  const std::string empty = (scratch_ / "no_music").string() + "/";
  fs::create_directories(empty);
  ASSERT_TRUE(init(empty)) << log_;
  EXPECT_EQ(app().ready, 1);
  EXPECT_TRUE(app().text.regularFontPath.empty());
  EXPECT_EQ(app().audio.device, 0u);
  EXPECT_TRUE(app().audio.player.tracks.empty());
  EXPECT_TRUE(contains(log_, "No usable font found. Text will not be drawn.")) << log_;
  EXPECT_TRUE(contains(log_, "No audio")) << log_;
  EXPECT_TRUE(contains(log_, "No music files found; playing without music")) << log_;
}

TEST_F(AppTest, ReadsTheStoredSettingsAndProbesTheSave) {
  write_file(pref_dir_ + "settings.ini", "musicVolume=20\nsfxVolume=90\nquality=2\n");
  // These bytes are no real save, yet saveExists becomes 1 below: the start looks for the file and
  // does not judge its content.
  write_file(pref_dir_ + "savegame.tvw", "not looked at");
  ASSERT_TRUE(init()) << log_;
  EXPECT_EQ(app().settings.musicVolume, 20);
  EXPECT_EQ(app().settings.quality, 2);
  // Volumes are stored in percent and played as gains: 20 becomes 20 / 100 = 0.2, and 90 becomes
  // 0.9.
  EXPECT_FLOAT_EQ(app().audio.musicGain.load(), 0.2f);
  EXPECT_FLOAT_EQ(app().audio.effectGain.load(), 0.9f);
  EXPECT_EQ(app().saveExists, 1);
}

// A stored language wins over the system's; -1 follows LANG.
TEST_F(AppTest, TakesTheStoredLanguageOrTheSystems) {
  // A stored 0 still beats a French LANG, so 0 is a real choice and only -1 means unset. The "C"
  // locale names no language and gives 0. An empty settings file leaves the default of -1, so
  // ja_JP decides and gives 11.
  const struct {
    const char* stored;
    const char* lang;
    int language;
  } cases[] = {
      {"language=4\n", "fr_FR.UTF-8", 4},
      {"language=0\n", "fr_FR.UTF-8", 0},
      {"language=-1\n", "fr_FR.UTF-8", 5},
      {"language=-1\n", "C", 0},
      {"", "ja_JP.UTF-8", 11},
  };
  for (const auto& c : cases) {
    // Destroys the old App before the next one is built; the assignment alone would build the new
    // one first.
    app_.reset();
    app_ = std::make_unique<App>();
    log_.clear();
    write_file(pref_dir_ + "settings.ini", c.stored);
    use_env("LANG", c.lang);
    ASSERT_TRUE(init()) << log_;
    EXPECT_EQ(current_language(), c.language) << c.stored << " with LANG " << c.lang;
    EXPECT_EQ(app().text.language, c.language) << c.stored << " with LANG " << c.lang;
  }
}

TEST_F(AppTest, FilesInTheWorkingFolderWhenThereIsNoPreferenceFolder) {
  const fs::path before = fs::current_path();
  fs::current_path(scratch_ / "home");
  write_file("settings.ini", "showFps=1\n");
  // Calls app_init directly because init() would pass the sandbox's preference folder.
  const bool started = app_init(app(), &log_, "./", kMusicFolder.c_str());
  // Restored before any assertion, since a failing ASSERT returns at once and would leave the
  // whole process in the scratch folder.
  fs::current_path(before);
  ASSERT_TRUE(started) << log_;
  EXPECT_EQ(app().prefDir, "./");
  EXPECT_EQ(app().savePath, "./savegame.tvw");
  EXPECT_EQ(app().settingsPath, "./settings.ini");
  EXPECT_EQ(app().settings.showFps, 1);
  EXPECT_EQ(app().saveExists, 0);
}

// A glIs... query, which the game itself never makes.
using GlIsName = GLboolean(APIENTRY*)(GLuint);

// Every GL name that the App holds once it has drawn a text, built its scene
// and made a shadow map, by kind.
struct HeldNames {
  std::vector<uint32_t> programs, textures, buffers, vertex_arrays, framebuffers;
};

// Zero names are left out, so the size of a list filled here counts meshes that really have GL
// objects.
void add_mesh(HeldNames& names, const GpuMesh& mesh) {
  if (mesh.vao != 0) names.vertex_arrays.push_back(mesh.vao);
  if (mesh.vbo != 0) names.buffers.push_back(mesh.vbo);
}

// Copies the bare numbers out of the App, so that they can still be queried after the App is
// destroyed.
HeldNames held_names(const App& app) {
  HeldNames names;
  names.programs = {app.ui.program.program, app.renderer.worldProgram.program, app.renderer.shadowProgram.program,
                    app.renderer.waterProgram.program, app.renderer.skyProgram.program};
  names.textures = {app.logoTexture, app.renderer.shadowTex};
  // Holds entries only once a text has been drawn, one texture for each cached text.
  for (const auto& entry : app.text.cache) names.textures.push_back(entry.second.texture);
  names.buffers = {app.ui.vbo};
  names.vertex_arrays = {app.ui.vao, app.renderer.skyVao};
  names.framebuffers = {app.renderer.shadowFbo};
  for (const GpuMesh& chunk : app.scene.chunks) add_mesh(names, chunk);
  for (const GpuMesh* mesh : {&app.scene.roads, &app.scene.structures, &app.scene.trees, &app.scene.water})
    add_mesh(names, *mesh);
  return names;
}

// Whether each name is alive (`alive`) or gone; says which one is not.
::testing::AssertionResult names_are(const HeldNames& names, bool alive) {
  const struct {
    const char* query;
    const std::vector<uint32_t>* names;
  } kinds[] = {
      {"glIsProgram", &names.programs},         {"glIsTexture", &names.textures},
      {"glIsBuffer", &names.buffers},           {"glIsVertexArray", &names.vertex_arrays},
      {"glIsFramebuffer", &names.framebuffers},
  };
  for (const auto& kind : kinds) {
    const GlIsName is = gl_test_entry<GlIsName>(kind.query);
    for (uint32_t name : *kind.names) {
      // Zero is never a GL object and marks what was not made, such as the world program after a
      // failed link, so it is skipped in both directions. Otherwise the answer must equal `alive`:
      // a texture that still exists when `alive` is false is a failure.
      if (name != 0 && (is(name) == GL_TRUE) != alive) {
        return ::testing::AssertionFailure() << kind.query << " " << name << (alive ? " false" : " still true");
      }
    }
  }
  return ::testing::AssertionSuccess();
}

constexpr int kFrameSize = 64;  // the test window's

// A text and the logo through the 2D renderer.
void draw_2d(App& app) {
  const UiInput pointer{};
  ui_begin_frame(&app.ui, kFrameSize, kFrameSize, &pointer);
  const UiColor white{1.0f, 1.0f, 1.0f, 1.0f};
  const UiRect logo{0.0f, 0.0f, 32.0f, 32.0f};
  ui_image(&app.ui, &logo, app.logoTexture, &white);
  ui_text(&app.ui, 2.0f, 2.0f, "Tovarel", 20, &white, 0, false);
  ui_flush(&app.ui);
}

// One frame drawn by hand: the scene with shadows, then the 2D layer.
void draw_a_frame(App& app) {
  // Builds the meshes from the city; render_scene draws them, so this comes first.
  scene_rebuild(&app.scene, &app.city);
  FrameView view;
  view.viewportW = kFrameSize;
  view.viewportH = kFrameSize;
  // A shadow map size is needed for the renderer to make its shadow texture and framebuffer, which
  // the shutdown test looks for.
  view.shadowMapSize = 1024;
  render_scene(&app.renderer, &view, &app.scene);
  draw_2d(app);
}

TEST_F(AppTest, ShutdownLeavesNoGlObjectAndNoAudioDevice) {
  ASSERT_TRUE(init()) << log_;
  draw_a_frame(app());
  // This check and the next make sure that there is something to release. With an empty cache or
  // no framebuffer, the check after shutdown would pass without testing them.
  ASSERT_FALSE(app().text.cache.empty());
  ASSERT_NE(app().renderer.shadowFbo, 0u);
  const HeldNames names = held_names(app());
  // Two entries are the 2D renderer's and the sky's arrays, so more than 30 means at least 29
  // meshes.
  ASSERT_GT(names.vertex_arrays.size(), 30u);  // the scene's meshes are among them
  ASSERT_TRUE(names_are(names, true));
  // Copied now, because the App that holds it is gone when the status is asked again.
  const uint32_t device = app().audio.device;
  ASSERT_EQ(SDL_GetAudioDeviceStatus(device), SDL_AUDIO_PLAYING);

  app_.reset();
  // A deleted program that is still current is only marked for deletion.
  gl::glUseProgram(0);
  EXPECT_TRUE(names_are(names, false));
  // SDL also reports an id that is no longer open as stopped.
  EXPECT_EQ(SDL_GetAudioDeviceStatus(device), SDL_AUDIO_STOPPED);
}

// A link status query that fails for every program after the first
// `good_links`, standing in for a driver that rejects a shader.
int g_good_links = 0;
// Link status queries seen since fail_links_after reset it.
int g_links = 0;
// Also tells whether the replacement is installed: null means that there is nothing to restore.
PFNGLGETPROGRAMIVPROC g_real_get_programiv = nullptr;
void APIENTRY failing_get_programiv(GLuint program, GLenum name, GLint* params) {
  g_real_get_programiv(program, name, params);
  // Only link status queries are counted; others pass through unchanged. The count is compared
  // before it grows, so with g_good_links = 1 the first query compares 0 >= 1 and passes, and the
  // second compares 1 >= 1 and reports failure.
  if (name == GL_LINK_STATUS && g_links++ >= g_good_links) *params = GL_FALSE;
}

class AppFailureTest : public AppTest {
 protected:
  // Call after SetUp, when the GL functions are loaded, and before init(). Call it once per test:
  // a second call would save the replacement as the real function, which would then call itself
  // without end.
  void fail_links_after(int good) {
    g_good_links = good;
    g_links = 0;
    g_real_get_programiv = gl::glGetProgramiv;
    gl::glGetProgramiv = failing_get_programiv;
  }
  // The function pointer is global and outlives the test, so the real one is put back for the
  // tests that follow.
  void TearDown() override {
    if (g_real_get_programiv != nullptr) gl::glGetProgramiv = g_real_get_programiv;
    g_real_get_programiv = nullptr;
    AppTest::TearDown();
  }
};

// The 2D renderer's one program links, the world renderer's do not: the
// start fails, and the destructor still releases what had started.
TEST_F(AppFailureTest, AFailedRendererStopsTheStartAndTheRestIsReleased) {
  fail_links_after(1);
  ASSERT_FALSE(init());
  EXPECT_EQ(app().ready, 0);
  EXPECT_EQ(app().renderer.worldProgram.program, 0u);
  // The logo is loaded between the 2D renderer and the world renderer, so it exists although the
  // start failed.
  EXPECT_NE(app().logoTexture, 0u);
  // The 2D layer still works after the failed start. Drawing with it binds its objects and caches
  // a text, which gives the checks below live names.
  draw_2d(app());
  HeldNames names = held_names(app());
  // The sky's vertex array was made but, with no frame drawn, never bound:
  // GL does not count it as an object yet.
  std::vector<uint32_t>& arrays = names.vertex_arrays;
  arrays.erase(std::remove(arrays.begin(), arrays.end(), app().renderer.skyVao), arrays.end());
  ASSERT_TRUE(names_are(names, true));
  // The audio was already running when the world renderer failed, so the shutdown has a device to
  // close here too.
  const uint32_t device = app().audio.device;
  ASSERT_EQ(SDL_GetAudioDeviceStatus(device), SDL_AUDIO_PLAYING);
  EXPECT_TRUE(app().city.heights.empty());  // no title city

  app_.reset();
  gl::glUseProgram(0);
  EXPECT_TRUE(names_are(names, false));
  EXPECT_EQ(SDL_GetAudioDeviceStatus(device), SDL_AUDIO_STOPPED);
}

TEST_F(AppFailureTest, AFailed2dRendererStopsTheStartAtOnce) {
  fail_links_after(0);
  ASSERT_FALSE(init());
  EXPECT_EQ(app().ready, 0);
  EXPECT_EQ(app().ui.program.program, 0u);
  EXPECT_EQ(app().logoTexture, 0u);  // nothing after the 2D renderer was tried
  // A single query shows that no further program was linked after the first failure.
  EXPECT_EQ(g_links, 1);
}

// Only member defaults: no SDL, GL or file work, and a destructor that is
// safe on what never started.
TEST(AppObject, StartsWithItsDefaults) {
  auto app = std::make_unique<App>();
  EXPECT_EQ(app->settings.language, -1);
  EXPECT_TRUE(app->prefDir.empty());
  EXPECT_EQ(app->screen, AppScreen::Title);
  EXPECT_EQ(app->settingsReturn, AppScreen::Title);
  EXPECT_EQ(app->musicMode, MusicMode::Off);
  EXPECT_EQ(app->ready, 0);
  EXPECT_EQ(app->cameraYaw, 0.8f);
  EXPECT_EQ(app->cameraPitch, 0.95f);
  EXPECT_EQ(app->cameraDistance, 190.0f);
  EXPECT_EQ(app->cameraTarget[0], 0.0f);
  EXPECT_EQ(app->previousInput.framebufferW, 1280);
  EXPECT_EQ(app->previousInput.framebufferH, 720);
  EXPECT_EQ(app->tool, Tool::Select);
  EXPECT_EQ(app->toolCategory, ToolCategory::Select);
  EXPECT_EQ(app->panel, PanelKind::None);
  EXPECT_EQ(app->districtBrush, 1);
  EXPECT_EQ(app->speed, 1);
  // -1 stands for no cell, as 0 is a valid index.
  EXPECT_EQ(app->hoverCell[0], -1);
  EXPECT_EQ(app->selectedBuilding, -1);
  EXPECT_EQ(app->selectedCell[1], -1);
  EXPECT_EQ(app->notification.code, 0);
  EXPECT_EQ(app->titleHour, 17.6f);
  EXPECT_EQ(app->citySeed, 2026u);
  EXPECT_EQ(app->audio.device, 0u);
  EXPECT_EQ(app->logoTexture, 0u);
  app_shutdown(*app);  // twice, with the destructor's
}

TEST(AppObject, SetSpeedClamps) {
  auto app = std::make_unique<App>();
  // Pairs of requested and resulting speed: the range is 0 to 3, so 7 becomes 3 and -2 becomes 0.
  // The two extremes guard against arithmetic that would overflow.
  const int cases[][2] = {{7, 3}, {-2, 0}, {0, 0}, {2, 2}, {3, 3}, {INT32_MIN, 0}, {INT32_MAX, 3}};
  for (const auto& c : cases) {
    set_speed(*app, c[0]);
    EXPECT_EQ(app->speed, c[1]) << c[0];
  }
}

TEST(AppObject, TakeDisplayChangedReadsAndClears) {
  auto app = std::make_unique<App>();
  EXPECT_FALSE(take_display_changed(*app));
  app->displayChanged = 1;
  EXPECT_TRUE(take_display_changed(*app));
  // The first take cleared the flag, so one change is reported once.
  EXPECT_FALSE(take_display_changed(*app));
  EXPECT_EQ(app->displayChanged, 0);
}

TEST(AppObject, ANotificationReplacesTheOneShown) {
  auto app = std::make_unique<App>();
  post_notification(*app, EventCode::CellsZoned, 12);
  // Pretends that most of the time has passed. Without this, the 6 seconds checked below could be
  // left over from the first post instead of set anew by the second.
  app->notification.secondsLeft = 1.5f;
  post_notification(*app, EventCode::MissionComplete, 15000);
  EXPECT_EQ(app->notification.code, static_cast<uint8_t>(EventCode::MissionComplete));
  EXPECT_EQ(app->notification.arg, 15000);
  EXPECT_EQ(app->notification.secondsLeft, 6.0f);
}

}  // namespace
