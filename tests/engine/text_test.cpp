// Text engine without a GL context: font selection per language with its
// fallbacks, the degraded engine without fonts, measuring, the font maps and
// glyph coverage of every table text, against this platform's (Linux) font
// files. Textures are tested in tests/gl.
#include "engine/text.h"

#include "engine/localization.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

const char* const kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kDejaVuBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
const char* const kLiberation = "/usr/share/fonts/truetype/liberation/LiberationSans-Regular.ttf";
const char* const kLiberationBold = "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf";
const char* const kZenHei = "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc";
const char* const kJapaneseGothic = "/usr/share/fonts/truetype/fonts-japanese-gothic.ttf";
const char* const kNotoDevanagari = "/usr/share/fonts/truetype/noto/NotoSansDevanagari-Regular.ttf";
const char* const kNotoDevanagariBold = "/usr/share/fonts/truetype/noto/NotoSansDevanagari-Bold.ttf";
const char* const kMissing = "/nonexistent/tovarel-missing-font.ttf";
const char* const kMissingBold = "/nonexistent/tovarel-missing-font-bold.ttf";

const TextFontPair kMissingPair[] = {{kMissing, kMissingBold}};
const TextFontPair kDefaultPairs[] = {{kDejaVu, kDejaVuBold}, {kLiberation, kLiberationBold}};
const TextFontPair kRegularOnlyPair[] = {{kMissing, kMissingBold}, {kLiberation, kMissingBold}};

template <size_t N>
TextFontList list_of(const TextFontPair (&pairs)[N]) {
  return {pairs, static_cast<int>(N)};
}

// Every file missing: no language finds a font.
const TextFontLists kNoFonts = {list_of(kMissingPair), list_of(kMissingPair), list_of(kMissingPair),
                                list_of(kMissingPair), list_of(kMissingPair)};
// The default fonts, but every language's own list missing.
const TextFontLists kOnlyDefaults = {list_of(kDefaultPairs), list_of(kMissingPair), list_of(kMissingPair),
                                     list_of(kMissingPair), list_of(kMissingPair)};

class TextEngineTest : public ::testing::Test {
 protected:
  void TearDown() override { text_shutdown(&engine_); }

  bool init_with(const TextFontLists* lists) {
    engine_.font_lists = lists;
    return text_init(&engine_, &log_);
  }

  TextEngine engine_;
  std::string log_;
};

struct LanguageFonts {
  uint8_t language;
  const char* regular;
  const char* bold;
  TextScript script;
};

// What each language selects among this machine's system fonts (the
// packages of scripts/install-deps.sh).
const LanguageFonts kLanguageFonts[] = {
    {0, kDejaVu, kDejaVuBold, TextScript::Plain},   {1, kDejaVu, kDejaVuBold, TextScript::Plain},
    {2, kDejaVu, kDejaVuBold, TextScript::Plain},   {3, kDejaVu, kDejaVuBold, TextScript::Plain},
    {4, kDejaVu, kDejaVuBold, TextScript::Plain},   {5, kDejaVu, kDejaVuBold, TextScript::Plain},
    {6, kDejaVu, kDejaVuBold, TextScript::Plain},   {7, kDejaVu, kDejaVuBold, TextScript::Plain},
    {8, kDejaVu, kDejaVuBold, TextScript::Plain},   {9, kDejaVu, kDejaVuBold, TextScript::Plain},
    {10, kZenHei, kZenHei, TextScript::Plain},      {11, kJapaneseGothic, kJapaneseGothic, TextScript::Plain},
    {12, kDejaVu, kDejaVuBold, TextScript::Arabic}, {13, kNotoDevanagari, kNotoDevanagariBold, TextScript::Devanagari},
    {14, kDejaVu, kDejaVuBold, TextScript::Plain},  {255, kDejaVu, kDejaVuBold, TextScript::Plain},
};

TEST_F(TextEngineTest, EveryLanguageSelectsItsSystemFonts) {
  ASSERT_TRUE(init_with(nullptr)) << log_;
  EXPECT_EQ(log_, "");
  EXPECT_EQ(engine_.ttfInitialised, 1);
  EXPECT_EQ(engine_.language, 0);
  for (const LanguageFonts& row : kLanguageFonts) {
    text_set_language(&engine_, row.language);
    SCOPED_TRACE("language " + std::to_string(row.language));
    EXPECT_EQ(engine_.language, row.language);
    EXPECT_EQ(engine_.regularFontPath, row.regular);
    EXPECT_EQ(engine_.boldFontPath, row.bold);
    EXPECT_EQ(engine_.script, row.script);
  }
}

