/*
 * Draws the menu screens and acts on their clicks in the same pass. Each screen function turns the
 * input into a ScreenFrame, shades the framebuffer, then draws its text and buttons at positions
 * scaled by that frame. A button call both draws and reports a press, so the App fields and game
 * commands change midway through a frame and whatever is drawn afterwards sees the new state.
 * Drawing order matters: the shade comes first, then the panel with its press block, then the
 * panel's own widgets. The settings rows are driven by a text table and switches that share one
 * row numbering.
 */
#include "game/menus.h"

#include "engine/strings.h"
#include "engine/text_ids.h"
#include "engine/widgets.h"
#include "game/commands.h"
#include "game/messages.h"
#include "game/panels.h"
#include "game/settings.h"

#include <algorithm>
#include <string>

namespace {

// In pixels at UI scale 1, like the outline width; draw_panel multiplies both by the scale.
constexpr float kPanelRadius = 12.0f;
constexpr float kPanelOutline = 2.0f;
// The end panel's two long lines keep this far from its sides.
constexpr float kEndLineMargin = 16.0f;

const UiColor kTitleShadeTop = {0.0f, 0.0f, 0.0f, 0.15f};
const UiColor kTitleShadeBottom = {0.0f, 0.0f, 0.0f, 0.75f};
const UiColor kSettingsShadeTop = {0.0f, 0.0f, 0.0f, 0.35f};
const UiColor kSettingsShadeBottom = {0.0f, 0.0f, 0.0f, 0.75f};
const UiColor kPauseShade = {0.0f, 0.0f, 0.0f, 0.45f};
const UiColor kEndShade = {0.0f, 0.0f, 0.0f, 0.55f};
const UiColor kWhite = {1.0f, 1.0f, 1.0f, 1.0f};
const UiColor kControlsHintColor = {0.85f, 0.82f, 0.74f, 0.9f};
const UiColor kSettingHintColor = {0.7f, 0.66f, 0.56f, 1.0f};

// Width and height are given at UI scale 1 and scaled here. In a 1280 by 720 framebuffer the scale
// is 1, so a 620 by 610 panel gets its corner at (330, 55).
UiRect centred_panel(const InputState& input, float width, float height) {
  const ScreenFrame f = screen_frame(input);
  const float pw = width * f.s, ph = height * f.s;
  return {f.w / 2.0f - pw / 2.0f, f.h / 2.0f - ph / 2.0f, pw, ph};
}

// A screen's panel over the layers drawn before it: the fill, the border,
// and the press block that keeps those layers from firing through it.
void draw_panel(App& app, const UiRect& panel, float s) {
  ui_rounded_rect(&app.ui, &panel, kPanelRadius * s, &kUiPalette.PanelFill);
  ui_outline(&app.ui, &panel, kPanelOutline * s, &kUiPalette.Border);
  ui_block_input(&app.ui, &panel);
}

void fill_screen(App& app, const ScreenFrame& f, const UiColor& colour) {
  const UiRect all = {0.0f, 0.0f, f.w, f.h};
  ui_fill_rect(&app.ui, &all, &colour);
}

void shade_screen(App& app, const ScreenFrame& f, const UiColor& top, const UiColor& bottom) {
  const UiRect all = {0.0f, 0.0f, f.w, f.h};
  ui_gradient_rect(&app.ui, &all, &top, &bottom);
}

// The x is the middle of the text, not its left edge: the 1 passed to ui_text selects centring,
// where 0 aligns left.
void centred_text(App& app, float x, float y, const char* text, int size, const UiColor& colour, bool bold) {
  ui_text(&app.ui, x, y, text, size, &colour, 1, bold);
}

// A screen's column of buttons, centred on the framebuffer: button i lies
// at top + step i, all of one size and font.
struct ButtonColumn {
  // All in framebuffer pixels, already scaled, so column_button must not apply the UI scale again.
  float x, top, step, w, h;
  int size;
};

// The top is taken in framebuffer pixels, since callers derive it from the panel or the screen
// height; the step, width, height and font are at UI scale 1 and are scaled here. At scale 2 a
// step of 54 becomes 108 pixels, while the top stays as passed.
ButtonColumn centred_column(const ScreenFrame& f, float top, float step, float width, float height, float font) {
  return {f.w / 2.0f - width * f.s / 2.0f, top, step * f.s, width * f.s, height * f.s, ui_font_size(font, f.s)};
}

// Returns what ui_button reports for this frame, so the caller runs the button's action straight
// from its condition. The index picks the slot alone; the id has to be distinct for each button.
bool column_button(App& app, const ButtonColumn& column, int i, uint32_t id, TextId label, bool enabled, bool primary,
                   bool bold) {
  const UiRect rect = {column.x, column.top + column.step * static_cast<float>(i), column.w, column.h};
  return ui_button(&app.ui, id, &rect, localized_text(label), enabled, primary, column.size, bold);
}

// Leaving a game for the title: its last message must not follow there.
void leave_to_title(App& app) {
  app.screen = AppScreen::Title;
  // Without this the pause flag would still be set after Quit to title, which is chosen while the
  // menu is open.
  app.pauseOpen = 0;
  app.notification = Notification{};
}

// The title shows only what a title command posted: the message stays while
// its time lasts, counted down here as the playing screen does in a game.
void draw_title_notification(App& app, const ScreenFrame& f, float dt) {
  Notification& note = app.notification;
  if (note.secondsLeft <= 0.0f) return;
  // Code 0 has no sentence, so nothing is drawn for it, but its time still runs down below.
  if (note.code != 0) {
    const std::string message = event_message(note.code, note.arg);
    // The button column starts at 0.56 of the height and its fourth button ends 3 * 60 + 48 = 228s
    // lower, so 250s leaves a gap of 22s under Quit.
    centred_text(app, f.w / 2.0f, 0.56f * f.h + 250.0f * f.s, message.c_str(), ui_font_size(17.0f, f.s),
                 kUiPalette.Text, false);
  }
  // Counted down after drawing, so a message with less time left than one frame is still shown
  // once. The result may fall below zero, which the test at the top treats as expired.
  note.secondsLeft -= dt;
}

// Settings rows.

enum class SettingRow { Resolution, Display, Graphics, VerticalSync, ShowFps, MusicVolume, SoundEffects, Language };

// The table of these is indexed by SettingRow, so its order, the enum's order and
// kSettingsRowCount have to change together.
struct SettingRowTexts {
  TextId label;
  TextId hint;  // kNoHint for none
};

// A marker, not a text: row_hint compares against it before any lookup, so it must differ from
// every real text id.
constexpr TextId kNoHint = 0xFFFF;
const TextId kQualityNames[3] = {kTextGraphicsLow, kTextGraphicsMedium, kTextGraphicsHigh};
const TextId kQualityHints[3] = {kTextNoShadows, kTextShadows1024, kTextShadows2048};

// clang-format off
const SettingRowTexts kSettingRows[kSettingsRowCount] = {
    {kTextResolution,   kTextResolutionHint},
    {kTextDisplay,      kNoHint},
    {kTextGraphics,     kNoHint},  // the hint follows the quality
    {kTextVerticalSync, kTextVsyncHint},
    {kTextShowFPS,      kNoHint},
    {kTextMusicVolume,  kNoHint},
    {kTextSoundEffects, kNoHint},
    {kTextLanguage,     kTextLanguageHint},
};
// clang-format on

int quality_index(const Settings& settings) {
  // A stored quality outside 0 to 2 is shown as medium, which keeps the lookups in the two
  // three-entry tables in range. The setting itself is not corrected here.
  return settings.quality >= 0 && settings.quality < 3 ? settings.quality : 1;
}

// A negative setting means no language has been chosen, and the one currently in use stands in for
// it.
int shown_language(const Settings& settings) { return settings.language >= 0 ? settings.language : current_language(); }

const char* on_off(uint8_t on) { return localized_text(on ? kTextOn : kTextOff); }

// Null means no hint, and draw_setting_row_label then draws the label alone. The Graphics row is
// answered before the table is read, so its kNoHint entry has no effect.
const char* row_hint(const Settings& settings, int row) {
  if (row == static_cast<int>(SettingRow::Graphics)) return localized_text(kQualityHints[quality_index(settings)]);
  const TextId hint = kSettingRows[row].hint;
  return hint == kNoHint ? nullptr : localized_text(hint);
}

std::string row_value(const Settings& settings, int row) {
  switch (static_cast<SettingRow>(row)) {
    case SettingRow::Resolution: {
      int width = 0, height = 0;
      resolution_size(settings, width, height);
      return string_printf("%d x %d", width, height);
    }
    case SettingRow::Display:
      return localized_text(settings.fullscreen ? kTextFullscreen : kTextWindowed);
    case SettingRow::Graphics:
      return localized_text(kQualityNames[quality_index(settings)]);
    case SettingRow::VerticalSync:
      return on_off(settings.vsync);
    case SettingRow::ShowFps:
      return on_off(settings.showFps);
    case SettingRow::MusicVolume:
      return string_printf("%d%%", settings.musicVolume);
    case SettingRow::SoundEffects:
      return string_printf("%d%%", settings.sfxVolume);
    case SettingRow::Language:
      // The language's own name for itself, so a player can recognise it whatever language the
      // menus are in.
      return language_info(static_cast<uint8_t>(shown_language(settings)))->nativeName;
  }
  return std::string();
}

// 0, 25, 50, 75, 100, then 0 again; a value off the steps goes up to the
// next one but not above 100.
int next_volume(int volume) { return volume >= 100 ? 0 : std::min(volume + 25, 100); }

// Settings hold whole percentages and the audio call takes fractions: 75 is sent as 0.75. Both
// volumes go in one call, so changing one sends the other again unchanged.
void send_volumes(App& app) {
  audio_set_volumes(app.audio, static_cast<float>(app.settings.musicVolume) / 100.0f,
                    static_cast<float>(app.settings.sfxVolume) / 100.0f);
}

// The setting, the string table and the text engine must all move to the same language. The cache
// is cleared last, so nothing cached before the switch is reused for text drawn later in the
// frame.
void switch_language(App& app, int language) {
  app.settings.language = language;
  set_language(static_cast<uint8_t>(language));
  text_set_language(&app.text, static_cast<uint8_t>(language));
  text_cache_clear(&app.text);
}

// The change of one click on a row's value button.
void cycle_setting(App& app, int row) {
  Settings& settings = app.settings;
  switch (static_cast<SettingRow>(row)) {
    case SettingRow::Resolution:
      settings.resolution = (settings.resolution + 1) % 3;
      break;
    case SettingRow::Display:
      settings.fullscreen = settings.fullscreen ? 0 : 1;
      break;
    case SettingRow::Graphics:
      settings.quality = (settings.quality + 1) % 3;
      break;
    case SettingRow::VerticalSync:
      settings.vsync = settings.vsync ? 0 : 1;
      break;
    case SettingRow::ShowFps:
      settings.showFps = settings.showFps ? 0 : 1;
      break;
    case SettingRow::MusicVolume:
      settings.musicVolume = next_volume(settings.musicVolume);
      send_volumes(app);
      break;
    case SettingRow::SoundEffects:
      settings.sfxVolume = next_volume(settings.sfxVolume);
      send_volumes(app);
      break;
    case SettingRow::Language:
      // Steps from the language on screen rather than the raw setting, so a first click with none
      // chosen moves on from what the player sees. The last language wraps to 0.
      switch_language(app, (shown_language(settings) + 1) % kLanguageCount);
      break;
  }
}

// The rows whose change needs the display mode applied again; the settings screen raises
// displayChanged for these and not for the others.
bool changes_display(int row) {
  const SettingRow r = static_cast<SettingRow>(row);
  return r == SettingRow::Resolution || r == SettingRow::Display || r == SettingRow::VerticalSync;
}

}  // namespace

