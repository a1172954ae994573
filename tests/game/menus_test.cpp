// The menu screens drawn and clicked on a started App at 1280 x 720 and
// 1920 x 1080: button rectangles and colours, the moves between screens, the
// settings file after every change, and the panels that keep presses from
// reaching the layers beneath them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "city/generate.h"
#include "city/save.h"
#include "city/stats.h"
#include "engine/localization.h"
#include "engine/text_ids.h"
#include "game/messages.h"
#include "game/panels.h"
#include "game/screen_fixture.h"

namespace {

// The expected body colours are written out here, so changing the game's button colours means
// changing these too.
const UiColor kPrimaryBody = {0.80f, 0.58f, 0.20f, 1.0f};
const UiColor kNormalBody = {0.30f, 0.26f, 0.22f, 1.0f};
const UiColor kDisabledBody = {0.28f, 0.28f, 0.29f, 1.0f};

enum class Look { Primary, Normal, Disabled };

const UiColor& body_of(Look look) {
  return look == Look::Primary ? kPrimaryBody : (look == Look::Normal ? kNormalBody : kDisabledBody);
}

struct ButtonCase {
  uint32_t id;
  Look look;
};

// Helpers that bring app() to a given screen, by clicks or by setting its fields, and check the
// buttons found there. After a field is set by hand a frame has to be drawn before buttons and
// texts are looked up, since the lookups go by what was drawn.
class MenuTest : public ScreenTest {
 protected:
  // Draws a frame with the pointer away from everything and checks each
  // button's body colour beside its left edge, clear of the label.
  void expect_buttons(const std::vector<ButtonCase>& cases, const char* shot) {
    frame(idle(), 1.0f / 60.0f, true);
    read_pixels();
    screenshot(shot);
    for (const ButtonCase& c : cases) {
      SCOPED_TRACE("button " + std::to_string(c.id));
      // A failed ASSERT leaves this helper only; the calling test goes on with its next line.
      ASSERT_TRUE(drawn(c.id));
      const UiRect r = button(c.id);
      EXPECT_TRUE(looks_like(pixel(r.x + 4.0f, r.y + r.h / 2.0f), body_of(c.look)));
    }
  }

  // The rectangle (x, y, w, h) given in units of s around the frame's centre
  // or edges, as the Part lays it out.
  void expect_rect(uint32_t id, float x, float y, float w, float h) {
    // The callers have already multiplied by s, so the values compared are pixels. The tolerance
    // only takes up float rounding.
    SCOPED_TRACE("button " + std::to_string(id));
    const UiRect r = button(id);
    EXPECT_NEAR(r.x, x, 0.01f);
    EXPECT_NEAR(r.y, y, 0.01f);
    EXPECT_NEAR(r.w, w, 0.01f);
    EXPECT_NEAR(r.h, h, 0.01f);
  }

  // Starts the city directly instead of through the title, then draws a frame so that the HUD's
  // buttons can be found.
  void start_game() {
    new_city(app());
    frame(idle());
  }
  void open_pause_menu() {
    start_game();
    click_centre(button(kHudMenuId));
    ASSERT_EQ(app().pauseOpen, 1);
  }
  // The game must be remembered as the place to return to, with pauseOpen left set beneath the
  // settings; the Back button depends on both.
  void open_settings_from_game() {
    open_pause_menu();
    click_centre(button(kPauseSettingsId));
    ASSERT_EQ(app().screen, AppScreen::Settings);
    ASSERT_EQ(app().settingsReturn, AppScreen::Game);
    frame(idle());
  }
  // Sets the state that a finished game has but does not change the screen. That happens when the
  // next game frame makes its end check, or when the test sets GameOver itself.
  void finish_all_missions() {
    app().city.mission = mission_count();
    app().city.allMissionsComplete = 1;
  }
  // The file exists but holds no readable save. It is not written by the game, so saveExists is
  // set by hand; without it Continue would be disabled and the load never tried.
  void write_damaged_save() {
    std::FILE* file = std::fopen(save_path().c_str(), "wb");
    ASSERT_NE(file, nullptr);
    std::fputs("TVW2 but nothing else that a save holds", file);
    std::fclose(file);
    app().saveExists = 1;
  }

