// The programs' window and context: OpenGL 3.3 core, and the retry without
// multisampling when the display has no visual for it.
#include "engine/window.h"

#include <cstdlib>

#include "gl/gl_test_context.h"

namespace {

class GlWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no DISPLAY: windows need an X server such as Xvfb";
    PlatformAllocationsIgnored ignored;
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    started_ = true;
  }
  void TearDown() override {
    PlatformAllocationsIgnored ignored;
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    if (started_) SDL_Quit();
  }

  void open(const GlWindowRequest& request) {
    PlatformAllocationsIgnored ignored;
    set_gl_window_attributes(request);
    window_ = create_gl_window(request);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
    context_ = create_gl_context(window_, request);
    ASSERT_NE(context_, nullptr) << SDL_GetError();
    pin_gl_driver();
  }

  int attribute(SDL_GLattr which) {
    int value = -1;
    SDL_GL_GetAttribute(which, &value);
    return value;
  }

  bool started_ = false;
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
};

TEST_F(GlWindowTest, OpensACoreContextOfTheAskedSize) {
  open({"Tovarel Setup", 320, 200, SDL_WINDOW_HIDDEN, 0, 0});
  EXPECT_EQ(attribute(SDL_GL_CONTEXT_PROFILE_MASK), SDL_GL_CONTEXT_PROFILE_CORE);
  EXPECT_GE(attribute(SDL_GL_CONTEXT_MAJOR_VERSION) * 10 + attribute(SDL_GL_CONTEXT_MINOR_VERSION), 33);
  EXPECT_EQ(attribute(SDL_GL_DOUBLEBUFFER), 1);
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  EXPECT_EQ(w, 320);
  EXPECT_EQ(h, 200);
  EXPECT_STREQ(SDL_GetWindowTitle(window_), "Tovarel Setup");
  EXPECT_NE(SDL_GetWindowFlags(window_) & SDL_WINDOW_OPENGL, 0u);
}

// No display offers 64 samples: the window comes without multisampling.
TEST_F(GlWindowTest, RetriesWithoutMultisampling) {
  open({"Tovarel", 320, 200, SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE, 24, 64});
  EXPECT_EQ(attribute(SDL_GL_MULTISAMPLEBUFFERS), 0);
  EXPECT_EQ(attribute(SDL_GL_MULTISAMPLESAMPLES), 0);
  EXPECT_GE(attribute(SDL_GL_DEPTH_SIZE), 24);
  EXPECT_TRUE(gl_load_functions());
}

// Switched off, the error box returns at once instead of waiting for a
// click (which would hang this test until its timeout).
TEST_F(GlWindowTest, TheErrorBoxCanBeSwitchedOff) {
  setenv("TV_NO_ERROR_BOX", "1", 1);
  show_error_box("OpenGL 3.3 is not available on this computer.", nullptr);
  unsetenv("TV_NO_ERROR_BOX");
  SUCCEED();
}

}  // namespace