// The scale follows the height alone: 1080 rows give 1.5 at any width, so a wider window gains
// space at the sides and not larger widgets.
ScreenFrame screen_frame(const InputState& input) {
  return {static_cast<float>(input.framebufferW), static_cast<float>(input.framebufferH), ui_scale(input.framebufferH)};
}

UiRect settings_panel_rect(const InputState& input) { return centred_panel(input, 620.0f, 610.0f); }
UiRect pause_panel_rect(const InputState& input) { return centred_panel(input, 360.0f, 360.0f); }
UiRect end_panel_rect(const InputState& input) { return centred_panel(input, 540.0f, 380.0f); }

void draw_title_screen(App& app, const InputState& input, float dt) {
  const ScreenFrame f = screen_frame(input);
  const float s = f.s, top = 0.06f * f.h;
  shade_screen(app, f, kTitleShadeTop, kTitleShadeBottom);
  const UiRect logo = {f.w / 2.0f - 100.0f * s, top, 200.0f * s, 200.0f * s};
  ui_image(&app.ui, &logo, app.logoTexture, &kWhite);
  centred_text(app, f.w / 2.0f, top + 204.0f * s, localized_text(kTextTovarel), ui_font_size(50.0f, s), kUiPalette.Gold,
               true);
  centred_text(app, f.w / 2.0f, top + 266.0f * s, localized_text(kTextBuildModernCity), ui_font_size(20.0f, s),
               kUiPalette.Text, false);

  const ButtonColumn column = centred_column(f, 0.56f * f.h, 60.0f, 320.0f, 48.0f, 22.0f);
  if (column_button(app, column, 0, kTitleNewCityId, kTextNewCity, true, true, true)) new_city(app);
  if (column_button(app, column, 1, kTitleContinueId, kTextContinue, app.saveExists != 0, false, false)) {
    load_game(app);
  }
  if (column_button(app, column, 2, kTitleSettingsId, kTextSettings, true, false, false)) {
    app.screen = AppScreen::Settings;
    app.settingsReturn = AppScreen::Title;
  }
  if (column_button(app, column, 3, kTitleQuitId, kTextQuit, true, false, false)) app.quitRequested = 1;

  // A click above may already have left the title, as Settings does; the message is then neither
  // drawn nor counted down in this frame.
  if (app.screen == AppScreen::Title) draw_title_notification(app, f, dt);
  centred_text(app, f.w / 2.0f, f.h - 30.0f * s, localized_text(kTextControlsHint), ui_font_size(15.0f, s),
               kControlsHintColor, false);
}

