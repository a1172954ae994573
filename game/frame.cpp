/*
 * Drives a frame through fixed stages: the frame count and the full-screen key, the music choice,
 * the world update, the 3D picture, then the 2D layer between ui_begin_frame and ui_flush. The
 * music, world and 2D stages branch on app.screen, with settings_over_game telling the two uses of
 * the settings screen apart. The 2D drawing also handles the clicks, so what a click changes
 * reaches the world update and the 3D view on the next frame.
 */
#include "game/frame.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/ui.h"
#include "game/camera.h"
#include "game/commands.h"
#include "game/hud.h"
#include "game/menus.h"
#include "game/panels.h"
#include "render/renderer.h"
#include "render/scene.h"

namespace {

// Every water term repeats after this many seconds.
constexpr double kWaterPeriodSeconds = 20.0 * 3.14159265358979323846;

constexpr float kTitleCentre = 384.0f;
constexpr float kTitlePitch = 0.55f;
constexpr float kTitleDistance = 330.0f;
constexpr float kTitleTurnPerSecond = 0.04f;
constexpr UiColor kSettingsDimming = {0.0f, 0.0f, 0.0f, 0.35f};
constexpr UiColor kFpsColour = {1.0f, 1.0f, 0.7f, 1.0f};

bool settings_over_game(const App& app) {
  return app.screen == AppScreen::Settings && app.settingsReturn == AppScreen::Game;
}

void count_frame(App& app, float dt) {
  app.fpsTime += dt;
  app.fpsFrames += 1;
  // Averages over a window instead of showing single frames: 30 frames of 1/60 s fill 0.5 s and
  // give 30 / 0.5 = 60. dt arrives clamped to 0.1 s, so the figure does not drop below about 10
  // however slow the frames are.
  if (app.fpsTime < kFpsWindowSeconds) return;
  app.fps = static_cast<float>(app.fpsFrames) / app.fpsTime;
  app.fpsTime = 0.0f;
  app.fpsFrames = 0;
}

// F11 on every screen; the entry point applies the new mode after the frame.
void toggle_fullscreen(App& app) {
  app.settings.fullscreen = app.settings.fullscreen != 0 ? 0 : 1;
  save_settings(app.settings, app.settingsPath.c_str());
  app.displayChanged = 1;
}

void update_world(App& app, const InputState& input, float dt) {
  if (app.screen == AppScreen::Game) {
    update_game_screen(app, input, dt);  // it keeps the scene up to date itself
    return;
  }
  if (app.screen == AppScreen::Title || (app.screen == AppScreen::Settings && !settings_over_game(app)))
    update_title_camera(app, dt);
  scene_rebuild(&app.scene, &app.city);
}

// dt counts down the title's own message.
void draw_screen(App& app, const InputState& input, float dt) {
  switch (app.screen) {
    case AppScreen::Title:
      draw_title_screen(app, input, dt);
      break;
    case AppScreen::Settings:
      // The HUD goes first, the dimming over it and the settings last, since later drawing covers
      // earlier.
      if (settings_over_game(app)) {
        draw_game_hud(app, input);
        const UiRect whole = {0.0f, 0.0f, static_cast<float>(input.framebufferW),
                              static_cast<float>(input.framebufferH)};
        ui_fill_rect(&app.ui, &whole, &kSettingsDimming);
      }
      draw_settings_screen(app, input);
      break;
    case AppScreen::Game:
      draw_game_hud(app, input);
      break;
    case AppScreen::GameOver:
      draw_game_hud(app, input);
      draw_end_screen(app, input);
      break;
  }
}

}  // namespace

float frame_clock_time(double seconds_since_start) {
  return static_cast<float>(std::fmod(seconds_since_start, kWaterPeriodSeconds));
}

void update_music_mode(App& app) {
  const bool game = app.screen == AppScreen::Game || settings_over_game(app);
  const MusicMode wanted = game ? MusicMode::Game : MusicMode::Menu;
  // musicMode holds the mode last sent, so the audio call is made on a change and not on every
  // frame.
  if (wanted == app.musicMode) return;
  app.musicMode = wanted;
  audio_set_music_mode(app.audio, wanted);
}

void update_title_camera(App& app, float dt) {
  app.cameraTarget[0] = kTitleCentre;
  app.cameraTarget[1] = 0.0f;
  app.cameraTarget[2] = kTitleCentre;
  app.cameraPitch = kTitlePitch;
  app.cameraDistance = kTitleDistance;
  // titleYaw is kept apart from cameraYaw, so the orbit goes on from its own angle wherever the
  // game left the camera. A full turn takes 2 pi / 0.04, about 157 s.
  app.titleYaw += kTitleTurnPerSecond * dt;
  app.cameraYaw = app.titleYaw;
}

void draw_fps_overlay(App& app, const InputState& input) {
  if (app.settings.showFps == 0) return;
  const float s = ui_scale(input.framebufferH);
  char text[32];
  std::snprintf(text, sizeof text, "FPS %.0f", static_cast<double>(app.fps));
  const float width = static_cast<float>(input.framebufferW);
  const float height = static_cast<float>(input.framebufferH);
  // The overlay legend's Low and High labels take the bar's corner where the
  // figure goes; while the legend is drawn the figure moves up to the line
  // of the legend's name, which leaves the right end of that line free.
  const bool legend = app.overlay != OverlayMode::Normal &&
                      (app.screen == AppScreen::Game || app.screen == AppScreen::GameOver || settings_over_game(app));
  // The 84s and 9s repeat the bottom bar's height and the offset draw_overlay_legend gives the
  // name, so they must change together. For a height of 720 and s = 1 the figure sits at 645 with
  // a legend and 694 without.
  const float y = legend ? height - 84.0f * s + 9.0f * s : height - 26.0f * s;
  ui_text(&app.ui, width - 12.0f * s, y, text, ui_font_size(16.0f, s), &kFpsColour, 2, false);
}

bool app_frame(App& app, const InputState& input, float dt, float time) {
  dt = std::min(dt, kMaxFrameSeconds);
  count_frame(app, dt);
  if (app.ready == 0) return true;

  if (key_pressed(input, KeySlot::F11)) toggle_fullscreen(app);
  // Chosen before the world update, so a screen change made there or by a click reaches the music
  // on the next frame.
  update_music_mode(app);
  update_world(app, input, dt);

  const FrameView view = make_frame_view(app, input, time);
  render_scene(&app.renderer, &view, &app.scene);

  ui_begin_frame(&app.ui, input.framebufferW, input.framebufferH, &input.pointer);
  draw_screen(app, input, dt);
  draw_fps_overlay(app, input);
  ui_flush(&app.ui);

  app.previousInput = input;
  return app.quitRequested == 0;
}
