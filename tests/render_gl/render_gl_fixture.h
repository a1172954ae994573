// A real GL context with the world renderer initialised, a scene and the
// camera the game starts with, for tests that draw the city and read the
// picture back.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "gl/gl_test_context.h"
#include "render/renderer.h"
#include "render/scene.h"
#include "render_gl/picture_city.h"

struct Picture : FramePixels {
  const uint8_t* at(int x, int y) const { return &rgb[static_cast<size_t>(3 * (y * width + x))]; }
  double mean_luminance() const {
    double sum = 0.0;
    for (size_t i = 0; i < rgb.size(); i += 3) sum += 0.2126 * rgb[i] + 0.7152 * rgb[i + 1] + 0.0722 * rgb[i + 2];
    return sum / static_cast<double>(rgb.size() / 3);
  }
};

class RenderGlTest : public GlTestOfSize<320, 180> {
 protected:
  void SetUp() override {
    GlTestOfSize::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    std::string log;
    ASSERT_TRUE(renderer_init(&renderer_, &log)) << log;
    scene_ = std::make_unique<SceneMeshes>();
  }

  void TearDown() override {
    // Every GL object goes before its context.
    scene_.reset();
    if (window_.context) renderer_shutdown(&renderer_);
    GlTestOfSize::TearDown();
  }

  Picture read_picture() { return {read_frame(kWidth, kHeight)}; }

  // Renders one frame of the scene as it stands and reads it back.
  Picture draw(const City& city, float hour, int32_t rain = 0, int32_t shadow = 0, float time = 0.0f) {
    const FrameView view = starting_view(city, kWidth, kHeight, hour, rain, shadow, time);
    render_scene(&renderer_, &view, scene_.get());
    return read_picture();
  }

  Renderer renderer_;
  std::unique_ptr<SceneMeshes> scene_;
};
