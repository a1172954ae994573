// Translations against the room the screens give them: texts that are drawn
// in a fixed width without being fitted, and messages that are wrapped into
// boxes of a fixed height, measured in all 14 languages with the real fonts
// of each language. Lengths are those of the screens' layouts at UI scale 1
// (a 1280 x 720 game window, the 960 x 600 installer); every length and font
// size scales with the UI, so the test repeats at the scales of the other
// window sizes and of common displays, where the truncated font sizes and the
// fonts' hinting change the proportions a little.
#include "engine/localization.h"
#include "engine/strings.h"
#include "engine/text.h"
#include "engine/text_ids.h"
#include "gl/ui_gl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

constexpr TextId kNoText = 0xFFFF;
constexpr float kRowGap = 8.0f;  // between a row's label and its value

// One text in a fixed space, at UI scale 1. A row also holds a value at its
// right end: a figure or a text; the label, the gap and the value share the
// width. Formats show the sample numbers, and %s the fill text.
struct FixedSpace {
  const char* where;
  TextId id;
  int size;
  bool bold;
  float width;
  int numbers[4];
  TextId fill;
  const char* figure;
  TextId value;
};

constexpr FixedSpace label(const char* where, TextId id, int size, bool bold, float width) {
  return {where, id, size, bold, width, {}, kNoText, nullptr, kNoText};
}
constexpr FixedSpace line(const char* where, TextId id, int size, float width, int a, int b = 0, int c = 0,
                          int d = 0) {
  return {where, id, size, false, width, {a, b, c, d}, kNoText, nullptr, kNoText};
}
constexpr FixedSpace filled(const char* where, TextId id, int size, float width, TextId fill) {
  return {where, id, size, false, width, {}, fill, nullptr, kNoText};
}
constexpr FixedSpace row(const char* where, TextId id, int size, float width, const char* figure) {
  return {where, id, size, false, width, {}, kNoText, figure, kNoText};
}
constexpr FixedSpace row_text(const char* where, TextId id, int size, float width, TextId value, int number = 0) {
  return {where, id, size, false, width, {number}, kNoText, nullptr, value};
}

