// Where a test's started App lives: a scratch folder named for the running
// test, with XDG_DATA_HOME and HOME pointed into it (so the preference
// folder, the save file and the settings file are the test's own), SDL's
// dummy audio driver, the C locale, an empty music folder, and a calendar
// clock that always gives the seed 2026. Everything is put back, and the
// folder removed, when the sandbox goes; destroy the App first.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/folders.h"
#include "engine/localization.h"
#include "game/commands.h"

// 2^31 + 2026: its low 31 bits are the title city's seed.
inline int64_t fixed_calendar_clock() { return (int64_t{1} << 31) + 2026; }
constexpr uint32_t kFixedSeed = 2026;

class AppSandbox {
 public:
  explicit AppSandbox(const std::string& prefix) {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = prefix + "_" + info->test_suite_name() + "_" + info->name();
    for (char& c : name) c = c == '/' ? '_' : c;  // parameterised tests
    folder = std::filesystem::temp_directory_path() / (name + "_" + std::to_string(long(getpid())));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "home");
    std::filesystem::create_directories(folder / "music");
    set_env("XDG_DATA_HOME", (folder / "data").c_str());
    set_env("HOME", (folder / "home").c_str());
    set_env("SDL_AUDIODRIVER", "dummy");
    set_env("LANG", "C");
    set_env("LANGUAGE", nullptr);
    set_env("LC_ALL", nullptr);
    set_calendar_clock(fixed_calendar_clock);
  }
  ~AppSandbox() {
    set_calendar_clock(nullptr);
    set_language(0);
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->had) {
        setenv(it->name.c_str(), it->value.c_str(), 1);
      } else {
        unsetenv(it->name.c_str());
      }
    }
    std::filesystem::remove_all(folder);
  }
  AppSandbox(const AppSandbox&) = delete;
  AppSandbox& operator=(const AppSandbox&) = delete;

  // The preference folder as the entry point finds it (SDL, once started,
  // makes it inside the sandbox); empty when SDL gives none.
  std::string pref_dir() const {
    const std::string dir = preference_folder("Tovarel", "Tovarel");
    return dir == "./" ? std::string() : dir;
  }
  // A folder without music, for app_init.
  std::string music_dir() const { return (folder / "music/").string(); }

  // Sets a variable (a null value removes it) until the sandbox goes.
  void set_env(const char* name, const char* value) {
    const char* old = std::getenv(name);
    saved_.push_back({name, old != nullptr, old != nullptr ? old : ""});
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }

  std::filesystem::path folder;

 private:
  struct SavedEnv {
    std::string name;
    bool had;
    std::string value;
  };

  std::vector<SavedEnv> saved_;
};
