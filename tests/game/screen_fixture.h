// A started App on a hidden window of the size under test, in its sandbox
// (game/app_sandbox.h), for the tests of the menu screens and the HUD. A frame runs as the frame driver runs it:
// the playing screen's update on the Game screen, optionally the 3D view,
// then the UI pass of the current screen with its layers (the dimmed HUD
// under the settings opened from the game, the HUD under the end panel);
// pixels are read back after the flush, and screenshots are written into
// $TV_SCREEN_SHOTS when it is set.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/localization.h"
#include "engine/screenshot.h"
#include "game/app.h"
#include "game/camera.h"
#include "game/commands.h"
#include "game/hud.h"
#include "game/input.h"
#include "game/menus.h"
#include "game/panels.h"
#include "game/app_sandbox.h"
#include "gl/gl_test_context.h"
#include "gl/ui_gl.h"
#include "file_bytes.h"

struct ScreenSize {
  int width;
  int height;
};
constexpr ScreenSize kSmallScreen = {1280, 720};
constexpr ScreenSize kLargeScreen = {1920, 1080};

inline std::string size_name(const ::testing::TestParamInfo<ScreenSize>& info) {
  return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
}

class ScreenTest : public ::testing::TestWithParam<ScreenSize> {
 protected:
  void SetUp() override {
#ifndef _WIN32
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no DISPLAY: the screens draw through OpenGL";
#endif
    width_ = GetParam().width;
    height_ = GetParam().height;
    sandbox_ = std::make_unique<AppSandbox>("tovarel_screens");
    std::string error;
    ASSERT_TRUE(gl_test_open(&window_, width_, height_, &error)) << error;
    const std::string pref_dir = sandbox_->pref_dir();
    ASSERT_FALSE(pref_dir.empty()) << SDL_GetError();
    app_ = std::make_unique<App>();
    std::string log;
    ASSERT_TRUE(app_init(*app_, &log, pref_dir, sandbox_->music_dir().c_str())) << log;
  }

  void TearDown() override {
    app_.reset();  // its GL objects go while the context lives
    gl_test_close(&window_);
    sandbox_.reset();
  }

  App& app() { return *app_; }
  int width() const { return width_; }
  int height() const { return height_; }
  float scale() const { return ui_scale(height_); }
  std::filesystem::path save_path() const { return app_->savePath; }
  std::filesystem::path settings_path() const { return app_->settingsPath; }

  // The pointer at (x, y), nothing pressed, at the window's size.
  InputState at(float x, float y) const {
    InputState input;
    input.framebufferW = width_;
    input.framebufferH = height_;
    input.pointer.mouseX = x;
    input.pointer.mouseY = y;
    input.pointerSeen = 1;
    return input;
  }
  // The pointer parked in a corner of the window that no screen uses.
  InputState idle() const { return at(-10.0f, -10.0f); }
  static InputState pressed_and_released(InputState input) {
    input.pointer.leftDown = 0;
    input.pointer.leftPressed = 1;
    input.pointer.leftReleased = 1;
    return input;
  }

  // One frame as the frame driver runs it; with `world` the city is drawn
  // behind the UI, else the screen starts black.
  void frame(const InputState& input, float dt = 1.0f / 60.0f, bool world = false) {
    if (app_->screen == AppScreen::Game) update_game_screen(*app_, input, dt);
    gl::glViewport(0, 0, width_, height_);
    gl::glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    gl::glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (world) {
      scene_rebuild(&app_->scene, &app_->city);
      const FrameView view = make_frame_view(*app_, input, 0.0f);
      render_scene(&app_->renderer, &view, &app_->scene);
    }
    draw_ui(input, dt);
    ui_flush(&app_->ui);
    app_->previousInput = input;
  }

  // The UI pass of the current screen without the flush: what it drew stays
  // in the 2D renderer's lists for checks.
  void draw_ui(const InputState& input, float dt = 1.0f / 60.0f) {
    ui_begin_frame(&app_->ui, width_, height_, &input.pointer);
    switch (app_->screen) {
      case AppScreen::Title:
        draw_title_screen(*app_, input, dt);
        break;
      case AppScreen::Settings:
        if (app_->settingsReturn == AppScreen::Game) {
          draw_game_hud(*app_, input);
          const UiRect all = {0.0f, 0.0f, static_cast<float>(width_), static_cast<float>(height_)};
          const UiColor dim = {0.0f, 0.0f, 0.0f, 0.35f};
          ui_fill_rect(&app_->ui, &all, &dim);
        }
        draw_settings_screen(*app_, input);
        break;
      case AppScreen::Game:
        draw_game_hud(*app_, input);
        break;
      case AppScreen::GameOver:
        draw_game_hud(*app_, input);
        draw_end_screen(*app_, input);
        break;
    }
  }

  // The button of this id in the layout of the last frame drawn; fails the
  // test when it was not drawn.
  UiRect button(uint32_t id) const {
    for (const UiHitRect& hit : app_->ui.hit_rects) {
      if (hit.is_button && hit.id == id) return hit.rect;
    }
    ADD_FAILURE() << "button " << id << " was not drawn";
    return {0.0f, 0.0f, 0.0f, 0.0f};
  }
  bool drawn(uint32_t id) const {
    for (const UiHitRect& hit : app_->ui.hit_rects) {
      if (hit.is_button && hit.id == id) return true;
    }
    return false;
  }

