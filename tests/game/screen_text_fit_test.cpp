// Every text of every screen and panel, drawn in all 14 languages with the
// real fonts, against the room it is drawn in: a button's label inside the
// button (after the button's own shrinking), a text beside a button clear of
// it, no two texts of one panel on top of each other (a row's label and its
// value), and every text inside its panel or column. What the screens are
// allowed to leave out (top-bar items that do not fit, lines below a wrapped
// box) is never drawn, so it is never measured. The test lists every text
// that still overflows; the list must be empty.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "city/stats.h"
#include "engine/localization.h"
#include "engine/widgets.h"
#include "game/hud_layout.h"
#include "game/side_panel.h"
#include "game/screen_fixture.h"

namespace {

constexpr float kSlack = 0.5f;          // pixels of rounding a text may cross
constexpr float kButtonOutline = 1.5f;  // a label stays inside its button's outline
constexpr int kMaxCachedTexts = 500;    // below the engine's 900, so no clear comes mid-frame

// A rectangle that a text belongs to when its centre lies in it.
struct Area {
  const char* name;
  UiRect rect;
};

bool middle_bands_meet(const UiRect& a, const UiRect& b) {
  const float a0 = a.y + 0.3f * a.h, a1 = a.y + 0.7f * a.h;
  const float b0 = b.y + 0.3f * b.h, b1 = b.y + 0.7f * b.h;
  return a0 < b1 && b0 < a1;
}
float horizontal_overlap(const UiRect& a, const UiRect& b) {
  return std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
}
bool centre_in(const UiRect& box, const UiRect& area) {
  return ui_rect_contains(&area, box.x + box.w / 2.0f, box.y + box.h / 2.0f);
}

class ScreenTextFitTest : public ScreenTest {
 protected:
  void use_language(int language) {
    language_ = language;
    set_language(static_cast<uint8_t>(language));
    text_set_language(&app().text, static_cast<uint8_t>(language));
    text_cache_clear(&app().text);
    app().settings.language = language;
  }

  // Draws the current screen (or what `draw` draws) and records every text
  // that does not fit; with a shot name the frame is also written out.
  void check(const std::string& where, const std::vector<Area>& areas, const char* shot = nullptr,
             const std::function<void()>& draw = nullptr) {
    if (app().text.cache.size() > kMaxCachedTexts) text_cache_clear(&app().text);
    if (draw) {
      const InputState input = idle();
      ui_begin_frame(&app().ui, width(), height(), &input.pointer);
      draw();
    } else {
      draw_ui(idle());
    }
    std::vector<UiHitRect> buttons;
    for (const UiHitRect& hit : app().ui.hit_rects) {
      if (hit.is_button) buttons.push_back(hit);
    }
    const std::vector<DrawnText> texts = drawn_texts();
    checked_ += texts.size();
    std::vector<int> owner(texts.size(), -1);  // the area of each text
    for (size_t i = 0; i < texts.size(); ++i) {
      for (size_t a = 0; a < areas.size(); ++a) {
        if (centre_in(texts[i].box, areas[a].rect)) owner[i] = static_cast<int>(a);
      }
    }
    for (size_t i = 0; i < texts.size(); ++i) {
      const DrawnText& t = texts[i];
      const UiRect& box = t.box;
      const UiHitRect* own = nullptr;
      for (const UiHitRect& b : buttons) {
        if (centre_in(box, b.rect)) own = &b;
      }
      if (own != nullptr) {
        const float inner = kButtonOutline - kSlack;
        if (box.x < own->rect.x + inner || box.x + box.w > own->rect.x + own->rect.w - inner) {
          report(where, t, "overflows its button " + std::to_string(own->id));
        }
        continue;
      }
      for (const UiHitRect& b : buttons) {
        if (horizontal_overlap(box, b.rect) > kSlack && box.y + 0.3f * box.h < b.rect.y + b.rect.h &&
            b.rect.y < box.y + 0.7f * box.h) {
          report(where, t, "runs into button " + std::to_string(b.id));
        }
      }
      if (owner[i] >= 0) {
        const Area& area = areas[static_cast<size_t>(owner[i])];
        if (box.x < area.rect.x - kSlack || box.x + box.w > area.rect.x + area.rect.w + kSlack) {
          report(where, t, std::string("leaves the ") + area.name);
        }
      }
      for (size_t j = i + 1; j < texts.size(); ++j) {
        if (owner[j] != owner[i] || !middle_bands_meet(box, texts[j].box)) continue;
        if (horizontal_overlap(box, texts[j].box) > kSlack) report(where, t, "overlaps \"" + texts[j].text + "\"");
      }
    }
    if (shot != nullptr && std::getenv("TV_SCREEN_SHOTS") != nullptr) {
      gl::glClearColor(0.1f, 0.2f, 0.1f, 1.0f);
      gl::glClear(GL_COLOR_BUFFER_BIT);
      ui_flush(&app().ui);
      read_pixels();
      screenshot(std::string(shot) + "_" + language_info(static_cast<uint8_t>(language_))->code);
    } else {
      text_frame_end(&app().text);
    }
  }

