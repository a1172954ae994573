// The wizard's pure parts: the licence and its paragraphs, the step of each
// page, the scale, and word wrapping with the scripts that wrap between any
// two characters. Wrapping measures with the real fonts (no GL needed).
#include "setup/wizard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/localization.h"
#include "engine/text.h"
#include "engine/text_ids.h"
#include "file_bytes.h"

// Found by argument-dependent lookup, so outside the unnamed namespace.
bool operator==(const WrapToken& a, const WrapToken& b) { return a.text == b.text && a.spaced == b.spaced; }
// GoogleTest calls this to show tokens in failure messages. A leading underscore marks a token
// that had a separator before it, so {"bb", true} prints as _"bb".
void PrintTo(const WrapToken& token, std::ostream* out) {
  *out << (token.spaced ? "_" : "") << "\"" << token.text << "\"";
}

namespace {

TEST(LicenseTest, HasTheShapeOfTitleAndFiveClauses) {
  for (int i = 0; i < kLicenseLineCount; ++i) {
    SCOPED_TRACE(i + 1);
    std::string line = kLicenseLines[i];
    int number = i + 1;
    if (number % 3 == 2) {
      EXPECT_EQ(line, "");  // lines 2, 5, 8, 11 and 14
    } else if (number > 2 && number % 3 == 1) {
      EXPECT_EQ(line.substr(0, 3), "   ");  // continuation lines 4, 7, 10, 13, 16
      EXPECT_NE(line[3], ' ');
    } else {
      ASSERT_FALSE(line.empty());
      EXPECT_NE(line[0], ' ');
      if (number > 1) {
        EXPECT_EQ(line.substr(0, 3), std::to_string(number / 3) + ". ");
      }
    }
  }
  EXPECT_STREQ(kLicenseLines[9], "   You are responsible for keeping your own backups.");
}

TEST(LicenseTest, ShipsTheSameTextAsLicenseTxt) {
  std::string expected;
  // Every line ends in a line feed, the last one included, so the file must end with one too.
  for (const char* line : kLicenseLines) expected += std::string(line) + "\n";
  EXPECT_EQ(read_file_bytes(TV_SOURCE_DIR "/data/LICENSE.txt"), expected);
}

TEST(LicenseTest, LinesBecomeElevenParagraphs) {
  std::vector<std::string> paragraphs = license_paragraphs(kLicenseLines, kLicenseLineCount);
  // One title plus five pairs of a blank paragraph and a joined clause make 11.
  ASSERT_EQ(paragraphs.size(), 11u);
  EXPECT_EQ(paragraphs[0], kLicenseLines[0]);
  for (int k = 0; k < 5; ++k) {
    EXPECT_EQ(paragraphs[1 + 2 * k], "");
    // For k = 0, paragraph 2 is line index 2, a space and line index 3; for k = 4, paragraph 10
    // joins indexes 14 and 15. The + 3 moves the pointer past the three spaces of the indent.
    EXPECT_EQ(paragraphs[2 + 2 * k],
              std::string(kLicenseLines[2 + 3 * k]) + " " + (kLicenseLines[3 + 3 * k] + 3));
  }
}

TEST(LicenseTest, IndentedLinesJoinOnlyAParagraphWithText) {
  const char* lines[] = {"   first indented", "   joins", "   ", "   after a blank", "Top", "  two spaces"};
  // The first line is indented but has no paragraph to join, so it starts one. The line of spaces
  // counts as blank, and the text after it starts afresh rather than joining an empty paragraph.
  // An indent of two spaces is enough to join.
  EXPECT_EQ(license_paragraphs(lines, 6),
            (std::vector<std::string>{"first indented joins", "", "after a blank", "Top two spaces"}));
  EXPECT_TRUE(license_paragraphs(lines, 0).empty());
}

TEST(WizardTest, StepOfEveryPage) {
  EXPECT_EQ(setup_step_of_page(SetupPage::Welcome), 0);
  EXPECT_EQ(setup_step_of_page(SetupPage::License), 1);
  EXPECT_EQ(setup_step_of_page(SetupPage::Location), 2);
  EXPECT_EQ(setup_step_of_page(SetupPage::Installing), 3);
  EXPECT_EQ(setup_step_of_page(SetupPage::Finished), 4);
  EXPECT_EQ(setup_step_of_page(SetupPage::Failed), 4);
  // Values outside the enumeration fall back to the first step.
  EXPECT_EQ(setup_step_of_page(static_cast<SetupPage>(6)), 0);
  EXPECT_EQ(setup_step_of_page(static_cast<SetupPage>(-1)), 0);
}

TEST(WizardTest, ScaleFollowsTheDrawableHeight) {
  const struct {
    int height;
    float scale;
  } cases[] = {{600, 1.0f}, {1200, 2.0f}, {900, 1.5f}, {450, 0.75f}, {300, 0.75f}, {2400, 2.0f}, {0, 0.75f}};
  // The scale is the height divided by 600, held between 0.75 and 2: 900 gives 1.5, 300 would give
  // 0.5 and is raised to 0.75, and 2400 would give 4 and is cut to 2.
  for (const auto& c : cases) EXPECT_FLOAT_EQ(setup_ui_scale(c.height), c.scale) << c.height;
}

// A text and the tokens expected from it. The flag of a token says whether a separator stood
// before it, which is also true for the first token after leading spaces.
struct TokenCase {
  const char* what;
  const char* text;
  std::vector<WrapToken> tokens;
};

TEST(WrapTokensTest, SplitsAtSeparatorsAndAroundWrapAnywhereScripts) {
  // Several separators in a row count as one, and trailing ones leave no token. The ideographic
  // full stop still ends up alone in its case because both of its neighbours are split off, not
  // because it is a wrap-anywhere character itself.
  const TokenCase cases[] = {
      {"empty", "", {}},
      {"words", "a bb  ccc", {{"a", false}, {"bb", true}, {"ccc", true}}},
      {"leading and trailing spaces", "  lead end ", {{"lead", true}, {"end", true}}},
      {"line feed separates but is dropped", "one\ntwo\n\nthree", {{"one", false}, {"two", true}, {"three", true}}},
      {"ideographs each alone", "中文字", {{"中", false}, {"文", false}, {"字", false}}},
      {"a word then ideographs", "Tovarel 安装", {{"Tovarel", false}, {"安", true}, {"装", false}}},
      {"ideograph inside a word", "abc中def", {{"abc", false}, {"中", false}, {"def", false}}},
      {"kana", "カタ かな", {{"カ", false}, {"タ", false}, {"か", true}, {"な", false}}},
      {"hangul syllables", "한국 어", {{"한", false}, {"국", false}, {"어", true}}},
      {"full-width forms", "ＡＢ：", {{"Ａ", false}, {"Ｂ", false}, {"：", false}}},
      {"ideographic full stop is not in the ranges", "字。字", {{"字", false}, {"。", false}, {"字", false}}},
      {"arabic words", "مرحبا بك", {{"مرحبا", false}, {"بك", true}}},
      {"devanagari words", "सेटअप में", {{"सेटअप", false}, {"में", true}}},
  };
  for (const TokenCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(wrap_tokens(c.text), c.tokens);
  }
}

// The first and last code point of each wrap-anywhere range, and the code
// points just outside them.
TEST(WrapTokensTest, RangeBoundaries) {
  const struct {
    const char* utf8;
    bool alone;
  } cases[] = {
      {"\u303F", false}, {"\u3040", true}, {"\u30FF", true}, {"\u3100", false},
      {"\u33FF", false}, {"\u3400", true}, {"\u9FFF", true}, {"\uA000", false},
      {"\uABFF", false}, {"\uAC00", true}, {"\uD7AF", true}, {"\uD7B0", false},
      {"\uF8FF", false}, {"\uF900", true}, {"\uFAFF", true}, {"\uFB00", false},
      {"\uFEFF", false}, {"\uFF00", true}, {"\uFFEF", true}, {"\uFFF0", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.utf8);
    // The letters on both sides show whether the character splits the word: U+3040 gives three
    // tokens, while U+303F leaves one token holding all three characters.
    std::string text = std::string("x") + c.utf8 + "y";
    std::vector<WrapToken> tokens = wrap_tokens(text);
    if (c.alone) {
      EXPECT_EQ(tokens, (std::vector<WrapToken>{{"x", false}, {c.utf8, false}, {"y", false}}));
    } else {
      EXPECT_EQ(tokens, (std::vector<WrapToken>{{text, false}}));
    }
  }
}

// Malformed UTF-8 never loses a byte: a lead byte takes its length without
// checks, a short tail is one last character.
TEST(WrapTokensTest, MalformedBytesAreKept) {
  // The first byte alone decides how many bytes a character takes. In the fourth case 0xC3 takes
  // two, so the space after it is swallowed and no longer separates. In the last case 0xFF takes
  // "abc" with it and "d" continues the word. Literals such as "\x80" "ab c" are written in two
  // parts because the letters a and b would otherwise be read as more hex digits.
  const TokenCase cases[] = {
      {"lone last byte", "ab \xC3", {{"ab", false}, {"\xC3", true}}},
      {"cut three-byte sequence", "ab \xE4\xB8", {{"ab", false}, {"\xE4\xB8", true}}},
      {"stray continuation byte takes four bytes", "\x80" "ab c", {{"\x80" "ab c", false}}},
      {"a lead byte swallows a space", "x\xC3 y", {{"x\xC3 y", false}}},
      {"0xFF takes four bytes", "\xFF" "abcd", {{"\xFF" "abcd", false}}},
  };
  for (const TokenCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(wrap_tokens(c.text), c.tokens);
  }
}

// Real fonts, measured without a GL context.
class WrapTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(text_init(&engine_, nullptr)) << "no font for the interface";
    // ui_init is not called; the text engine is the only part of the renderer set here, which is
    // enough for measuring and wrapping but not for drawing.
    ui_.text = &engine_;
  }
  void TearDown() override {
    set_language(0);
    text_shutdown(&engine_);
  }

  void use_language(uint8_t language) {
    // The global language selects the localized strings and the engine has its own setting, so
    // both are changed together to measure a text under its own language.
    set_language(language);
    text_set_language(&engine_, language);
  }

  int width(const std::string& text) { return ui_text_width(&ui_, text, kSize, false); }

  // Greedy filling, checked line by line against the tokens: every line
  // fits or holds one token, no line could have taken the next line's first
  // token, and the lines hold every token in order.
  void expect_greedy(const std::string& text, int max_width) {
    std::vector<std::string> lines = wrap_text(&ui_, text, max_width, kSize);
    std::vector<WrapToken> tokens = wrap_tokens(text);
    // Index of the first token not yet found on a line. It runs on across the lines, so a token
    // that is lost, repeated or out of order shows up as a mismatch.
    size_t next = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
      SCOPED_TRACE(lines[i]);
      ASSERT_LT(next, tokens.size());
      // A line takes at least one token without a test of its length, since even a token that is
      // too wide must be placed somewhere.
      std::string rebuilt = tokens[next++].text;
      size_t on_line = 1;
      // Tokens are added until the rebuilt text is as long in bytes as the line. If it overshoots
      // or differs, the comparison after the loop fails.
      while (next < tokens.size() && rebuilt.size() < lines[i].size()) {
        rebuilt += (tokens[next].spaced ? " " : "") + tokens[next].text;
        ++next;
        ++on_line;
      }
      ASSERT_EQ(rebuilt, lines[i]);
      EXPECT_TRUE(width(lines[i]) <= max_width || on_line == 1);
      if (next < tokens.size()) {
        // The next token, with its space if it had one, must not have fitted; otherwise the line
        // was broken too early.
        EXPECT_GT(width(lines[i] + (tokens[next].spaced ? " " : "") + tokens[next].text), max_width);
      }
    }
    // Catches text dropped after the last line.
    EXPECT_EQ(next, tokens.size());
  }

  static constexpr int kSize = 18;
  TextEngine engine_;
  UiRenderer ui_;
};

