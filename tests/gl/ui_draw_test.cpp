// The 2D renderer on a real GL context: the pixels of its shapes, images and
// texts, the batches of a text among rectangles, the GL state that the flush
// sets and leaves, and the deferred deletion of the text engine's textures.
#include "engine/ui.h"
#include "gl/ui_gl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using IsEnabled = GLboolean(APIENTRYP)(GLenum);
using GetIntegerv = void(APIENTRYP)(GLenum, GLint*);
using IsTexture = GLboolean(APIENTRYP)(GLuint);
using IsBuffer = GLboolean(APIENTRYP)(GLuint);
using IsVertexArray = GLboolean(APIENTRYP)(GLuint);

const UiColor kRed = {1, 0, 0, 1};
const UiColor kGreen = {0, 1, 0, 1};
const UiColor kBlue = {0, 0, 1, 1};
const UiColor kWhite = {1, 1, 1, 1};

bool enabled(GLenum cap) { return gl_test_entry<IsEnabled>("glIsEnabled")(cap) == GL_TRUE; }

// glGetIntegerv writes as many values as the parameter has, up to four for a box such as the
// viewport. The array leaves room for them, and only the first is returned.
GLint integer(GLenum name) {
  GLint values[4] = {};
  gl_test_entry<GetIntegerv>("glGetIntegerv")(name, values);
  return values[0];
}

bool texture_alive(GLuint name) { return gl_test_entry<IsTexture>("glIsTexture")(name) == GL_TRUE; }

using UiDrawGlTest = UiGlTest;

// One pixel that a shape must (or must not) have painted, in UI pixels.
struct Probe {
  int x, y;
  float r, g, b;
  const char* where;
};

// One drawing and the pixels that judge it. The function only records shapes into the renderer;
// the test flushes them and then reads the probes.
struct ShapePixels {
  const char* name;
  void (*draw)(UiRenderer* ui);
  std::vector<Probe> probes;  // over a black background
};

const ShapePixels kShapePixels[] = {
    {"filled rectangle (10, 12) 20 x 16",
     [](UiRenderer* ui) {
       // The far edges are exclusive: 10 + 20 = 30 and 12 + 16 = 28, so the last painted pixel is
       // (29, 27). The probes straddle each edge by one pixel.
       const UiRect rect = {10, 12, 20, 16};
       ui_fill_rect(ui, &rect, &kRed);
     },
     {{10, 12, 1, 0, 0, "first pixel"},
      {29, 27, 1, 0, 0, "last pixel"},
      {20, 20, 1, 0, 0, "middle"},
      {9, 20, 0, 0, 0, "left of it"},
      {30, 20, 0, 0, 0, "right of it"},
      {20, 11, 0, 0, 0, "above"},
      {20, 28, 0, 0, 0, "below"}}},
    // Corner centres 16 pixels in from each corner.
    {"rounded rectangle (8, 8) 48 x 48, radius 16",
     [](UiRenderer* ui) {
       // The top-left corner's centre is at (24, 24). Pixel (11, 11) has its middle at 11.5, so it
       // lies 12.5 * 1.414 = 17.7 away, outside the radius of 16; pixel (14, 14) lies 9.5 * 1.414
       // = 13.4 away, inside.
       const UiRect rect = {8, 8, 48, 48};
       ui_rounded_rect(ui, &rect, 16, &kGreen);
     },
     {{8, 8, 0, 0, 0, "the rectangle's corner"},
      {11, 11, 0, 0, 0, "17.7 from the corner's centre"},
      {14, 14, 0, 1, 0, "13.4 from the corner's centre"},
      {8, 24, 0, 1, 0, "left edge"},
      {24, 8, 0, 1, 0, "top edge"},
      {54, 9, 0, 0, 0, "outside the top-right corner"},
      {54, 54, 0, 0, 0, "outside the bottom-right corner"},
      {9, 54, 0, 0, 0, "outside the bottom-left corner"},
      {49, 49, 0, 1, 0, "inside the bottom-right corner"},
      {32, 32, 0, 1, 0, "middle"}}},
    // Half-white strips: 0.5 once, 0.75 where two strips cover a corner.
    {"translucent outline (10, 10) 40 x 30, 2 thick",
     [](UiRenderer* ui) {
       // The right strip covers x = 48 and 49, the bottom one y = 38 and 39. At a corner the
       // second strip blends over the first: 0.5 + 0.5 * 0.5 = 0.75.
       const UiRect rect = {10, 10, 40, 30};
       const UiColor half = {1, 1, 1, 0.5f};
       ui_outline(ui, &rect, 2, &half);
     },
     {{30, 10, 0.5f, 0.5f, 0.5f, "top"},
      {30, 39, 0.5f, 0.5f, 0.5f, "bottom"},
      {11, 25, 0.5f, 0.5f, 0.5f, "left"},
      {48, 25, 0.5f, 0.5f, 0.5f, "right"},
      {10, 10, 0.75f, 0.75f, 0.75f, "top-left corner"},
      {49, 39, 0.75f, 0.75f, 0.75f, "bottom-right corner"},
      {30, 25, 0, 0, 0, "inside"},
      {30, 12, 0, 0, 0, "inside, below the top strip"},
      {50, 25, 0, 0, 0, "right of it"},
      {30, 9, 0, 0, 0, "above"}}},
};

