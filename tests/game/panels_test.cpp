// The panel widgets and number formatting: grouping by thousands over the
// whole int64 range, the saturating display conversion, the UI scale, the
// word wrap measured with the real fonts of five languages, and what the
// label, bar and wrapped-box widgets draw.
#include "game/panels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "engine/text_ids.h"
#include "game/panel_fixture.h"

namespace {

struct ThousandsCase {
  int64_t value;
  const char* text;
};

const ThousandsCase kThousandsCases[] = {
    {0, "0"},
    {999, "999"},
    {1000, "1,000"},
    {1234567, "1,234,567"},
    {-5, "-5"},
    {-1, "-1"},
    {-1000, "-1,000"},
    {-123456, "-123,456"},
    {100000, "100,000"},
    {-999999, "-999,999"},
    {INT64_MAX, "9,223,372,036,854,775,807"},
    {INT64_MIN, "-9,223,372,036,854,775,808"},
};

TEST(FormatThousands, GroupsTheDigitsOfEveryInt64) {
  for (const ThousandsCase& c : kThousandsCases) EXPECT_EQ(format_thousands(c.value), c.text) << c.value;
}

TEST(DisplayInt, TruncatesTowardZeroAndSaturates) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    double value;
    int32_t as_int32;
    int64_t as_int64;
  };
  const Case cases[] = {
      {0.0, 0, 0},
      {2.9, 2, 2},
      {-2.9, -2, -2},
      {-1234.9, -1234, -1234},
      {nan, 0, 0},
      {-nan, 0, 0},
      {inf, INT32_MAX, INT64_MAX},
      {-inf, INT32_MIN, INT64_MIN},
      {2147483647.9, INT32_MAX, 2147483647},
      {2147483648.0, INT32_MAX, 2147483648},
      {-2147483648.9, INT32_MIN, -2147483648},
      {-2147483649.0, INT32_MIN, -2147483649},
      {9.3e18, INT32_MAX, INT64_MAX},
      {9223372036854775808.0, INT32_MAX, INT64_MAX},
      {-9223372036854775808.0, INT32_MIN, INT64_MIN},
      {-1e300, INT32_MIN, INT64_MIN},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(display_int<int32_t>(c.value), c.as_int32) << c.value;
    EXPECT_EQ(display_int<int64_t>(c.value), c.as_int64) << c.value;
  }
  EXPECT_EQ(display_int<int32_t>(3.0e9f), INT32_MAX) << "a float argument";
}

TEST(UiScale, IsTheHeightOver720Clamped) {
  const struct {
    int height;
    float scale;
  } cases[] = {{720, 1.0f}, {1080, 1.5f}, {400, 0.75f}, {540, 0.75f}, {600, 600.0f / 720.0f},
               {1440, 2.0f}, {2160, 2.0f}, {0, 0.75f}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(ui_scale(c.height), c.scale) << c.height;
  EXPECT_EQ(ui_font_size(15.0f, 1.5f), 22) << "(int)(22.5)";
  EXPECT_EQ(ui_font_size(14.0f, 0.75f), 10) << "(int)(10.5)";
}

// Measures with the real fonts; no GL needed.
class WrapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string log;
    ASSERT_TRUE(text_init(&engine_, &log)) << log;
    ui_.text = &engine_;
  }
  void TearDown() override {
    text_shutdown(&engine_);
    set_language(kEnglish);
  }

  void use_language(uint8_t language) {
    set_language(language);
    text_set_language(&engine_, language);
  }
  int width(const std::string& text) { return ui_text_width(&ui_, text, kSize, false); }
  int line_height() { return ui_line_height(&ui_, kSize, false); }
  std::vector<std::string> wrap(const std::string& text, float box_w, float box_h = 1000.0f) {
    std::vector<std::string> out;
    const UiRect box = {10.0f, 20.0f, box_w, box_h};
    for (const WrappedLine& line : wrap_text_lines(&ui_, box, text, kSize, 1.0f)) out.push_back(line.text);
    return out;
  }

  // Checks the lines of a text wrapped at `box_w` against what the wrap
  // promises, independently of how it gets there: together they are the
  // text without its leading spaces; no line starts with a space or inside
  // a UTF-8 character; without its trailing spaces a line fits unless it is
  // one character; and no line could have taken more: a line that ends
  // between words could not take the next whole word, a line that ends
  // inside a word could not take its next character.
  void expect_greedy(const std::string& text, float box_w, const std::vector<std::string>& lines) {
    std::string rest = text.substr(std::min(text.find_first_not_of(' '), text.size()));
    std::string joined;
    for (const std::string& line : lines) joined += line;
    EXPECT_EQ(joined, rest);
    size_t at = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
      const std::string& line = lines[i];
      ASSERT_FALSE(line.empty());
      EXPECT_NE(line[0], ' ') << i;
      EXPECT_NE(static_cast<unsigned char>(line[0]) & 0xC0, 0x80) << "line " << i << " starts inside a character";
      const std::string bare = line.substr(0, line.find_last_not_of(' ') + 1);
      if (char_length(bare, 0) != bare.size()) {
        EXPECT_LE(width(bare), box_w) << "line " << i << ": " << line;
      }
      at += line.size();
      if (i + 1 == lines.size()) break;
      const bool between_words = rest[at - 1] == ' ';
      const size_t next_end = between_words ? std::min(rest.find(' ', at), rest.size()) : at + char_length(rest, at);
      EXPECT_GT(width(line + rest.substr(at, next_end - at)), box_w) << "line " << i << " could take more: " << line;
    }
  }

  static size_t char_length(const std::string& text, size_t at) {
    size_t end = at + 1;
    while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    return end - at;
  }

  static constexpr int kSize = 15;
  TextEngine engine_;
  UiRenderer ui_;
};

