// A real OpenGL 3.3 core context for tests: a hidden SDL window whose context
// is current and whose GL functions are loaded, plus pixel read-back. Under
// Linux without DISPLAY the tests are skipped; every other failure to get a
// context fails the test. scripts/test.sh starts Xvfb (Mesa's llvmpipe).
#pragma once

#include "engine/gl_loader.h"
#include "gl/gl_driver_pin.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define TV_TEST_HAS_LSAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TV_TEST_HAS_LSAN 1
#endif
#endif
#ifdef TV_TEST_HAS_LSAN
#include <sanitizer/lsan_interface.h>
#endif

// SDL's video start (D-Bus) and the GL driver keep allocations past their
// shutdown. LeakSanitizer ignores what this thread allocates while one of
// these is alive; everything a test does between open and close is still
// checked.
struct PlatformAllocationsIgnored {
#ifdef TV_TEST_HAS_LSAN
  PlatformAllocationsIgnored() { __lsan_disable(); }
  ~PlatformAllocationsIgnored() { __lsan_enable(); }
#else
  PlatformAllocationsIgnored() {}
  ~PlatformAllocationsIgnored() {}
#endif
  PlatformAllocationsIgnored(const PlatformAllocationsIgnored&) = delete;
  PlatformAllocationsIgnored& operator=(const PlatformAllocationsIgnored&) = delete;
};

struct GlTestWindow {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  bool sdl_started = false;
};

inline void gl_test_close(GlTestWindow* w) {
  PlatformAllocationsIgnored ignored;
  if (w->context) SDL_GL_DeleteContext(w->context);
  if (w->window) SDL_DestroyWindow(w->window);
  if (w->sdl_started) SDL_Quit();
  *w = GlTestWindow{};
}

// Opens a hidden width x height window with a current 3.3 core context and
// loads the GL functions; on failure says why in `error`.
inline bool gl_test_open(GlTestWindow* w, int width, int height, std::string* error) {
  PlatformAllocationsIgnored ignored;
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    *error = std::string("SDL_Init: ") + SDL_GetError();
    return false;
  }
  w->sdl_started = true;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  w->window = SDL_CreateWindow("gl test", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                               SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!w->window) {
    *error = std::string("SDL_CreateWindow: ") + SDL_GetError();
    return false;
  }
  w->context = SDL_GL_CreateContext(w->window);
  if (!w->context) {
    *error = std::string("SDL_GL_CreateContext: ") + SDL_GetError();
    return false;
  }
  int major = 0, minor = 0, profile = 0;
  SDL_GL_GetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, &major);
  SDL_GL_GetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, &minor);
  SDL_GL_GetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, &profile);
  if (major * 10 + minor < 33 || profile != SDL_GL_CONTEXT_PROFILE_CORE) {
    *error = "the context is not OpenGL 3.3 core";
    return false;
  }
  pin_gl_driver();
  if (!gl_load_functions()) {
    *error = "gl_load_functions failed";
    return false;
  }
  return true;
}

// An entry point that only tests use (queries such as glIsProgram); the
// program itself never needs it, so it is not in the loader's table.
template <typename Fn>
Fn gl_test_entry(const char* name) {
  return reinterpret_cast<Fn>(SDL_GL_GetProcAddress(name));
}

struct Rgb8 {
  int r, g, b;
};

// A frame read back whole: RGB rows as OpenGL gives them, the bottom row
// first.
struct FramePixels {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;

  // The pixel whose top-left corner is (x, y) counted from the top-left, as
  // the 2D layer places things.
  Rgb8 from_top(float x, float y) const {
    const size_t row = static_cast<size_t>(height - 1 - static_cast<int>(y));
    const size_t at = (row * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
    return {rgb[at], rgb[at + 1], rgb[at + 2]};
  }
};

// The width x height pixels from (0, 0) of the current read buffer.
inline FramePixels read_frame(int width, int height) {
  FramePixels frame;
  frame.width = width;
  frame.height = height;
  frame.rgb.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 3, 0);
  gl::glPixelStorei(GL_PACK_ALIGNMENT, 1);
  gl::glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, frame.rgb.data());
  return frame;
}

// Fixture: every test runs with its own current context over a hidden
// kWidth x kHeight window, the viewport covering it.
template <int Width, int Height>
class GlTestOfSize : public ::testing::Test {
 protected:
  static constexpr int kWidth = Width;
  static constexpr int kHeight = Height;

  void SetUp() override {
#ifndef _WIN32
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no DISPLAY: OpenGL tests need an X server such as Xvfb";
#endif
    std::string error;
    ASSERT_TRUE(gl_test_open(&window_, kWidth, kHeight, &error)) << error;
    gl::glViewport(0, 0, kWidth, kHeight);
  }

  void TearDown() override { gl_test_close(&window_); }

  // The colour at (x, y), counted from the bottom-left, of what was drawn.
  Rgb8 read_pixel(int x, int y) {
    uint8_t rgba[4] = {};
    gl::glPixelStorei(GL_PACK_ALIGNMENT, 1);
    gl::glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return {rgba[0], rgba[1], rgba[2]};
  }

  GlTestWindow window_;
};
using GlTest = GlTestOfSize<64, 64>;

// Within `tolerance` of an 8-bit colour given as floats from 0 to 1.
inline ::testing::AssertionResult pixel_near(const Rgb8& actual, float r, float g, float b, int tolerance = 2) {
  const int expected[3] = {static_cast<int>(r * 255.0f + 0.5f), static_cast<int>(g * 255.0f + 0.5f),
                           static_cast<int>(b * 255.0f + 0.5f)};
  const int got[3] = {actual.r, actual.g, actual.b};
  for (int i = 0; i < 3; ++i) {
    if (std::abs(got[i] - expected[i]) > tolerance) {
      return ::testing::AssertionFailure() << "pixel (" << got[0] << ", " << got[1] << ", " << got[2]
                                           << "), expected (" << expected[0] << ", " << expected[1] << ", "
                                           << expected[2] << ")";
    }
  }
  return ::testing::AssertionSuccess();
}
