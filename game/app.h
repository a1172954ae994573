// The game's one application object: it holds by value the state of every
// subsystem that the game runs (settings, paths, city, scene meshes, traffic,
// renderer, audio, text and the 2D renderer) and the game's own state
// (screen, camera, tool, hover, drag and selection, notification, FPS
// counters, title orbit). The entry point makes exactly one on its stack once
// the window and the GL context exist, initialises it once and destroys it
// before it deletes the context; every other part of the game works on it
// through a reference.
#pragma once

#include <cstdint>
#include <string>

#include "audio/mixer.h"
#include "audio/music.h"
#include "city/city.h"
#include "engine/text.h"
#include "engine/ui.h"
#include "game/input.h"
#include "game/settings.h"
#include "game/tools.h"
#include "render/renderer.h"
#include "render/scene.h"
#include "render/terrain.h"
#include "render/traffic.h"

enum class AppScreen : int32_t {
  Title = 0,     // title menu over the orbiting title camera
  Settings = 1,  // settings panel, over the title camera or over the game's HUD
  Game = 2,      // the playing screen and its HUD; pause is a flag over it
  GameOver = 3,  // the end-of-game panel over the game's HUD
};

// The right-hand panel that the top bar opened.
enum class PanelKind : uint8_t {
  None = 0,
  Budget = 1,
  Finances = 2,
  Statistics = 3,
};

// The one message of the bottom bar; a new one replaces the old.
struct Notification {
  uint8_t code = 0;          // EventCode, 0 = none
  int32_t arg = 0;           // the code's argument: a count, a building kind, a reward
  float secondsLeft = 0.0f;  // shown while above 0
};

constexpr float kNotificationSeconds = 6.0f;
constexpr uint32_t kTitleCitySeed = 2026;

struct App {
  Settings settings;
  std::string prefDir;       // preference folder, ending with a separator (or "./")
  std::string savePath;      // prefDir + "savegame.tvw"
  std::string settingsPath;  // prefDir + "settings.ini"
  City city;
  SceneMeshes scene;
  Traffic traffic;
  Renderer renderer;
  AudioMixer audio;
  TextEngine text;
  UiRenderer ui;
  uint32_t logoTexture = 0;  // GL texture of the title logo, 0 = none
  int32_t logoWidth = 0;
  int32_t logoHeight = 0;

  AppScreen screen = AppScreen::Title;
  AppScreen settingsReturn = AppScreen::Title;  // where the settings screen's Back leads
  MusicMode musicMode = MusicMode::Off;         // last mode sent to the audio
  uint8_t pauseOpen = 0;                        // pause menu over the game; the simulation stands still
  uint8_t displayChanged = 0;                   // display settings changed; taken after the frame
  uint8_t ready = 0;                            // app_init succeeded; set once
  uint8_t saveExists = 0;                       // the save file could be opened

  float cameraTarget[3] = {0.0f, 0.0f, 0.0f};  // orbit centre in world units; y stays 0
  float cameraYaw = 0.8f;                      // radians around the vertical axis
  float cameraPitch = 0.95f;                   // elevation, radians
  float cameraDistance = 190.0f;               // world units from the target
  InputState previousInput;                    // last frame's input

  Tool tool = Tool::Select;
  ToolCategory toolCategory = ToolCategory::Select;
  OverlayMode overlay = OverlayMode::Normal;
  PanelKind panel = PanelKind::None;
  int32_t districtBrush = 1;  // district painted by the district tool, 1 to 8
  int32_t speed = 1;          // simulation speed, 0 (stopped) to 3

  float fpsTime = 0.0f;  // seconds summed since the last FPS update
  int32_t fpsFrames = 0;
  float fps = 0.0f;

  int32_t hoverCell[2] = {-1, -1};  // map cell under the pointer
  uint8_t hoverValid = 0;           // hoverCell lies on the map
  uint8_t dragging = 0;             // a road or area drag is under way
  int32_t dragStart[2] = {-1, -1};
  int32_t dragLast[2] = {-1, -1};  // last cell that a road drag reached
  int32_t selectedBuilding = -1;   // index into the city's buildings, -1 = none
  int32_t selectedCell[2] = {-1, -1};
  Notification notification;
  uint32_t eventsSeen = 0;  // city event counter already turned into a notification

  float titleYaw = 0.0f;    // orbit angle of the title camera
  float titleHour = 17.6f;  // hour shown behind the title and settings screens
  uint8_t quitRequested = 0;
  uint32_t citySeed = kTitleCitySeed;  // seed of the current city

  // Only member defaults: no SDL, GL or file work, so it can be made before
  // anything is started.
  App() = default;
  App(const App&) = delete;
  App& operator=(const App&) = delete;
  // app_shutdown, then the members in reverse order; the scene's meshes and
  // the programs go with them, so the GL context must still exist.
  ~App();
};

// The one-time start: paths, settings, save probe, language, fonts, audio
// device, music, volumes, 2D renderer, logo, renderer, the title city and
// the camera. Warnings and errors are appended to `log`. False only when the
// 2D renderer or the world renderer cannot be built (shader errors in the
// log); missing fonts, audio device, music or settings only leave their
// message. `pref_dir` ends with a separator or is "./". Music is read from
// `music_folder` when given (tests), else from the program's own folder.
bool app_init(App& app, std::string* log, const std::string& pref_dir, const char* music_folder = nullptr);

// Releases the platform resources: audio first (its callback stops before
// anything else goes), then the renderer, the 2D renderer, the text engine
// and the logo texture. Safe on members that were never started; the
// destructor's first step.
void app_shutdown(App& app);

// displayChanged, which is cleared.
bool take_display_changed(App& app);
// speed = value clamped to 0 to 3.
void set_speed(App& app, int value);
// Shows the message of `code` and `argument` in the bottom bar for 6 seconds,
// replacing the one shown.
void post_notification(App& app, EventCode code, int32_t argument);