// Every file of every list opens on this platform, so each language finds
// its own pair and every fallback font is there.
TEST(TextFontListsTest, EverySystemFontFileOpens) {
  ASSERT_EQ(TTF_Init(), 0);
  const TextFontList lists[] = {kSystemFontLists.defaults, kSystemFontLists.chinese, kSystemFontLists.japanese,
                                kSystemFontLists.arabic, kSystemFontLists.devanagari};
  for (const TextFontList& list : lists) {
    ASSERT_GT(list.count, 0);
    for (int i = 0; i < list.count; ++i) {
      for (const char* path : {list.pairs[i].regular, list.pairs[i].bold}) {
        EXPECT_EQ(path[0], '/') << path << " is not an absolute path of this platform";
        TTF_Font* font = TTF_OpenFont(path, 16);
        EXPECT_NE(font, nullptr) << path << ": " << TTF_GetError();
        if (font) TTF_CloseFont(font);
      }
    }
  }
  TTF_Quit();
}

TEST_F(TextEngineTest, MissingBoldFileMeansRegularForBothWeights) {
  const TextFontLists lists = {list_of(kRegularOnlyPair), list_of(kMissingPair), list_of(kMissingPair),
                               list_of(kMissingPair), list_of(kMissingPair)};
  ASSERT_TRUE(init_with(&lists)) << log_;
  EXPECT_EQ(engine_.regularFontPath, kLiberation);
  EXPECT_EQ(engine_.boldFontPath, kLiberation);
  // No synthetic bold: both weights measure alike, but under two keys.
  EXPECT_EQ(text_measure(&engine_, "Quit", 18, true), text_measure(&engine_, "Quit", 18, false));
  EXPECT_EQ(engine_.fonts.size(), 2u);
  EXPECT_EQ(engine_.fonts.count(36), 1u);
  EXPECT_EQ(engine_.fonts.count(37), 1u);
}

struct ListFallback {
  uint8_t language;
  TextScript script;
};

// The language's list has no file: the first default pair that opens, with
// the script that the language needs.
const ListFallback kListFallbacks[] = {
    {kChinese, TextScript::Plain},
    {11, TextScript::Plain},
    {kArabic, TextScript::Arabic},
    {kHindi, TextScript::Devanagari},
};

TEST_F(TextEngineTest, LanguageWithoutFontsTakesTheDefaultPairAndKeepsItsScript) {
  ASSERT_TRUE(init_with(&kOnlyDefaults)) << log_;
  for (const ListFallback& row : kListFallbacks) {
    SCOPED_TRACE("language " + std::to_string(row.language));
    text_set_language(&engine_, row.language);
    EXPECT_EQ(engine_.language, row.language);
    EXPECT_EQ(engine_.regularFontPath, kDejaVu);
    EXPECT_EQ(engine_.boldFontPath, kDejaVuBold);
    EXPECT_EQ(engine_.script, row.script);
  }
  // The language switch gives no log; a selection with one says so.
  EXPECT_EQ(log_, "");
  text_select_fonts(&engine_, kChinese, &log_);
  EXPECT_EQ(log_, std::string("No font for this language, using ") + kDejaVu + "\n");
}

TEST_F(TextEngineTest, WithoutAnyFontNothingIsMeasuredOrDrawn) {
  EXPECT_FALSE(init_with(&kNoFonts));
  EXPECT_EQ(log_, "No usable font found. Text will not be drawn.\n");
  EXPECT_EQ(engine_.ttfInitialised, 1);
  for (uint8_t language : {uint8_t{0}, kChinese, kArabic, kHindi}) {
    text_set_language(&engine_, language);
    SCOPED_TRACE("language " + std::to_string(language));
    EXPECT_EQ(engine_.regularFontPath, "");
    EXPECT_EQ(engine_.boldFontPath, "");
    EXPECT_EQ(text_measure(&engine_, "Quit", 18, false), 0);
    EXPECT_EQ(text_line_skip(&engine_, 18, false), 18);
    EXPECT_EQ(text_line_skip(&engine_, 23, true), 23);
    const TextTexture texture = text_texture(&engine_, "Quit", 18, 0xFFFFFFFFu, false);
    EXPECT_EQ(texture.texture, 0u);
    EXPECT_EQ(texture.width, 0);
    EXPECT_EQ(texture.height, 0);
    EXPECT_TRUE(engine_.cache.empty());
  }
}