TEST_F(UiDrawGlTest, ShapesPaintTheirPixels) {
  for (const ShapePixels& c : kShapePixels) {
    SCOPED_TRACE(c.name);
    // Clearing and beginning again for each shape keeps the previous shape's pixels and vertices
    // out of this one's probes.
    clear(0, 0, 0);
    begin();
    c.draw(&ui_);
    ui_flush(&ui_);
    for (const Probe& p : c.probes) EXPECT_TRUE(pixel_near(ui_pixel(p.x, p.y), p.r, p.g, p.b, 3)) << p.where;
  }
}

TEST_F(UiDrawGlTest, ImageIsUprightAndTinted) {
  // 2 x 2 texels, first row uploaded first: red, green / blue, white.
  const uint8_t texels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
  GLuint texture = 0;
  gl::glGenTextures(1, &texture);
  gl::glBindTexture(GL_TEXTURE_2D, texture);
  gl::glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  gl::glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
  // The texture has only level 0, so the default mipmapped filter would leave it incomplete.
  // Nearest filtering also gives each texel a solid 32 x 32 block, with no blending near the
  // probes.
  gl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  gl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  gl::glBindTexture(GL_TEXTURE_2D, 0);
  clear(0, 0, 0);
  begin();
  const UiRect rect = {0, 0, 64, 64};
  const UiColor tint = {1, 0.5f, 1, 1};
  ui_image(&ui_, &rect, texture, &tint);
  ui_flush(&ui_);
  // The probes are the middles of the four blocks. The tint halves green alone, so red and blue
  // stay as they are, green becomes 0.5 and white becomes (1, 0.5, 1).
  EXPECT_TRUE(pixel_near(ui_pixel(16, 16), 1, 0, 0));
  EXPECT_TRUE(pixel_near(ui_pixel(48, 16), 0, 0.5f, 0));
  EXPECT_TRUE(pixel_near(ui_pixel(16, 48), 0, 0, 1));
  EXPECT_TRUE(pixel_near(ui_pixel(48, 48), 1, 0.5f, 1));
  gl::glDeleteTextures(1, &texture);
}

// Where the frame drew a bright pixel: the bounds of every pixel whose red
// channel exceeds 128, in UI pixels; empty (min > max) when none.
struct Bounds {
  // The start values lie outside the screen on the far sides, so the first bright pixel replaces
  // all four. With none found, the later check on the width of the letters fails.
  int min_x = 1 << 30, min_y = 1 << 30, max_x = -1, max_y = -1;
};

