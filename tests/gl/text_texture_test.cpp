// Text textures on a real GL context: width against measure, the cache and
// its bound, the pixels of a text, and cleared textures kept alive until the
// frame has been drawn.
#include "engine/text.h"
#include "engine/localization.h"
#include "gl/ui_gl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using GetTexImage = void(APIENTRYP)(GLenum, GLint, GLenum, GLenum, void*);
using IsTexture = GLboolean(APIENTRYP)(GLuint);
using GetTexParameteriv = void(APIENTRYP)(GLenum, GLenum, GLint*);
using GetTexLevelParameteriv = void(APIENTRYP)(GLenum, GLint, GLenum, GLint*);
using GetIntegerv = void(APIENTRYP)(GLenum, GLint*);

// Opened directly by two tests as an independent reference. Their pixel comparisons hold only
// while the engine draws regular default text from this same file at the same size.
const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr uint32_t kWhite = 0xFFFFFFFFu;

// R, G, B, A bytes of a texture, rows from the first uploaded one.
std::vector<uint8_t> texture_pixels(const TextTexture& texture) {
  // glGetTexImage takes no buffer size and writes the whole of level 0, so the texture's recorded
  // width and height must match what was uploaded or the read runs past this vector.
  std::vector<uint8_t> pixels(static_cast<size_t>(texture.width) * static_cast<size_t>(texture.height) * 4);
  gl::glBindTexture(GL_TEXTURE_2D, texture.texture);
  // Pack alignment governs reads only. It is separate from GL_UNPACK_ALIGNMENT, which a later test
  // inspects, so reading pixels here does not disturb that check.
  gl::glPixelStorei(GL_PACK_ALIGNMENT, 1);
  gl_test_entry<GetTexImage>("glGetTexImage")(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  gl::glBindTexture(GL_TEXTURE_2D, 0);
  return pixels;
}

// GL reports a name as a texture only once it has been bound, and until it is deleted. A name that
// was merely generated counts as dead here.
bool texture_alive(uint32_t name) { return gl_test_entry<IsTexture>("glIsTexture")(name) == GL_TRUE; }

// The alpha bytes of a surface converted to ABGR8888, like a texture's.
std::vector<uint8_t> surface_alpha(SDL_Surface* rendered) {
  // ABGR8888 names the order inside a 32-bit value. On a little-endian machine the bytes in memory
  // are R, G, B, A, which puts alpha at offset 3 of each pixel.
  SDL_Surface* pixels = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ABGR8888, 0);
  std::vector<uint8_t> alpha;
  for (int y = 0; y < pixels->h; ++y) {
    // Rows are stepped by pitch because SDL may pad them beyond w * 4 bytes; the result itself has
    // no padding.
    const uint8_t* row = static_cast<const uint8_t*>(pixels->pixels) + y * pixels->pitch;
    for (int x = 0; x < pixels->w; ++x) alpha.push_back(row[x * 4 + 3]);
  }
  SDL_FreeSurface(pixels);
  return alpha;
}

// Adds a count of living textures to the shared text fixture. The exact counts that tests expect
// from it assume that nothing but the text engine holds textures in this context.
class TextTextureTest : public TextGlTest {
 protected:
  // Texture names 1 to `highest` that are alive.
  int live_textures(uint32_t highest) {
    // GL offers no list of its textures, so names are probed one by one. Callers pass the highest
    // name they saw plus 64, so that a stray texture created slightly later is counted too.
    int live = 0;
    for (uint32_t name = 1; name <= highest; ++name) live += texture_alive(name) ? 1 : 0;
    return live;
  }
};

// One text with the language and font style it is drawn in. The bytes are UTF-8, and the language
// is an index for text_set_language.
struct MeasuredText {
  uint8_t language;
  const char* text;
  int size;
  bool bold;
};

