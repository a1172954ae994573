#include "engine/localization.h"

#include <SDL.h>

namespace {

const LanguageInfo kLanguages[kLanguageCount] = {
    {"en", "English", 0},
    {"pl", "Polski", 0},
    {"pt", "Português", 0},
    {"es", "Español", 0},
    {"de", "Deutsch", 0},
    {"fr", "Français", 0},
    {"it", "Italiano", 0},
    {"ru", "Русский", 0},
    {"uk", "Українська", 0},
    {"tr", "Türkçe", 0},
    {"zh", "中文", 0},
    {"ja", "日本語", 0},
    {"ar", "العربية", 1},
    {"hi", "हिन्दी", 0},
};

uint32_t g_currentLanguage = 0;

}  // namespace

const char* text_from_row(const char* const* row, int language) {
  const char* text = row[language];
  if (text != nullptr && text[0] != '\0') return text;
  return row[0];
}

const char* localized_text(TextId id) {
  if (id >= kTextCount) return "";
  return text_from_row(&kTextTable[id * kLanguageCount], static_cast<int>(g_currentLanguage));
}

void set_language(uint8_t language) {
  g_currentLanguage = language < kLanguageCount ? language : 0;
}

int current_language() { return static_cast<int>(g_currentLanguage); }

const LanguageInfo* language_info(uint8_t language) {
  return &kLanguages[language < kLanguageCount ? language : 0];
}

int language_from_code(const char* code) {
  if (code == nullptr) return 0;
  for (int i = 0; i < kLanguageCount; ++i) {
    // A shorter code differs from the two letters at its terminator, so
    // code[2] is only read when code has at least two characters.
    if (SDL_strncasecmp(code, kLanguages[i].code, 2) != 0) continue;
    const char next = code[2];
    if (next == '\0' || next == '-' || next == '_') return i;
  }
  return 0;
}

int language_from_system() {
  SDL_Locale* locales = SDL_GetPreferredLocales();
  if (locales == nullptr) return 0;
  // The country is not looked at: pt_BR and pt_PT both give Portuguese.
  const int language = locales[0].language != nullptr ? language_from_code(locales[0].language) : 0;
  SDL_free(locales);
  return language;
}
