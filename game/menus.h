// The menu screens: the title, the settings screen, the pause menu over the
// game and the end-of-game screen. Each is an immediate-mode drawing
// function that the frame driver calls every frame while its screen is
// current (the HUD draws the pause menu itself); each handles its own clicks
// inside that call by changing the App or running a game command, and keeps
// no state of its own.
//
// Lengths are drawable pixels times the UI scale of the frame's input; each
// screen's panel is centred in the framebuffer. The settings and end panels
// are drawn over live layers (the HUD, the pause menu): each takes every
// press inside its rectangle, so nothing beneath fires through an empty part
// of it, while the layers beneath still work outside it.
#pragma once

#include "engine/ui.h"
#include "game/app.h"
#include "game/input.h"

// Widget ids of the screens' buttons.
constexpr uint32_t kTitleNewCityId = 100;
constexpr uint32_t kTitleContinueId = 101;
constexpr uint32_t kTitleSettingsId = 102;
constexpr uint32_t kTitleQuitId = 103;
constexpr uint32_t kSettingsValueId = 200;  // + row, rows 0 to 7
constexpr uint32_t kSettingsBackId = 208;
constexpr uint32_t kPauseResumeId = 420;
constexpr uint32_t kPauseSaveId = 421;
constexpr uint32_t kPauseLoadId = 422;
constexpr uint32_t kPauseSettingsId = 423;
constexpr uint32_t kPauseQuitId = 424;
constexpr uint32_t kEndKeepBuildingId = 430;
constexpr uint32_t kEndNewCityId = 431;
constexpr uint32_t kEndMainMenuId = 432;

constexpr int kSettingsRowCount = 8;

// The framebuffer's width and height as floats and the UI scale, from one
// frame's input: what every screen and the HUD lay themselves out by.
struct ScreenFrame {
  float w, h, s;
};
ScreenFrame screen_frame(const InputState& input);

// The panels of the screens, centred in a framebuffer of the input's size.
UiRect settings_panel_rect(const InputState& input);
UiRect pause_panel_rect(const InputState& input);
UiRect end_panel_rect(const InputState& input);

// The title over the orbiting city: the logo, the name and the tagline, New
// city, Continue (enabled only with a save), Settings and Quit, and the
// controls hint. A message posted on the title (a Continue whose load
// failed) is shown below the buttons while its time lasts and is counted
// down here by dt.
void draw_title_screen(App& app, const InputState& input, float dt);

// The eight settings rows with their value buttons and Back. A click changes
// the setting at once (later rows of the same frame already show it),
// writes the settings file and, for resolution, display and vertical sync,
// asks for the display mode to be applied after the frame.
void draw_settings_screen(App& app, const InputState& input);

// The label of a settings row at the row's top `y`, with its hint below
// when `hint` is not null.
void draw_setting_row_label(App& app, const InputState& input, float y, const char* label, const char* hint);

// Resume, Save game, Load game (enabled only with a save), Settings (which
// returns to this menu) and Quit to title, over the dimmed game.
void draw_pause_menu(App& app, const InputState& input);

// The end of a game over the HUD: the bankrupt variant for a bankrupt city
// (also after Keep building: New city is then the first choice), otherwise
// the complete variant with Keep building; New city and Main menu in both.
void draw_end_screen(App& app, const InputState& input);
