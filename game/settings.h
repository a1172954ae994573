// The player's settings and their file, settings.ini in the preference
// folder: eight "key=value" lines of decimal integers. The file is read at
// start-up and written after every change; a missing or damaged file never
// stops the start, and a failed write keeps the old file.
#pragma once

#include <cstdint>

#include "city/file_replace.h"

struct Settings {
  int32_t language = -1;     // language index 0 to 13; -1 follows the system
  int32_t resolution = 1;    // windowed size, index into kResolutions (0 to 2)
  uint8_t fullscreen = 0;    // desktop full screen
  int32_t quality = 1;       // graphics quality 0 to 2, picks the shadow-map size
  uint8_t vsync = 1;         // swap interval 1
  uint8_t showFps = 0;       // FPS overlay
  int32_t musicVolume = 50;  // percent, 0 to 100
  int32_t sfxVolume = 70;    // percent, 0 to 100
};
static_assert(sizeof(Settings) == 28, "Settings is a 28-byte record");

struct Resolution {
  int32_t width;
  int32_t height;
};
constexpr Resolution kResolutions[] = {
    {1280, 720},
    {1600, 900},
    {1920, 1080},
};

// Reads the file over the record: every line "key=value" with one of the
// eight keys, matched exactly (no trimming), takes the value's leading
// decimal integer (0 when there is none; booleans become value != 0); other
// lines are ignored, and a repeated key takes its last value. Then every
// field is brought into its range, named in the file or not. False, with the
// record untouched, only when the file cannot be opened or read.
bool load_settings(Settings& settings, const char* path);

// Replaces the file with the eight lines in their fixed order, booleans as 0
// or 1. True only when the new file is complete and in place; otherwise the
// old file stays as it was.
bool save_settings(const Settings& settings, const char* path);
// The same through another writer, so that tests can make the write fail.
bool save_settings_through(const Settings& settings, const char* path, FileContentWriter write);

// The windowed size for `resolution`, clamped to the table.
void resolution_size(const Settings& settings, int& width, int& height);

// The shadow-map size for `quality`: 0 (no shadows) for 0, 2048 for 2, 1024
// for anything else.
int shadow_map_size(const Settings& settings);