TEST_F(WrapTextTest, EmptyTextGivesNoLines) {
  EXPECT_TRUE(wrap_text(&ui_, "", 100, kSize).empty());
  // Separators alone produce no tokens, so there is not even an empty line.
  EXPECT_TRUE(wrap_text(&ui_, " \n ", 100, kSize).empty());
}

TEST_F(WrapTextTest, FillsLinesGreedilyInEveryLanguage) {
  for (uint8_t language = 0; language < kLanguageCount; ++language) {
    // Names the language in a failure message, as the same texts and widths are tried for each
    // one.
    SCOPED_TRACE(language_info(language)->code);
    use_language(language);
    for (TextId id : {kTextWelcomeText, kTextWelcomeHint, kTextKeepTogether, kTextCloseTheGame}) {
      for (int max_width : {606, 300, 120}) expect_greedy(localized_text(id), max_width);
    }
  }
}

TEST_F(WrapTextTest, AWordWiderThanTheLineStandsAlone) {
  const std::string path = "/home/player/.local/share/games/a-very-long-folder-name/Tovarel";
  std::vector<std::string> lines = wrap_text(&ui_, "Copied to: " + path + " now", 200, kSize);
  // The path contains no separator and is therefore a single token. It does not fit after "Copied
  // to:", takes a line of its own although it is too wide, and leaves no room for "now".
  EXPECT_EQ(lines, (std::vector<std::string>{"Copied to:", path, "now"}));
  // Confirms what the case relies on: with a narrower font the path might fit and the test would
  // prove nothing.
  EXPECT_GT(width(path), 200);
}

TEST_F(WrapTextTest, ChineseWrapsBetweenAnyTwoIdeographs) {
  use_language(10);
  const std::string text = localized_text(kTextWelcomeText);
  std::vector<std::string> lines = wrap_text(&ui_, text, 200, kSize);
  // Makes sure there are several breaks to look at.
  ASSERT_GT(lines.size(), 3u);
  // Apart from spaces, the lines put together give the text back: breaks
  // fall between ideographs without adding or losing anything.
  auto without_spaces = [](const std::string& t) {
    std::string out;
    for (char c : t) {
      // Comparing single bytes works here because no byte of a multi-byte UTF-8 character equals a
      // space. Spaces are left out on both sides since one that falls at a break is not kept on
      // either line.
      if (c != ' ') out += c;
    }
    return out;
  };
  std::string joined;
  for (const std::string& line : lines) joined += line;
  EXPECT_EQ(without_spaces(joined), without_spaces(text));
  expect_greedy(text, 200);
}

}  // namespace