// Works out the panel again from the input, so the label lines up with the settings panel without
// being handed its rectangle.
void draw_setting_row_label(App& app, const InputState& input, float y, const char* label, const char* hint) {
  const ScreenFrame f = screen_frame(input);
  const float x = settings_panel_rect(input).x + 36.0f * f.s;
  ui_text(&app.ui, x, y + 4.0f * f.s, label, ui_font_size(19.0f, f.s), &kUiPalette.Text, 0, false);
  if (hint != nullptr) {
    ui_text(&app.ui, x, y + 30.0f * f.s, hint, ui_font_size(14.0f, f.s), &kSettingHintColor, 0, false);
  }
}

void draw_settings_screen(App& app, const InputState& input) {
  const ScreenFrame f = screen_frame(input);
  const float s = f.s;
  shade_screen(app, f, kSettingsShadeTop, kSettingsShadeBottom);
  const UiRect panel = settings_panel_rect(input);
  draw_panel(app, panel, s);
  centred_text(app, f.w / 2.0f, panel.y + 22.0f * s, localized_text(kTextSettings), ui_font_size(34.0f, s),
               kUiPalette.Gold, true);

  bool changed = false, display = false;
  for (int row = 0; row < kSettingsRowCount; ++row) {
    // Rows are 50s apart: the eighth starts at 84 + 7 * 50 = 434s and its button ends at 476s,
    // clear of Back at 548s.
    const float y = panel.y + 84.0f * s + 50.0f * s * static_cast<float>(row);
    draw_setting_row_label(app, input, y, localized_text(kSettingRows[row].label), row_hint(app.settings, row));
    // The button ends at 334 + 250 = 584s of the panel's 620s, leaving the same 36s margin on the
    // right as the labels have on the left.
    const UiRect value = {panel.x + 334.0f * s, y, 250.0f * s, 42.0f * s};
    // Taken before the click is handled, like the label and hint, so the clicked row shows its old
    // value until the next frame.
    const std::string shown = row_value(app.settings, row);
    // Rows use ids 200 to 207, directly below Back's 208; a ninth row would collide with it.
    if (ui_button(&app.ui, kSettingsValueId + static_cast<uint32_t>(row), &value, shown, true, false,
                  ui_font_size(19.0f, s), false)) {
      cycle_setting(app, row);
      changed = true;
      display = display || changes_display(row);
    }
  }
  // Saved once after the loop, and only in a frame with a click, so the file is not rewritten
  // while the screen merely stays open.
  if (changed) save_settings(app.settings, app.settingsPath.c_str());
  if (display) app.displayChanged = 1;

  const UiRect back = {f.w / 2.0f - 100.0f * s, panel.y + 548.0f * s, 200.0f * s, 46.0f * s};
  if (ui_button(&app.ui, kSettingsBackId, &back, localized_text(kTextBack), true, true, ui_font_size(19.0f, s),
                false)) {
    // Opening Settings from the pause menu leaves pauseOpen set, so going back to the game finds
    // that menu still open.
    app.screen = app.settingsReturn;
  }
}

