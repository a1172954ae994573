// The frame driver on a real App over a hidden 1280 x 720 GL window: the dt
// clamp, the FPS average, the ready gate, F11, the music mode by screen, the
// world update by screen, the dimmed HUD under the settings opened from the
// game, the FPS overlay and the kept input; and the frame clock.
#include "game/frame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/localization.h"
#include "gl/gl_test_context.h"
#include "file_bytes.h"
#include "game/app_sandbox.h"

namespace {

namespace fs = std::filesystem;

constexpr double kPi = 3.14159265358979323846;

InputState frame_input() {
  InputState input;
  input.framebufferW = 1280;
  input.framebufferH = 720;
  return input;
}

// --- Without a window ------------------------------------------------------

TEST(FrameClock, ReducesTheSecondsModulo20Pi) {
  EXPECT_EQ(frame_clock_time(0.0), 0.0f);
  EXPECT_FLOAT_EQ(frame_clock_time(12.5), 12.5f);
  EXPECT_NEAR(frame_clock_time(20.0 * kPi + 1.0), 1.0f, 1e-5f);
  EXPECT_NEAR(frame_clock_time(3.0 * 20.0 * kPi + 0.25), 0.25f, 1e-5f);
}

// After ten days of uptime a float of the plain seconds moves in steps of
// 1/16 s, so frames 1/60 s apart would stand still or jump; the reduced
// clock still moves by one frame's time every frame.
TEST(FrameClock, StaysSmoothAfterDaysOfUptime) {
  const double start = 10.0 * 86400.0;
  for (int frame = 0; frame < 200; ++frame) {
    const double t = start + frame / 60.0;
    float step = frame_clock_time(t + 1.0 / 60.0) - frame_clock_time(t);
    if (step < 0.0f) step += static_cast<float>(20.0 * kPi);  // the clock wrapped
    EXPECT_NEAR(step, 1.0f / 60.0f, 1e-4f) << frame;
  }
  EXPECT_GE(frame_clock_time(start), 0.0f);
  EXPECT_LT(frame_clock_time(start), static_cast<float>(20.0 * kPi));
}

// Before app_init has succeeded only the FPS counters move: nothing is
// drawn (there is no context here to draw with) and the input is not kept.
TEST(FrameGate, NothingHappensBeforeTheAppIsReady) {
  App app;
  InputState input = frame_input();
  input.pointer.mouseX = 55.0f;
  input.keyPressed[static_cast<int>(KeySlot::F11)] = 1;
  EXPECT_TRUE(app_frame(app, input, 0.35f, 1.0f));
  EXPECT_FLOAT_EQ(app.fpsTime, 0.1f);
  EXPECT_EQ(app.fpsFrames, 1);
  EXPECT_EQ(app.previousInput.pointer.mouseX, 0.0f);
  EXPECT_EQ(app.settings.fullscreen, 0);
  EXPECT_EQ(app.musicMode, MusicMode::Off);
}

// --- On a real App ---------------------------------------------------------

class FrameTest : public GlTestOfSize<1280, 720> {
 protected:
  void SetUp() override {
    GlTestOfSize::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    sandbox_ = std::make_unique<AppSandbox>("tovarel_frame");
    const std::string pref_dir = sandbox_->pref_dir();
    ASSERT_FALSE(pref_dir.empty()) << SDL_GetError();
    app_ = std::make_unique<App>();
    std::string log;
    const std::string music = std::string(TV_SOURCE_DIR) + "/data/";
    ASSERT_TRUE(app_init(*app_, &log, pref_dir, music.c_str())) << log;
  }
  void TearDown() override {
    app_.reset();  // while the context exists
    GlTestOfSize::TearDown();
    sandbox_.reset();
  }

  bool frame(float dt = 1.0f / 60.0f, const InputState& input = frame_input()) {
    return app_frame(*app_, input, dt, 1.0f);
  }
  // The pixel at (x, y) from the top-left, as the player sees it.
  Rgb8 screen_pixel(int x, int y) { return read_pixel(x, kHeight - 1 - y); }

  App& app() { return *app_; }