TEST_F(UiDrawGlTest, TextIsItsTextureOnOneQuadInItsOwnBatch) {
  clear(0, 0, 0);
  begin();
  const UiRect rect = {0, 0, 4, 4};
  // Two plain rectangles share texture 0 and merge into one batch of 12 vertices, six for each.
  // The text needs its own texture and splits the run, and the rectangle after it opens a third
  // batch to keep the drawing order.
  ui_fill_rect(&ui_, &rect, &kBlue);
  ui_fill_rect(&ui_, &rect, &kBlue);
  const float width = ui_text(&ui_, 32, 20, "HH", 24, &kRed, 1, true);
  ui_fill_rect(&ui_, &rect, &kBlue);
  // The colour, size and weight match those of ui_text above, so this is a cache hit that returns
  // the very texture the quad uses.
  const TextTexture texture = text_texture(&engine_, "HH", 24, 0xFF0000FFu, true);
  ASSERT_NE(texture.texture, 0u);
  EXPECT_EQ(width, static_cast<float>(texture.width));
  ASSERT_EQ(ui_.batches.size(), 3u);
  EXPECT_EQ(ui_.batches[0].texture, 0u);
  EXPECT_EQ(ui_.batches[0].count, 12);
  EXPECT_EQ(ui_.batches[1].texture, texture.texture);
  EXPECT_EQ(ui_.batches[1].first, 12);
  EXPECT_EQ(ui_.batches[1].count, 6);
  EXPECT_EQ(ui_.batches[2].texture, 0u);
  EXPECT_EQ(ui_.batches[2].first, 18);
  EXPECT_EQ(ui_.batches[2].count, 6);
  // Centred on x = 32, top at y = 20, white: the colour is in the texture.
  const UiVertex& corner = ui_.vertices[12];
  EXPECT_EQ(corner.x, 32.0f - 0.5f * width);
  EXPECT_EQ(corner.y, 20.0f);
  // Vertex 12 is the quad's top-left corner and vertex 14, two further on, its bottom-right one.
  // Together they fix the whole rectangle.
  EXPECT_EQ(ui_.vertices[14].x, 32.0f + 0.5f * width);
  EXPECT_EQ(ui_.vertices[14].y, 20.0f + static_cast<float>(texture.height));
  // Red text on a vertex with full green shows that the vertex colour is white; the tint must not
  // be applied a second time.
  EXPECT_EQ(corner.g, 1.0f);
  ui_flush(&ui_);

  Bounds red;
  int pure = 0;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 8; x < kWidth; ++x) {  // the blue squares sit left of x = 4
      const Rgb8 p = ui_pixel(x, y);
      // Nothing in this frame contains green, so any of it would mean that the text was drawn
      // untinted.
      EXPECT_LE(p.g, 2) << x << ", " << y;
      if (p.r <= 128) continue;
      // The new bounds are built in full from the old ones before being assigned, so updating all
      // four in one statement is sound.
      red = {std::min(red.min_x, x), std::min(red.min_y, y), std::max(red.max_x, x), std::max(red.max_y, y)};
      if (p.r >= 250 && p.b <= 2) ++pure;
    }
  }
  EXPECT_GT(pure, 20) << "fully covered pixels of the letters show the text's colour";
  EXPECT_GE(static_cast<float>(red.min_x), 32.0f - 0.5f * width);
  EXPECT_LT(static_cast<float>(red.max_x), 32.0f + 0.5f * width);
  EXPECT_LT(red.max_x - red.min_x, static_cast<int>(width));
  // The letters must fill more than half of the quad. Together with the upper bounds this catches
  // a text that is squeezed, shifted or cut off.
  EXPECT_GT(red.max_x - red.min_x, static_cast<int>(width) / 2);
  EXPECT_GE(red.min_y, 20);
  EXPECT_LT(red.max_y, 20 + texture.height);
}