// Side panel: 296 px wide, rows 268 px from its inner edge; titles stop
// 36 px short of that where the close button sits. District panel: labels
// run 118 px to the buttons. Budget rows: the value's right edge is 194 px
// from the label's left edge.
const FixedSpace kFixedSpaces[] = {
    label("district tax label", kTextTax, 16, false, 118),
    label("district policy label", kTextSmokeFree, 16, false, 118),
    label("district policy label", kTextNoTrucks, 16, false, 118),
    label("district policy label", kTextTransitFirst, 16, false, 118),
    line("district panel title", kTextDistrictNumber, 20, 268, 8),

    label("end screen heading", kTextMetropolisComplete, 30, true, 540),
    label("end screen heading", kTextCityWentBankrupt, 30, true, 540),
    label("end screen line", kTextVictoryText, 17, false, 540),
    label("end screen line", kTextBankruptText, 17, false, 540),
    // A city that has just reached the last mission's 5000 citizens.
    line("end screen figures", kTextEndSummary, 17, 540, 365, 5678, 4321, 65),
    label("pause menu title", kTextPaused, 32, true, 360),

    label("title screen", kTextBuildModernCity, 20, false, 1280),
    label("title screen", kTextControlsHint, 15, false, 1280),
    label("settings title", kTextSettings, 34, true, 620),
    // Settings rows: label and hint run 298 px to the value button.
    label("settings label", kTextResolution, 19, false, 298),
    label("settings label", kTextDisplay, 19, false, 298),
    label("settings label", kTextGraphics, 19, false, 298),
    label("settings label", kTextVerticalSync, 19, false, 298),
    label("settings label", kTextShowFPS, 19, false, 298),
    label("settings label", kTextMusicVolume, 19, false, 298),
    label("settings label", kTextSoundEffects, 19, false, 298),
    label("settings label", kTextLanguage, 19, false, 298),
    label("settings hint", kTextResolutionHint, 14, false, 298),
    label("settings hint", kTextNoShadows, 14, false, 298),
    label("settings hint", kTextShadows1024, 14, false, 298),
    label("settings hint", kTextShadows2048, 14, false, 298),
    label("settings hint", kTextVsyncHint, 14, false, 298),
    label("settings hint", kTextLanguageHint, 14, false, 298),

    // Bottom bar: the mission column is 360 px; the progress text runs from
    // 272 px to the notification box at 390 px; the legend is 286 px.
    label("mission column", kTextAllMissionsCompleteGoal, 17, true, 360),
    line("mission column", kTextMissionOf, 12, 360, 6, 6),
    line("mission progress", kTextProgressPercent, 12, 118, 100),
    label("overlay legend", kTextTraffic, 16, true, 286),
    label("overlay legend", kTextPower, 16, true, 286),
    label("overlay legend", kTextWater, 16, true, 286),
    label("overlay legend", kTextPollution, 16, true, 286),
    label("overlay legend", kTextHappiness, 16, true, 286),

    label("panel title", kTextFinances, 20, true, 232),
    label("panel title", kTextStatistics, 20, true, 232),
    label("panel title", kTextTaxes, 20, true, 232),
    label("panel title", kTextCity, 20, true, 268),
    label("budget heading", kTextServiceBudgets, 18, true, 268),
    row("budget row", kTextResidential, 16, 194, "200%"),
    row("budget row", kTextCommercial, 16, 194, "200%"),
    row("budget row", kTextOffices, 16, 194, "200%"),
    row("budget row", kTextIndustrial, 16, 194, "200%"),
    row("budget row", kTextPolice, 16, 194, "150%"),
    row("budget row", kTextFire, 16, 194, "150%"),
    row("budget row", kTextHealth, 16, 194, "150%"),
    row("budget row", kTextEducation, 16, 194, "150%"),
    row("budget row", kTextParks, 16, 194, "150%"),
    row("budget row", kTextTransit, 16, 194, "150%"),
    row("budget row", kTextPower, 16, 194, "150%"),
    row("budget row", kTextWater, 16, 194, "150%"),
    row("finances row", kTextMoney, 15, 268, "-1,234,567"),
    row("finances row", kTextIncomePerDay, 15, 268, "123,456"),
    row("finances row", kTextExpensesPerDay, 15, 268, "123,456"),
    row("finances row", kTextBalancePerDay, 15, 268, "-123,456"),
    // The income legend runs 104 px to the expense square.
    label("finances legend", kTextIncome, 14, false, 104 - kRowGap),
    label("finances legend", kTextExpenses, 14, false, 132),
    line("finances caption", kTextLastDays, 14, 268, 60),
    row("statistics row", kTextCitizens, 15, 268, "123,456"),
    row("statistics row", kTextJobs, 15, 268, "123,456"),
    row("statistics row", kTextWorkers, 15, 268, "123,456"),
    row("statistics row", kTextUnemployed, 15, 268, "123,456"),
    row("statistics row", kTextEducated, 15, 268, "100%"),
    row("statistics row", kTextHappiness, 15, 268, "100%"),
    row("statistics row", kTextPollution, 15, 268, "100%"),
    row("statistics row", kTextTraffic, 15, 268, "100%"),
    row("statistics row", kTextBusStops, 15, 268, "12,345"),
    row("statistics row", kTextTransitRiders, 15, 268, "123,456"),
    row("statistics row", kTextCommuters, 15, 268, "123,456"),
    row("statistics row", kTextStreetsAvenues, 15, 268, "1,234 / 567"),
    row("statistics row", kTextWorkingBuildings, 15, 268, "12,345"),
    row_text("building status", kTextStatus, 15, 268, kTextWorking),
    row_text("building status", kTextStatus, 15, 268, kTextUnderConstruction, 100),
    row_text("building status", kTextStatus, 15, 268, kTextNoRoadAccess),
    row_text("building status", kTextStatus, 15, 268, kTextNoPower),
    row_text("building status", kTextStatus, 15, 268, kTextNoWater),
    row_text("district row", kTextDistrict, 15, 268, kTextNone),
    line("building line", kTextLevelNumber, 15, 268, 3),
    line("building line", kTextResidentsCount, 15, 268, 1234),
    line("building line", kTextWorkersOf, 15, 268, 1234, 1234),
    line("building line", kTextEfficiencyPercent, 15, 268, 100),
    line("building line", kTextNoServiceDays, 15, 268, 999),
    filled("building line", kTextPowerValue, 15, 268, kTextYes),
    filled("building line", kTextPowerValue, 15, 268, kTextNo),
    filled("building line", kTextWaterValue, 15, 268, kTextYes),
    filled("building line", kTextWaterValue, 15, 268, kTextNo),
    filled("cell line", kTextBusStopValue, 15, 268, kTextYes),
    filled("cell line", kTextBusStopValue, 15, 268, kTextNo),
    line("panel footer", kTextCellAt, 14, 268, 95, 95),
    row("bar caption", kTextHappiness, 14, 268, "100%"),
    row("bar caption", kTextTraffic, 14, 268, "100%"),
    row("bar caption", kTextPollution, 14, 268, "100%"),
    row("bar caption", kTextPower, 14, 268, "100%"),
    row("bar caption", kTextWater, 14, 268, "100%"),
    row("bar caption", kTextLandValue, 14, 268, "100%"),
    label("overview heading", kTextDemand, 16, true, 268),
    row("overview demand", kTextResidential, 14, 268, "+100%"),
    row("overview demand", kTextCommercial, 14, 268, "+100%"),
    row("overview demand", kTextOffices, 14, 268, "+100%"),
    row("overview demand", kTextIndustrial, 14, 268, "+100%"),

    // Installer: the sidebar is 250 px with its steps from 52 px; the
    // content is 606 px wide; file states run 170 px to the file name;
    // check boxes keep 40 px of their width before the label.
    label("setup sidebar", kTextSetup, 16, false, 250),
    label("setup step", kTextWelcomeStep, 18, false, 198),
    label("setup step", kTextLicenseStep, 18, false, 198),
    label("setup step", kTextLocationStep, 18, false, 198),
    label("setup step", kTextInstallStep, 18, false, 198),
    label("setup step", kTextFinish, 18, false, 198),
    label("setup line", kTextLicenseInEnglish, 18, false, 606),
    label("setup line", kTextInstallInto, 18, false, 606),
    label("setup line", kTextCreatingShortcuts, 18, false, 606),
    label("setup file state", kTextDone, 18, false, 170 - kRowGap),
    label("setup file state", kTextCopying, 18, false, 170 - kRowGap),
    label("setup file state", kTextWaiting, 18, false, 170 - kRowGap),
    label("setup check box", kTextAcceptLicense, 18, false, 380),
    label("setup check box", kTextDesktopShortcut, 18, false, 340),
    label("setup check box", kTextStartMenuShortcut, 18, false, 340),
    label("setup check box", kTextLaunchAfterSetup, 18, false, 420),
};

