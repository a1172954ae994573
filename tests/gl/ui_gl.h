// A text engine on the test context (TextGlTest), and a 2D renderer over it
// (UiGlTest) with reads of the drawn pixels in the renderer's own
// coordinates (origin top-left); a drawn pixel compared with a UiColor.
#pragma once

#include "engine/text.h"
#include "engine/ui.h"
#include "gl/gl_test_context.h"

#include <gtest/gtest.h>

#include <string>

// Within `tolerance` of the colour's red, green and blue.
inline ::testing::AssertionResult looks_like(const Rgb8& pixel, const UiColor& colour, int tolerance = 3) {
  return pixel_near(pixel, colour.r, colour.g, colour.b, tolerance);
}

class TextGlTest : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    std::string log;
    ASSERT_TRUE(text_init(&engine_, &log)) << log;
  }

  void TearDown() override {
    text_shutdown(&engine_);
    GlTest::TearDown();
  }

  TextEngine engine_;
};

class UiGlTest : public TextGlTest {
 protected:
  void SetUp() override {
    TextGlTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    std::string log;
    ASSERT_TRUE(ui_init(&ui_, &engine_, &log)) << log;
  }

  void TearDown() override {
    ui_destroy(&ui_);
    TextGlTest::TearDown();
  }

  void clear(float r, float g, float b) {
    gl::glClearColor(r, g, b, 1.0f);
    gl::glClear(GL_COLOR_BUFFER_BIT);
  }

  void begin(const UiInput& input = UiInput{}) { ui_begin_frame(&ui_, kWidth, kHeight, &input); }

  // The pixel whose top-left corner is (x, y) in UI pixels.
  Rgb8 ui_pixel(int x, int y) { return read_pixel(x, kHeight - 1 - y); }

  UiRenderer ui_;
};