TEST_F(WrapTest, WordsThatFitMakeOneLineAtTheTopLeftCorner) {
  const UiRect box = {10.0f, 20.0f, 400.0f, 80.0f};
  const std::vector<WrappedLine> lines = wrap_text_lines(&ui_, box, "Pick a district", kSize, 1.0f);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].text, "Pick a district");
  EXPECT_EQ(lines[0].y, 20.0f);
  EXPECT_TRUE(wrap("", 400.0f).empty());
  EXPECT_TRUE(wrap("   ", 400.0f).empty());
}

TEST_F(WrapTest, SpacesJoinTheLineTheyFollow) {
  EXPECT_EQ(wrap("a  b", 400.0f), (std::vector<std::string>{"a  b"})) << "two spaces stay two";
  EXPECT_EQ(wrap("   a b", 400.0f), (std::vector<std::string>{"a b"})) << "leading spaces are dropped";
  // The line that ends because "bbb" does not fit keeps its space, and
  // counts it: "aaa " may be wider than the box.
  const float box_w = static_cast<float>(width("aaa b")) - 1.0f;
  EXPECT_EQ(wrap("aaa bbb", box_w), (std::vector<std::string>{"aaa ", "bbb"}));
  const float exact = static_cast<float>(width("aaa"));
  EXPECT_EQ(wrap("aaa  aaa", exact), (std::vector<std::string>{"aaa  ", "aaa"}));
  // A line feed or a tab is part of a word, not a break.
  EXPECT_EQ(wrap("a\nb c", 400.0f), (std::vector<std::string>{"a\nb c"}));
}

TEST_F(WrapTest, EnglishBreaksBetweenWords) {
  const std::string hint = localized_text(kTextDistrictHint);
  const float first = static_cast<float>(width("Pick a district, then paint"));
  const std::vector<std::string> lines = wrap(hint, first);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "Pick a district, then paint ");
  expect_greedy(hint, first, lines);
  for (float box_w : {268.0f, 150.0f, 90.0f}) expect_greedy(hint, box_w, wrap(hint, box_w));
}

TEST_F(WrapTest, EveryLanguageWrapsItsHintsGreedily) {
  const struct {
    uint8_t language;
    float width;
  } cases[] = {
      {kEnglish, 268.0f}, {kGerman, 268.0f}, {kGerman, 70.0f},   {kChinese, 268.0f}, {kChinese, 60.0f},
      {kJapanese, 268.0f}, {kJapanese, 45.0f}, {kArabic, 268.0f}, {kArabic, 80.0f},  {kHindi, 150.0f},
  };
  for (const auto& c : cases) {
    use_language(c.language);
    for (TextId id : {kTextDistrictHint, kTextSelectHint}) {
      SCOPED_TRACE(std::string(language_info(c.language)->code) + " at " + std::to_string(c.width));
      const std::string hint = localized_text(id);
      const std::vector<std::string> lines = wrap(hint, c.width);
      ASSERT_FALSE(lines.empty());
      expect_greedy(hint, c.width, lines);
    }
  }
  // Chinese and Japanese hints have no spaces: a narrow box cuts them
  // between characters into several lines.
  for (uint8_t language : {kChinese, kJapanese}) {
    use_language(language);
    const std::string hint = localized_text(kTextSelectHint);
    EXPECT_GE(wrap(hint, 60.0f).size(), 3u) << language_info(language)->code;
  }
}

TEST_F(WrapTest, GermanLongWordIsCutOnAFreshLine) {
  use_language(kGerman);
  const std::string word = "Donaudampfschifffahrtsgesellschaft";
  const std::string text = "Die " + word + " fährt";
  const float box_w = static_cast<float>(width("Donaudampf"));
  const std::vector<std::string> lines = wrap(text, box_w);
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[0], "Die ") << "the first piece starts a fresh line";
  EXPECT_EQ(lines[1], "Donaudampf");
  expect_greedy(text, box_w, lines);
  EXPECT_NE(lines.back().find("fährt"), std::string::npos) << "the last piece takes the words that follow";
}

TEST_F(WrapTest, CharactersWiderThanTheBoxTakeALineEach) {
  EXPECT_EQ(wrap("ab", 1.0f), (std::vector<std::string>{"a", "b"}));
  use_language(kChinese);
  const std::string city = "\xE5\x9F\x8E\xE5\xB8\x82";  // two characters of three bytes each
  EXPECT_EQ(wrap(city, 1.0f), (std::vector<std::string>{"\xE5\x9F\x8E", "\xE5\xB8\x82"}));
}