void draw_pause_menu(App& app, const InputState& input) {
  const ScreenFrame f = screen_frame(input);
  const float s = f.s;
  fill_screen(app, f, kPauseShade);
  const UiRect panel = pause_panel_rect(input);
  draw_panel(app, panel, s);
  centred_text(app, f.w / 2.0f, panel.y + 20.0f * s, localized_text(kTextPaused), ui_font_size(32.0f, s),
               kUiPalette.Gold, true);

  // Five buttons 54s apart end at 84 + 4 * 54 + 44 = 344s, inside the 360s panel.
  const ButtonColumn column = centred_column(f, panel.y + 84.0f * s, 54.0f, 280.0f, 44.0f, 19.0f);
  if (column_button(app, column, 0, kPauseResumeId, kTextResume, true, true, true)) app.pauseOpen = 0;
  if (column_button(app, column, 1, kPauseSaveId, kTextSaveGame, true, false, false)) save_game(app);
  if (column_button(app, column, 2, kPauseLoadId, kTextLoadGame, app.saveExists != 0, false, false)) load_game(app);
  if (column_button(app, column, 3, kPauseSettingsId, kTextSettings, true, false, false)) {
    app.screen = AppScreen::Settings;
    app.settingsReturn = AppScreen::Game;
  }
  if (column_button(app, column, 4, kPauseQuitId, kTextQuitToTitle, true, false, false)) leave_to_title(app);
}

