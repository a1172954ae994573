/*
 * Checks the translation table as raw data, then the lookups built on it. The table tests read
 * through entry(), so they see a missing string where the normal lookup would give English. Small
 * parsers for UTF-8, printf conversions and runs of spaces let each translation be compared with
 * the English column, number 0. Later tests cover the current language, the fallback, language
 * codes and the system locale. The current language and the environment are shared by the whole
 * process, so the tests that change them use fixtures that reset them.
 */
#include "engine/localization.h"
#include "engine/text_ids.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr TextId kPlainPercentText = kTextMetropolisGoal;  // the one text never formatted

// The table is flat, one row per text and one column per language: with 14 languages, text 2 in
// language 3 is element 2 * 14 + 3 = 31. There is no range check and no fallback, so the result
// may be null.
const char* entry(int id, int language) { return kTextTable[id * kLanguageCount + language]; }

std::string where(int id, int language) {
  return "text " + std::to_string(id) + " in " + language_info(static_cast<uint8_t>(language))->code;
}

// Decodes strict UTF-8 (no overlong forms, surrogates or values past
// U+10FFFF); false when the bytes are not valid.
bool decode_utf8(const char* text, std::vector<uint32_t>* out) {
  // Unsigned bytes keep values from 0x80 up positive in the comparisons below.
  const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
  while (*p != 0) {
    const unsigned char lead = *p++;
    int extra = 0;
    uint32_t cp = 0;
    // The smallest code point that needs this many bytes; a lower result is an overlong form. C0
    // 80, for example, decodes to 0, below 0x80.
    uint32_t min = 0;
    if (lead < 0x80) {
      out->push_back(lead);
      continue;
    } else if ((lead & 0xE0) == 0xC0) {
      extra = 1, cp = lead & 0x1F, min = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      extra = 2, cp = lead & 0x0F, min = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      extra = 3, cp = lead & 0x07, min = 0x10000;
    } else {
      return false;
    }
    // A string cut off inside a sequence ends here: the terminating zero is not a continuation
    // byte, so p never moves past it.
    for (int i = 0; i < extra; ++i, ++p) {
      if ((*p & 0xC0) != 0x80) return false;
      // Each continuation byte adds six bits. For C5 84 the lead leaves 5, and (5 << 6) | 4 gives
      // 0x144, the letter ń.
      cp = (cp << 6) | (*p & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    out->push_back(cp);
  }
  return true;
}

// The printf conversions of a format, each as written ("%d", "%.1f", "%%"),
// in order; false when a '%' starts no valid conversion.
bool printf_conversions(const char* format, std::vector<std::string>* out) {
  for (const char* p = std::strchr(format, '%'); p != nullptr; p = std::strchr(p, '%')) {
    const char* end = p + 1;
    // Flags, width, precision and length are skipped in the order printf takes them. A space is a
    // flag, so "5 % de" yields the conversion "% d". A '*' width or a positional "%1$d" is not
    // accepted and makes the format invalid.
    end += std::strspn(end, "-+ #0");
    end += std::strspn(end, "0123456789");
    if (*end == '.') end += 1 + std::strspn(end + 1, "0123456789");
    end += std::strspn(end, "hlLqjzt");
    // The end of the string needs its own test, since strchr also finds the terminator of the list
    // and would accept '\0' as a conversion letter.
    if (*end == '\0' || std::strchr("diouxXfFeEgGaAcsp%", *end) == nullptr) return false;
    out->emplace_back(p, end + 1);
    // Going on after the whole conversion keeps the second '%' of "%%" from being read as a new
    // start.
    p = end + 1;
  }
  return true;
}

// The lengths of the runs of two or more spaces, in order.
std::vector<size_t> wide_gaps(const char* text) {
  std::vector<size_t> gaps;
  for (const char* p = text; *p != '\0';) {
    const size_t run = std::strspn(p, " ");
    if (run >= 2) gaps.push_back(run);
    // Moves on by at least one character, so the loop ends. Single spaces are passed over without
    // being recorded, which leaves translations free to use a different number of words.
    p += run > 0 ? run : 1;
  }
  return gaps;
}

bool ends_with(const std::string& text, const std::string& tail) {
  // The size test comes first because the unsigned subtraction would wrap for a text shorter than
  // the tail.
  return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(TextTable, EveryEntryFollowsTheTranslationRules) {
  // Each of these texts must contain the product name, untranslated, in every language.
  const int productNameTexts[] = {kTextTovarel,       kTextWelcomeStartStreet, kTextTovarelSetup, kTextWelcomeToSetup,
                                  kTextWelcomeText, kTextInstalled,          kTextLaunchAfterSetup};
  for (int id = 0; id < kTextCount; ++id) {
    std::vector<std::string> english;
    // The English conversions are the yardstick for the other columns, so an invalid English
    // format ends the whole test. The plain percent text is excused because it is not a format.
    ASSERT_TRUE(printf_conversions(entry(id, 0), &english) || id == kPlainPercentText) << where(id, 0);
    bool needsProductName = false;
    for (int required : productNameTexts) needsProductName |= required == id;

    for (int language = 0; language < kLanguageCount; ++language) {
      const char* text = entry(id, language);
      // The checks below read the characters, and front() and back() need at least one, so a
      // missing entry is reported and skipped while the rest of the table is still checked.
      if (text == nullptr || text[0] == '\0') {
        ADD_FAILURE() << where(id, language) << " is missing or empty";
        continue;
      }
      const std::string s = text;
      EXPECT_FALSE(s.front() == ' ' || s.back() == ' ') << where(id, language);
      EXPECT_EQ(wide_gaps(text), wide_gaps(entry(id, 0))) << where(id, language);

      if (id == kPlainPercentText) {
        EXPECT_EQ(std::count(s.begin(), s.end(), '%'), 1) << where(id, language);
      } else {
        std::vector<std::string> conversions;
        EXPECT_TRUE(printf_conversions(text, &conversions)) << where(id, language);
        // Arguments are passed by position, so number, order and spelling of the conversions must
        // all match. The words around them may differ: "Bonheur %d %%" and "Zufrieden %d%%" both
        // give "%d", "%%".
        EXPECT_EQ(conversions, english) << where(id, language);
      }
      if (needsProductName) {
        EXPECT_NE(s.find("Tovarel"), std::string::npos) << where(id, language);
      }

      std::vector<uint32_t> cps;
      if (!decode_utf8(text, &cps)) {
        ADD_FAILURE() << where(id, language) << " is not valid UTF-8";
        // After a failed decode the list holds only the code points before the bad byte, so the
        // letter checks are skipped.
        continue;
      }
      for (uint32_t cp : cps) {
        if (language == kArabic) {
          EXPECT_FALSE(cp >= 0x0660 && cp <= 0x0669) << where(id, language) << " has an Arabic-Indic digit";
          EXPECT_FALSE(cp >= 0x06F0 && cp <= 0x06F9) << where(id, language) << " has an Eastern Arabic digit";
          EXPECT_FALSE((cp >= 0x064B && cp <= 0x065F) || cp == 0x0670) << where(id, language) << " has a vowel mark";
        }
        if (language == kHindi) {
          EXPECT_FALSE(cp >= 0x0958 && cp <= 0x095F) << where(id, language) << " has a precomposed nukta letter";
        }
      }
    }
  }
}

TEST(TextTable, ProductNameAndKeysStayAsTheyAre) {
  for (int language = 0; language < kLanguageCount; ++language) {
    EXPECT_STREQ(entry(kTextTovarel, language), "Tovarel") << where(kTextTovarel, language);
    // The key sits at the end after exactly two spaces (the gap check above
    // rules out a third). Arabic puts it in round brackets, the ones that
    // right-to-left ordering keeps together and mirrors.
    const bool arabic = language == 12;
    EXPECT_TRUE(ends_with(entry(kTextSaveGame, language), arabic ? "  (F5)" : "  [F5]")) << where(kTextSaveGame, language);
    EXPECT_TRUE(ends_with(entry(kTextLoadGame, language), arabic ? "  (F9)" : "  [F9]")) << where(kTextLoadGame, language);
  }
}

// One expected table cell. The language is given by code rather than column number, so
// language_from_code picks the column.
struct SampleCell {
  int id;
  const char* code;
  const char* text;
};

TEST(TextTable, HoldsTheReferenceTranslations) {
  const SampleCell cells[] = {
      {kTextNewCity, "pl", "Nowe miasto"}, {kTextNewCity, "de", "Neue Stadt"}, {kTextNewCity, "fr", "Nouvelle ville"},
      {kTextNewCity, "tr", "Yeni şehir"}, {kTextNewCity, "zh", "新城市"}, {kTextNewCity, "ja", "新しい都市"},
      {kTextNewCity, "ar", "مدينة جديدة"}, {kTextNewCity, "hi", "नया शहर"},
      {kTextDayCount, "pl", "Dzień %d"}, {kTextDayCount, "de", "Tag %d"}, {kTextDayCount, "fr", "Jour %d"},
      {kTextDayCount, "tr", "Gün %d"}, {kTextDayCount, "zh", "第 %d 天"}, {kTextDayCount, "ja", "%d日目"},
      {kTextDayCount, "ar", "اليوم %d"}, {kTextDayCount, "hi", "दिन %d"},
      {kTextHappyPercent, "pl", "Zadowolenie %d%%"}, {kTextHappyPercent, "de", "Zufrieden %d%%"}, {kTextHappyPercent, "fr", "Bonheur %d %%"},
      {kTextHappyPercent, "tr", "Mutluluk: %d%%"}, {kTextHappyPercent, "zh", "幸福 %d%%"}, {kTextHappyPercent, "ja", "幸福度 %d%%"},
      {kTextHappyPercent, "ar", "السعادة %d%%"}, {kTextHappyPercent, "hi", "खुशी %d%%"},
      {kTextMissionOf, "pl", "Misja %d z %d"}, {kTextMissionOf, "de", "Auftrag %d von %d"}, {kTextMissionOf, "fr", "Mission %d sur %d"},
      {kTextMissionOf, "tr", "Görev %d / %d"}, {kTextMissionOf, "zh", "任务 %d / %d"}, {kTextMissionOf, "ja", "ミッション %d / %d"},
      {kTextMissionOf, "ar", "المهمة %d من %d"}, {kTextMissionOf, "hi", "मिशन %d / %d"},
      {kTextSpaceNeeded, "pl", "Wymagane miejsce: około %.1f MB"},
      {kTextSpaceNeeded, "de", "Benötigter Speicher: ca. %.1f MB"},
      {kTextSpaceNeeded, "fr", "Espace requis : environ %.1f Mo"},
      {kTextSpaceNeeded, "tr", "Gereken alan: yaklaşık %.1f MB"},
      {kTextSpaceNeeded, "zh", "所需空间：约 %.1f MB"},
      {kTextSpaceNeeded, "ja", "必要な容量：約 %.1f MB"},
      {kTextSpaceNeeded, "ar", "المساحة المطلوبة: نحو %.1f ميغابايت"},
      {kTextSpaceNeeded, "hi", "आवश्यक जगह: लगभग %.1f MB"},
  };
  for (const SampleCell& cell : cells) {
    const int language = language_from_code(cell.code);
    EXPECT_STREQ(entry(cell.id, language), cell.text) << where(cell.id, language);
  }
}

// Every test leaves English current, as each program starts.
class CurrentLanguage : public ::testing::Test {
 protected:
  void TearDown() override { set_language(0); }
};

TEST_F(CurrentLanguage, OutOfRangeSelectsEnglish) {
  for (uint8_t bad : {uint8_t{14}, uint8_t{255}}) {
    // Starting from Japanese shows that the bad value really switches to English; a call that was
    // simply ignored would leave 11.
    set_language(11);
    set_language(bad);
    // The cast prints a number, as a uint8_t would be streamed as a character.
    EXPECT_EQ(current_language(), 0) << int{bad};
    EXPECT_STREQ(localized_text(kTextDayCount), "Day %d");
  }
}

TEST_F(CurrentLanguage, LookupFollowsTheCurrentLanguage) {
  set_language(11);
  EXPECT_EQ(current_language(), 11);
  EXPECT_STREQ(localized_text(kTextDayCount), "%d日目");
  set_language(13);
  EXPECT_STREQ(localized_text(kTextDayCount), "दिन %d");
  for (int language = 0; language < kLanguageCount; ++language) {
    set_language(static_cast<uint8_t>(language));
    EXPECT_EQ(current_language(), language);
    EXPECT_STREQ(localized_text(kTextTovarel), "Tovarel");
    // This compares pointers, not characters: the lookup must return the table's own string.
    EXPECT_EQ(localized_text(kTextCloseTheGame), entry(kTextCloseTheGame, language));
  }
}

TEST(TextFromRow, FallsBackToEnglishForAMissingOrEmptyEntry) {
  // The row is shorter than the array, so the remaining elements are null; column 13 below tests
  // one of those.
  const char* row[kLanguageCount] = {"Day %d", "Dzień %d", "", nullptr};
  EXPECT_STREQ(text_from_row(row, 0), "Day %d");
  EXPECT_STREQ(text_from_row(row, 1), "Dzień %d");
  EXPECT_STREQ(text_from_row(row, 2), "Day %d");
  EXPECT_STREQ(text_from_row(row, 3), "Day %d");
  EXPECT_STREQ(text_from_row(row, 13), "Day %d");
}

struct CodeCase {
  const char* code;
  int language;
};

TEST(LanguageFromCode, MatchesTheFirstTwoLettersBeforeAnEndOrSeparator) {
  // Case does not matter, and both '-' and '_' separate. "deu" fails on its third letter, and
  // "fr.UTF-8" gives English because '.' does not count as a separator.
  const CodeCase cases[] = {
      {"PT-br", 2}, {"zh_Hans", 10}, {"en", 0},    {"e", 0},      {"deu", 0},
      {"", 0},      {nullptr, 0},    {"de-DE", 4}, {"uk_UA", 8},  {"AR", 12},
      {"hi", 13},   {"ja_JP", 11},   {"fr.UTF-8", 0}, {"C", 0},   {"xx", 0},
  };
  for (const CodeCase& c : cases) {
    EXPECT_EQ(language_from_code(c.code), c.language) << (c.code != nullptr ? c.code : "(null)");
  }
}

TEST(LanguageInfo, EachRowNamesItsLanguage) {
  const char* names[kLanguageCount] = {"English", "Polski",   "Português", "Español", "Deutsch",
                                       "Français", "Italiano", "Русский",   "Українська", "Türkçe",
                                       "中文",     "日本語",   "العربية",   "हिन्दी"};
  for (int language = 0; language < kLanguageCount; ++language) {
    const LanguageInfo* info = language_info(static_cast<uint8_t>(language));
    // The code in each row must lead back to the same row, which also rules out two languages
    // sharing a code.
    EXPECT_EQ(language_from_code(info->code), language) << info->code;
    EXPECT_EQ(std::strlen(info->code), 2u);
    EXPECT_STREQ(info->nativeName, names[language]);
    EXPECT_EQ(info->rightToLeft, language == kArabic ? 1 : 0) << info->code;
  }
}

#ifndef _WIN32
// On Unix SDL reads the preferred locales from LANG, then LANGUAGE; the
// fixture puts both back afterwards. Windows asks the system instead.
class SystemLocale : public ::testing::Test {
 protected:
  void SetUp() override {
    save("LANG", &lang_);
    save("LANGUAGE", &language_);
  }
  void TearDown() override {
    restore("LANG", lang_);
    restore("LANGUAGE", language_);
  }
  // A null argument removes the variable, which is not the same as setting it to an empty string.
  static void set(const char* lang, const char* language) {
    lang != nullptr ? setenv("LANG", lang, 1) : unsetenv("LANG");
    language != nullptr ? setenv("LANGUAGE", language, 1) : unsetenv("LANGUAGE");
  }

 private:
  // The flag keeps a variable that was unset apart from one that was set but empty, so restore can
  // bring back either state.
  struct Saved {
    bool present = false;
    std::string value;
  };
  static void save(const char* name, Saved* saved) {
    const char* value = std::getenv(name);
    saved->present = value != nullptr;
    // A copy is needed because the tests change the variable before TearDown, and the pointer from
    // getenv may not survive that.
    if (value != nullptr) saved->value = value;
  }
  static void restore(const char* name, const Saved& saved) {
    saved.present ? setenv(name, saved.value.c_str(), 1) : unsetenv(name);
  }
  Saved lang_;
  Saved language_;
};

TEST_F(SystemLocale, TakesTheFirstPreferredLocale) {
  set("de_DE.UTF-8", nullptr);
  EXPECT_EQ(language_from_system(), 4);
  set("pt_BR.UTF-8", "fr");
  // LANG comes before LANGUAGE, so Portuguese wins over French.
  EXPECT_EQ(language_from_system(), 2);
  set(nullptr, "ja_JP:en");
  // LANGUAGE may hold a list separated by colons; its first item decides.
  EXPECT_EQ(language_from_system(), 11);
}

TEST_F(SystemLocale, UnknownOrMissingLocaleGivesEnglish) {
  set("C", nullptr);
  EXPECT_EQ(language_from_system(), 0);
  set("sv_SE.UTF-8", "de");
  // Only the first locale counts: Swedish is not in the table, and the German after it is not
  // tried.
  EXPECT_EQ(language_from_system(), 0);
  set(nullptr, nullptr);
  EXPECT_EQ(language_from_system(), 0);
}
#endif

}  // namespace