  std::unique_ptr<AppSandbox> sandbox_;
  std::unique_ptr<App> app_;
};

TEST_F(FrameTest, ALongFrameCountsAsATenthOfASecond) {
  ASSERT_TRUE(frame(0.35f));
  EXPECT_FLOAT_EQ(app().titleYaw, 0.04f * 0.1f);
  EXPECT_FLOAT_EQ(app().cameraYaw, app().titleYaw);
  EXPECT_FLOAT_EQ(app().fpsTime, 0.1f);
  EXPECT_EQ(app().fpsFrames, 1);

  // On the playing screen the day clock sees the same tenth.
  app().screen = AppScreen::Game;
  app().speed = 1;
  app().city.hour = 10.0f;
  const float expected = 1.0f * 0.1f * 24.0f / 45.0f + 10.0f;
  ASSERT_TRUE(frame(0.35f));
  EXPECT_FLOAT_EQ(app().city.hour, expected);
}

TEST_F(FrameTest, FpsIsTheFramesOverTheLastHalfSecond) {
  for (int i = 0; i < 29; ++i) ASSERT_TRUE(frame());
  EXPECT_EQ(app().fps, 0.0f);
  EXPECT_EQ(app().fpsFrames, 29);
  ASSERT_TRUE(frame());
  EXPECT_NEAR(app().fps, 60.0f, 1e-3f);
  EXPECT_EQ(app().fpsFrames, 0);
  EXPECT_EQ(app().fpsTime, 0.0f);
}

TEST_F(FrameTest, F11TogglesFullScreenAndWritesTheSettings) {
  InputState input = frame_input();
  input.keyPressed[static_cast<int>(KeySlot::F11)] = 1;
  ASSERT_TRUE(frame(0.016f, input));
  EXPECT_EQ(app().settings.fullscreen, 1);
  EXPECT_TRUE(take_display_changed(app()));
  EXPECT_NE(read_file_bytes(app().settingsPath).find("fullscreen=1\n"), std::string::npos);
  // Held, not pressed again: nothing more.
  input.keyPressed[static_cast<int>(KeySlot::F11)] = 0;
  input.keyDown[static_cast<int>(KeySlot::F11)] = 1;
  ASSERT_TRUE(frame(0.016f, input));
  EXPECT_FALSE(take_display_changed(app()));
  input.keyPressed[static_cast<int>(KeySlot::F11)] = 1;
  app().screen = AppScreen::Game;  // on every screen
  ASSERT_TRUE(frame(0.016f, input));
  EXPECT_EQ(app().settings.fullscreen, 0);
  EXPECT_TRUE(take_display_changed(app()));
  EXPECT_NE(read_file_bytes(app().settingsPath).find("fullscreen=0\n"), std::string::npos);
}

struct MusicCase {
  AppScreen screen;
  AppScreen settings_return;
  MusicMode mode;
};

TEST_F(FrameTest, MusicFollowsTheScreen) {
  const MusicCase cases[] = {
      {AppScreen::Title, AppScreen::Title, MusicMode::Menu},
      {AppScreen::Settings, AppScreen::Title, MusicMode::Menu},
      {AppScreen::Settings, AppScreen::Game, MusicMode::Game},
      {AppScreen::Game, AppScreen::Title, MusicMode::Game},
      {AppScreen::GameOver, AppScreen::Title, MusicMode::Menu},
      {AppScreen::Settings, AppScreen::GameOver, MusicMode::Menu},
  };
  for (const MusicCase& c : cases) {
    app().screen = c.screen;
    app().settingsReturn = c.settings_return;
    ASSERT_TRUE(frame());
    EXPECT_EQ(app().musicMode, c.mode) << static_cast<int>(c.screen);
    EXPECT_EQ(app().audio.player.mode, c.mode) << static_cast<int>(c.screen);
  }
}

// The mode is sent once per change: a player that moved on in the meantime
// is not restarted by the next frames.
TEST_F(FrameTest, MusicModeIsSentOnlyOnAChange) {
  ASSERT_TRUE(frame());
  ASSERT_EQ(app().audio.player.mode, MusicMode::Menu);
  app().audio.player.mode = MusicMode::Off;  // as if something else had changed it
  ASSERT_TRUE(frame());
  EXPECT_EQ(app().audio.player.mode, MusicMode::Off);
}

void place_camera(App& app) {
  app.cameraTarget[0] = 300.0f;
  app.cameraTarget[2] = 420.0f;
  app.cameraYaw = 1.1f;
  app.cameraPitch = 0.9f;
  app.cameraDistance = 160.0f;
}

// Over the game (settings opened from it, or the end screen) the camera and
// the clock stand still; over the title the orbit turns.
TEST_F(FrameTest, WorldUpdateFollowsTheScreen) {
  for (AppScreen screen : {AppScreen::Settings, AppScreen::GameOver}) {
    app().screen = screen;
    app().settingsReturn = AppScreen::Game;
    app().speed = 3;
    app().city.hour = 10.0f;
    place_camera(app());
    const float yaw = app().titleYaw;
    for (int i = 0; i < 5; ++i) ASSERT_TRUE(frame(0.1f));
    EXPECT_EQ(app().city.hour, 10.0f);
    EXPECT_EQ(app().cameraTarget[0], 300.0f);
    EXPECT_EQ(app().cameraTarget[2], 420.0f);
    EXPECT_EQ(app().cameraYaw, 1.1f);
    EXPECT_EQ(app().cameraPitch, 0.9f);
    EXPECT_EQ(app().cameraDistance, 160.0f);
    EXPECT_EQ(app().titleYaw, yaw);
  }
  for (AppScreen screen : {AppScreen::Title, AppScreen::Settings}) {
    app().screen = screen;
    app().settingsReturn = AppScreen::Title;
    app().titleYaw = 2.0f;
    place_camera(app());
    ASSERT_TRUE(frame(0.05f));
    EXPECT_FLOAT_EQ(app().titleYaw, 2.0f + 0.04f * 0.05f);
    EXPECT_EQ(app().cameraYaw, app().titleYaw);
    EXPECT_EQ(app().cameraTarget[0], 384.0f);
    EXPECT_EQ(app().cameraTarget[2], 384.0f);
    EXPECT_EQ(app().cameraPitch, 0.55f);
    EXPECT_EQ(app().cameraDistance, 330.0f);
  }
}

TEST_F(FrameTest, QuitEndsTheProgramAfterTheFrame) {
  ASSERT_TRUE(frame());
  app().quitRequested = 1;
  EXPECT_FALSE(frame());
}

TEST_F(FrameTest, KeepsTheInputAsThePreviousFrames) {
  InputState input = frame_input();
  input.pointer.mouseX = 321.0f;
  input.pointer.leftDown = 1;
  input.rightDown = 1;
  input.wheel = -2.0f;
  input.keyDown[static_cast<int>(KeySlot::Q)] = 1;
  ASSERT_TRUE(frame(0.016f, input));
  EXPECT_EQ(app().previousInput.pointer.mouseX, 321.0f);
  EXPECT_EQ(app().previousInput.pointer.leftDown, 1);
  EXPECT_EQ(app().previousInput.rightDown, 1);
  EXPECT_EQ(app().previousInput.wheel, -2.0f);
  EXPECT_EQ(app().previousInput.keyDown[static_cast<int>(KeySlot::Q)], 1);
}

// Between the top bar and the settings panel the world shows through the
// dimming layer at 65 % of its brightness, and then through the settings
// screen's own shade (black from 0.35 at the top to 0.75 at the bottom).
TEST_F(FrameTest, SettingsOverTheGameDimTheWorld) {
  app().screen = AppScreen::Game;
  app().speed = 0;
  ASSERT_TRUE(frame());
  const Rgb8 bright = screen_pixel(640, 50);
  app().screen = AppScreen::Settings;
  app().settingsReturn = AppScreen::Game;
  ASSERT_TRUE(frame());
  const Rgb8 dim = screen_pixel(640, 50);
  const float kept = 0.65f * (1.0f - (0.35f + 0.4f * 50.5f / 720.0f)) / 255.0f;
  EXPECT_TRUE(pixel_near(dim, bright.r * kept, bright.g * kept, bright.b * kept, 3));
}

// The FPS text, in its light yellow, right-aligned near the bottom right.
TEST_F(FrameTest, FpsOverlayOnlyWhenAsked) {
  auto yellow_pixels = [&]() {
    int count = 0;
    for (int y = 720 - 28; y < 720 - 6; ++y)
      for (int x = 1280 - 120; x < 1280 - 8; ++x) {
        const Rgb8 p = screen_pixel(x, y);
        if (p.r > 235 && p.g > 235 && p.b > 150 && p.b < 205) ++count;
      }
    return count;
  };
  ASSERT_TRUE(frame());
  EXPECT_EQ(yellow_pixels(), 0);
  app().settings.showFps = 1;
  ASSERT_TRUE(frame());
  EXPECT_GT(yellow_pixels(), 20);
}

}  // namespace