TEST_F(UiDrawGlTest, TextAlignmentPlacesTheLeftEdge) {
  begin();
  // The width depends on the font, so it is taken from a first call. The begin in the loop drops
  // that call's vertices, which makes vertex 0 the one under test.
  const float width = ui_text(&ui_, 100, 0, "Quit", 18, &kWhite, 0, false);
  ASSERT_GT(width, 0.0f);
  const int aligns[] = {0, 1, 2, 7};
  // With x = 100, align 0 starts there, 1 moves left by half the width and 2 by all of it. An
  // unknown value such as 7 behaves like 0.
  const float lefts[] = {100, 100 - 0.5f * width, 100 - width, 100};
  for (int i = 0; i < 4; ++i) {
    begin();
    // The returned width is the text's own and must not vary with the alignment.
    EXPECT_EQ(ui_text(&ui_, 100, 0, "Quit", 18, &kWhite, aligns[i], false), width);
    EXPECT_EQ(ui_.vertices[0].x, lefts[i]) << "align " << aligns[i];
  }
  begin();
  // An empty text yields zero width and adds no quad, so it cannot open a batch either.
  EXPECT_EQ(ui_text(&ui_, 100, 0, "", 18, &kWhite, 0, false), 0.0f);
  EXPECT_TRUE(ui_.vertices.empty());
}

TEST_F(UiDrawGlTest, LabelIsCentredVerticallyOnOneLine) {
  begin();
  const UiRect rect = {10, 20, 200, 50};
  const int line = ui_line_height(&ui_, 18, false);
  const float width = static_cast<float>(ui_text_width(&ui_, "Quit", 18, false));
  // The middle of the rectangle is y = 45, less half a line. The result is not rounded: a line of
  // 21 pixels would start at 34.5.
  const float top = 20 + 25 - 0.5f * static_cast<float>(line);
  struct Case {
    int align;
    float left;
  };
  // An unknown align anchors at the centre, where the text then starts.
  const Case cases[] = {{0, 10 + 6}, {1, 110 - 0.5f * width}, {2, 210 - 6 - width}, {5, 110}};
  for (const Case& c : cases) {
    begin();
    ui_label(&ui_, &rect, "Quit", 18, &kWhite, c.align, 6, false);
    ASSERT_EQ(ui_.vertices.size(), 6u);
    EXPECT_EQ(ui_.vertices[0].x, c.left) << "align " << c.align;
    EXPECT_EQ(ui_.vertices[0].y, top);
  }
}

// Sets every piece of state that the flush might change to something else.
struct ForeignState {
  // Both objects belong to the caller, who has to hand them to release() at the end of the test.
  GLuint vao = 0;
  GLuint texture = 0;
};

// Each setting would visibly spoil or block the UI's drawing if the flush relied on what it found,
// and each can be read back when the flush is supposed to leave it alone.
ForeignState set_foreign_state() {
  ForeignState s;
  gl::glEnable(GL_DEPTH_TEST);
  // With this function each fragment fails the depth test, so nothing would appear while the test
  // stays enabled.
  gl::glDepthFunc(GL_NEVER);
  gl::glEnable(GL_CULL_FACE);  // the UI's triangles turn clockwise on screen: back faces
  gl::glEnable(GL_SCISSOR_TEST);
  // One pixel in the corner: drawing that is still scissored could not reach the probe at (40,
  // 40).
  gl::glScissor(0, 0, 1, 1);
  gl::glEnable(GL_BLEND);
  gl::glBlendFunc(GL_ONE, GL_ONE);
  gl::glViewport(0, 0, 64, 64);
  gl::glGenVertexArrays(1, &s.vao);
  gl::glBindVertexArray(s.vao);
  gl::glGenTextures(1, &s.texture);
  // A unit other than 0 is made active, so a flush that binds its textures without selecting a
  // unit would bind them in the wrong place.
  gl::glActiveTexture(GL_TEXTURE1);
  gl::glBindTexture(GL_TEXTURE_2D, s.texture);
  return s;
}