TEST_F(WrapTest, TheBoxHeightEndsTheText) {
  const float h = static_cast<float>(line_height());
  const float one_char = static_cast<float>(width("a"));
  // Room for two lines: the third is dropped and nothing after it shows,
  // even the short last word.
  const std::vector<std::string> two = wrap("aaaa aaaa aaaa a", static_cast<float>(width("aaaa")), 2 * h + 2.0f);
  EXPECT_EQ(two, (std::vector<std::string>{"aaaa ", "aaaa "}));
  EXPECT_EQ(wrap("a b", one_char, h - 0.5f).size(), 1u) << "half a pixel of slack";
  EXPECT_TRUE(wrap("a b", one_char, h - 0.6f).empty());
  // Lines are h + 2s apart.
  const UiRect box = {0.0f, 100.0f, one_char, 500.0f};
  const std::vector<WrappedLine> lines = wrap_text_lines(&ui_, box, "a b c", kSize, 1.5f);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_FLOAT_EQ(lines[1].y, 100.0f + h + 3.0f);
  EXPECT_FLOAT_EQ(lines[2].y, 100.0f + 2 * (h + 3.0f));
}

class PanelWidgetTest : public PanelTest {};

TEST_F(PanelWidgetTest, LabelValueRowAdvancesExactly24s) {
  for (float s : {1.0f, 1.5f, 0.75f}) {
    begin();
    float y = 100.0f;
    draw_label_value_row(app(), 50.0f, y, 200.0f, s, "Jobs", "1,234", kUiPalette.Green);
    EXPECT_FLOAT_EQ(y, 100.0f + 24.0f * s);
    const int size = ui_font_size(15.0f, s);
    const std::vector<QuadBox> label = text_quads("Jobs", size, kUiPalette.Muted, false);
    const std::vector<QuadBox> value = text_quads("1,234", size, kUiPalette.Green, false);
    ASSERT_EQ(label.size(), 1u);
    ASSERT_EQ(value.size(), 1u);
    EXPECT_EQ(label[0].x0, 50.0f);
    EXPECT_EQ(label[0].y0, 100.0f);
    EXPECT_EQ(value[0].x1, 250.0f) << "right-aligned at x + width";
    EXPECT_EQ(value[0].y0, 100.0f);
  }
}

TEST_F(PanelWidgetTest, PercentBarRoundsItsFigureAndClampsItsBar) {
  const UiColor fill = {0.2f, 0.4f, 1.0f, 1.0f};
  const struct {
    float fraction;
    const char* percent;
    float filled;  // share of the bar that shows the fill
  } cases[] = {{0.996f, "100%", 1.0f}, {0.004f, "0%", 0.0f}, {1.3f, "130%", 1.0f}, {0.5f, "50%", 0.5f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.percent);
    begin();
    const UiRect row = {100.0f, 200.0f, 300.0f, 999.0f};
    draw_percent_bar_row(app(), row, 1.0f, c.fraction, "Traffic", fill);
    ASSERT_EQ(text_quads("Traffic", 14, kUiPalette.Muted, false).size(), 1u);
    const std::vector<QuadBox> figure = text_quads(c.percent, 14, kUiPalette.Text, false);
    ASSERT_EQ(figure.size(), 1u);
    EXPECT_EQ(figure[0].x1, 400.0f);
    EXPECT_EQ(figure[0].y0, 200.0f);
    render();
    const float bar_mid = 200.0f + 19.0f + 4.5f;
    EXPECT_TRUE(looks_like(pixel(140.0f, bar_mid), c.filled > 0.0f ? fill : kTrackColor));
    EXPECT_TRUE(looks_like(pixel(390.0f, bar_mid), c.filled >= 1.0f ? fill : kTrackColor));
    EXPECT_TRUE(looks_like(pixel(250.0f, 200.0f + 17.0f), {0, 0, 0, 1})) << "the bar starts 19s below the row";
  }
}

TEST_F(PanelWidgetTest, WrappedBoxDrawsItsLinesDownFromTheCorner) {
  const UiRect box = {40.0f, 60.0f, 200.0f, 80.0f};
  begin();
  draw_wrapped_text_box(app(), box, localized_text(kTextDistrictHint), 15, kUiPalette.Text, 1.0f);
  const std::vector<WrappedLine> lines = wrap_text_lines(&app().ui, box, localized_text(kTextDistrictHint), 15, 1.0f);
  ASSERT_GE(lines.size(), 2u);
  for (const WrappedLine& line : lines) {
    const std::vector<QuadBox> quads = text_quads(line.text, 15, kUiPalette.Text, false);
    ASSERT_EQ(quads.size(), 1u) << line.text;
    EXPECT_EQ(quads[0].x0, 40.0f);
    EXPECT_EQ(quads[0].y0, line.y);
  }
  EXPECT_EQ(app().ui.batches.size(), lines.size()) << "nothing but the lines";
}

}  // namespace