TEST_F(TextEngineTest, SameLanguageKeepsItsFontsUnlessItHasNone) {
  ASSERT_TRUE(init_with(nullptr)) << log_;
  text_measure(&engine_, "Quit", 18, false);
  text_set_language(&engine_, 0);
  EXPECT_EQ(engine_.fonts.size(), 1u) << "a switch to the current language closed its fonts";

  text_set_language(&engine_, kHindi);
  EXPECT_TRUE(engine_.fonts.empty());
  EXPECT_EQ(engine_.regularFontPath, kNotoDevanagari);

  // The fonts appear later (here: another list): the same language probes again.
  TextEngine late;
  late.font_lists = &kNoFonts;
  EXPECT_FALSE(text_init(&late, nullptr));
  late.font_lists = &kOnlyDefaults;
  text_set_language(&late, 0);
  EXPECT_EQ(late.regularFontPath, kDejaVu);
  text_shutdown(&late);
}

TEST_F(TextEngineTest, FailedFontOpenIsRememberedUntilTheFontsAreClosed) {
  EXPECT_FALSE(init_with(&kNoFonts));
  EXPECT_EQ(text_line_skip(&engine_, 16, false), 16);
  ASSERT_EQ(engine_.fonts.count(32), 1u);
  EXPECT_EQ(engine_.fonts[32], nullptr);
  // A usable file now, but the failed size is not tried again...
  engine_.regularFontPath = kDejaVu;
  EXPECT_EQ(text_font(&engine_, 16, false), nullptr);
  EXPECT_EQ(text_line_skip(&engine_, 16, false), 16);
  // ...while another size opens.
  EXPECT_NE(text_font(&engine_, 17, false), nullptr);
  EXPECT_NE(text_line_skip(&engine_, 17, false), 17);
}

TEST_F(TextEngineTest, EmptyTextTouchesNothing) {
  ASSERT_TRUE(init_with(nullptr)) << log_;
  EXPECT_EQ(text_measure(&engine_, "", 18, false), 0);
  const TextTexture texture = text_texture(&engine_, "", 18, 0xFFFFFFFFu, true);
  EXPECT_EQ(texture.texture, 0u);
  EXPECT_EQ(texture.width, 0);
  EXPECT_EQ(texture.height, 0);
  EXPECT_TRUE(engine_.fonts.empty());
  EXPECT_TRUE(engine_.fallback_fonts.empty());
  EXPECT_TRUE(engine_.cache.empty());
}

TEST_F(TextEngineTest, MeasureShapesTheText) {
  ASSERT_TRUE(init_with(nullptr)) << log_;
  text_set_language(&engine_, kArabic);
  // Lam and alef shaped become one ligature, narrower than the two letters.
  const char* const lam_alef = "\xD9\x84\xD8\xA7";
  TTF_Font* font = text_font(&engine_, 24, false);
  ASSERT_NE(font, nullptr);
  int unshaped = 0, height = 0;
  ASSERT_EQ(TTF_SizeUTF8(font, lam_alef, &unshaped, &height), 0);
  int ligature = 0;
  ASSERT_EQ(TTF_SizeUTF8(font, "\xEF\xBB\xBB", &ligature, &height), 0);  // U+FEFB
  EXPECT_NE(unshaped, ligature);
  EXPECT_EQ(text_measure(&engine_, lam_alef, 24, false), ligature);
}

// Hindi's font has no Latin letters: they come from the default fonts, which
// measure them exactly as the default languages do.
TEST_F(TextEngineTest, LatinInHindiMeasuresLikeTheDefaultFont) {
  ASSERT_TRUE(init_with(nullptr)) << log_;
  const int english = text_measure(&engine_, "Tovarel", 20, false);
  const int english_bold = text_measure(&engine_, "Tovarel", 20, true);
  EXPECT_TRUE(engine_.fallback_fonts.empty()) << "DejaVu has every Latin letter";
  text_set_language(&engine_, kHindi);
  EXPECT_EQ(text_measure(&engine_, "Tovarel", 20, false), english);
  EXPECT_EQ(text_measure(&engine_, "Tovarel", 20, true), english_bold);
  EXPECT_EQ(engine_.fallback_fonts.size(), 2u);
  // A mixed text is the sum of its runs.
  const int mixed = text_measure(&engine_, "\xE0\xA4\xA6\xE0\xA4\xBF\xE0\xA4\xA8 MB", 20, false);  // दिन MB
  EXPECT_EQ(mixed, text_measure(&engine_, "\xE0\xA4\xA6\xE0\xA4\xBF\xE0\xA4\xA8 ", 20, false) +
                       text_measure(&engine_, "MB", 20, false));
  // The fallback fonts are closed with the others.
  text_set_language(&engine_, 0);
  EXPECT_TRUE(engine_.fallback_fonts.empty());
  text_set_language(&engine_, kHindi);
  text_measure(&engine_, "FPS", 20, false);
  text_shutdown(&engine_);
  EXPECT_TRUE(engine_.fallback_fonts.empty());
  EXPECT_TRUE(engine_.fonts.empty());
}