// Deletes only the two objects. The enabled tests, the blend function and the active unit stay as
// they are, so code that follows must not count on defaults.
void release(ForeignState* s) {
  gl::glBindVertexArray(0);
  gl::glDeleteVertexArrays(1, &s->vao);
  gl::glDeleteTextures(1, &s->texture);
}

TEST_F(UiDrawGlTest, FlushSetsItsOwnStateAndLeavesTheProgramBoundAndBlendingOff) {
  // Cleared before the foreign state is set, because the scissor box limits clears as well.
  clear(0.5f, 0.5f, 0.5f);
  ForeignState foreign = set_foreign_state();
  begin();
  const UiRect rect = {0, 0, 64, 64};
  const UiColor half_red = {1, 0, 0, 0.5f};
  // Half red over mid grey: red is 0.5 * 1 + 0.5 * 0.5 = 0.75, green and blue are 0.5 * 0.5 =
  // 0.25. The additive blending set before would give another result.
  ui_fill_rect(&ui_, &rect, &half_red);
  ui_flush(&ui_);
  // Drawn in spite of depth, culling and scissor, blended by source alpha.
  EXPECT_TRUE(pixel_near(ui_pixel(40, 40), 0.75f, 0.25f, 0.25f, 3));
  EXPECT_FALSE(enabled(GL_DEPTH_TEST));
  EXPECT_FALSE(enabled(GL_CULL_FACE));
  EXPECT_FALSE(enabled(GL_SCISSOR_TEST));
  EXPECT_FALSE(enabled(GL_BLEND));
  // The blend factors remain stored while blending is off, so they still show what the flush drew
  // with.
  EXPECT_EQ(integer(GL_BLEND_SRC_RGB), GL_SRC_ALPHA);
  EXPECT_EQ(integer(GL_BLEND_DST_RGB), GL_ONE_MINUS_SRC_ALPHA);
  EXPECT_EQ(integer(GL_CURRENT_PROGRAM), static_cast<GLint>(ui_.program.program));
  EXPECT_EQ(integer(GL_VERTEX_ARRAY_BINDING), 0);
  EXPECT_EQ(integer(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
  // This reads the binding of the active unit, which the check before has shown to be unit 0. It
  // says nothing about the texture on unit 1.
  EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), 0);
  EXPECT_EQ(integer(GL_DRAW_FRAMEBUFFER_BINDING), 0);
  GLint viewport[4] = {};
  gl_test_entry<GetIntegerv>("glGetIntegerv")(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], 64);
  EXPECT_EQ(viewport[3], 64);
  release(&foreign);
}

TEST_F(UiDrawGlTest, EmptyFrameTouchesNoState) {
  ForeignState foreign = set_foreign_state();
  // Setting up the renderer may have left a program or buffer bound, so their values are recorded
  // and not assumed to be 0.
  const GLint program_before = integer(GL_CURRENT_PROGRAM);
  const GLint buffer_before = integer(GL_ARRAY_BUFFER_BINDING);
  begin();
  // With no vertices the flush must return before its first state change; each value below is the
  // one set beforehand.
  ui_flush(&ui_);
  EXPECT_TRUE(enabled(GL_DEPTH_TEST));
  EXPECT_EQ(integer(GL_DEPTH_FUNC), GL_NEVER);
  EXPECT_TRUE(enabled(GL_CULL_FACE));
  EXPECT_TRUE(enabled(GL_SCISSOR_TEST));
  EXPECT_TRUE(enabled(GL_BLEND));
  EXPECT_EQ(integer(GL_BLEND_SRC_RGB), GL_ONE);
  EXPECT_EQ(integer(GL_BLEND_DST_RGB), GL_ONE);
  EXPECT_EQ(integer(GL_CURRENT_PROGRAM), program_before);
  EXPECT_EQ(integer(GL_ARRAY_BUFFER_BINDING), buffer_before);
  EXPECT_EQ(integer(GL_VERTEX_ARRAY_BINDING), static_cast<GLint>(foreign.vao));
  EXPECT_EQ(integer(GL_ACTIVE_TEXTURE), GL_TEXTURE1);
  EXPECT_EQ(integer(GL_TEXTURE_BINDING_2D), static_cast<GLint>(foreign.texture));
  release(&foreign);
}

