// Fuzz target for the save file loader. Any byte image is either refused,
// leaving the city exactly as it was, or loaded into a city that keeps every
// invariant of the records, saves back as the very image it came from (but
// for what the load ignores, normalises or recomputes), saves the same bytes
// again after a second load, and keeps every invariant through a day.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "city/daily_step.h"
#include "city/generate.h"
#include "city/save.h"
#include "tests/city/city_checks.h"

namespace {

const City& base_city() {
  static const City city = [] {
    City c;
    city_generate(c, 7u);
    return c;
  }();
  return city;
}

// Where the loaded image may differ from the input: layout offsets.
constexpr size_t kCommutersAt = 88;  // commuters, then transitRiders: recomputed
constexpr size_t kDistrictTaxAt = 160;
constexpr size_t kTilesAt = 38831;
constexpr size_t kBuildingsAt = kSaveFixedSize;

void fail_if(bool broken) {
  if (broken) std::abort();
}

// The input as the saved image must read: only the n building records
// count, padding is written as 0 and district tax levels come back reduced
// to 0..2. Fields that the load recomputes are taken from `saved`.
std::vector<uint8_t> expected_image(const uint8_t* data, size_t n, const std::vector<uint8_t>& saved) {
  std::vector<uint8_t> image(data, data + kSaveFixedSize + kSaveBuildingRecordSize * n);
  std::memcpy(&image[kCommutersAt], &saved[kCommutersAt], 8);
  for (size_t d = 0; d <= size_t(kDistrictCount); ++d) {
    int32_t level;
    std::memcpy(&level, &image[kDistrictTaxAt + 4 * d], 4);  // the fuzzing host is little-endian
    level = ((level % 3) + 3) % 3;
    std::memcpy(&image[kDistrictTaxAt + 4 * d], &level, 4);
  }
  for (size_t t = 0; t < size_t(kTileCount); ++t) {
    image[kTilesAt + kSaveTileRecordSize * t + 6] = 0;
    image[kTilesAt + kSaveTileRecordSize * t + 7] = 0;
  }
  for (size_t i = 0; i < n; ++i) {
    const size_t at = kBuildingsAt + kSaveBuildingRecordSize * i;
    image[at + 6] = image[at + 7] = 0;
    std::memcpy(&image[at + 12], &saved[at + 12], 4);  // powered, watered, roadAccess, working
    std::memcpy(&image[at + 36], &saved[at + 36], 8);  // congestion, pollution
  }
  return image;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  City city = base_city();
  if (!read_save_image(city, data, size)) {
    fail_if(!first_difference(city, base_city()).empty());  // a refused image touched the city
    return 0;
  }
  fail_if(!broken_record_invariant(city).empty());

  const std::vector<uint8_t> saved = save_file_image(city);
  fail_if(saved.size() != kSaveFixedSize + kSaveBuildingRecordSize * city.buildings.size());
  fail_if(saved != expected_image(data, city.buildings.size(), saved));

  City reloaded = base_city();
  fail_if(!read_save_image(reloaded, saved.data(), saved.size()));
  fail_if(save_file_image(reloaded) != saved);

  // A day on the loaded city, played on if its missions are done; a bankrupt
  // city stays as it is, with the totals it was stored with.
  city.keepBuilding = 1;
  const uint32_t day = city.day;
  city_tick_day(city);
  fail_if(!(city.day != day ? broken_invariant(city) : broken_record_invariant(city)).empty());
  return 0;
}