// A code point that no font has opens the fallback fonts of that size and
// weight: the other default pairs in the weight asked for, not the selected
// pair again; the code point stays with the selected font.
TEST_F(TextEngineTest, FallbackFontsAreTheOtherDefaultPairsInTheirWeight) {
  ASSERT_TRUE(init_with(nullptr)) << log_;
  const char* const private_use = "a\xEE\x80\x80";  // a, U+E000
  for (bool bold : {false, true}) {
    SCOPED_TRACE(bold ? "bold" : "regular");
    TTF_Font* primary = text_font(&engine_, 19, bold);
    std::vector<TextRun> runs;
    text_split_runs(&engine_, private_use, primary, 19, bold, &runs);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].font, primary);
    EXPECT_EQ(runs[0].text, private_use);
    const std::vector<TTF_Font*>& fallback = engine_.fallback_fonts[bold ? 39 : 38];
    ASSERT_EQ(fallback.size(), 1u);
    EXPECT_STREQ(TTF_FontFaceFamilyName(fallback[0]), "Liberation Sans");
    EXPECT_STREQ(TTF_FontFaceStyleName(fallback[0]), bold ? "Bold" : "Regular");
  }
}

TEST_F(TextEngineTest, ShutdownReturnsToTheStartAndCanInitialiseAgain) {
  ASSERT_TRUE(init_with(nullptr)) << log_;
  text_set_language(&engine_, kHindi);
  text_measure(&engine_, "Tovarel", 20, true);
  text_shutdown(&engine_);
  EXPECT_EQ(engine_.ttfInitialised, 0);
  EXPECT_EQ(engine_.regularFontPath, "");
  EXPECT_EQ(engine_.boldFontPath, "");
  EXPECT_TRUE(engine_.fonts.empty());
  EXPECT_TRUE(engine_.retired_textures.empty());
  ASSERT_TRUE(text_init(&engine_, &log_)) << log_;
  EXPECT_EQ(engine_.regularFontPath, kDejaVu);
  EXPECT_GT(text_measure(&engine_, "Quit", 18, false), 0);
}

// Every code point of every text, shaped as the engine shapes it, lies in a
// run whose font has its glyph, for every language and both weights. Formats
// are filled with digits at run time, and the settings screen and installer
// show the language's own name in its fonts.
TEST_F(TextEngineTest, EveryTableTextHasEveryGlyphInTheFontThatDrawsIt) {
  ASSERT_TRUE(init_with(nullptr)) << log_;
  for (int language = 0; language < kLanguageCount; ++language) {
    text_set_language(&engine_, static_cast<uint8_t>(language));
    std::vector<std::string> texts = {"0123456789 -+.,:%", language_info(static_cast<uint8_t>(language))->nativeName};
    for (int id = 0; id < kTextCount; ++id) texts.push_back(kTextTable[id * kLanguageCount + language]);
    for (bool bold : {false, true}) {
      TTF_Font* primary = text_font(&engine_, 18, bold);
      ASSERT_NE(primary, nullptr);
      std::set<uint32_t> missing;
      std::vector<TextRun> runs;
      for (const std::string& text : texts) {
        text_split_runs(&engine_, text_shape(text, engine_.script), primary, 18, bold, &runs);
        for (const TextRun& run : runs) {
          for (uint32_t code_point : utf8_to_utf32(run.text)) {
            if (!TTF_GlyphIsProvided32(run.font, code_point)) missing.insert(code_point);
          }
        }
      }
      std::string listed;
      for (uint32_t code_point : missing) {
        char name[16];
        std::snprintf(name, sizeof name, " U+%04X", static_cast<unsigned>(code_point));
        listed += name;
      }
      EXPECT_TRUE(missing.empty()) << "language " << language << (bold ? " bold" : " regular")
                                   << " misses glyphs:" << listed;
    }
  }
}

}  // namespace
