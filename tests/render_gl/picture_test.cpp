// Pictures of the grown demo town from the game's starting camera, read
// back and compared with each other.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "render_gl/render_gl_fixture.h"

namespace {

class PictureTest : public RenderGlTest {
 protected:
  void SetUp() override {
    RenderGlTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    city_ = make_picture_city();
    scene_rebuild(scene_.get(), &city_);
    ASSERT_GT(scene_->structures.count, 0);
  }

  // Pixels whose colour is a warm glow well above the blue night around it.
  static int warm_glow_pixels(const Picture& p) {
    int n = 0;
    for (size_t i = 0; i < p.rgb.size(); i += 3)
      if (p.rgb[i] >= 70 && p.rgb[i] >= p.rgb[i + 2] + 35) ++n;
    return n;
  }

  // Pixels where any channel differs by more than `tolerance`.
  static int differing_pixels(const Picture& a, const Picture& b, int tolerance) {
    int n = 0;
    for (size_t i = 0; i < a.rgb.size(); i += 3)
      for (size_t c = 0; c < 3; ++c)
        if (std::abs(a.rgb[i + c] - b.rgb[i + c]) > tolerance) {
          ++n;
          break;
        }
    return n;
  }

  static constexpr int kPixels = kWidth * kHeight;
  City city_;
};

TEST_F(PictureTest, NoonIsBrighterThanMidnight) {
  const double noon = draw(city_, 12.0f).mean_luminance();
  const double midnight = draw(city_, 0.0f).mean_luminance();
  EXPECT_GT(noon, 4.0 * midnight) << noon << " against " << midnight;
  EXPECT_GT(noon, 100.0);
}

// Lit windows glow warm at night; the same night without the buildings has
// no such pixel (the scene holds no vehicles, whose lights glow too).
TEST_F(PictureTest, LitWindowsShowAtNight) {
  const int with_buildings = warm_glow_pixels(draw(city_, 0.0f));
  mesh_destroy(&scene_->structures);
  const int without = warm_glow_pixels(draw(city_, 0.0f));
  EXPECT_GT(with_buildings, 40);
  EXPECT_EQ(without, 0);
}

// The shadow term only ever takes sunlight away: no pixel is brighter with
// shadows on than off (but for rounding), and the buildings and trees cast
// clearly darker ones.
TEST_F(PictureTest, ShadowsOnlyDarken) {
  for (float hour : {9.0f, 12.0f, 16.0f}) {
    SCOPED_TRACE(hour);
    const Picture off = draw(city_, hour, 0, 0);
    const Picture on = draw(city_, hour, 0, 2048);
    int brighter = 0, darker = 0;
    for (size_t i = 0; i < off.rgb.size(); i += 3) {
      int drop = 0;
      for (size_t c = 0; c < 3; ++c) {
        if (on.rgb[i + c] > off.rgb[i + c] + 1) ++brighter;
        drop += off.rgb[i + c] - on.rgb[i + c];
      }
      if (drop > 30) ++darker;
    }
    EXPECT_EQ(brighter, 0);
    EXPECT_GT(darker, kPixels / 200);
  }
}

TEST_F(PictureTest, AnOverlayRecoloursTheTerrain) {
  const Picture normal = draw(city_, 12.0f);
  scene_set_overlay_mode(scene_.get(), static_cast<uint8_t>(OverlayMode::Pollution));
  scene_rebuild(scene_.get(), &city_);
  const Picture overlay = draw(city_, 12.0f);
  EXPECT_GT(differing_pixels(normal, overlay, 12), kPixels / 2);
}

TEST_F(PictureTest, RainDarkens) {
  for (float hour : {9.0f, 12.0f}) {
    SCOPED_TRACE(hour);
    const double dry = draw(city_, hour, 0, 1024).mean_luminance();
    const double rain = draw(city_, hour, 1, 1024).mean_luminance();
    EXPECT_LT(rain, dry - 5.0) << rain << " against " << dry;
  }
}

TEST_F(PictureTest, TwoFramesOfTheSameInputsAreByteIdentical) {
  for (int32_t shadow : {0, 1024}) {
    SCOPED_TRACE(shadow);
    const Picture first = draw(city_, 15.0f, 0, shadow, 7.5f);
    const Picture second = draw(city_, 15.0f, 0, shadow, 7.5f);
    EXPECT_EQ(std::memcmp(first.rgb.data(), second.rgb.data(), first.rgb.size()), 0);
  }
}

// Looking level along -z at noon, with the sun behind and above: the lower
// half of the sky is the horizon colour, and the sky gets bluer upwards.
TEST_F(RenderGlTest, TheSkyRunsFromTheHorizonColourUpwards) {
  // The scene holds no mesh at all: only the sky is drawn.
  FrameView view;
  view.viewportW = kWidth;
  view.viewportH = kHeight;
  view.eye = {0.0f, 0.0f, 0.0f};
  view.lookAt = {0.0f, 0.0f, -10.0f};
  view.viewProj = mat4_multiply(mat4_perspective(1.0f / std::tan(0.4f), static_cast<float>(kWidth) / kHeight, 2.0f, 4000.0f),
                                mat4_look_at(view.eye, view.lookAt, {0.0f, 1.0f, 0.0f}));
  view.hour = 12.0f;
  render_scene(&renderer_, &view, scene_.get());
  const Picture sky = read_picture();
  const LightingState light = compute_lighting(12.0f, 0);
  const uint8_t* low = sky.at(kWidth / 2, kHeight / 4);
  const uint8_t* high = sky.at(kWidth / 2, kHeight - 2);
  EXPECT_TRUE(pixel_near({low[0], low[1], low[2]}, light.fogCol[0], light.fogCol[1], light.fogCol[2]));
  EXPECT_LT(high[0], low[0] - 20);  // towards the deeper zenith blue
  EXPECT_LT(high[2], low[2]);
}

}  // namespace