TEST_F(UiDrawGlTest, TexturesClearedDuringTheFrameAreDrawnThenDeletedByTheFlush) {
  clear(0, 0, 0);
  begin();
  ui_text(&ui_, 4, 4, "HH", 24, &kWhite, 0, true);
  // The batch keeps only the texture's name, so the texture has to outlive the cache entry until
  // the draw call. at() throws if the text recorded no batch.
  const GLuint drawn = ui_.batches.at(0).texture;
  text_cache_clear(&engine_);  // as a language change in the middle of a frame
  EXPECT_TRUE(texture_alive(drawn));
  // The order inside the flush matters: it draws first and ends the text engine's frame
  // afterwards, which deletes the cleared texture.
  ui_flush(&ui_);
  EXPECT_FALSE(texture_alive(drawn));
  int lit = 0;
  // The row y = 16 lies 12 pixels below the top of the text, where it crosses the upright strokes
  // of the letters.
  for (int x = 4; x < 40; ++x) lit += ui_pixel(x, 16).r > 128 ? 1 : 0;
  EXPECT_GT(lit, 0) << "the text was drawn before its texture went";

  // A frame without vertices still ends the text engine's frame.
  const GLuint dropped = text_texture(&engine_, "Quit", 18, 0xFFFFFFFFu, false).texture;
  text_cache_clear(&engine_);
  begin();
  // Skipping the drawing must not skip the text engine's frame end, or cleared textures would pile
  // up over empty frames.
  ui_flush(&ui_);
  EXPECT_FALSE(texture_alive(dropped));
  EXPECT_TRUE(engine_.retired_textures.empty());
}

TEST_F(UiDrawGlTest, DestroyDeletesItsNamesOnce) {
  // Copied first because ui_destroy sets the fields to 0, and the old names are needed to ask GL
  // about them afterwards.
  const GLuint program = ui_.program.program, vao = ui_.vao, vbo = ui_.vbo;
  ASSERT_NE(program, 0u);
  ASSERT_NE(vao, 0u);
  ASSERT_NE(vbo, 0u);
  ui_destroy(&ui_);
  EXPECT_EQ(ui_.program.program, 0u);
  EXPECT_EQ(ui_.vao, 0u);
  EXPECT_EQ(ui_.vbo, 0u);
  EXPECT_FALSE(gl_test_entry<IsBuffer>("glIsBuffer")(vbo));
  EXPECT_FALSE(gl_test_entry<IsVertexArray>("glIsVertexArray")(vao));
  // The fields are 0 by now, so a second call must not delete names that GL could since have given
  // to another object.
  ui_destroy(&ui_);  // nothing left to delete
}

TEST_F(UiDrawGlTest, ScreenSizeMapsPixelsOntoTheViewport) {
  clear(0, 0, 0);
  UiInput none;
  // Calls ui_begin_frame directly to pass a screen size of its own. The rectangle's 64 units of
  // 128 cover half of the 64-pixel viewport, that is pixels 0 to 31 in both directions.
  ui_begin_frame(&ui_, 128, 128, &none);  // twice the viewport: everything at half size
  const UiRect rect = {0, 0, 64, 64};
  ui_fill_rect(&ui_, &rect, &kGreen);
  ui_flush(&ui_);
  EXPECT_TRUE(pixel_near(ui_pixel(16, 16), 0, 1, 0));
  // Both x = 48 and, below, y = 48 fall outside that quarter. Together with the green probe they
  // show that the scaling works on each axis and stays anchored at the top left.
  EXPECT_TRUE(pixel_near(ui_pixel(48, 16), 0, 0, 0));
  EXPECT_TRUE(pixel_near(ui_pixel(16, 48), 0, 0, 0));
}

}  // namespace