// A message wrapped into a box: every line must fit the box's height.
struct WrappedBox {
  const char* where;
  TextId first;
  TextId last;
  int size;
  float width;
  float height;
};

// The notification box runs from 390 px to 324 px short of the right edge
// of the window (566 px in a 1280 px wide one) and holds three lines of
// 17 px; the panels' hints have 80 px for their lines.
const WrappedBox kWrappedBoxes[] = {
    {"notification", kTextWelcomeStartStreet, kTextNoSavedGame, 17, 566, 68},
    {"district hint", kTextDistrictHint, kTextDistrictHint, 15, 268, 80},
    {"overview hint", kTextSelectHint, kTextSelectHint, 15, 268, 80},
};

const char* entry(TextId id, int language) { return kTextTable[id * kLanguageCount + language]; }

// The entry with its conversions filled: %s with the fill text (a long
// building name when none is given), %.1f with a size in MiB, %d with the
// sample numbers (extra arguments are ignored by printf). The Metropolis
// goal holds a plain per cent sign and is never formatted.
std::string sample_text(TextId id, int language, const int numbers[4], TextId fill) {
  const char* format = entry(id, language);
  const char* english = entry(id, 0);
  if (std::strstr(english, "%s") != nullptr) {
    return string_printf(format, entry(fill != kNoText ? fill : kTextGasPowerPlant, language));
  }
  if (std::strstr(english, "%.1f") != nullptr) return string_printf(format, 123.4);
  if (std::strchr(english, '%') != nullptr && id != kTextMetropolisGoal) {
    return string_printf(format, numbers[0], numbers[1], numbers[2], numbers[3]);
  }
  return format;
}

