// An App whose text engine and 2D renderer run on a hidden 1280 x 720 GL
// window, over a flat city, for the tests of the panels: frames of scripted
// pointer input, the quads of the texts and rectangles that a frame drew,
// pixels read back after the flush, and screenshots. The rest of the App
// (audio, world renderer) is never started.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "city/city_fixtures.h"
#include "engine/localization.h"
#include "engine/screenshot.h"
#include "engine/ui.h"
#include "game/app.h"
#include "game/panels.h"
#include "gl/gl_test_context.h"
#include "gl/ui_gl.h"

// Where a quad of a frame lies: left, top, right, bottom.
struct QuadBox {
  float x0, y0, x1, y1;
};

class PanelTest : public GlTestOfSize<1280, 720> {
 protected:
  void SetUp() override {
    GlTestOfSize::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    app_ = std::make_unique<App>();
    std::string log;
    ASSERT_TRUE(text_init(&app_->text, &log)) << log;
    ASSERT_TRUE(ui_init(&app_->ui, &app_->text, &log)) << log;
    app_->city = make_flat_city();
    app_->screen = AppScreen::Game;
    use_language(kEnglish);
  }

  void TearDown() override {
    app_.reset();  // its GL objects go while the context lives
    set_language(kEnglish);
    GlTestOfSize::TearDown();
  }

  App& app() { return *app_; }

  void use_language(uint8_t language) {
    set_language(language);
    text_set_language(&app().text, language);
  }

  // Starts a frame of the given size with the pointer at (x, y).
  void begin(float x = -1.0f, float y = -1.0f, uint8_t buttons = 0, int width = kWidth, int height = kHeight) {
    UiInput input;
    input.mouseX = x;
    input.mouseY = y;
    input.leftDown = (buttons & kDown) != 0;
    input.leftPressed = (buttons & kPress) != 0;
    input.leftReleased = (buttons & kRelease) != 0;
    ui_begin_frame(&app().ui, width, height, &input);
  }

  // A click at (x, y) on what `draw` draws: a frame that only hovers, so
  // that the layout knows who owns the pointer, then one frame with the
  // press and the release. The second frame's drawing stays for checks.
  void click(float x, float y, const std::function<void()>& draw) {
    begin(x, y);
    draw();
    begin(x, y, kPress | kRelease);
    draw();
  }

  // The quads that drew `text` in this frame at this size, colour and weight.
  std::vector<QuadBox> text_quads(const std::string& text, int size, const UiColor& colour, bool bold) {
    const TextTexture texture = text_texture(&app().text, text, size, ui_pack_color(&colour), bold);
    std::vector<QuadBox> quads;
    if (texture.texture == 0) return quads;
    for (const UiBatch& batch : app().ui.batches) {
      if (batch.texture != texture.texture) continue;
      for (int v = batch.first; v + 6 <= batch.first + batch.count; v += 6) quads.push_back(quad_at(v));
    }
    return quads;
  }

  // The untextured quads (two triangles as ui_quad makes them) in exactly
  // this colour, in draw order.
  std::vector<QuadBox> colour_quads(const UiColor& colour) {
    std::vector<QuadBox> quads;
    const std::vector<UiVertex>& v = app().ui.vertices;
    for (const UiBatch& batch : app().ui.batches) {
      if (batch.texture != 0) continue;
      for (int i = batch.first; i + 6 <= batch.first + batch.count;) {
        if (is_quad(i) && same_colour(v[static_cast<size_t>(i)], colour)) {
          quads.push_back(quad_at(i));
          i += 6;
        } else {
          i += 3;
        }
      }
    }
    return quads;
  }

  // Flushes the frame over a black screen and reads it back.
  void render() {
    gl::glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    gl::glClear(GL_COLOR_BUFFER_BIT);
    ui_flush(&app().ui);
    frame_ = read_frame(kWidth, kHeight);
  }

  // The pixel whose top-left corner is (x, y) in UI pixels, after render().
  Rgb8 pixel(float x, float y) { return frame_.from_top(x, y); }

  // After render(): writes the frame as a BMP into $TV_PANEL_SHOTS when set.
  void screenshot(const std::string& name) {
    const char* folder = std::getenv("TV_PANEL_SHOTS");
    if (!folder || !*folder) return;
    const std::string file = std::string(folder) + "/" + name + ".bmp";
    EXPECT_TRUE(write_bmp_from_gl_rows(file.c_str(), frame_.rgb.data(), kWidth, kHeight)) << file;
  }

  enum : uint8_t { kDown = 1, kPress = 2, kRelease = 4 };

 private:
  QuadBox quad_at(int first) const {
    const UiVertex& a = app_->ui.vertices[static_cast<size_t>(first)];
    const UiVertex& c = app_->ui.vertices[static_cast<size_t>(first) + 2];
    return {a.x, a.y, c.x, c.y};
  }
  // Six vertices laid out as ui_quad lays them: a, b, c, a, c, d.
  bool is_quad(int first) const {
    const UiVertex* v = &app_->ui.vertices[static_cast<size_t>(first)];
    return v[3].x == v[0].x && v[3].y == v[0].y && v[4].x == v[2].x && v[4].y == v[2].y && v[1].y == v[0].y &&
           v[1].x == v[2].x && v[5].x == v[0].x && v[5].y == v[2].y;
  }
  static bool same_colour(const UiVertex& v, const UiColor& c) {
    return v.r == c.r && v.g == c.g && v.b == c.b && v.a == c.a;
  }

  std::unique_ptr<App> app_;
  FramePixels frame_;
};