const MeasuredText kMeasuredTexts[] = {
    {0, "Quit", 18, true},
    {0, "Build a modern city", 27, false},
    {1, "Zapisz gr\xC4\x99  [F5]", 15, false},
    {7, "\xD0\x9D\xD0\xBE\xD0\xB2\xD1\x8B\xD0\xB9 \xD0\xB3\xD0\xBE\xD1\x80\xD0\xBE\xD0\xB4", 20, true},
    {10, "\xE6\x96\xB0\xE5\x9F\x8E\xE5\xB8\x82", 22, false},
    {11, "\xE6\x96\xB0\xE3\x81\x97\xE3\x81\x84\xE9\x83\xBD\xE5\xB8\x82", 22, true},
    {12, "\xD9\x85\xD8\xAF\xD9\x8A\xD9\x86\xD8\xA9 \xD8\xAC\xD8\xAF\xD9\x8A\xD8\xAF\xD8\xA9 12", 20, false},
    {kHindi, "\xE0\xA4\xA8\xE0\xA4\xAF\xE0\xA4\xBE \xE0\xA4\xB6\xE0\xA4\xB9\xE0\xA4\xB0", 20, false},
    // Hindi with Latin letters from the fallback font, alone and mixed.
    {kHindi, "Tovarel", 20, true},
    {kHindi, "FPS 60  \xE0\xA4\xA6\xE0\xA4\xBF\xE0\xA4\xA8 3 MB", 17, false},
};

TEST_F(TextTextureTest, TextureIsAsWideAsTheMeasure) {
  for (const MeasuredText& row : kMeasuredTexts) {
    // The language decides which fonts are used, so it has to be set before the texture, the
    // measure and the font height are asked for.
    text_set_language(&engine_, row.language);
    SCOPED_TRACE(row.text);
    const TextTexture texture = text_texture(&engine_, row.text, row.size, kWhite, row.bold);
    ASSERT_NE(texture.texture, 0u);
    EXPECT_GT(texture.width, 0);
    EXPECT_EQ(texture.width, text_measure(&engine_, row.text, row.size, row.bold));
    // At least, not exactly: when a fallback font joins in, glyphs share one baseline and the
    // taller ascent of either font can make the texture higher than the main font alone.
    EXPECT_GE(texture.height, TTF_FontHeight(text_font(&engine_, row.size, row.bold)));
  }
}

// The key is the size, a "b" for bold, then the colour as a decimal number and the text, split by
// bars. White 0xFFFFFFFF becomes 4294967295 and 0x336699FF becomes 862362111.
TEST_F(TextTextureTest, CacheKeyHoldsSizeWeightColourAndText) {
  const TextTexture bold = text_texture(&engine_, "Quit", 18, kWhite, true);
  ASSERT_EQ(engine_.cache.count("18b|4294967295|Quit"), 1u);
  // operator[] inserts an empty entry for a missing key, which would spoil the size check at the
  // end. The assertion on count before it rules that out.
  EXPECT_EQ(engine_.cache["18b|4294967295|Quit"].texture, bold.texture);
  const TextTexture regular = text_texture(&engine_, "Quit", 18, 0x336699FFu, false);
  EXPECT_EQ(engine_.cache.count("18|862362111|Quit"), 1u);
  EXPECT_NE(regular.texture, bold.texture);
  // A hit returns the same texture and adds nothing.
  const TextTexture again = text_texture(&engine_, "Quit", 18, kWhite, true);
  EXPECT_EQ(again.texture, bold.texture);
  EXPECT_EQ(again.width, bold.width);
  EXPECT_EQ(again.height, bold.height);
  EXPECT_EQ(engine_.cache.size(), 2u);
}

// The colour is baked into the texels, so one texture cannot serve both calls. It does not affect
// the layout, hence the equal widths.
TEST_F(TextTextureTest, TwoColoursMakeTwoEntriesAndTwoTextures) {
  const TextTexture white = text_texture(&engine_, "Budget", 20, kWhite, false);
  const TextTexture red = text_texture(&engine_, "Budget", 20, 0xFF0000FFu, false);
  EXPECT_EQ(engine_.cache.size(), 2u);
  EXPECT_NE(white.texture, red.texture);
  EXPECT_TRUE(texture_alive(white.texture));
  EXPECT_TRUE(texture_alive(red.texture));
  EXPECT_EQ(white.width, red.width);
}

TEST_F(TextTextureTest, BoldFromTheRegularFileStillHasItsOwnEntry) {
  // The fixture's engine is already running with its own fonts. It is shut down first so that
  // text_init loads from the lists given below.
  text_shutdown(&engine_);
  // The bold path does not exist, which makes the engine fall back to the regular file for bold
  // text as well.
  const TextFontPair pair[] = {{kDejaVu, "/nonexistent/tovarel-bold.ttf"}};
  const TextFontLists lists = {{pair, 1}, {pair, 1}, {pair, 1}, {pair, 1}, {pair, 1}};
  engine_.font_lists = &lists;
  ASSERT_TRUE(text_init(&engine_, nullptr));
  const TextTexture regular = text_texture(&engine_, "Quit", 18, kWhite, false);
  const TextTexture bold = text_texture(&engine_, "Quit", 18, kWhite, true);
  // The weight stays in the key even when both weights come from one file, so the entries remain
  // apart although their pixels are equal.
  EXPECT_EQ(engine_.cache.size(), 2u);
  EXPECT_NE(regular.texture, bold.texture);
  EXPECT_EQ(regular.width, bold.width);
  EXPECT_EQ(texture_pixels(regular), texture_pixels(bold));
  // The pair and the lists are locals of this test. The engine is shut down and its pointer
  // cleared before they go out of scope.
  text_shutdown(&engine_);
  engine_.font_lists = nullptr;
}

