// Save file: the whole city in one little-endian binary file ("TVW2",
// version 2), minus what the simulation recomputes on load.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "city/city.h"

constexpr uint32_t kSaveVersion = 2;
constexpr size_t kSaveFixedSize = 149427;  // everything before the building records
constexpr size_t kSaveTileRecordSize = 12;
constexpr size_t kSaveBuildingRecordSize = 44;
// One building per tile at most, so no valid file holds more.
constexpr size_t kSaveMaxBuildings = kTileCount;
constexpr size_t kSaveMaxSize = kSaveFixedSize + kSaveBuildingRecordSize * kSaveMaxBuildings;

// The file image of a city, with the building flags settled (city_settle)
// when edits left their recompute pending.
std::vector<uint8_t> save_file_image(const City& city);

// Writes the city to a temporary file beside `path` and renames it over the
// old save only once every byte is written, flushed and closed: a failed save
// leaves the previous one intact. True when the save is complete.
bool write_save_file(const City& city, const char* path);

// Validates a whole file image and only then replaces the city with it and
// recomputes the maps. False (city untouched) for any invalid image.
bool read_save_image(City& city, const uint8_t* data, size_t size);
bool read_save_file(City& city, const char* path);
