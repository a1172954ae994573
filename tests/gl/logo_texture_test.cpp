/*
 * Builds the logo texture in a real GL context and compares its size, format, sampling state and
 * pixels with what logo_image_render paints on the CPU. Each test stores the new name in texture_,
 * which the helpers bind or attach to query GL and read the image back. The parameter helpers
 * leave the texture bound, so a check of the binding has to come before them.
 */
#include "engine/logo.h"
#include "gl/gl_test_context.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using GetTexParameteriv = void(APIENTRYP)(GLenum, GLenum, GLint*);
using GetTexLevelParameteriv = void(APIENTRYP)(GLenum, GLint, GLenum, GLint*);
using GetIntegerv = void(APIENTRYP)(GLenum, GLint*);

class LogoTextureTest : public GlTest {
 protected:
  void TearDown() override {
    // The name is deleted while the context still exists, since the base TearDown destroys it.
    // After a skipped SetUp texture_ is still 0, so no GL function is called without a context.
    if (texture_ != 0) gl::glDeleteTextures(1, &texture_);
    GlTest::TearDown();
  }

  GLint texture_parameter(GLenum name) {
    // A query that fails leaves -1, which matches none of the expected values.
    GLint value = -1;
    gl::glBindTexture(GL_TEXTURE_2D, texture_);
    gl_test_entry<GetTexParameteriv>("glGetTexParameteriv")(GL_TEXTURE_2D, name, &value);
    return value;
  }

  GLint level_parameter(GLenum name) {
    GLint value = -1;
    gl::glBindTexture(GL_TEXTURE_2D, texture_);
    gl_test_entry<GetTexLevelParameteriv>("glGetTexLevelParameteriv")(GL_TEXTURE_2D, 0, name, &value);
    return value;
  }

  // The texture's level 0, read back through a framebuffer, rows from the
  // first uploaded one.
  std::vector<uint8_t> read_back(int n) {
    GLuint framebuffer = 0;
    gl::glGenFramebuffers(1, &framebuffer);
    gl::glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl::glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
    EXPECT_EQ(gl::glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    // The 0xAB fill keeps a read that wrote nothing from passing as blank pixels.
    std::vector<uint8_t> pixels(static_cast<size_t>(n) * static_cast<size_t>(n) * 4, 0xAB);
    gl::glPixelStorei(GL_PACK_ALIGNMENT, 1);
    gl::glReadPixels(0, 0, n, n, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    gl::glBindFramebuffer(GL_FRAMEBUFFER, 0);
    gl::glDeleteFramebuffers(1, &framebuffer);
    return pixels;
  }

  GLuint texture_ = 0;
};

// The texture holds exactly the painted picture, at the size asked for but
// never below 16, with linear filters and clamped edges, and is left unbound.
TEST_F(LogoTextureTest, HoldsThePaintedPictureAtItsSize) {
  struct SizeCase {
    int asked, size;
  };
  // Both 8 and -1 must come out as 16, while 64 and 256 stay as asked.
  for (const SizeCase c : {SizeCase{8, 16}, SizeCase{-1, 16}, SizeCase{64, 64}, SizeCase{256, 256}}) {
    SCOPED_TRACE(c.asked);
    int width = 0, height = 0;
    texture_ = create_logo_texture(c.asked, &width, &height);
    ASSERT_NE(texture_, 0u);
    EXPECT_EQ(width, c.size);
    EXPECT_EQ(height, c.size);
    GLint bound = -1;
    gl_test_entry<GetIntegerv>("glGetIntegerv")(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, 0);

    EXPECT_EQ(level_parameter(GL_TEXTURE_WIDTH), c.size);
    EXPECT_EQ(level_parameter(GL_TEXTURE_HEIGHT), c.size);
    EXPECT_EQ(level_parameter(GL_TEXTURE_INTERNAL_FORMAT), GL_RGBA8);
    EXPECT_EQ(texture_parameter(GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    EXPECT_EQ(texture_parameter(GL_TEXTURE_MAG_FILTER), GL_LINEAR);
    EXPECT_EQ(texture_parameter(GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
    EXPECT_EQ(texture_parameter(GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE);

    std::vector<uint8_t> expected;
    logo_image_render(c.size, &expected);
    const std::vector<uint8_t> actual = read_back(c.size);
    // Stops here on a mismatch, because memcmp reads expected.size() bytes from both buffers.
    ASSERT_EQ(actual.size(), expected.size());
    EXPECT_EQ(std::memcmp(actual.data(), expected.data(), expected.size()), 0);
    gl::glDeleteTextures(1, &texture_);
    // Zero keeps TearDown from deleting this name again; if an assertion leaves the loop early,
    // TearDown still frees the texture.
    texture_ = 0;
  }
}

TEST_F(LogoTextureTest, SizesAreOptional) {
  texture_ = create_logo_texture(16, nullptr, nullptr);
  EXPECT_NE(texture_, 0u);
  // With no size outputs, the width is asked of GL itself.
  EXPECT_EQ(level_parameter(GL_TEXTURE_WIDTH), 16);
}

}  // namespace
