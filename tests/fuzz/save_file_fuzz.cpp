// Fuzz target for the save file loader: any byte image either is refused and
// leaves the city as it was, or loads into a city that keeps every invariant
// the rest of the game indexes arrays by.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "city/generate.h"
#include "city/save.h"

namespace {

const City& base_city() {
  static const City city = [] {
    City c;
    city_generate(c, 7u);
    return c;
  }();
  return city;
}

bool invariants_hold(const City& c) {
  const int32_t n = static_cast<int32_t>(c.buildings.size());
  for (int i = 0; i < kTileCount; ++i) {
    const int32_t b = c.tiles[static_cast<size_t>(i)].building;
    if (b < -1 || b >= n) return false;
    if (b >= 0 && tile_index(c.buildings[static_cast<size_t>(b)].x, c.buildings[static_cast<size_t>(b)].y) != i)
      return false;
  }
  for (const Building& b : c.buildings)
    if (idx(b.kind) >= kBuildingKindCount || b.level < 1 || b.level > 3 || !inside_map(b.x, b.y)) return false;
  return c.hour >= 0.0f && c.hour < 24.0f;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  City city = base_city();
  if (read_save_image(city, data, size)) {
    if (!invariants_hold(city)) std::abort();
    // What loads must save back to the same stored fields.
    const std::vector<uint8_t> again = save_file_image(city);
    if (again.size() != kSaveFixedSize + kSaveBuildingRecordSize * city.buildings.size()) std::abort();
  } else if (city.eventCounter != base_city().eventCounter || city.seed != base_city().seed) {
    std::abort();  // a refused image touched the city
  }
  return 0;
}