  // Every text that the last frame drew, in draw order, with its quad.
  struct DrawnText {
    std::string text;  // "?" when its texture has left the cache
    UiRect box;
    int size;
    bool bold;
    uint32_t rgba;  // packed as the text engine keeps it
  };
  std::vector<DrawnText> drawn_texts() const {
    // The text engine's cache keys are "size|colour|text", with a "b" after
    // the size for bold.
    struct Name {
      uint32_t texture;
      DrawnText text;
    };
    std::vector<Name> names;
    for (const auto& entry : app_->text.cache) {
      const std::string& key = entry.first;
      const size_t first = key.find('|');
      const size_t second = key.find('|', first + 1);
      const bool bold = first > 0 && key[first - 1] == 'b';
      const int size = std::atoi(key.substr(0, bold ? first - 1 : first).c_str());
      const uint32_t rgba =
          static_cast<uint32_t>(std::strtoul(key.substr(first + 1, second - first - 1).c_str(), nullptr, 10));
      names.push_back({entry.second.texture, {key.substr(second + 1), {}, size, bold, rgba}});
    }
    std::vector<DrawnText> texts;
    const std::vector<UiVertex>& v = app_->ui.vertices;
    for (const UiBatch& batch : app_->ui.batches) {
      if (batch.texture == 0 || batch.texture == app_->logoTexture) continue;
      DrawnText text = {"?", {}, 0, false, 0};
      for (const Name& name : names) {
        if (name.texture == batch.texture) text = name.text;
      }
      for (int i = batch.first; i + 6 <= batch.first + batch.count; i += 6) {
        const UiVertex& a = v[static_cast<size_t>(i)];
        const UiVertex& c = v[static_cast<size_t>(i) + 2];
        text.box = {a.x, a.y, c.x - a.x, c.y - a.y};
        texts.push_back(text);
      }
    }
    return texts;
  }
  // The one drawn text with exactly this content; fails when there is none
  // or more than one.
  DrawnText the_text(const std::string& text) const {
    std::vector<DrawnText> found;
    for (const DrawnText& drawn : drawn_texts()) {
      if (drawn.text == text) found.push_back(drawn);
    }
    if (found.size() != 1) {
      ADD_FAILURE() << "\"" << text << "\" drawn " << found.size() << " times";
      return {text, {0, 0, 0, 0}, 0, false, 0};
    }
    return found[0];
  }
  // The one drawn text with this content whose centre lies in `area`.
  DrawnText the_text_in(const std::string& text, const UiRect& area) const {
    std::vector<DrawnText> found;
    for (const DrawnText& drawn : drawn_texts()) {
      const float cx = drawn.box.x + drawn.box.w / 2.0f, cy = drawn.box.y + drawn.box.h / 2.0f;
      if (drawn.text == text && ui_rect_contains(&area, cx, cy)) found.push_back(drawn);
    }
    if (found.size() != 1) {
      ADD_FAILURE() << "\"" << text << "\" drawn " << found.size() << " times there";
      return {text, {0, 0, 0, 0}, 0, false, 0};
    }
    return found[0];
  }

  // The quads of the last frame that drew exactly this text.
  std::vector<UiRect> text_boxes(const std::string& text) const {
    std::vector<UiRect> boxes;
    for (const DrawnText& drawn : drawn_texts()) {
      if (drawn.text == text) boxes.push_back(drawn.box);
    }
    return boxes;
  }

  // A frame of input alone: the update and the UI pass, drawing nothing on
  // the screen (the UI lists stay for checks).
  void step(const InputState& input, float dt = 1.0f / 60.0f) {
    if (app_->screen == AppScreen::Game) update_game_screen(*app_, input, dt);
    draw_ui(input, dt);
    text_frame_end(&app_->text);  // what a flush would do for the text cache
    app_->previousInput = input;
  }

  // A click at (x, y): a frame that only hovers, so that the layout knows
  // who owns the pointer, then one with the press and the release.
  void click(float x, float y) {
    step(at(x, y));
    step(pressed_and_released(at(x, y)));
  }
  void click_centre(const UiRect& r) { click(r.x + r.w / 2.0f, r.y + r.h / 2.0f); }

  // The frame's pixels after the last flush, top row first.
  void read_pixels() { frame_ = read_frame(width_, height_); }
  // The pixel whose top-left corner is (x, y), after read_pixels.
  Rgb8 pixel(float x, float y) const { return frame_.from_top(x, y); }

  // After read_pixels: the frame as a BMP in $TV_SCREEN_SHOTS, when set.
  void screenshot(const std::string& name) {
    const char* folder = std::getenv("TV_SCREEN_SHOTS");
    if (!folder || !*folder) return;
    const std::string file =
        std::string(folder) + "/" + name + "_" + std::to_string(width_) + "x" + std::to_string(height_) + ".bmp";
    EXPECT_TRUE(write_bmp_from_gl_rows(file.c_str(), frame_.rgb.data(), width_, height_)) << file;
  }

 private:
  int width_ = 0;
  int height_ = 0;
  GlTestWindow window_;
  std::unique_ptr<AppSandbox> sandbox_;
  std::unique_ptr<App> app_;
  FramePixels frame_;
};