void draw_end_screen(App& app, const InputState& input) {
  const ScreenFrame f = screen_frame(input);
  const float s = f.s;
  // A bankrupt city has lost, whatever else it achieved.
  const bool complete = app.city.bankrupt == 0 && app.city.allMissionsComplete != 0;
  fill_screen(app, f, kEndShade);
  const UiRect panel = end_panel_rect(input);
  draw_panel(app, panel, s);

  const float cx = f.w / 2.0f;
  centred_text(app, cx, panel.y + 22.0f * s, localized_text(complete ? kTextMetropolisComplete : kTextCityWentBankrupt),
               ui_font_size(30.0f, s), complete ? kUiPalette.Gold : kUiPalette.Red, true);
  // The two long lines shrink to the panel in languages where they run long.
  const float line_width = panel.w - 2.0f * kEndLineMargin * s;
  const char* line = localized_text(complete ? kTextVictoryText : kTextBankruptText);
  // The 17s font is the upper limit. The width allowed is 540 - 2 * 16 = 508s, and the text is
  // measured in the same regular face it is drawn in.
  centred_text(app, cx, panel.y + 74.0f * s, line,
               ui_fit_text_size(&app.ui, line, ui_font_size(17.0f, s), line_width, false), kUiPalette.Text, false);
  // Runs any pending recompute of the city first, so the final figures are current; this is why
  // drawing needs a mutable App.
  const CityStats stats = panel_stats(app);
  // The arguments must stay in the order of the text's conversions: day, population, jobs,
  // happiness. The day is cut to a whole number, so 41.9 shows 41, while the added half rounds
  // happiness, so 62.5 shows 63.
  const std::string figures =
      string_printf(localized_text(kTextEndSummary), display_int<int32_t>(static_cast<double>(stats.day)),
                    stats.population, stats.jobs, display_int<int32_t>(static_cast<double>(stats.happiness) + 0.5));
  centred_text(app, cx, panel.y + 124.0f * s, figures.c_str(),
               ui_fit_text_size(&app.ui, figures, ui_font_size(17.0f, s), line_width, false), kUiPalette.Text, false);

  // Keep building, New city and Main menu, 58s apart; the last hangs 34s
  // below the panel.
  const ButtonColumn column = centred_column(f, panel.y + 252.0f * s, 58.0f, 280.0f, 46.0f, 20.0f);
  // For a bankrupt city the test stops before the button is drawn. Slot 0 then stays empty and the
  // other two buttons keep their places.
  if (complete && column_button(app, column, 0, kEndKeepBuildingId, kTextKeepBuilding, true, true, false)) {
    app.city.keepBuilding = 1;
    app.screen = AppScreen::Game;
  }
  // Highlighted when the city went bankrupt, since Keep building holds the highlight otherwise.
  if (column_button(app, column, 1, kEndNewCityId, kTextNewCity, true, !complete, false)) new_city(app);
  if (column_button(app, column, 2, kEndMainMenuId, kTextMainMenu, true, false, false)) leave_to_title(app);
}
