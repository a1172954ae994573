#include "game/commands.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include "audio/mixer.h"
#include "city/daily_step.h"
#include "city/demo_town.h"
#include "city/edit.h"
#include "city/generate.h"
#include "city/save.h"
#include "game/app.h"
#include "game/camera.h"
#include "game/input.h"
#include "game/panels.h"
#include "game/tools.h"
#include "render/scene.h"
#include "render/traffic.h"

namespace {

constexpr float kHoursPerDay = 24.0f;
constexpr float kSecondsPerDay = 45.0f;  // one game day at speed 1
constexpr float kMapCentre = 384.0f;

// The demo town's traffic is run in before the first frame.
constexpr int kDemoTrafficSteps = 300;
constexpr float kDemoTrafficStep = 0.1f;
constexpr int32_t kDemoTrafficCitizens = 400;

int64_t system_calendar_clock() { return static_cast<int64_t>(std::time(nullptr)); }

CalendarClock g_calendar_clock = system_calendar_clock;  // the seam of new_city's seed

// The orbit camera over (centre, 0, centre).
void set_camera(App& app, float centre, float yaw, float pitch, float distance) {
  app.cameraTarget[0] = centre;
  app.cameraTarget[1] = 0.0f;
  app.cameraTarget[2] = centre;
  app.cameraYaw = yaw;
  app.cameraPitch = pitch;
  app.cameraDistance = distance;
}

void clear_selection(App& app) {
  app.selectedBuilding = -1;
  app.selectedCell[0] = app.selectedCell[1] = -1;
}

// A drag belongs to the city it began on: one whose release was lost (the
// pause menu opened while the button was held) must not apply its
// rectangle to the city that replaces it.
void end_drag(App& app) { app.dragging = 0; }

bool has_selection(const App& app) { return app.selectedBuilding >= 0 || app.selectedCell[0] >= 0; }

// The Escape chain: closes the pause menu, else a top-bar panel, else the
// selection, else opens the pause menu. Returns whether the other keys
// are handled in this frame (only F9 is while the menu is, or was just
// made, open).
bool handle_escape(App& app, const InputState& input) {
  if (!key_pressed(input, KeySlot::Escape)) return app.pauseOpen == 0;
  if (app.pauseOpen) {
    app.pauseOpen = 0;
  } else if (app.panel != PanelKind::None) {
    app.panel = PanelKind::None;
  } else if (has_selection(app)) {
    clear_selection(app);
  } else {
    app.pauseOpen = 1;
    return false;
  }
  return true;
}

// Space, the speed digits (a later one wins), the tool hot keys (a later
// tool wins), Tab and F5.
void handle_play_keys(App& app, const InputState& input) {
  if (key_pressed(input, KeySlot::Space)) app.speed = app.speed == 0 ? 1 : 0;
  const KeySlot digits[3] = {KeySlot::Digit1, KeySlot::Digit2, KeySlot::Digit3};
  for (int n = 0; n < 3; ++n)
    if (key_pressed(input, digits[n])) app.speed = n + 1;
  for (const ToolRow& row : kToolTable)
    if (row.hotKey != kNoHotKey && input.keyPressed[row.hotKey]) select_tool(app, row.tool);
  if (key_pressed(input, KeySlot::Tab)) cycle_overlay(app);
  if (key_pressed(input, KeySlot::F5)) save_game(app);
}

// The city's hour as the clock may run from: in [0, 24), and 0 when it is
// not finite. Only a damaged state gives another, and the clock's loop
// would run a whole day for each 24 hours of it.
float clock_hour(float hour) {
  if (!std::isfinite(hour)) return 0.0f;
  if (hour >= 0.0f && hour < kHoursPerDay) return hour;
  double wrapped = std::fmod(static_cast<double>(hour), static_cast<double>(kHoursPerDay));
  if (wrapped < 0.0) wrapped += kHoursPerDay;
  const float result = static_cast<float>(wrapped);
  return result < kHoursPerDay ? result : 0.0f;
}

// Advances the hour of an unpaused, running game, with a daily step and its
// sound each time it passes midnight, and the mission chime when a step
// completed a mission. Returns the game time step (0 while stopped).
float run_day_clock(App& app, float dt) {
  if (app.pauseOpen || app.speed <= 0) return 0.0f;
  const float step = static_cast<float>(app.speed) * dt;
  float hour = step * kHoursPerDay / kSecondsPerDay + clock_hour(app.city.hour);
  const int32_t mission_before = app.city.mission;
  bool stepped = false;
  while (hour >= kHoursPerDay) {
    hour -= kHoursPerDay;
    city_tick_day(app.city);
    play_sound(app.audio, SoundId::NewDay);
    stepped = true;
  }
  if (stepped && app.city.mission > mission_before) play_sound(app.audio, SoundId::MissionComplete);
  app.city.hour = hour;
  return step;
}

// The latest population of the history, or 0 before the first day. A
// loaded history holds any finite float: the conversion saturates.
int32_t citizens(const City& city) {
  const int32_t days = std::min(city.historyLength, kHistoryDays);
  if (days <= 0) return 0;
  return display_int<int32_t>(city.historyPopulation[static_cast<size_t>(days - 1)]);
}

// Of the events logged since the last look, the newest is shown.
void show_newest_event(App& app) {
  if (app.city.eventCounter == app.eventsSeen) return;
  app.eventsSeen = app.city.eventCounter;
  if (!app.city.events.empty()) post_notification(app, app.city.events[0].code, app.city.events[0].value);
}

void check_game_end(App& app) {
  const City& city = app.city;
  if (city.bankrupt || (city.allMissionsComplete && !city.keepBuilding)) {
    app.screen = AppScreen::GameOver;
    clear_selection(app);
  }
}

}  // namespace