  void report(const std::string& where, const DrawnText& t, const std::string& what) {
    overflows_.push_back(std::to_string(width()) + "x" + std::to_string(height()) + " " +
                         language_info(static_cast<uint8_t>(language_))->code + " " + where + ": \"" + t.text + "\" (" +
                         std::to_string(t.size) + " px) " + what);
  }

  // The areas of the playing screen: the window, the bars, the palette, the
  // side panel, and the bottom bar's three columns.
  std::vector<Area> hud_areas() {
    const float s = scale(), W = float(width()), H = float(height());
    const UiRect bar = hud_bottom_bar_rect(width(), height(), s);
    return {
        {"window", {0, 0, W, H}},
        {"top bar", hud_top_bar_rect(width(), s)},
        {"palette", palette_extent(s, app().toolCategory)},
        {"side panel", side_panel_rect(width(), height())},
        {"bottom bar", bar},
        {"mission column", {0, bar.y, 390 * s, bar.h}},
        {"message box", {390 * s, bar.y + 8 * s, W - 714 * s, 68 * s}},
        {"legend", {W - 306 * s, bar.y, 286 * s, bar.h}},
    };
  }

  // A city with long figures and one building of every kind in turn.
  void make_busy_city() {
    new_city(app());
    City& city = app().city;
    city.money = -1234567.9;
    city.day = 3650;
    city.population = 123456;
    city.jobs = 98765;
    city.happiness = 65.0f;
    city.raining = 1;
    city.historyLength = 60;
    for (int i = 0; i < 60; ++i) {
      city.historyIncome[size_t(i)] = 50000.0f + 100.0f * float(i);
      city.historyExpenses[size_t(i)] = 60000.0f;
    }
    for (int kind = 0; kind < kBuildingKindCount; ++kind) {
      Building b;
      b.kind = static_cast<BuildingKind>(kind);
      b.level = 3;
      b.x = int16_t(10 + kind);
      b.y = 10;
      b.progress = kind % 5 == 0 ? 0.379f : 1.0f;
      b.roadAccess = kind % 5 == 1 ? 0 : 1;
      b.powered = kind % 5 == 2 ? 0 : 1;
      b.watered = kind % 5 == 3 ? 0 : 1;
      b.occupants = 1234;
      b.daysWithoutService = kind % 2 == 0 ? 999 : 0;
      b.efficiency = 1.0f;
      city.buildings.push_back(b);
    }
    Tile& road = city.tiles[size_t(tile_index(40, 40))];
    road.road = RoadKind::Avenue;
    road.busStop = 1;
    city.tiles[size_t(tile_index(41, 40))].zone = ZoneKind::Industrial;
    city.tiles[size_t(tile_index(42, 40))].district = 8;
  }

  void check_hud(const std::string& where, const char* shot = nullptr) {
    app().selectedBuilding = -1;
    app().selectedCell[0] = app().selectedCell[1] = -1;
    check(where, hud_areas(), shot);
  }