TEST_F(TextTextureTest, TextureIsALinearRgba8ImageClampedAtItsEdges) {
  const TextTexture texture = text_texture(&engine_, "Settings", 20, kWhite, false);
  gl::glBindTexture(GL_TEXTURE_2D, texture.texture);
  GLint value = 0;
  const auto parameter = gl_test_entry<GetTexParameteriv>("glGetTexParameteriv");
  // GL's defaults would not do: the default minifying filter expects mipmaps, without which the
  // texture is incomplete, and the default wrap mode repeats, so linear filtering at one edge
  // would mix in texels from the opposite one.
  const struct {
    GLenum name;
    GLint expected;
  } kParameters[] = {{GL_TEXTURE_MIN_FILTER, GL_LINEAR},
                     {GL_TEXTURE_MAG_FILTER, GL_LINEAR},
                     {GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE},
                     {GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE}};
  for (const auto& row : kParameters) {
    parameter(GL_TEXTURE_2D, row.name, &value);
    EXPECT_EQ(value, row.expected) << "parameter " << row.name;
  }
  const auto level = gl_test_entry<GetTexLevelParameteriv>("glGetTexLevelParameteriv");
  level(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &value);
  EXPECT_EQ(value, GL_RGBA8);
  level(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &value);
  EXPECT_EQ(value, texture.width);
  level(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &value);
  EXPECT_EQ(value, texture.height);
  gl::glBindTexture(GL_TEXTURE_2D, 0);
  // Unpack alignment belongs to the context, not to the texture, so it can still be read after
  // unbinding. The upload leaves it at 1.
  gl_test_entry<GetIntegerv>("glGetIntegerv")(GL_UNPACK_ALIGNMENT, &value);
  EXPECT_EQ(value, 1);
}

// The texture holds the colour in every texel and the glyphs' coverage,
// scaled by the colour's alpha, in the alpha channel: the same coverage as
// SDL2_ttf renders for the font, row by row from the top.
TEST_F(TextTextureTest, PixelsAreTheTextInItsColour) {
  const char* const text = "Tovarel";
  const TextTexture red = text_texture(&engine_, text, 24, 0xFF0000FFu, false);
  // Colours are packed as 0xRRGGBBAA, so this is pure green with alpha 0x80, or 128, about half
  // opaque.
  const TextTexture green = text_texture(&engine_, text, 24, 0x00FF0080u, false);
  ASSERT_EQ(red.width, green.width);
  ASSERT_EQ(red.height, green.height);
  const std::vector<uint8_t> red_pixels = texture_pixels(red);
  const std::vector<uint8_t> green_pixels = texture_pixels(green);

  // A second handle to the font keeps the reference rendering independent of the engine's own font
  // objects; this test must close it itself.
  TTF_Font* font = TTF_OpenFont(kDejaVu, 24);
  ASSERT_NE(font, nullptr);
  SDL_Surface* reference = TTF_RenderUTF8_Blended(font, text, SDL_Color{255, 0, 0, 255});
  ASSERT_NE(reference, nullptr);
  ASSERT_EQ(reference->w, red.width);
  ASSERT_EQ(reference->h, red.height);
  const std::vector<uint8_t> coverage = surface_alpha(reference);
  SDL_FreeSurface(reference);
  TTF_CloseFont(font);

  int opaque = 0, clear = 0;
  for (size_t i = 0; i < coverage.size(); ++i) {
    const uint8_t* r = &red_pixels[i * 4];
    const uint8_t* g = &green_pixels[i * 4];
    // Red has alpha 255, which leaves the coverage unscaled, so the match must be exact.
    ASSERT_EQ(r[3], coverage[i]) << "texel " << i;
    // Colour is compared only where the texel has some alpha; fully clear texels are held to their
    // alpha alone.
    if (r[3] > 0) {
      ASSERT_EQ(r[0], 255);
      ASSERT_EQ(r[1], 0);
      ASSERT_EQ(r[2], 0);
    }
    if (g[3] > 0) {
      ASSERT_EQ(g[0], 0);
      ASSERT_EQ(g[1], 255);
      ASSERT_EQ(g[2], 0);
    }
    // Coverage scaled by 128 / 255: 255 gives 128, and 200 gives 100 after the integer division.
    // The tolerance of 1 allows for a different rounding in the engine.
    ASSERT_NEAR(g[3], r[3] * 128 / 255, 1) << "texel " << i;
    opaque += r[3] == 255 ? 1 : 0;
    clear += r[3] == 0 ? 1 : 0;
  }
  // Guards against a blank or a solid texture, which could agree with an equally wrong reference.
  EXPECT_GT(opaque, 50);
  EXPECT_GT(clear, 50);
}

