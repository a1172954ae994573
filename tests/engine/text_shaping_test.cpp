/*
 * Tests the shaping of Arabic and Devanagari text, from the UTF-8 bytes up to the order in which
 * the glyphs are drawn. The first part covers decoding and encoding, which the later tests rely
 * on, because shape sends code points through text_shape as UTF-8 and decodes the answer. Arabic
 * is tested in two stages: arabic_join alone picks the letter forms, and text_shape then adds the
 * right-to-left order. The last part compares the letter tables with the Unicode data files of the
 * system and is skipped when those are not installed.
 */
#include "engine/text_shaping.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>

namespace {

using CodePoints = std::vector<uint32_t>;

// Arabic letters and the forms the tables below expect.
constexpr uint32_t kHamza = 0x0621, kAlefMadda = 0x0622, kAlefHamzaAbove = 0x0623,
                   kAlefHamzaBelow = 0x0625, kAlef = 0x0627, kBeh = 0x0628, kTeh = 0x062A,
                   kDal = 0x062F, kSeen = 0x0633, kTatweel = 0x0640, kLam = 0x0644, kMeem = 0x0645,
                   kAlefMaksura = 0x0649, kYeh = 0x064A, kFatha = 0x064E, kSuperscriptAlef = 0x0670;
// KA and HA are the first and last of the basic consonants, and AU is the code point right before
// KA, so the tests can probe both ends of that range.
constexpr uint32_t kDevKa = 0x0915, kDevTa = 0x0924, kDevSsa = 0x0937, kDevHa = 0x0939,
                   kDevA = 0x0905, kDevAu = 0x0914, kDevNukta = 0x093C, kDevAa = 0x093E,
                   kDevI = 0x093F, kDevVirama = 0x094D;
// The replacement character, EF BF BD in UTF-8, which stands in for each byte that cannot be
// decoded.
constexpr uint32_t kFffd = 0xFFFD;

// Copies the bytes into a heap block of exactly their size, so that the
// sanitizer build catches a read one byte past the end.
class ExactBuffer {
 public:
  // size_ is declared before data_ and so is set first. No terminating zero is added, and an empty
  // string gives a block of zero length, so even reading its first byte is caught.
  explicit ExactBuffer(const std::string& bytes) : size_(bytes.size()), data_(new char[bytes.size()]) {
    std::copy(bytes.begin(), bytes.end(), data_.get());
  }
  // The view points into this object and must not outlive it.
  std::string_view view() const { return {data_.get(), size_}; }