  void check_every_screen() {
    // Title, with the message of a failed Continue.
    app().screen = AppScreen::Title;
    app().saveExists = 1;
    app().notification = {static_cast<uint8_t>(EventCode::NoSavedGame), 0, 5.0f};
    check("title", {{"window", {0, 0, float(width()), float(height())}}}, "fit_title");

    // Settings, every value of every row.
    app().screen = AppScreen::Settings;
    app().settingsReturn = AppScreen::Title;
    const std::vector<Area> settings = {{"window", {0, 0, float(width()), float(height())}},
                                        {"settings panel", settings_panel_rect(idle())}};
    for (int variant = 0; variant < 3; ++variant) {
      Settings& v = app().settings;
      v.resolution = variant;
      v.fullscreen = uint8_t(variant == 1);
      v.quality = variant;
      v.vsync = uint8_t(variant != 1);
      v.showFps = uint8_t(variant == 1);
      v.musicVolume = variant * 50;
      v.sfxVolume = 100 - variant * 25;
      check("settings", settings, variant == 1 ? "fit_settings" : nullptr);
    }
    app().settings = Settings{};
    app().settings.language = language_;

    // The playing screen: every category and overlay, every mission, the
    // messages of every event, and every side panel content.
    make_busy_city();
    app().screen = AppScreen::Game;
    for (int c = 0; c < kToolCategoryCount; ++c) {
      select_category(app(), static_cast<ToolCategory>(c));
      app().overlay = static_cast<OverlayMode>(c % kOverlayModeCount);
      app().city.mission = c;
      app().notification = {uint8_t(1 + c * 5), 12345, 5.0f};
      app().panel = PanelKind::None;
      check_hud("game", c == int(ToolCategory::Services) ? "fit_game" : nullptr);
    }
    for (int code = 1; code <= 35; ++code) {
      app().notification = {uint8_t(code), code == 21 ? 10 : 12345, 5.0f};
      check_hud("message " + std::to_string(code));
    }
    select_category(app(), ToolCategory::Select);
    for (const PanelKind panel : {PanelKind::Budget, PanelKind::Finances, PanelKind::Statistics}) {
      app().panel = panel;
      check_hud("panel " + std::to_string(int(panel)), panel == PanelKind::Budget ? "fit_budget" : nullptr);
    }
    app().panel = PanelKind::None;
    for (int b = 0; b < kBuildingKindCount; ++b) {
      app().selectedBuilding = b;
      check("building " + std::to_string(b), hud_areas(), b == 5 ? "fit_building" : nullptr);
    }
    app().selectedBuilding = -1;
    for (const int x : {40, 41, 42}) {
      app().selectedCell[0] = x;
      app().selectedCell[1] = 40;
      check("cell " + std::to_string(x), hud_areas());
    }
    app().selectedCell[0] = app().selectedCell[1] = -1;

    // The pause menu and both end screens over the HUD.
    app().pauseOpen = 1;
    std::vector<Area> pause = hud_areas();
    pause.push_back({"pause panel", pause_panel_rect(idle())});
    check("pause", pause, "fit_pause");
    app().pauseOpen = 0;
    app().screen = AppScreen::GameOver;
    std::vector<Area> end = hud_areas();
    end.push_back({"end panel", end_panel_rect(idle())});
    app().city.population = 5678;
    app().city.jobs = 4321;
    app().city.mission = mission_count();
    app().city.allMissionsComplete = 1;
    check("end complete", end, "fit_end");
    app().city.bankrupt = 1;
    check("end bankrupt", end);
  }

  std::vector<std::string> overflows_;
  size_t checked_ = 0;

 private:
  int language_ = 0;
};

INSTANTIATE_TEST_SUITE_P(Sizes, ScreenTextFitTest, ::testing::Values(kSmallScreen, kLargeScreen), size_name);

// The checks themselves: a label wider than its button, a text that runs
// into a button, two texts on top of each other and a text out of its area
// are each reported.
TEST_P(ScreenTextFitTest, ChecksFindEveryKindOfOverflow) {
  const UiColor white = {1, 1, 1, 1};
  const std::vector<Area> areas = {{"window", {0, 0, float(width()), float(height())}}, {"box", {100, 300, 200, 100}}};
  check("made up", areas, nullptr, [&] {
    const UiRect narrow = {100, 100, 40, 30};
    ui_button(&app().ui, 900, &narrow, "A label far too long for it", true, false, 16, false);
    const UiRect beside = {400, 100, 80, 30};
    ui_button(&app().ui, 901, &beside, "Ok", true, false, 16, false);
    ui_text(&app().ui, 250, 105, "Runs into the button", 16, &white, 0, false);
    ui_text(&app().ui, 600, 200, "First words", 16, &white, 0, false);
    ui_text(&app().ui, 640, 202, "over others", 16, &white, 0, false);
    ui_text(&app().ui, 220, 350, "Out of its box", 16, &white, 0, false);
    ui_text(&app().ui, 110, 380, "Fits", 16, &white, 0, false);
  });
  std::string list;
  for (const std::string& line : overflows_) list += line + "\n";
  ASSERT_EQ(overflows_.size(), 4u) << list;
  EXPECT_NE(overflows_[0].find("\"A label far too long for it\" (10 px) overflows its button 900"), std::string::npos)
      << overflows_[0];
  EXPECT_NE(overflows_[1].find("\"Runs into the button\" (16 px) runs into button 901"), std::string::npos)
      << overflows_[1];
  EXPECT_NE(overflows_[2].find("\"First words\" (16 px) overlaps \"over others\""), std::string::npos) << overflows_[2];
  EXPECT_NE(overflows_[3].find("\"Out of its box\" (16 px) leaves the box"), std::string::npos) << overflows_[3];
}

TEST_P(ScreenTextFitTest, EveryTextFitsInEveryLanguage) {
  for (int language = 0; language < kLanguageCount; ++language) {
    use_language(language);
    check_every_screen();
  }
  EXPECT_GT(checked_, 30000u);  // about 2,800 texts in each language
  std::string list;
  for (const std::string& line : overflows_) list += line + "\n";
  EXPECT_TRUE(overflows_.empty()) << overflows_.size() << " texts overflow:\n" << list;
}

}  // namespace