void set_calendar_clock(CalendarClock clock) { g_calendar_clock = clock != nullptr ? clock : system_calendar_clock; }

uint32_t calendar_seed(int64_t seconds) { return static_cast<uint32_t>(static_cast<uint64_t>(seconds) & 0x7FFFFFFFu); }

void save_game(App& app) {
  const bool ok = write_save_file(app.city, app.savePath.c_str());
  if (ok) app.saveExists = 1;
  post_notification(app, ok ? EventCode::GameSaved : EventCode::SaveFailed, 0);
}

bool load_game(App& app) {
  if (!read_save_file(app.city, app.savePath.c_str())) {
    post_notification(app, EventCode::NoSavedGame, 0);
    return false;
  }
  app.screen = AppScreen::Game;
  app.pauseOpen = 0;
  app.panel = PanelKind::None;
  clear_selection(app);
  end_drag(app);
  traffic_reset(app.traffic);
  app.eventsSeen = app.city.eventCounter;  // the load's own event is not shown again
  post_notification(app, EventCode::GameLoaded, 0);
  return true;
}

void new_city(App& app) {
  app.citySeed = calendar_seed(g_calendar_clock());
  city_generate(app.city, app.citySeed);
  app.tool = Tool::Select;
  app.toolCategory = ToolCategory::Select;
  app.overlay = OverlayMode::Normal;
  app.panel = PanelKind::None;
  set_camera(app, kMapCentre, 0.8f, 0.95f, 190.0f);
  scene_set_overlay_mode(&app.scene, static_cast<uint8_t>(OverlayMode::Normal));
  app.pauseOpen = 0;
  app.speed = 1;
  clear_selection(app);
  end_drag(app);
  traffic_reset(app.traffic);
  app.screen = AppScreen::Game;
  app.eventsSeen = app.city.eventCounter;
  post_notification(app, app.city.lastResult, app.city.lastResultValue);  // the welcome
}

void build_demo_city(App& app, int days) {
  new_city(app);
  lay_demo_town(app.city);
  for (int day = 0; day < days; ++day) city_tick_day(app.city);
  traffic_reset(app.traffic);
  for (int i = 0; i < kDemoTrafficSteps; ++i)
    traffic_update(app.traffic, app.city, kDemoTrafficStep, kDemoTrafficCitizens);
  app.speed = 0;
  set_camera(app, 388.0f, 0.7f, 0.75f, 150.0f);
  app.eventsSeen = app.city.eventCounter;  // the welcome stays up
}

void update_game_screen(App& app, const InputState& input, float dt) {
  if (handle_escape(app, input)) handle_play_keys(app, input);
  if (key_pressed(input, KeySlot::F9)) load_game(app);
  camera_update(app, input, dt);
  const float step = run_day_clock(app, dt);
  traffic_update(app.traffic, app.city, step, citizens(app.city));
  scene_rebuild(&app.scene, &app.city);
  scene_update_vehicles(&app.scene, &app.city, &app.traffic);
  if (app.notification.secondsLeft > 0.0f) app.notification.secondsLeft -= dt;
  show_newest_event(app);
  if (app.pauseOpen) {
    scene_set_hover(&app.scene, &app.city, 0, 0, false, Vec3{0.0f, 0.0f, 0.0f});
  } else {
    handle_tool_input(app, input);
  }
  check_game_end(app);
}
