// The developer screenshot: GL rows turned upright into an RGB24 surface at
// its own pitch, and the frame written as a 24-bit BMP that SDL reads back.
#include "engine/screenshot.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "gl/gl_test_context.h"

namespace {

// The colour of pixel (x, y) of a surface, counted from its top row.
Rgb8 surface_pixel(SDL_Surface* surface, int x, int y) {
  const uint8_t* row = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch;
  Uint32 value = 0;
  std::memcpy(&value, row + x * surface->format->BytesPerPixel, surface->format->BytesPerPixel);
  Uint8 r = 0, g = 0, b = 0;
  SDL_GetRGB(value, surface->format, &r, &g, &b);
  return {r, g, b};
}

TEST(ScreenshotRowsTest, TurnsTheRowsUprightAtTheSurfacesPitch) {
  // Three rows of five pixels, bottom row first: pixel (x, i) holds (x, i, 9).
  const int width = 5, height = 3;
  std::vector<uint8_t> rows;
  for (int i = 0; i < height; ++i) {
    for (int x = 0; x < width; ++x) rows.insert(rows.end(), {uint8_t(x), uint8_t(i), 9});
  }
  SDL_Surface* surface = surface_from_gl_rows(rows.data(), width, height);
  ASSERT_NE(surface, nullptr);
  EXPECT_EQ(surface->format->format, SDL_PIXELFORMAT_RGB24);
  EXPECT_GT(surface->pitch, width * 3);  // 15 bytes of pixels in a padded row
  for (int y = 0; y < height; ++y) {
    const uint8_t* row = static_cast<const uint8_t*>(surface->pixels) + y * surface->pitch;
    for (int x = 0; x < width; ++x) {
      EXPECT_EQ(row[3 * x], x);
      EXPECT_EQ(row[3 * x + 1], height - 1 - y);
      EXPECT_EQ(row[3 * x + 2], 9);
    }
  }
  SDL_FreeSurface(surface);
}

class ScreenshotTest : public GlTest {
 protected:
  std::string path_ = (std::filesystem::temp_directory_path() /
                       ("tovarel-shot-" + std::to_string(::getpid()) + ".bmp")).string();
  void TearDown() override {
    std::remove(path_.c_str());
    GlTest::TearDown();
  }

  // The lower half red, the upper half blue, a green square at the
  // bottom-left corner.
  void draw_halves() {
    gl::glEnable(GL_SCISSOR_TEST);
    gl::glScissor(0, 0, kWidth, kHeight / 2);
    gl::glClearColor(1, 0, 0, 1);
    gl::glClear(GL_COLOR_BUFFER_BIT);
    gl::glScissor(0, kHeight / 2, kWidth, kHeight / 2);
    gl::glClearColor(0, 0, 1, 1);
    gl::glClear(GL_COLOR_BUFFER_BIT);
    gl::glScissor(0, 0, 4, 4);
    gl::glClearColor(0, 1, 0, 1);
    gl::glClear(GL_COLOR_BUFFER_BIT);
    gl::glDisable(GL_SCISSOR_TEST);
  }
};

TEST_F(ScreenshotTest, WritesTheFrameUprightAsA24BitBmp) {
  draw_halves();
  ASSERT_TRUE(write_screenshot(path_.c_str(), kWidth, kHeight));
  SDL_Surface* bmp = SDL_LoadBMP(path_.c_str());
  ASSERT_NE(bmp, nullptr) << SDL_GetError();
  EXPECT_EQ(bmp->w, kWidth);
  EXPECT_EQ(bmp->h, kHeight);
  EXPECT_EQ(bmp->format->BitsPerPixel, 24);
  EXPECT_TRUE(pixel_near(surface_pixel(bmp, 10, 2), 0, 0, 1));             // top: blue
  EXPECT_TRUE(pixel_near(surface_pixel(bmp, 10, kHeight - 3), 1, 0, 0));   // bottom: red
  EXPECT_TRUE(pixel_near(surface_pixel(bmp, 1, kHeight - 2), 0, 1, 0));    // bottom-left corner
  SDL_FreeSurface(bmp);
}

// An odd width pads every BMP row; only the part from (0, 0) is read.
TEST_F(ScreenshotTest, AnOddSizeReadsTheLowerLeftPart) {
  draw_halves();
  ASSERT_TRUE(write_screenshot(path_.c_str(), 37, 21));
  SDL_Surface* bmp = SDL_LoadBMP(path_.c_str());
  ASSERT_NE(bmp, nullptr) << SDL_GetError();
  EXPECT_EQ(bmp->w, 37);
  EXPECT_EQ(bmp->h, 21);
  for (int y = 0; y < 17; ++y) EXPECT_TRUE(pixel_near(surface_pixel(bmp, 36, y), 1, 0, 0)) << y;
  EXPECT_TRUE(pixel_near(surface_pixel(bmp, 0, 20), 0, 1, 0));
  EXPECT_TRUE(pixel_near(surface_pixel(bmp, 4, 16), 1, 0, 0));
  SDL_FreeSurface(bmp);
}

TEST_F(ScreenshotTest, AnUnwritablePathWritesNothing) {
  draw_halves();
  EXPECT_FALSE(write_screenshot("/nonexistent-folder/shot.bmp", kWidth, kHeight));
  EXPECT_FALSE(write_screenshot(path_.c_str(), 0, kHeight));
  EXPECT_FALSE(std::filesystem::exists(path_));
}

}  // namespace
