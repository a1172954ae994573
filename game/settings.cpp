#include "game/settings.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/localization.h"
#include "engine/strings.h"

namespace {

// One line of the file: its key and the field it holds, a number or a flag.
struct SettingsLine {
  const char* key;
  int32_t Settings::*number;
  uint8_t Settings::*flag;
};

// The file's lines in the order the writer puts them.
constexpr SettingsLine kSettingsLines[] = {
    {"language", &Settings::language, nullptr},
    {"resolution", &Settings::resolution, nullptr},
    {"fullscreen", nullptr, &Settings::fullscreen},
    {"quality", &Settings::quality, nullptr},
    {"vsync", nullptr, &Settings::vsync},
    {"showFps", nullptr, &Settings::showFps},
    {"musicVolume", &Settings::musicVolume, nullptr},
    {"sfxVolume", &Settings::sfxVolume, nullptr},
};

void apply_line(Settings& settings, const std::string& line) {
  const size_t equals = line.find('=');
  if (equals == std::string::npos) return;
  const std::string key = line.substr(0, equals);
  for (const SettingsLine& entry : kSettingsLines) {
    if (key != entry.key) continue;
    const int32_t number = leading_integer(line.substr(equals + 1));
    if (entry.number) settings.*entry.number = number;
    if (entry.flag) settings.*entry.flag = number != 0 ? 1 : 0;
    return;
  }
}

int32_t in_range_or(int32_t value, int32_t low, int32_t high, int32_t fallback) {
  return value >= low && value <= high ? value : fallback;
}

void repair(Settings& s) {
  s.language = in_range_or(s.language, -1, kLanguageCount - 1, -1);
  s.resolution = in_range_or(s.resolution, 0, 2, 1);
  s.quality = in_range_or(s.quality, 0, 2, 1);
  s.musicVolume = std::clamp(s.musicVolume, 0, 100);
  s.sfxVolume = std::clamp(s.sfxVolume, 0, 100);
}

// Reads one line without its line break; false at the end of the file.
bool read_line(std::FILE* file, std::string& line) {
  line.clear();
  int c;
  while ((c = std::fgetc(file)) != EOF) {
    if (c == '\n') return true;
    line.push_back(static_cast<char>(c));
  }
  return !line.empty();
}

// The whole file as the writer produces it. Text mode would end each line
// with the platform's line break; the file is written as raw bytes, so the
// break is spelled out.
std::string settings_file_text(const Settings& settings) {
#ifdef _WIN32
  const char* line_break = "\r\n";
#else
  const char* line_break = "\n";
#endif
  std::string text;
  for (const SettingsLine& entry : kSettingsLines) {
    const int32_t value = entry.number ? settings.*entry.number : (settings.*entry.flag != 0 ? 1 : 0);
    text += entry.key;
    text += '=';
    text += std::to_string(value);
    text += line_break;
  }
  return text;
}

}  // namespace

bool load_settings(Settings& settings, const char* path) {
  if (!path) return false;
  std::FILE* file = std::fopen(path, "r");
  if (!file) return false;
  Settings loaded = settings;
  std::string line;
  while (read_line(file, line)) apply_line(loaded, line);
  const bool read_error = std::ferror(file) != 0;
  std::fclose(file);
  if (read_error) return false;
  repair(loaded);
  settings = loaded;
  return true;
}

bool save_settings(const Settings& settings, const char* path) {
  return save_settings_through(settings, path, write_every_byte);
}

bool save_settings_through(const Settings& settings, const char* path, FileContentWriter write) {
  const std::string text = settings_file_text(settings);
  return replace_file(path, text.data(), text.size(), write);
}

void resolution_size(const Settings& settings, int& width, int& height) {
  const Resolution& size = kResolutions[std::clamp(settings.resolution, 0, 2)];
  width = size.width;
  height = size.height;
}

int shadow_map_size(const Settings& settings) {
  switch (settings.quality) {
    case 0:
      return 0;
    case 2:
      return 2048;
    default:
      return 1024;
  }
}