  float w() const { return static_cast<float>(width()); }
  float h() const { return static_cast<float>(height()); }
};

// Runs each MenuTest test once per screen size, with size_name giving the suffix of the test's
// name.
INSTANTIATE_TEST_SUITE_P(Sizes, MenuTest, ::testing::Values(kSmallScreen, kLargeScreen), size_name);

// Rectangles.

TEST_P(MenuTest, ScreensLayTheirButtonsOutAsGiven) {
  const float s = scale();
  frame(idle());
  for (int i = 0; i < 4; ++i) {
    // Adding i to the first id relies on the four title buttons having consecutive ids from top to
    // bottom. With s = 1 on a 1280 x 720 frame they start at x = 480 and y = 403.2, 463.2, 523.2
    // and 583.2.
    expect_rect(kTitleNewCityId + static_cast<uint32_t>(i), w() / 2 - 160 * s, 0.56f * h() + 60 * s * float(i), 320 * s,
                48 * s);
  }
  app().screen = AppScreen::Settings;
  frame(idle());
  // The corner the settings rows are measured from. With s = 1 at 1280 x 720 it is (330, 55),
  // which puts the first value button at (664, 139); the rows follow 50 apart and are 42 high,
  // leaving 8 between them.
  const float spx = w() / 2 - 310 * s, spy = h() / 2 - 305 * s;
  for (int row = 0; row < kSettingsRowCount; ++row) {
    expect_rect(kSettingsValueId + static_cast<uint32_t>(row), spx + 334 * s, spy + 84 * s + 50 * s * float(row),
                250 * s, 42 * s);
  }
  expect_rect(kSettingsBackId, w() / 2 - 100 * s, spy + 548 * s, 200 * s, 46 * s);

  start_game();
  // Opened by setting the flag, not by the HUD's Menu button, as only the layout matters here.
  app().pauseOpen = 1;
  frame(idle());
  const float ppy = h() / 2 - 180 * s;
  for (int i = 0; i < 5; ++i) {
    expect_rect(kPauseResumeId + static_cast<uint32_t>(i), w() / 2 - 140 * s, ppy + 84 * s + 54 * s * float(i), 280 * s,
                44 * s);
  }
  app().pauseOpen = 0;
  // All missions must be done, or Keep building would not be there to measure; a bankrupt city's
  // end screen leaves it out.
  finish_all_missions();
  app().screen = AppScreen::GameOver;
  frame(idle());
  const float epy = h() / 2 - 190 * s;
  expect_rect(kEndKeepBuildingId, w() / 2 - 140 * s, epy + 252 * s, 280 * s, 46 * s);
  expect_rect(kEndNewCityId, w() / 2 - 140 * s, epy + 310 * s, 280 * s, 46 * s);
  expect_rect(kEndMainMenuId, w() / 2 - 140 * s, epy + 368 * s, 280 * s, 46 * s);
}

// Colours.

TEST_P(MenuTest, TitleEnablesContinueOnlyWithASave) {
  // Only the flag decides whether Continue is enabled, so no save file is needed for this test.
  app().saveExists = 0;
  expect_buttons({{kTitleNewCityId, Look::Primary},
                  {kTitleContinueId, Look::Disabled},
                  {kTitleSettingsId, Look::Normal},
                  {kTitleQuitId, Look::Normal}},
                 "title_without_save");
  // The logo sits above the product name, centred.
  const float s = scale();
  EXPECT_FALSE(looks_like(pixel(w() / 2, 0.06f * h() + 150 * s), {0, 0, 0, 1}, 10));
  ASSERT_EQ(text_boxes("Tovarel").size(), 1u);
  EXPECT_NEAR(text_boxes("Tovarel")[0].x + text_boxes("Tovarel")[0].w / 2, w() / 2, 1.0f);

  app().saveExists = 1;
  expect_buttons({{kTitleContinueId, Look::Normal}}, "title_with_save");
}

TEST_P(MenuTest, DisabledContinueNeverActs) {
  app().saveExists = 0;
  frame(idle());
  click_centre(button(kTitleContinueId));
  EXPECT_EQ(app().screen, AppScreen::Title);
  // The empty notification tells an ignored click from a failed load: a load that was tried and
  // failed would stay on the title too, but with the NoSavedGame message.
  EXPECT_EQ(app().notification.code, 0);
}

TEST_P(MenuTest, SettingsShowEveryValueOnNormalButtonsAndBackPrimary) {
  app().screen = AppScreen::Settings;
  std::vector<ButtonCase> cases;
  // Relies on the value buttons having consecutive ids in row order, starting at kSettingsValueId.
  for (int row = 0; row < kSettingsRowCount; ++row) cases.push_back({kSettingsValueId + uint32_t(row), Look::Normal});
  cases.push_back({kSettingsBackId, Look::Primary});
  expect_buttons(cases, "settings");
  // Each text must be drawn exactly once. On and Off can both be in the list because by default
  // one switch is on, vertical sync, and one is off, the frame rate display.
  for (const char* value : {"1600 x 900", "Windowed", "Medium", "On", "Off", "50%", "70%", "English", "Settings",
                            "Shadows 1024", "Used in windowed mode", "Changes all text at once"}) {
    EXPECT_EQ(text_boxes(value).size(), 1u) << value;
  }
}

TEST_P(MenuTest, PauseMenuEnablesLoadOnlyWithASave) {
  start_game();
  app().pauseOpen = 1;
  app().saveExists = 0;
  expect_buttons({{kPauseResumeId, Look::Primary},
                  {kPauseSaveId, Look::Normal},
                  {kPauseLoadId, Look::Disabled},
                  {kPauseSettingsId, Look::Normal},
                  {kPauseQuitId, Look::Normal}},
                 "pause_without_save");
  // Load follows the flag in the next frame drawn, with the menu still open.
  app().saveExists = 1;
  expect_buttons({{kPauseLoadId, Look::Normal}}, "pause_with_save");
}

TEST_P(MenuTest, EndScreenCompleteOffersKeepBuilding) {
  start_game();
  finish_all_missions();
  // Set by hand to skip the end check, so the screen must work out from the city alone which
  // ending to show.
  app().screen = AppScreen::GameOver;
  expect_buttons({{kEndKeepBuildingId, Look::Primary}, {kEndNewCityId, Look::Normal}, {kEndMainMenuId, Look::Normal}},
                 "end_complete");
  EXPECT_EQ(text_boxes("Metropolis complete!").size(), 1u);
  EXPECT_EQ(text_boxes("Every mission is complete. You can keep building.").size(), 1u);
}

// A bankrupt city shows that it went bankrupt, also when every mission was
// done and the player chose to keep building.
TEST_P(MenuTest, EndScreenOfABankruptCityHasNoKeepBuilding) {
  for (const bool missions_done : {false, true}) {
    SCOPED_TRACE(missions_done ? "after Keep building" : "missions open");
    start_game();
    // In the second round both endings apply at once, and bankruptcy has to win: no Keep building
    // button and no completion text.
    if (missions_done) {
      finish_all_missions();
      app().city.keepBuilding = 1;
    }
    app().city.bankrupt = 1;
    app().screen = AppScreen::GameOver;
    expect_buttons({{kEndNewCityId, Look::Primary}, {kEndMainMenuId, Look::Normal}},
                   missions_done ? "end_bankrupt_after_keep_building" : "end_bankrupt");
    EXPECT_FALSE(drawn(kEndKeepBuildingId));
    EXPECT_EQ(text_boxes("Your city went bankrupt").size(), 1u);
    EXPECT_EQ(text_boxes("The treasury stayed empty for too long.").size(), 1u);
    EXPECT_TRUE(text_boxes("Metropolis complete!").empty());
  }
}

TEST_P(MenuTest, EndScreenFiguresComeFromTheCity) {
  start_game();
  app().city.bankrupt = 1;
  app().city.day = 12;
  app().screen = AppScreen::GameOver;
  frame(idle());
  // The figures are worked out again from the same city, so the test holds whatever the generated
  // city contains. Happiness is rounded to the nearest whole number by adding 0.5 and cutting off:
  // 66.5 is shown as 67.
  const CityStats stats = city_stats(app().city);
  char expected[160];
  std::snprintf(expected, sizeof expected, "Day %d   Citizens %d   Jobs %d   Happiness %d%%", 12, stats.population,
                stats.jobs, static_cast<int>(stats.happiness + 0.5f));
  ASSERT_EQ(text_boxes(expected).size(), 1u) << expected;
  const UiRect box = text_boxes(expected)[0];
  EXPECT_NEAR(box.x + box.w / 2, w() / 2, 1.0f);
  EXPECT_NEAR(box.y, end_panel_rect(at(0, 0)).y + 124 * scale(), 0.01f);
}

// Moves between the screens.

TEST_P(MenuTest, NewCityStartsTheGame) {
  frame(idle());
  click_centre(button(kTitleNewCityId));
  EXPECT_EQ(app().screen, AppScreen::Game);
  EXPECT_EQ(app().citySeed, 2026u);
  EXPECT_EQ(app().notification.code, static_cast<uint8_t>(EventCode::Welcome));
  // A further frame, now on the game screen, so that the HUD's Menu button can be looked up.
  frame(idle());
  EXPECT_TRUE(drawn(kHudMenuId));
}

TEST_P(MenuTest, ContinueLoadsAGoodSave) {
  start_game();
  app().city.money = 4321.0;
  app().city.day = 77;
  ASSERT_TRUE(write_save_file(app().city, save_path().c_str()));
  app().saveExists = 1;
  // Replaces the saved city with another one, so that the money and day checked below can only
  // have come from the file.
  city_generate(app().city, 99);
  app().screen = AppScreen::Title;
  frame(idle());
  click_centre(button(kTitleContinueId));
  EXPECT_EQ(app().screen, AppScreen::Game);
  EXPECT_EQ(app().city.money, 4321.0);
  EXPECT_EQ(app().city.day, 77u);
  EXPECT_EQ(app().notification.code, static_cast<uint8_t>(EventCode::GameLoaded));
}

// A Continue whose save cannot be read says so on the title, where the
// message stays for its six seconds.
TEST_P(MenuTest, ContinueWithADamagedSaveShowsWhyOnTheTitle) {
  write_damaged_save();
  // Kept to show that a failed load leaves the current city in place instead of a half-read one.
  const uint32_t seed_before = app().city.seed;
  frame(idle());
  click_centre(button(kTitleContinueId));
  EXPECT_EQ(app().screen, AppScreen::Title);
  EXPECT_EQ(app().city.seed, seed_before);
  ASSERT_EQ(app().notification.code, static_cast<uint8_t>(EventCode::NoSavedGame));

  const std::string message = event_message(static_cast<uint8_t>(EventCode::NoSavedGame), 0);
  const int size = ui_font_size(17.0f, scale());
  frame(idle(), 1.0f / 60.0f, true);
  read_pixels();
  screenshot("title_damaged_save");
  const std::vector<UiRect> boxes = text_boxes(message);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NEAR(boxes[0].x + boxes[0].w / 2, w() / 2, 1.0f);
  EXPECT_NEAR(boxes[0].y, 0.56f * h() + 250 * scale(), 0.01f);
  // Asks for the texture with the same text, size and colour as the title should use; its height
  // must match the drawn box, so a message drawn at another size fails.
  const TextTexture drawn_texture = text_texture(&app().text, message, size, ui_pack_color(&kUiPalette.Text), false);
  EXPECT_NE(drawn_texture.texture, 0u);
  EXPECT_NEAR(boxes[0].h, static_cast<float>(drawn_texture.height), 0.01f);

  // Counted down on the title: gone once its time has passed.
  for (int i = 0; i < 59; ++i) frame(idle(), 0.1f);
  EXPECT_GT(app().notification.secondsLeft, 0.0f);
  EXPECT_EQ(text_boxes(message).size(), 1u);
  frame(idle(), 0.1f);
  frame(idle(), 0.1f);
  EXPECT_LE(app().notification.secondsLeft, 0.0f);
  EXPECT_TRUE(text_boxes(message).empty());
}

TEST_P(MenuTest, QuitEndsTheProgram) {
  frame(idle());
  click_centre(button(kTitleQuitId));
  // The button only sets a request in the App, which is why the test can go on and look at it.
  EXPECT_EQ(app().quitRequested, 1);
}

// Every value cycled through its steps from the title's settings: what the
// button then shows and the settings file's whole content after each click.
TEST_P(MenuTest, SettingsCycleEveryValueAndWriteTheFileEachTime) {
  frame(idle());
  click_centre(button(kTitleSettingsId));
  ASSERT_EQ(app().screen, AppScreen::Settings);
  ASSERT_EQ(app().settingsReturn, AppScreen::Title);
  frame(idle());
  // Opening the settings writes nothing, so the file found after the first click was made by that
  // click.
  EXPECT_FALSE(std::filesystem::exists(settings_path()));

  struct Step {
    int row;
    const char* shown;  // the value button's label after the click
    const char* file;   // the file after the click
    bool display;       // the click asks for the display mode again
  };
  // The steps build on each other and must stay in this order, since each file text holds all
  // values set so far. Each row returns to its start except the last, which stops at 25. Volumes
  // go up by 25, stop at 100 and then start again at 0: 70, 95, 100, 0, 25. The language stays -1
  // until its own row is clicked.
  const Step steps[] = {
      {0, "1920 x 1080",
       "language=-1\nresolution=2\nfullscreen=0\nquality=1\nvsync=1\nshowFps=0\nmusicVolume=50\nsfxVolume=70\n", true},
      {0, "1280 x 720",
       "language=-1\nresolution=0\nfullscreen=0\nquality=1\nvsync=1\nshowFps=0\nmusicVolume=50\nsfxVolume=70\n", true},
      {0, "1600 x 900",
       "language=-1\nresolution=1\nfullscreen=0\nquality=1\nvsync=1\nshowFps=0\nmusicVolume=50\nsfxVolume=70\n", true},
      {1, "Fullscreen",
       "language=-1\nresolution=1\nfullscreen=1\nquality=1\nvsync=1\nshowFps=0\nmusicVolume=50\nsfxVolume=70\n", true},
      {1, "Windowed",
       "language=-1\nresolution=1\nfullscreen=0\nquality=1\nvsync=1\nshowFps=0\nmusicVolume=50\nsfxVolume=70\n", true},
      {2, "High",
       "language=-1\nresolution=1\nfullscreen=0\nquality=2\nvsync=1\nshowFps=0\nmusicVolume=50\nsfxVolume=70\n", false},
      {2, "Low",
       "language=-1\nresolution=1\nfullscreen=0\nquality=0\nvsync=1\nshowFps=0\nmusicVolume=50\nsfxVolume=70\n", false},
      {2, "Medium",
       "language=-1\nresolution=1\nfullscreen=0\nquality=1\nvsync=1\nshowFps=0\nmusicVolume=50\nsfxVolume=70\n", false},
      {3, "Off",
       "language=-1\nresolution=1\nfullscreen=0\nquality=1\nvsync=0\nshowFps=0\nmusicVolume=50\nsfxVolume=70\n", true},
      {3, "On",
       "language=-1\nresolution=1\nfullscreen=0\nquality=1\nvsync=1\nshowFps=0\nmusicVolume=50\nsfxVolume=70\n", true},
      {4, "On",
       "language=-1\nresolution=1\nfullscreen=0\nquality=1\nvsync=1\nshowFps=1\nmusicVolume=50\nsfxVolume=70\n", false},
      {4, "Off",
       "language=-1\nresolution=1\nfullscreen=0\nquality=1\nvsync=1\nshowFps=0\nmusicVolume=50\nsfxVolume=70\n", false},
      {5, "75%",
       "language=-1\nresolution=1\nfullscreen=0\nquality=1\nvsync=1\nshowFps=0\nmusicVolume=75\nsfxVolume=70\n", false},
      {5, "100%",
       "language=-1\nresolution=1\nfullscreen=0\nquality=1\nvsync=1\nshowFps=0\nmusicVolume=100\nsfxVolume=70\n",
       false},
      {5, "0%", "language=-1\nresolution=1\nfullscreen=0\nquality=1\nvsync=1\nshowFps=0\nmusicVolume=0\nsfxVolume=70\n",
       false},
      {5, "25%",
       "language=-1\nresolution=1\nfullscreen=0\nquality=1\nvsync=1\nshowFps=0\nmusicVolume=25\nsfxVolume=70\n", false},
      {5, "50%",
       "language=-1\nresolution=1\nfullscreen=0\nquality=1\nvsync=1\nshowFps=0\nmusicVolume=50\nsfxVolume=70\n", false},
      {6, "95%",
       "language=-1\nresolution=1\nfullscreen=0\nquality=1\nvsync=1\nshowFps=0\nmusicVolume=50\nsfxVolume=95\n", false},
      {6, "100%",
       "language=-1\nresolution=1\nfullscreen=0\nquality=1\nvsync=1\nshowFps=0\nmusicVolume=50\nsfxVolume=100\n",
       false},
      {6, "0%", "language=-1\nresolution=1\nfullscreen=0\nquality=1\nvsync=1\nshowFps=0\nmusicVolume=50\nsfxVolume=0\n",
       false},
      {6, "25%",
       "language=-1\nresolution=1\nfullscreen=0\nquality=1\nvsync=1\nshowFps=0\nmusicVolume=50\nsfxVolume=25\n", false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(std::string("row ") + std::to_string(step.row) + " to " + step.shown);
    click_centre(button(kSettingsValueId + static_cast<uint32_t>(step.row)));
    EXPECT_EQ(read_file_bytes(settings_path()), step.file);
    // Asked after every click because asking also resets it: the quality steps expect false
    // although the Windowed step before them expects true.
    EXPECT_EQ(take_display_changed(app()), step.display);
    frame(idle());
    const std::vector<UiRect> labels = text_boxes(step.shown);
    const UiRect value = button(kSettingsValueId + static_cast<uint32_t>(step.row));
    // The same label can be on screen more than once, as with Off when both vertical sync and the
    // frame rate display are off, so one match centred on the clicked button is enough.
    bool on_its_button = false;
    for (const UiRect& label : labels)
      on_its_button = on_its_button || ui_rect_contains(&value, label.x + label.w / 2, label.y + label.h / 2);
    EXPECT_TRUE(on_its_button);
  }
  // The sound follows the values the steps ended with: 50% is a gain of 0.5 and 25% a gain of
  // 0.25.
  EXPECT_FLOAT_EQ(app().audio.musicGain.load(), 0.5f);
  EXPECT_FLOAT_EQ(app().audio.effectGain.load(), 0.25f);

  // Language: from the system's English through every language and back,
  // the whole screen in the new language from the same frame on.
  for (int step = 1; step <= kLanguageCount; ++step) {
    // The first click leads from English, language 0, to language 1, and the remainder brings the
    // last step back to 0.
    const int language = step % kLanguageCount;
    SCOPED_TRACE(language_info(static_cast<uint8_t>(language))->code);
    click_centre(button(kSettingsValueId + 7));
    EXPECT_EQ(current_language(), language);
    // The string table and the text drawing each keep a language; if only one switched, strings
    // and the text drawn from them would no longer belong together.
    EXPECT_EQ(app().text.language, language);
    // From the first click on the file holds a real language number in place of -1. The 25 for
    // effects is left over from the steps above.
    EXPECT_EQ(read_file_bytes(settings_path()),
              "language=" + std::to_string(language) +
                  "\nresolution=1\nfullscreen=0\nquality=1\nvsync=1\nshowFps=0\nmusicVolume=50\nsfxVolume=25\n");
    EXPECT_FALSE(take_display_changed(app()));
    EXPECT_EQ(text_boxes(localized_text(kTextBack)).size(), 1u);  // drawn after the click
    frame(idle());
    EXPECT_EQ(text_boxes(language_info(static_cast<uint8_t>(language))->nativeName).size(), 1u);
  }

  click_centre(button(kSettingsBackId));
  EXPECT_EQ(app().screen, AppScreen::Title);
}

// With the system language German the row shows Deutsch, and one click
// stores French and switches everything, this frame's Back included.
TEST_P(MenuTest, LanguageFollowingTheSystemStepsFromTheShownOne) {
  // Stands in for a system set to German: both languages are switched, while the stored setting is
  // left alone.
  set_language(4);
  text_set_language(&app().text, 4);
  app().screen = AppScreen::Settings;
  frame(idle());
  EXPECT_EQ(text_boxes("Deutsch").size(), 1u);
  click_centre(button(kSettingsValueId + 7));
  // One after the language shown, 4 + 1. Counting on from a stored -1 would give 0, which is
  // English.
  EXPECT_EQ(app().settings.language, 5);
  EXPECT_EQ(current_language(), 5);
  EXPECT_EQ(text_boxes(localized_text(kTextBack)).size(), 1u);
  // Compares with a fixed word, because the check above takes its text from the same table as the
  // screen and would pass in any language.
  EXPECT_EQ(std::string(localized_text(kTextBack)), "Retour");
}

TEST_P(MenuTest, PauseMenuSavesAndLoads) {
  open_pause_menu();
  EXPECT_FALSE(std::filesystem::exists(save_path()));
  click_centre(button(kPauseSaveId));
  ASSERT_TRUE(std::filesystem::exists(save_path()));
  EXPECT_EQ(app().saveExists, 1);
  EXPECT_EQ(app().notification.code, static_cast<uint8_t>(EventCode::GameSaved));
  // Saving leaves the pause menu open, while loading, further down, closes it.
  EXPECT_EQ(app().pauseOpen, 1);

  const double money = app().city.money;
  // Moves the money away from the saved amount, so that getting it back proves the load.
  app().city.money = 1.0;
  frame(idle());
  click_centre(button(kPauseLoadId));
  EXPECT_EQ(app().city.money, money);
  EXPECT_EQ(app().pauseOpen, 0);
  EXPECT_EQ(app().screen, AppScreen::Game);
  EXPECT_EQ(app().notification.code, static_cast<uint8_t>(EventCode::GameLoaded));
}

TEST_P(MenuTest, PauseSettingsGoBackToThePausedGame) {
  open_settings_from_game();
  read_pixels();
  screenshot("settings_over_game");
  // The pause flag stays set while the settings are shown. That is how Back leads to the paused
  // game and not to a running one.
  EXPECT_EQ(app().pauseOpen, 1);
  click_centre(button(kSettingsBackId));
  EXPECT_EQ(app().screen, AppScreen::Game);
  EXPECT_EQ(app().pauseOpen, 1);
  click_centre(button(kPauseResumeId));
  EXPECT_EQ(app().pauseOpen, 0);
}

TEST_P(MenuTest, QuitToTitleLeavesTheGameUnsavedAndItsMessageBehind) {
  open_pause_menu();
  // Makes sure there is a message at all, or the check that it is gone afterwards would prove
  // nothing.
  ASSERT_NE(app().notification.code, 0);
  click_centre(button(kPauseQuitId));
  EXPECT_EQ(app().screen, AppScreen::Title);
  EXPECT_EQ(app().pauseOpen, 0);
  EXPECT_EQ(app().notification.code, 0);
  EXPECT_LE(app().notification.secondsLeft, 0.0f);
  EXPECT_FALSE(std::filesystem::exists(save_path()));
}

TEST_P(MenuTest, KeepBuildingPlaysOnUntilBankruptcy) {
  start_game();
  finish_all_missions();
  frame(idle());  // the end check
  ASSERT_EQ(app().screen, AppScreen::GameOver);
  frame(idle());
  click_centre(button(kEndKeepBuildingId));
  EXPECT_EQ(app().screen, AppScreen::Game);
  EXPECT_EQ(app().city.keepBuilding, 1);
  // Two more frames run the end check again; keepBuilding must stop it from bringing back the end
  // screen although all missions still count as done.
  frame(idle());
  frame(idle());
  EXPECT_EQ(app().screen, AppScreen::Game);

  // keepBuilding is still set here: it holds off the ending for finished missions but not the one
  // for bankruptcy.
  app().city.bankrupt = 1;
  frame(idle());
  ASSERT_EQ(app().screen, AppScreen::GameOver);
  frame(idle());
  EXPECT_FALSE(drawn(kEndKeepBuildingId));
  EXPECT_TRUE(text_boxes("Metropolis complete!").empty());
  click_centre(button(kEndNewCityId));
  EXPECT_EQ(app().screen, AppScreen::Game);
  // A new city must not inherit the bankruptcy, or its first frame would end the game again.
  EXPECT_EQ(app().city.bankrupt, 0);
}

TEST_P(MenuTest, MainMenuReturnsToTheTitle) {
  start_game();
  app().city.bankrupt = 1;
  frame(idle());
  ASSERT_EQ(app().screen, AppScreen::GameOver);
  click_centre(button(kEndMainMenuId));
  EXPECT_EQ(app().screen, AppScreen::Title);
  EXPECT_EQ(app().pauseOpen, 0);
  EXPECT_EQ(app().notification.code, 0);
}

// Panels over live layers.

class PanelBlockTest : public MenuTest {
 protected:
  // What a press beneath a panel could change: the screen and pause state,
  // the HUD's choices, the city and the save file.
  struct Beneath {
    AppScreen screen;
    uint8_t pause;
    int speed;
    PanelKind panel;
    OverlayMode overlay;
    ToolCategory category;
    double money;
    uint32_t seed;
    uint8_t quit;
    bool save_exists;
    // The file's whole content, so that overwriting an existing save is noticed where save_exists
    // would stay the same.
    std::string save;
  };
  Beneath beneath() {
    // The values are matched to the fields by position, so they must keep the order of Beneath's
    // members.
    return {app().screen,
            app().pauseOpen,
            app().speed,
            app().panel,
            app().overlay,
            app().toolCategory,
            app().city.money,
            app().city.seed,
            app().quitRequested,
            std::filesystem::exists(save_path()),
            read_file_bytes(save_path())};
  }
  void expect_same(const Beneath& a, const Beneath& b) {
    EXPECT_EQ(a.screen, b.screen) << "screen";
    EXPECT_EQ(a.pause, b.pause) << "pause";
    EXPECT_EQ(a.speed, b.speed) << "speed";
    EXPECT_EQ(a.panel, b.panel) << "panel";
    EXPECT_EQ(a.overlay, b.overlay) << "overlay";
    EXPECT_EQ(a.category, b.category) << "category";
    EXPECT_EQ(a.money, b.money) << "money";
    EXPECT_EQ(a.seed, b.seed) << "seed";
    EXPECT_EQ(a.quit, b.quit) << "quit";
    EXPECT_EQ(a.save_exists, b.save_exists) << "save exists";
    EXPECT_EQ(a.save, b.save) << "save";
  }

  // Clicks on a grid over the panel, every 20s, leaving out the panel's own
  // buttons (ids first to last); nothing beneath may change.
  void click_empty_parts(const UiRect& panel, uint32_t first, uint32_t last) {
    const Beneath before = beneath();
    // Draws the panel in its present state first, so that hit_rects holds its buttons.
    frame(idle());
    std::vector<UiRect> own;
    for (const UiHitRect& hit : app().ui.hit_rects) {
      // Relies on the panel's ids forming one unbroken range. Only buttons are left out; a place
      // covered by a hit rectangle that is no button is still clicked.
      if (hit.is_button && hit.id >= first && hit.id <= last) own.push_back(hit.rect);
    }
    int clicks = 0;
    const float step = 20.0f * scale();
    // Starts one pixel inside the panel, as a click exactly on the edge might count as outside.
    for (float y = panel.y + 1.0f; y < panel.y + panel.h; y += step) {
      for (float x = panel.x + 1.0f; x < panel.x + panel.w; x += step) {
        bool on_button = false;
        for (const UiRect& r : own) on_button = on_button || ui_rect_contains(&r, x, y);
        if (on_button) continue;
        click(x, y);
        ++clicks;
      }
    }
    // Guards against an empty run: with a wrong panel rectangle and hardly any clicks, the
    // comparison below would pass without having tested anything.
    EXPECT_GT(clicks, 300);
    expect_same(before, beneath());
  }
};

// A derived fixture is a test suite of its own, so the sizes given for MenuTest do not reach it
// and have to be given again.
INSTANTIATE_TEST_SUITE_P(Sizes, PanelBlockTest, ::testing::Values(kSmallScreen, kLargeScreen), size_name);

// The settings opened from the pause menu lie over the pause menu's Save,
// Load and Quit to title and over the HUD: none of them fire through it,
// while the HUD outside it stays live.
TEST_P(PanelBlockTest, SettingsPanelKeepsPressesFromThePauseMenuBeneath) {
  open_pause_menu();
  click_centre(button(kPauseSaveId));  // a save to load and to overwrite
  ASSERT_TRUE(std::filesystem::exists(save_path()));
  app().city.money = 777.0;  // differs from the save
  frame(idle());
  // Taken while the pause menu is the top layer; after the click on Settings the rectangles serve
  // to show that the panel really covers these buttons.
  const UiRect save = button(kPauseSaveId), load = button(kPauseLoadId), quit = button(kPauseQuitId);
  click_centre(button(kPauseSettingsId));
  frame(idle());
  const UiRect panel = settings_panel_rect(at(0, 0));
  for (const UiRect& hidden : {save, load, quit}) {
    EXPECT_TRUE(ui_rect_contains(&panel, hidden.x, hidden.y));
  }
  // A Load coming through would set the money back from 777, a Save would change the file's bytes,
  // and a Quit to title would change the screen.
  click_empty_parts(panel, kSettingsValueId, kSettingsBackId);

  // Outside the panel the HUD still takes its clicks.
  click_centre(button(kHudSpeedFirstId + 3));
  // The speed buttons have consecutive ids starting with speed 0, so adding 3 gives the button for
  // speed 3.
  EXPECT_EQ(app().speed, 3);
  click_centre(button(kHudOverlayId));
  EXPECT_EQ(app().overlay, OverlayMode::Traffic);
  // The clicks on the HUD leave the settings open; live layers around the panel do not close it.
  EXPECT_EQ(app().screen, AppScreen::Settings);
}

// The end panel lies over the HUD and over the pause menu that the top
// bar's Menu opens beneath it.
TEST_P(PanelBlockTest, EndPanelKeepsPressesFromTheLayersBeneath) {
  start_game();
  ASSERT_TRUE(write_save_file(app().city, save_path().c_str()));
  app().saveExists = 1;
  // Changed after the save was written, so that a Load or Save from the pause menu beneath would
  // show in the money or the file.
  app().city.money = 777.0;
  app().city.bankrupt = 1;
  frame(idle());
  ASSERT_EQ(app().screen, AppScreen::GameOver);
  frame(idle());
  click_centre(button(kHudMenuId));  // outside the panel: it works
  ASSERT_EQ(app().pauseOpen, 1);
  frame(idle());
  read_pixels();
  screenshot("end_over_pause");
  // The id range starts at Keep building although a bankrupt city does not show it. That does no
  // harm, as the buttons left out are picked from those drawn, here New city and Main menu.
  click_empty_parts(end_panel_rect(at(0, 0)), kEndKeepBuildingId, kEndMainMenuId);
}

}  // namespace
