// Localisation: the language list, the table of 237 texts in 14 languages
// linked into both programs, the current language and the lookup with its
// fallback to English.
#pragma once

#include <cstdint>

using TextId = uint16_t;

constexpr int kLanguageCount = 14;
constexpr int kTextCount = 237;

// The language indices, in the table's order.
constexpr uint8_t kEnglish = 0;
constexpr uint8_t kPolish = 1;
constexpr uint8_t kPortuguese = 2;
constexpr uint8_t kSpanish = 3;
constexpr uint8_t kGerman = 4;
constexpr uint8_t kFrench = 5;
constexpr uint8_t kItalian = 6;
constexpr uint8_t kRussian = 7;
constexpr uint8_t kUkrainian = 8;
constexpr uint8_t kTurkish = 9;
constexpr uint8_t kChinese = 10;
constexpr uint8_t kJapanese = 11;
constexpr uint8_t kArabic = 12;
constexpr uint8_t kHindi = 13;

struct LanguageInfo {
  const char* code;         // two lower-case letters
  const char* nativeName;   // the language's own name for itself, UTF-8
  uint8_t rightToLeft;      // 1 for Arabic
};

// The text table, all 14 languages of one text together: the entry of text
// `id` in `language` is kTextTable[id * kLanguageCount + language]. UTF-8 in
// logical order; texts with placeholders are printf formats.
extern const char* const kTextTable[];  // kTextCount * kLanguageCount entries

// The text of `id` in the current language, or the English text when that
// entry is empty. Points into the static table.
const char* localized_text(TextId id);
// The entry for `language` of one table row (its 14 languages), or the row's
// English entry when that one is missing or empty.
const char* text_from_row(const char* const* row, int language);
// Makes `language` current; 14 or more selects English.
void set_language(uint8_t language);
int current_language();
const LanguageInfo* language_info(uint8_t language);
// Index for a locale code such as "de", "de-DE" or "pt_BR"; 0 when unknown.
int language_from_code(const char* code);
// Index of the system's first preferred locale; 0 when there is none.
int language_from_system();