 private:
  size_t size_;
  std::unique_ptr<char[]> data_;
};

// Turns code points into text, since a failed comparison of these lists would otherwise print
// decimal numbers that are hard to match with the tables.
std::string hex(const CodePoints& codePoints) {
  std::ostringstream out;
  for (uint32_t cp : codePoints) out << std::hex << std::uppercase << cp << ' ';
  return out.str();
}

// Encodes the input, shapes it and decodes the result, so the tables can be written in code
// points. The exact buffer also guards these runs against reading too far.
CodePoints shape(const CodePoints& input, TextScript script) {
  ExactBuffer buffer(utf32_to_utf8(input));
  return utf8_to_utf32(text_shape(buffer.view(), script));
}

// ---------------------------------------------------------------- UTF-8

struct DecodeCase {
  const char* name;
  std::string bytes;
  CodePoints expected;
};

// Decoding checks no more than the lead byte and the length: a lead with enough bytes after it
// takes them whatever they are, and a lead with too few gives one U+FFFD and moves on by a single
// byte.
TEST(Utf8Decoding, FollowsTheLenientRules) {
  // C3 followed by 'A' (0x41) keeps the low bits 3 and 1, so 3 * 64 + 1 = 0xC1. In E0 A4 C3 A9 the
  // C3 is used up as a third byte, giving 0x0903, and A9 is left over as U+FFFD. Literals are
  // split before letters that would otherwise be read as part of the hex escape.
  const DecodeCase cases[] = {
      {"empty", "", {}},
      {"ascii", "Ab", {'A', 'b'}},
      {"two bytes", "\xC3\xA9", {0xE9}},
      {"three bytes", "\xE0\xA4\x95", {kDevKa}},
      {"four bytes", "\xF0\x9F\x98\x80", {0x1F600}},
      {"largest four-byte value", "\xF7\xBF\xBF\xBF", {0x1FFFFF}},
      {"surrogate accepted", "\xED\xA0\x80", {0xD800}},
      {"overlong NUL", "\xC0\x80", {0}},
      {"overlong two bytes", "\xC1\xBF", {0x7F}},
      {"overlong three bytes", "\xE0\x80\xAF", {'/'}},
      {"overlong four bytes", "\xF0\x80\x80\xAF", {'/'}},
      {"continuation bits unchecked", "\xC3" "A", {0xC1}},
      {"continuation bits unchecked, three bytes", "\xE2\x28\xA1", {0x2A21}},
      {"two-byte lead at the end", "a\xC3", {'a', kFffd}},
      {"three-byte lead and one byte at the end", "\xE0\xA4", {kFffd, kFffd}},
      {"three-byte lead and ascii at the end", "\xE0" "A", {kFffd, 'A'}},
      {"four-byte lead and two bytes at the end", "\xF0\x9F\x98", {kFffd, kFffd, kFffd}},
      {"lone four-byte lead", "\xF0", {kFffd}},
      {"a cut sequence swallows the next lead byte", "\xE0\xA4\xC3\xA9", {0x0903, kFffd}},
      {"lone continuation byte", "\x80", {kFffd}},
      {"continuation bytes between letters", "a\x80\xBF" "b", {'a', kFffd, kFffd, 'b'}},
      {"bytes F8 to FF", "\xF8\xFB\xFC\xFF", {kFffd, kFffd, kFffd, kFffd}},
      {"NUL byte", std::string("a\0b", 3), {'a', 0, 'b'}},
  };
  for (const DecodeCase& c : cases) {
    ExactBuffer buffer(c.bytes);
    EXPECT_EQ(utf8_to_utf32(buffer.view()), c.expected) << c.name;
  }
}

TEST(Utf8Decoding, MalformedTextNeverReadsPastTheEndWhileShaping) {
  // Each string ends in a lead byte with too few bytes after it. The last two have a complete
  // letter in front, so the cut is also met in the middle of a run.
  const std::string cut[] = {"\xC3", "\xE0", "\xE0\xA4", "\xF0", "\xF0\x9F", "\xF0\x9F\x98",
                             "\xD8\xA8\xE0\xA4", "\xE0\xA4\x95\xF0\x9F"};
  for (const std::string& bytes : cut) {
    ExactBuffer buffer(bytes);
    for (TextScript script : {TextScript::Arabic, TextScript::Devanagari}) {
      std::string shaped = text_shape(buffer.view(), script);
      // Looks for the replacement character anywhere in the result, because reordering may move it
      // away from the end.
      EXPECT_NE(shaped.find("\xEF\xBF\xBD"), std::string::npos) << hex(utf8_to_utf32(bytes));
    }
  }
}

struct EncodeCase {
  uint32_t codePoint;
  std::string bytes;
};

TEST(Utf8Encoding, UsesTheShortestLengthForEachRange) {
  // The pairs 7F/80, 7FF/800 and FFFF/10000 sit on both sides of the points where the length grows
  // by a byte.
  const EncodeCase cases[] = {
      {0x00, std::string(1, '\0')},
      {0x41, "A"},
      {0x7F, "\x7F"},
      {0x80, "\xC2\x80"},
      {0x7FF, "\xDF\xBF"},
      {0x800, "\xE0\xA0\x80"},
      {0xD800, "\xED\xA0\x80"},  // no code point is rejected
      {0xFEFB, "\xEF\xBB\xBB"},
      {0xFFFF, "\xEF\xBF\xBF"},
      {0x10000, "\xF0\x90\x80\x80"},
      {0x10FFFF, "\xF4\x8F\xBF\xBF"},
      {0x1FFFFF, "\xF7\xBF\xBF\xBF"},
  };
  for (const EncodeCase& c : cases) EXPECT_EQ(utf32_to_utf8({c.codePoint}), c.bytes) << std::hex << c.codePoint;
}

TEST(Utf8Encoding, DecodingGivesBackEveryValueUpToTwentyOneBits) {
  // Covers all 2,097,152 values that four bytes can carry, surrogates included. ASSERT stops at
  // the first failure instead of printing up to two million.
  for (uint32_t cp = 0; cp <= 0x1FFFFF; ++cp) {
    CodePoints decoded = utf8_to_utf32(utf32_to_utf8({cp}));
    ASSERT_EQ(decoded, CodePoints{cp}) << std::hex << cp;
  }
}

// ---------------------------------------------------------------- scripts

TEST(TextShape, PlainAndUnknownScriptsCopyTheBytes) {
  // Includes a cut sequence and stray bytes, which must pass through unchanged: without shaping
  // nothing is decoded, so nothing is replaced.
  const std::string texts[] = {"", "Quit", "\xE0\xA4", "\x80\xFF", "\xD8\xA8\xD9\x8A"};
  for (const std::string& text : texts) {
    EXPECT_EQ(text_shape(text, TextScript::Plain), text);
    // A value outside the named scripts has to fall back to copying, not to an empty string.
    EXPECT_EQ(text_shape(text, static_cast<TextScript>(7)), text);
  }
  EXPECT_EQ(text_shape("", TextScript::Arabic), "");
  EXPECT_EQ(text_shape("", TextScript::Devanagari), "");
}

TEST(TextShape, ShapingScriptsReplaceInvalidBytes) {
  // The same stray byte that plain text keeps becomes U+FFFD here, since shaping decodes the text
  // and encodes it again.
  EXPECT_EQ(text_shape("a\x80", TextScript::Devanagari), "a\xEF\xBF\xBD");
  EXPECT_EQ(text_shape("a\x80", TextScript::Arabic), "a\xEF\xBF\xBD");
}

// ---------------------------------------------------------------- Arabic

struct ShapeCase {
  const char* name;
  CodePoints input;
  CodePoints expected;
};

// Takes the function to test as a pointer, so one table format serves arabic_join as well as the
// whole pipeline. The results are compared as hex text to make a failure readable.
void expect_cases(const std::vector<ShapeCase>& cases, CodePoints (*run)(const CodePoints&)) {
  for (const ShapeCase& c : cases) {
    EXPECT_EQ(hex(run(c.input)), hex(c.expected)) << c.name;
  }
}

// A letter's form depends on whether it connects to the letter before and the one after. Two behs
// give initial FE91 and final FE90, while a beh after alef starts afresh as FE8F, because alef
// does not connect forwards. Marks are looked through when a neighbour is sought; spaces and
// tatweel end the connection.
TEST(ArabicJoining, ChoosesTheFormFromBothNeighbours) {
  expect_cases(
      {
          {"isolated beh", {kBeh}, {0xFE8F}},
          {"initial and final", {kBeh, kBeh}, {0xFE91, 0xFE90}},
          {"initial, medial, final", {kBeh, kYeh, kTeh}, {0xFE91, 0xFEF4, 0xFE96}},
          {"alef never joins forwards", {kAlef, kBeh}, {0xFE8D, 0xFE8F}},
          {"alef mid-word ends the join", {kBeh, kAlef, kBeh}, {0xFE91, 0xFE8E, 0xFE8F}},
          {"dal mid-word", {kSeen, kDal, kSeen}, {0xFEB3, 0xFEAA, 0xFEB1}},
          {"hamza joins neither side", {kBeh, kHamza, kBeh}, {0xFE8F, 0xFE80, 0xFE8F}},
          {"alef maksura only joins backwards", {kBeh, kAlefMaksura, kBeh}, {0xFE91, 0xFEF0, 0xFE8F}},
          {"mark between letters", {kBeh, kFatha, kBeh}, {0xFE91, kFatha, 0xFE90}},
          {"marks on a medial letter", {kBeh, kFatha, kYeh, kSuperscriptAlef, kTeh},
           {0xFE91, kFatha, 0xFEF4, kSuperscriptAlef, 0xFE96}},
          {"space breaks the word", {kBeh, ' ', kBeh}, {0xFE8F, ' ', 0xFE8F}},
          {"tatweel is not a letter", {kBeh, kTatweel, kBeh}, {0xFE8F, kTatweel, 0xFE8F}},
          {"after a Latin letter", {'a', kBeh}, {'a', 0xFE8F}},
      },
      arabic_join);
}

// Lam directly followed by an alef gives one code point for two, so the output is shorter than the
// input. The ligature takes its final form when the letter before connects to it, and it ends in
// an alef, so the next letter starts afresh. A mark between the two keeps them apart.
TEST(ArabicJoining, LamAlefBecomesOneLigatureInEachPosition) {
  expect_cases(
      {
          {"alone", {kLam, kAlef}, {0xFEFB}},
          {"after a joining letter", {kMeem, kLam, kAlef}, {0xFEE3, 0xFEFC}},
          {"at the start of a word", {kLam, kAlef, kBeh}, {0xFEFB, 0xFE8F}},
          {"mid-word", {kBeh, kLam, kAlef, kBeh}, {0xFE91, 0xFEFC, 0xFE8F}},
          {"after a right-joining letter", {kAlef, kLam, kAlef}, {0xFE8D, 0xFEFB}},
          {"alef with madda", {kLam, kAlefMadda}, {0xFEF5}},
          {"alef with madda, final", {kBeh, kLam, kAlefMadda}, {0xFE91, 0xFEF6}},
          {"alef with hamza above", {kLam, kAlefHamzaAbove}, {0xFEF7}},
          {"alef with hamza above, final", {kBeh, kLam, kAlefHamzaAbove}, {0xFE91, 0xFEF8}},
          {"alef with hamza below", {kLam, kAlefHamzaBelow}, {0xFEF9}},
          {"alef with hamza below, final", {kBeh, kLam, kAlefHamzaBelow}, {0xFE91, 0xFEFA}},
          {"mark between: no ligature", {kLam, kFatha, kAlef}, {0xFEDF, kFatha, 0xFE8E}},
          {"mark between, after a letter", {kBeh, kLam, kFatha, kAlef},
           {0xFE91, 0xFEE0, kFatha, 0xFE8E}},
          {"lam before another letter", {kLam, kBeh}, {0xFEDF, 0xFE90}},
      },
      arabic_join);
}

// Arabic through the whole pipeline: forms, then visual right-to-left order.
CodePoints shape_arabic(const CodePoints& input) { return shape(input, TextScript::Arabic); }

// The runs are written out last to first; characters within a right-to-left run are reversed, and
// those in a left-to-right run keep their order. Beh, space, 1, 2 splits into "beh space" and
// "12", which gives 1, 2, space, beh.
TEST(ArabicOrder, RunsAreEmittedRightToLeft) {
  // Used as both input and expected output: text without any Arabic must come back unchanged,
  // brackets included.
  const CodePoints latin = {'a', 'b', 'c', ' ', '(', '1', '2', '3', ')'};
  expect_cases(
      {
          {"word reversed", {kBeh, kYeh, kTeh}, {0xFE96, 0xFEF4, 0xFE91}},
          {"Latin with brackets unchanged", latin, latin},
          {"digits after a word", {kBeh, ' ', '1', '2'}, {'1', '2', ' ', 0xFE8F}},
          {"digits before a word", {'1', '2', ' ', kBeh}, {0xFE8F, ' ', '1', '2'}},
          {"word, number, word", {kBeh, ' ', '1', '0', ' ', kTeh},
           {0xFE95, ' ', '1', '0', ' ', 0xFE8F}},
          {"Latin word inside Arabic", {kBeh, kBeh, ' ', 'O', 'K', ' ', kLam, kAlef},
           {0xFEFB, ' ', 'O', 'K', ' ', 0xFE90, 0xFE91}},
          {"brackets around a word", {'(', kBeh, ')'}, {'(', 0xFE8F, ')'}},
          {"brackets around a word in a sentence", {kTeh, ' ', '(', kBeh, kBeh, ')'},
           {'(', 0xFE90, 0xFE91, ')', ' ', 0xFE95}},
          // The closing bracket alone would stay with the digits while the
          // opening one joins the Arabic; as a pair both go right to left.
          {"bracketed number after a word", {kBeh, ' ', '(', '1', '2', ')'},
           {'(', '1', '2', ')', ' ', 0xFE8F}},
          {"bracketed number before a word", {'(', '1', '2', ')', ' ', kBeh},
           {0xFE8F, ' ', '(', '1', '2', ')'}},
          {"bracketed key after two spaces", {kBeh, ' ', ' ', '(', 'F', '5', ')'},
           {'(', 'F', '5', ')', ' ', ' ', 0xFE8F}},
          {"nested pairs", {kBeh, '(', '<', '1', '>', ')'}, {'(', '<', '1', '>', ')', 0xFE8F}},
          {"unmatched closing bracket stays with the digits", {kBeh, ' ', '1', ')'},
           {'1', ')', ' ', 0xFE8F}},
          {"angle brackets mirrored", {kBeh, '<', kTeh, '>'}, {'<', 0xFE95, '>', 0xFE8F}},
          {"only other brackets are kept", {kBeh, '[', kTeh, '{'}, {'{', 0xFE95, '[', 0xFE8F}},
          {"punctuation only", {'(', ' ', '<', '!'}, {'!', '>', ' ', ')'}},
          {"trailing punctuation", {kBeh, kBeh, '.'}, {'.', 0xFE90, 0xFE91}},
          {"neutrals after Latin at the end", {kBeh, ' ', 'a', '.'}, {'a', '.', ' ', 0xFE8F}},
          {"Cyrillic is neutral", {kBeh, 0x0416}, {0x0416, 0xFE8F}},
      },
      shape_arabic);
}

// Reversal has to move a letter and its marks as one unit. Beh, fatha, beh is joined to FE91,
// fatha, FE90 and comes out as FE90, FE91, fatha. A mark at the very start has no letter before it
// and moves on its own.
TEST(ArabicOrder, MarksStayAfterTheirLetter) {
  // SDL2_ttf puts a mark on the glyph drawn before it, so a mark must follow
  // its letter in visual order too.
  expect_cases(
      {
          {"mark mid-word", {kBeh, kFatha, kBeh}, {0xFE90, 0xFE91, kFatha}},
          {"two marks", {kBeh, kFatha, kSuperscriptAlef, kTeh}, {0xFE96, 0xFE91, kFatha, kSuperscriptAlef}},
          {"mark on the last letter", {kBeh, kTeh, kFatha}, {0xFE96, kFatha, 0xFE91}},
          {"mark starting the text", {kFatha, kBeh}, {0xFE8F, kFatha}},
      },
      shape_arabic);
}

// Runs cover the text without gaps as half-open ranges, so the end of one is the start of the
// next. Neutral characters take the class of a neighbour; text with nothing but neutrals becomes
// right-to-left.
TEST(BidiRuns, SplitWhereTheResolvedClassChanges) {
  struct RunsCase {
    const char* name;
    CodePoints input;
    std::vector<BidiRun> expected;
  };
  const RunsCase cases[] = {
      {"empty", {}, {}},
      {"Latin", {'a', ' ', 'b'}, {{BidiClass::Ltr, 0, 3}}},
      {"neutrals only", {' ', '!'}, {{BidiClass::Rtl, 0, 2}}},
      {"space joins the Arabic side", {kBeh, ' ', '1', '2'},
       {{BidiClass::Rtl, 0, 2}, {BidiClass::Ltr, 2, 4}}},
      {"leading neutral takes the next class", {' ', 'a', kBeh},
       {{BidiClass::Ltr, 0, 2}, {BidiClass::Rtl, 2, 3}}},
      {"mark between Latin letters", {'a', kFatha, 'b'}, {{BidiClass::Ltr, 0, 3}}},
  };
  for (const RunsCase& c : cases) {
    std::vector<BidiRun> runs = bidi_runs(c.input);
    // ASSERT rather than EXPECT, because the loop below indexes both lists by the same number.
    ASSERT_EQ(runs.size(), c.expected.size()) << c.name;
    for (size_t i = 0; i < runs.size(); ++i) {
      EXPECT_EQ(runs[i].cls, c.expected[i].cls) << c.name << " run " << i;
      EXPECT_EQ(runs[i].first, c.expected[i].first) << c.name << " run " << i;
      EXPECT_EQ(runs[i].end, c.expected[i].end) << c.name << " run " << i;
    }
  }
}

// Checks the values on both sides of each limit. The vowel marks 064B to 065F and 0670 lie inside
// the Arabic block but are neutral, so a mark takes its direction from the text around it. Scripts
// outside the listed ranges, such as Cyrillic, are neutral as well.
TEST(BidiClassOf, CoversTheRangeEdges) {
  struct ClassCase {
    uint32_t codePoint;
    BidiClass expected;
  };
  // Digits count as left-to-right, the same class as Latin letters, which keeps numbers readable
  // inside Arabic text.
  const ClassCase cases[] = {
      {'A', BidiClass::Ltr},         {'Z', BidiClass::Ltr},         {'a', BidiClass::Ltr},
      {'z', BidiClass::Ltr},         {'0', BidiClass::Ltr},         {'9', BidiClass::Ltr},
      {'@', BidiClass::Neutral},     {'[', BidiClass::Neutral},     {' ', BidiClass::Neutral},
      {0x00BF, BidiClass::Neutral},  {0x00C0, BidiClass::Ltr},      {0x024F, BidiClass::Ltr},
      {0x0250, BidiClass::Neutral},  {0x0416, BidiClass::Neutral},  {0x058F, BidiClass::Neutral},
      {0x0590, BidiClass::Rtl},      {0x05D0, BidiClass::Rtl},      {0x0627, BidiClass::Rtl},
      {0x064A, BidiClass::Rtl},      {0x064B, BidiClass::Neutral},  {0x065F, BidiClass::Neutral},
      {0x0660, BidiClass::Rtl},      {0x066F, BidiClass::Rtl},      {0x0670, BidiClass::Neutral},
      {0x0671, BidiClass::Rtl},      {0x08FF, BidiClass::Rtl},      {0x0900, BidiClass::Neutral},
      {0x0915, BidiClass::Neutral},  {0x4E2D, BidiClass::Neutral},  {0xFB4F, BidiClass::Neutral},
      {0xFB50, BidiClass::Rtl},      {0xFEFB, BidiClass::Rtl},      {0xFEFF, BidiClass::Rtl},
      {0xFF00, BidiClass::Neutral},  {0xFFFD, BidiClass::Neutral},  {0x1F600, BidiClass::Neutral},
  };
  for (const ClassCase& c : cases) {
    EXPECT_EQ(bidi_class(c.codePoint), c.expected) << std::hex << c.codePoint;
  }
}

// ---------------------------------------------------------------- Devanagari

CodePoints shape_devanagari(const CodePoints& input) { return shape(input, TextScript::Devanagari); }

TEST(DevanagariOrder, VowelSignIMovesBeforeItsConsonant) {
  expect_cases(
      {
          {"consonant and I", {kDevKa, kDevI}, {kDevI, kDevKa}},
          {"consonant, nukta and I", {kDevKa, kDevNukta, kDevI}, {kDevI, kDevKa, kDevNukta}},
          {"lone I", {kDevI}, {kDevI}},
          {"I starting the text", {kDevI, kDevKa}, {kDevI, kDevKa}},
          {"I after a vowel letter", {kDevA, kDevI}, {kDevA, kDevI}},
          {"I after a space", {' ', kDevI}, {' ', kDevI}},
          {"nukta without a consonant", {kDevA, kDevNukta, kDevI}, {kDevA, kDevNukta, kDevI}},
          {"last consonant HA", {kDevHa, kDevI}, {kDevI, kDevHa}},
          {"AU is no consonant", {kDevAu, kDevI}, {kDevAu, kDevI}},
          {"in a word", {kDevKa, kDevI, kDevTa, kDevAa}, {kDevI, kDevKa, kDevTa, kDevAa}},
          {"twice", {kDevKa, kDevI, kDevKa, kDevI}, {kDevI, kDevKa, kDevI, kDevKa}},
          // Only the consonant right before the sign is passed over.
          {"after a conjunct", {kDevKa, kDevVirama, kDevSsa, kDevI}, {kDevKa, kDevVirama, kDevI, kDevSsa}},
          {"Latin untouched", {'a', 'b', 'c'}, {'a', 'b', 'c'}},
      },
      shape_devanagari);
}

// ---------------------------------------------------------------- tables

TEST(ArabicForms, LookupFindsEachLetterAndNothingElse) {
  for (const ArabicLetterForms& row : kArabicForms) {
    // Compares addresses: the lookup must return the table's own entry, not merely one with equal
    // contents.
    EXPECT_EQ(arabic_letter_forms(row.codePoint), &row) << std::hex << row.codePoint;
  }
  // These lie just outside the two letter ranges or in the gap between them, where a search or an
  // index calculation is most likely to be off by one. FE8F is a form that has already been shaped
  // and must not be looked up again.
  for (uint32_t cp : {0x0620u, 0x063Bu, 0x063Fu, 0x0640u, 0x064Bu, 0xFE8Fu, 0u}) {
    EXPECT_EQ(arabic_letter_forms(cp), nullptr) << std::hex << cp;
  }
}

// The parts of the Unicode Character Database the tables come from.
struct Ucd {
  // Stays false when a data file could not be opened; tests must look at it before using the maps,
  // whose at() would throw.
  bool loaded = false;
  std::map<uint32_t, std::string> category;
  // Maps a presentation form to its tag and the letters it is made from, for example FE90 to
  // "<final>" and 0628.
  std::map<uint32_t, std::pair<std::string, CodePoints>> decomposition;  // tagged ones only
  // The joining type as one letter, such as 'D' for letters that connect on both sides and 'R' for
  // those that connect to the one before.
  std::map<uint32_t, char> joining;
};

// Splits at semicolons and trims spaces, so "0628; BEH ; D" gives "0628", "BEH" and "D". An empty
// field in the middle is kept as an empty string, which holds the later ones at their index; an
// empty one at the very end is dropped.
std::vector<std::string> split_fields(const std::string& line) {
  std::vector<std::string> fields;
  std::stringstream in(line);
  std::string field;
  while (std::getline(in, field, ';')) {
    size_t first = field.find_first_not_of(' ');
    size_t last = field.find_last_not_of(' ');
    fields.push_back(first == std::string::npos ? "" : field.substr(first, last - first + 1));
  }
  return fields;
}

const Ucd& ucd() {
  // A static local, so the files are read once, on the first call, and both database tests share
  // the result.
  static const Ucd loaded = [] {
    Ucd data;
    std::ifstream unicodeData("/usr/share/unicode/UnicodeData.txt");
    std::ifstream shaping("/usr/share/unicode/ArabicShaping.txt");
    if (!unicodeData || !shaping) return data;
    for (std::string line; std::getline(unicodeData, line);) {
      std::vector<std::string> f = split_fields(line);
      // The decomposition is field 5, so a shorter line has nothing to offer and would be indexed
      // past its end.
      if (f.size() < 6) continue;
      uint32_t cp = std::stoul(f[0], nullptr, 16);
      data.category[cp] = f[2];
      std::stringstream parts(f[5]);
      std::string tag;
      // Plain decompositions have no tag in angle brackets and are left out; the presentation
      // forms are told apart by theirs.
      if (parts >> tag && tag[0] == '<') {
        CodePoints target;
        for (std::string p; parts >> p;) target.push_back(std::stoul(p, nullptr, 16));
        data.decomposition[cp] = {tag, target};
      }
    }
    for (std::string line; std::getline(shaping, line);) {
      // Cuts off a trailing comment. Without a '#' find returns npos and the whole line is kept; a
      // line that is all comment becomes empty and is dropped by the field count below.
      line = line.substr(0, line.find('#'));
      std::vector<std::string> f = split_fields(line);
      if (f.size() >= 3 && !f[2].empty()) data.joining[std::stoul(f[0], nullptr, 16)] = f[2][0];
    }
    data.loaded = true;
    return data;
  }();
  return loaded;
}

// Alef maksura is 'D' in the database, but has no initial or medial form in
// Presentation Forms-B, so it is shaped as right-joining.
const std::set<uint32_t> kRightJoiningByChoice = {kAlefMaksura};

TEST(ArabicForms, MatchTheUnicodeCharacterDatabase) {
  const Ucd& db = ucd();
  if (!db.loaded) GTEST_SKIP() << "unicode-data is not installed";
  // Turns the database round: from letter and tag to the presentation form, so that
  // forms[0628]["<final>"] is FE90.
  std::map<uint32_t, std::map<std::string, uint32_t>> forms;
  for (uint32_t cp = 0xFE80; cp <= 0xFEF4; ++cp) {
    auto it = db.decomposition.find(cp);
    // Ligatures break up into several code points and belong to no single letter.
    if (it != db.decomposition.end() && it->second.second.size() == 1) {
      forms[it->second.second[0]][it->second.first] = cp;
    }
  }
  // The table must hold 0621 to 063A and 0641 to 064A in this order, 26 + 10 = 36 letters, leaving
  // out the gap and tatweel at 0640.
  CodePoints letters;
  for (uint32_t cp = 0x0621; cp <= 0x063A; ++cp) letters.push_back(cp);
  for (uint32_t cp = 0x0641; cp <= 0x064A; ++cp) letters.push_back(cp);
  ASSERT_EQ(letters.size(), size_t(kArabicFormCount));
  for (int i = 0; i < kArabicFormCount; ++i) {
    const ArabicLetterForms& row = kArabicForms[i];
    std::map<std::string, uint32_t>& f = forms[letters[i]];
    ASSERT_EQ(row.codePoint, letters[i]);
    // Without an isolated form there is nothing for the fallbacks below to use, so the test stops
    // here.
    ASSERT_TRUE(f.count("<isolated>")) << std::hex << row.codePoint;
    uint32_t isolated = f["<isolated>"];
    // A form that does not exist is filled with the nearest one: final and initial fall back to
    // isolated, medial to final. Alef therefore holds FE8D, FE8E, FE8D, FE8E as isolated, final,
    // initial and medial, and hamza holds FE80 four times.
    uint32_t final = f.count("<final>") ? f["<final>"] : isolated;
    EXPECT_EQ(row.isolated, isolated) << std::hex << row.codePoint;
    EXPECT_EQ(row.final, final) << std::hex << row.codePoint;
    EXPECT_EQ(row.initial, f.count("<initial>") ? f["<initial>"] : isolated) << std::hex << row.codePoint;
    EXPECT_EQ(row.medial, f.count("<medial>") ? f["<medial>"] : final) << std::hex << row.codePoint;
    // The exception is applied before the database is asked, so for alef maksura the table must
    // say 'R' although the file says 'D'.
    char joining = kRightJoiningByChoice.count(row.codePoint) ? 'R' : db.joining.at(row.codePoint);
    EXPECT_EQ(row.joining, joining) << std::hex << row.codePoint;
  }
}

TEST(ArabicForms, LigaturesAndMarksMatchTheUnicodeCharacterDatabase) {
  const Ucd& db = ucd();
  if (!db.loaded) GTEST_SKIP() << "unicode-data is not installed";
  for (const LamAlefLigature& row : kLamAlefLigatures) {
    // Compares the tag and the parts together: lam must come first and the row's own alef second,
    // so swapped isolated and final columns would fail.
    EXPECT_EQ(db.decomposition.at(row.isolated), std::make_pair(std::string("<isolated>"), CodePoints{kLam, row.alef}));
    EXPECT_EQ(db.decomposition.at(row.final), std::make_pair(std::string("<final>"), CodePoints{kLam, row.alef}));
  }
  // Every lam-alef ligature of the block has its alef in the table.
  for (uint32_t cp = 0xFEF5; cp <= 0xFEFC; ++cp) {
    // The range has eight code points, two forms for each of four alefs. The loop above starts
    // from the table and this one from the block, so a row missing from the table is noticed too.
    const CodePoints& target = db.decomposition.at(cp).second;
    bool listed = false;
    for (const LamAlefLigature& row : kLamAlefLigatures) listed |= row.alef == target[1];
    EXPECT_TRUE(target[0] == kLam && listed) << std::hex << cp;
  }
  // Transparent marks are nonspacing marks (joining type T by default).
  for (uint32_t cp = 0x0600; cp <= 0x06FF; ++cp) {
    // Works in one direction: whatever is treated as a mark must be a nonspacing mark, but a
    // nonspacing mark the function does not accept is not reported.
    if (is_transparent_mark(cp)) {
      EXPECT_EQ(db.category.at(cp), "Mn") << std::hex << cp;
    }
  }
}

}  // namespace