// Latin letters in Hindi come from the default font: the same coverage as
// the default font gives them, placed on the text's common baseline.
TEST_F(TextTextureTest, FallbackGlyphsAreDrawnLikeTheirOwnFont) {
  const TextTexture english = text_texture(&engine_, "Tovarel", 24, kWhite, false);
  const std::vector<uint8_t> expected = texture_pixels(english);
  text_set_language(&engine_, kHindi);
  TTF_Font* hindi_font = text_font(&engine_, 24, false);
  TTF_Font* latin_font = TTF_OpenFont(kDejaVu, 24);
  ASSERT_NE(latin_font, nullptr);
  // The baseline sits at the larger of the two ascents, and the Latin glyphs hang from it by their
  // own. With ascents of 30 and 23 the Latin rows start at 7; if the Latin font is the taller one
  // they start at 0.
  const int top = std::max(TTF_FontAscent(hindi_font), TTF_FontAscent(latin_font)) - TTF_FontAscent(latin_font);
  TTF_CloseFont(latin_font);
  const TextTexture hindi = text_texture(&engine_, "Tovarel", 24, kWhite, false);
  ASSERT_EQ(hindi.width, english.width);
  // The texture may be higher still, since the Hindi font can also reach further below the
  // baseline.
  ASSERT_GE(hindi.height, english.height + top);
  const std::vector<uint8_t> drawn = texture_pixels(hindi);
  int covered = 0;
  for (int y = 0; y < hindi.height; ++y) {
    for (int x = 0; x < hindi.width; ++x) {
      const int source_row = y - top;
      const bool inside = source_row >= 0 && source_row < english.height;
      // Rows above or below the shifted English image must be empty. Inside it, row y maps to
      // English row y - top; x needs no shift because the widths are equal.
      const uint8_t want = inside ? expected[(static_cast<size_t>(source_row) * english.width + x) * 4 + 3] : 0;
      ASSERT_EQ(drawn[(static_cast<size_t>(y) * hindi.width + x) * 4 + 3], want) << "at " << x << ", " << y;
      covered += want > 0 ? 1 : 0;
    }
  }
  EXPECT_GT(covered, 100);
}

TEST_F(TextTextureTest, MissOverNineHundredEntriesClearsTheCacheWhole) {
  std::vector<uint32_t> first;
  // The bound is tested on a miss, before the new entry goes in. The 901st text finds 900 entries,
  // which is not over the limit, so the cache grows to 901.
  for (int i = 0; i < 901; ++i) {
    first.push_back(text_texture(&engine_, "t" + std::to_string(i), 10, kWhite, false).texture);
    ASSERT_NE(first.back(), 0u);
  }
  EXPECT_EQ(engine_.cache.size(), 901u);
  // A hit at 901 entries clears nothing.
  EXPECT_EQ(text_texture(&engine_, "t0", 10, kWhite, false).texture, first[0]);
  EXPECT_EQ(engine_.cache.size(), 901u);

  // This miss finds 901 entries, drops them together and then stores its own, which leaves one.
  const uint32_t next = text_texture(&engine_, "t901", 10, kWhite, false).texture;
  EXPECT_EQ(engine_.cache.size(), 1u);
  EXPECT_EQ(engine_.cache.count("10|4294967295|t901"), 1u);
  // The cleared textures still exist at this point, so GL cannot reuse their names. A repeated
  // name would mean they had been deleted too early.
  EXPECT_EQ(std::find(first.begin(), first.end(), next), first.end()) << "a cleared name was handed out again";
  const uint32_t highest = std::max(next, *std::max_element(first.begin(), first.end())) + 64;
  // Quads of this frame may still use the cleared textures.
  EXPECT_EQ(live_textures(highest), 902);
  // Before this call 901 cleared textures and the new one are alive, 902 in total. The frame end
  // deletes the cleared ones and leaves the one still cached.
  text_frame_end(&engine_);
  EXPECT_EQ(live_textures(highest), 1);
  EXPECT_TRUE(texture_alive(next));
}

