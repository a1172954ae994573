// Text shaping: turns a UTF-8 text in logical order into the UTF-8 text that
// SDL2_ttf draws glyph after glyph from left to right. Arabic letters take
// their contextual presentation forms (lam-alef as one ligature) and the text
// is put into right-to-left visual order; in Devanagari the vowel sign I moves
// in front of its consonant. Other scripts pass through unchanged.
//
// Pure functions on strings; no SDL. The UTF-8 decoder is lenient: it never
// fails and never reads past the end of its input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// What the shaper does with a text; the text engine keeps one per language.
enum class TextScript : uint8_t { Plain = 0, Arabic = 1, Devanagari = 2 };

enum class BidiClass : uint8_t { Ltr = 0, Rtl = 1, Neutral = 2 };

// Code points [first, end) that share one resolved direction.
struct BidiRun {
  BidiClass cls;
  size_t first;
  size_t end;
};

// 'U' joins neither side, 'R' only the previous letter (the one to its right),
// 'D' both sides.
using JoiningType = char;

// A letter and its four characters in Arabic Presentation Forms-B. Letters
// without initial or medial characters repeat their isolated and final ones.
struct ArabicLetterForms {
  uint32_t codePoint;
  uint32_t isolated;
  uint32_t final;
  uint32_t initial;
  uint32_t medial;
  JoiningType joining;
};

// Lam followed by this alef is drawn as one ligature.
struct LamAlefLigature {
  uint32_t alef;
  uint32_t isolated;
  uint32_t final;
};

constexpr int kArabicFormCount = 36;   // U+0621..U+063A, U+0641..U+064A
constexpr int kLamAlefCount = 4;
constexpr uint32_t kReplacementChar = 0xFFFD;

extern const ArabicLetterForms kArabicForms[kArabicFormCount];
extern const LamAlefLigature kLamAlefLigatures[kLamAlefCount];

// The text to hand to SDL2_ttf. `Plain` (and any unknown script) returns the
// bytes unchanged, invalid UTF-8 included; the other scripts re-encode.
std::string text_shape(std::string_view text, TextScript script);

// Lenient decoding: a lead byte whose continuation bytes are cut off by the
// end of the text, a stray continuation byte and 0xF8..0xFF each give
// U+FFFD for one byte. Continuation bytes are not checked and overlong forms
// are accepted.
std::vector<uint32_t> utf8_to_utf32(std::string_view text);
// Encodes every value as given, in up to four bytes; nothing is rejected.
std::string utf32_to_utf8(const std::vector<uint32_t>& codePoints);

// The form table row of a code point, or null when it is not an Arabic letter.
const ArabicLetterForms* arabic_letter_forms(uint32_t codePoint);
// Combining marks that are skipped when letters look for their neighbours.
bool is_transparent_mark(uint32_t codePoint);
// Contextual forms and lam-alef ligatures, still in logical order.
std::vector<uint32_t> arabic_join(const std::vector<uint32_t>& codePoints);

BidiClass bidi_class(uint32_t codePoint);
// Maximal runs of equal direction once every neutral has been resolved from
// its strong neighbours.
std::vector<BidiRun> bidi_runs(const std::vector<uint32_t>& codePoints);
// Visual order for a right-to-left paragraph drawn from left to right.
std::vector<uint32_t> bidi_visual_order(const std::vector<uint32_t>& codePoints);

// Moves each vowel sign I in front of the consonant (and nukta) it follows.
std::vector<uint32_t> devanagari_reorder(const std::vector<uint32_t>& codePoints);
