/*
 * Starts the game's subsystems in dependency order and releases them again. app_init loads the
 * settings first, because language and volumes come from them, and starts text before the 2D
 * renderer, which takes a pointer to it. A failed start returns at once and leaves the release to
 * app_shutdown, which the App's destructor runs.
 */
#include "game/app.h"

#include <algorithm>
#include <cstdio>

#include "city/generate.h"
#include "engine/folders.h"
#include "engine/gl_loader.h"
#include "engine/localization.h"
#include "engine/logo.h"

namespace {

constexpr int kLogoSize = 256;
constexpr float kMapCentre = 384.0f;

// Only whether the file can be opened: what it holds is checked when it is
// loaded.
bool file_opens(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  std::fclose(file);
  return true;
}

// A negative setting defers to the system's language; 0 and above is used as stored.
uint8_t start_language(const Settings& settings) {
  const int language = settings.language >= 0 ? settings.language : language_from_system();
  return static_cast<uint8_t>(language);
}

}  // namespace

App::~App() { app_shutdown(*this); }

bool app_init(App& app, std::string* log, const std::string& pref_dir, const char* music_folder) {
  app.prefDir = pref_dir;
  app.savePath = pref_dir + "savegame.tvw";
  app.settingsPath = pref_dir + "settings.ini";
  load_settings(app.settings, app.settingsPath.c_str());  // a missing file keeps the defaults
  app.saveExists = file_opens(app.savePath) ? 1 : 0;

  set_language(start_language(app.settings));
  text_init(&app.text, log);  // without fonts the game runs on; the log says why
  // Reads the language back, so the text engine follows the one in force.
  text_set_language(&app.text, static_cast<uint8_t>(current_language()));

  audio_open(app.audio, log);  // without a device the game runs silent
  audio_load_music(app.audio, music_folder != nullptr ? std::string(music_folder) : program_folder(), log);
  // Settings hold percentages, the mixer takes fractions: 70 becomes 0.7.
  audio_set_volumes(app.audio, static_cast<float>(app.settings.musicVolume) / 100.0f,
                    static_cast<float>(app.settings.sfxVolume) / 100.0f);

  if (!ui_init(&app.ui, &app.text, log)) return false;
  app.logoTexture = create_logo_texture(kLogoSize, &app.logoWidth, &app.logoHeight);
  if (!renderer_init(&app.renderer, log)) return false;

  city_generate(app.city, app.citySeed);
  app.ready = 1;
  app.cameraTarget[0] = kMapCentre;
  app.cameraTarget[1] = 0.0f;
  app.cameraTarget[2] = kMapCentre;
  app.screen = AppScreen::Title;
  return true;
}

void app_shutdown(App& app) {
  audio_close(app.audio);
  renderer_shutdown(&app.renderer);
  ui_destroy(&app.ui);
  text_shutdown(&app.text);
  if (app.logoTexture != 0) gl::glDeleteTextures(1, &app.logoTexture);
  // Zeroed so that a second run, such as the destructor's after an explicit call, does not delete
  // the texture again.
  app.logoTexture = 0;
}

bool take_display_changed(App& app) {
  const bool changed = app.displayChanged != 0;
  app.displayChanged = 0;
  return changed;
}

void set_speed(App& app, int value) { app.speed = std::clamp(value, 0, 3); }

void post_notification(App& app, EventCode code, int32_t argument) {
  app.notification.code = static_cast<uint8_t>(code);
  app.notification.arg = argument;
  // Restarts the full time even when the same code is posted again.
  app.notification.secondsLeft = kNotificationSeconds;
}