// Every way of clearing in the middle of a frame: the textures handed out
// earlier stay alive and unchanged, new texts get other names, and the flush
// at the frame's end deletes exactly the cleared ones.
TEST_F(TextTextureTest, ClearInTheMiddleOfAFrameKeepsEarlierTexturesUntilTheFrameEnds) {
  // Each row clears by a different route. The language row switches between 0 and 7 so that it
  // really changes the language, whichever is current.
  const struct {
    const char* name;
    void (*clear)(TextEngine*);
  } kClears[] = {
      {"text_cache_clear", [](TextEngine* engine) { text_cache_clear(engine); }},
      {"text_set_language", [](TextEngine* engine) { text_set_language(engine, engine->language == 0 ? 7 : 0); }},
  };
  for (const auto& clear : kClears) {
    SCOPED_TRACE(clear.name);
    const TextTexture early = text_texture(&engine_, "Continue", 22, kWhite, true);
    const TextTexture early_too = text_texture(&engine_, "New city", 22, kWhite, false);
    // Read before the clear, to compare with the same texture after many new uploads have taken
    // place.
    const std::vector<uint8_t> early_pixels = texture_pixels(early);
    clear.clear(&engine_);
    EXPECT_TRUE(engine_.cache.empty());

    std::vector<uint32_t> later;
    // Had the clear deleted its textures at once, these twenty uploads would be likely to pick up
    // the freed names and overwrite what earlier quads refer to.
    for (int i = 0; i < 20; ++i)
      later.push_back(text_texture(&engine_, "Label " + std::to_string(i), 16, kWhite, false).texture);
    // The same text again is a new texture, not the cleared one.
    const TextTexture redrawn = text_texture(&engine_, "Continue", 22, kWhite, true);
    later.push_back(redrawn.texture);
    for (uint32_t name : later) {
      EXPECT_NE(name, early.texture);
      EXPECT_NE(name, early_too.texture);
    }
    EXPECT_TRUE(texture_alive(early.texture));
    EXPECT_TRUE(texture_alive(early_too.texture));
    EXPECT_EQ(texture_pixels(early), early_pixels);

    text_frame_end(&engine_);
    EXPECT_FALSE(texture_alive(early.texture));
    EXPECT_FALSE(texture_alive(early_too.texture));
    for (uint32_t name : later) EXPECT_TRUE(texture_alive(name));
    EXPECT_TRUE(engine_.retired_textures.empty());
    // Leaves no cached or waiting texture behind, so the next row starts with misses and its
    // checks are not met by this row's textures.
    text_cache_clear(&engine_);
    text_frame_end(&engine_);
  }
}

TEST_F(TextTextureTest, ShutdownDeletesCachedAndWaitingTextures) {
  // Clearing moves this texture to the waiting list while the next stays cached, so shutdown meets
  // one of each kind.
  const uint32_t waiting = text_texture(&engine_, "Paused", 20, kWhite, false).texture;
  text_cache_clear(&engine_);
  const uint32_t cached = text_texture(&engine_, "Resume", 20, kWhite, false).texture;
  ASSERT_TRUE(texture_alive(waiting));
  ASSERT_TRUE(texture_alive(cached));
  text_shutdown(&engine_);
  // No frame end comes in between: shutdown itself has to delete the waiting texture along with
  // the cached one.
  EXPECT_EQ(live_textures(std::max(waiting, cached) + 64), 0);
  EXPECT_TRUE(engine_.cache.empty());
  EXPECT_TRUE(engine_.retired_textures.empty());
}

TEST_F(TextTextureTest, FrameEndWithoutClearedTexturesDeletesNothing) {
  const uint32_t cached = text_texture(&engine_, "Menu", 20, kWhite, false).texture;
  text_frame_end(&engine_);
  EXPECT_TRUE(texture_alive(cached));
  // The same name coming back shows that the entry survived the frame end and was found again, not
  // rendered anew.
  EXPECT_EQ(text_texture(&engine_, "Menu", 20, kWhite, false).texture, cached);
}

}  // namespace