// The number of lines of the game's word wrap: lines break at spaces, and a
// word wider than the box breaks between its characters.
int wrapped_lines(TextEngine* engine, const std::string& text, int size, int width) {
  auto fits = [&](const std::string& s) { return text_measure(engine, s, size, false) <= width; };
  int lines = 0;
  std::string current;
  for (size_t i = 0; i < text.size();) {
    if (text[i] == ' ') {
      if (!current.empty()) current += ' ';
      ++i;
      continue;
    }
    const size_t end = std::min(text.find(' ', i), text.size());
    const std::string word = text.substr(i, end - i);
    i = end;
    if (fits(current + word)) {
      current += word;
      continue;
    }
    if (!current.empty()) {
      ++lines;
      current.clear();
    }
    for (size_t c = 0; c < word.size();) {
      size_t n = 1;
      while (c + n < word.size() && (static_cast<unsigned char>(word[c + n]) & 0xC0) == 0x80) ++n;
      const std::string character = word.substr(c, n);
      c += n;
      if (!current.empty() && !fits(current + character)) {
        ++lines;
        current.clear();
      }
      current += character;
    }
  }
  return lines + (current.empty() ? 0 : 1);
}

class TextFit : public TextGlTest, public ::testing::WithParamInterface<float> {
 protected:
  int scaled_size(int size) const { return static_cast<int>(static_cast<float>(size) * GetParam()); }
  float scaled(float length) const { return length * GetParam(); }
};

TEST_P(TextFit, FixedSpaceTextsFitInEveryLanguage) {
  for (int language = 0; language < kLanguageCount; ++language) {
    text_set_language(&engine_, static_cast<uint8_t>(language));
    for (const FixedSpace& space : kFixedSpaces) {
      const int size = scaled_size(space.size);
      const std::string text = sample_text(space.id, language, space.numbers, space.fill);
      float width = static_cast<float>(text_measure(&engine_, text, size, space.bold));
      std::string value;
      if (space.figure != nullptr) value = space.figure;
      if (space.value != kNoText) value = sample_text(space.value, language, space.numbers, kNoText);
      if (!value.empty()) width += scaled(kRowGap) + static_cast<float>(text_measure(&engine_, value, size, false));
      EXPECT_LE(width, scaled(space.width))
          << space.where << ", text " << space.id << " in " << language_info(static_cast<uint8_t>(language))->code
          << ": \"" << text << (value.empty() ? "" : "\" with \"" + value) << "\" at " << size << " px";
    }
  }
}

TEST_P(TextFit, WrappedMessagesKeepEveryLine) {
  for (int language = 0; language < kLanguageCount; ++language) {
    text_set_language(&engine_, static_cast<uint8_t>(language));
    for (const WrappedBox& box : kWrappedBoxes) {
      const int size = scaled_size(box.size);
      const float line_step = static_cast<float>(text_line_skip(&engine_, size, false)) + scaled(2);
      // n lines take n line skips and n - 1 gaps of 2 px; the box allows half
      // a pixel more than its height.
      const int room = static_cast<int>((scaled(box.height) + 0.5f + scaled(2)) / line_step);
      for (int id = box.first; id <= box.last; ++id) {
        const int numbers[4] = {id == kTextMissionComplete ? 15000 : 123};
        const std::string text = sample_text(static_cast<TextId>(id), language, numbers, kNoText);
        EXPECT_LE(wrapped_lines(&engine_, text, size, static_cast<int>(scaled(box.width))), room)
            << box.where << ", text " << id << " in " << language_info(static_cast<uint8_t>(language))->code
            << ": \"" << text << "\" at " << size << " px";
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(UiScales, TextFit, ::testing::Values(1.0f, 1.25f, 1.5f, 2.0f));

}  // namespace
