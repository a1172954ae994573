// The developer screenshot: TV_SHOT and TV_FRAMES and the frame they choose,
// GL rows turned upright into an RGB24 surface at its own pitch, and the
// frame written as a 24-bit BMP that SDL reads back.
#include "engine/screenshot.h"

#include <stdlib.h>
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

// The frame on which developer_shot_due first says yes within 100 frames, or
// 0 when it never does; and that it says yes only once.
int due_frame(DeveloperShot shot) {
  int due = 0;
  for (int frame = 1; frame <= 100; ++frame) {
    if (!developer_shot_due(shot)) continue;
    if (due != 0) return -1;
    due = frame;
  }
  return due;
}

// Sets the variable, or removes it for a null value.
void set_variable(const char* name, const char* value) {
  if (value != nullptr) {
    setenv(name, value, 1);
  } else {
    unsetenv(name);
  }
}

TEST(DeveloperShotTest, TheFrameComesFromTvFramesOrTheDefault) {
  struct Case {
    const char* shot;
    const char* frames;
    int frame;  // as read
    int due;    // the frame that is written, 0 for none
  };
  const Case cases[] = {
      {"a.bmp", nullptr, 30, 30}, {"a.bmp", "7", 7, 7},
      {"a.bmp", " 12x", 12, 12},  {"", "1", 1, 1},
      {"a.bmp", "0", 0, 0},       {"a.bmp", "-3", -3, 0},
      {nullptr, "5", 5, 0},       {"a.bmp", "99999999999", INT32_MAX, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.shot ? c.shot : "(no TV_SHOT)") + " / " + (c.frames ? c.frames : "(no TV_FRAMES)"));
    set_variable("TV_SHOT", c.shot);
    set_variable("TV_FRAMES", c.frames);
    const DeveloperShot shot = read_developer_shot(30);
    EXPECT_EQ(shot.path != nullptr, c.shot != nullptr);
    EXPECT_EQ(shot.frame, c.frame);
    EXPECT_EQ(due_frame(shot), c.due);
  }
  unsetenv("TV_SHOT");
  unsetenv("TV_FRAMES");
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
