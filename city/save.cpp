#include "city/save.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "city/commute.h"
#include "city/coverage.h"
#include "city/daily_step.h"
#include "city/file_replace.h"
#include "city/population.h"
#include "city/utilities.h"

namespace {

const char kMagic[4] = {'T', 'V', 'W', '2'};

// Appends little-endian fields to a byte image, whatever the host order.
struct SaveWriter {
  std::vector<uint8_t>& out;

  void bytes_le(uint64_t v, int n) {
    for (int i = 0; i < n; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  void u8(const uint8_t& v) { out.push_back(v); }
  void u32(const uint32_t& v) { bytes_le(v, 4); }
  void i16(const int16_t& v) { bytes_le(static_cast<uint16_t>(v), 2); }
  void i32(const int32_t& v) { bytes_le(static_cast<uint32_t>(v), 4); }
  void f32(const float& v) {
    uint32_t bits;
    std::memcpy(&bits, &v, 4);
    bytes_le(bits, 4);
  }
  void f64(const double& v) {
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    bytes_le(bits, 8);
  }
  template <class E>
  void e8(const E& v) {
    out.push_back(static_cast<uint8_t>(v));
  }
  void padding(int n) { out.insert(out.end(), static_cast<size_t>(n), 0); }
};

// Reads little-endian fields from a byte image with bounds checks. A short
// image or a non-finite float clears `ok`; reads past the end give zeros.
struct SaveReader {
  const uint8_t* data;
  size_t size;
  size_t pos = 0;
  bool ok = true;

  uint64_t bytes_le(int n) {
    if (size - pos < static_cast<size_t>(n)) {
      ok = false;
      pos = size;
      return 0;
    }
    uint64_t v = 0;
    for (int i = 0; i < n; ++i) v |= static_cast<uint64_t>(data[pos + static_cast<size_t>(i)]) << (8 * i);
    pos += static_cast<size_t>(n);
    return v;
  }
  void u8(uint8_t& v) { v = static_cast<uint8_t>(bytes_le(1)); }
  void u32(uint32_t& v) { v = static_cast<uint32_t>(bytes_le(4)); }
  void i16(int16_t& v) { v = static_cast<int16_t>(static_cast<uint16_t>(bytes_le(2))); }
  void i32(int32_t& v) { v = static_cast<int32_t>(static_cast<uint32_t>(bytes_le(4))); }
  void f32(float& v) {
    const uint32_t bits = static_cast<uint32_t>(bytes_le(4));
    std::memcpy(&v, &bits, 4);
    if (!std::isfinite(v)) ok = false;
  }
  void f64(double& v) {
    const uint64_t bits = bytes_le(8);
    std::memcpy(&v, &bits, 8);
    if (!std::isfinite(v)) ok = false;
  }
  template <class E>
  void e8(E& v) {
    v = static_cast<E>(bytes_le(1));
  }
  void padding(int n) { bytes_le(n); }
};

// The stored fields between the version and the height count, in file
// order. Shared by the writer and the reader so that the two cannot drift.
template <class Io, class CityRef>
void transfer_fixed_part(Io& io, CityRef& c) {
  io.u32(c.seed);
  io.u32(c.day);
  io.f32(c.hour);
  io.f64(c.money);
  io.f64(c.income);
  io.f64(c.expenses);
  io.i32(c.population);
  io.i32(c.jobs);
  io.i32(c.employed);
  io.i32(c.workers);
  io.f32(c.happiness);
  io.f32(c.educationRate);
  io.f32(c.goodsDemand);
  io.f32(c.goodsSupply);
  io.f32(c.goodsRatio);
  io.i32(c.streets);
  io.i32(c.avenues);
  io.i32(c.commuters);
  io.i32(c.transitRiders);
  for (auto& v : c.demand) io.f32(v);
  for (auto& v : c.zoneTax) io.i32(v);
  for (auto& v : c.serviceBudget) io.i32(v);
  for (auto& v : c.districtTax) io.i32(v);
  for (auto& v : c.districtPolicy) io.u8(v);
  io.i32(c.mission);
  io.u8(c.allMissionsComplete);
  io.u8(c.bankrupt);
  io.i32(c.daysInDebt);
  io.i32(c.raining);
  io.i32(c.weatherDaysLeft);
  io.i32(c.historyLength);
  for (auto& v : c.historyIncome) io.f32(v);
  for (auto& v : c.historyExpenses) io.f32(v);
  for (auto& v : c.historyPopulation) io.f32(v);
  for (auto& v : c.historyHappiness) io.f32(v);
}

template <class Io, class TileRef>
void transfer_tile(Io& io, TileRef& t) {
  io.e8(t.zone);
  io.e8(t.terrain);
  io.e8(t.road);
  io.u8(t.district);
  io.u8(t.trees);
  io.u8(t.busStop);
  io.padding(2);
  io.i32(t.building);
}

template <class Io, class BuildingRef>
void transfer_building(Io& io, BuildingRef& b) {
  io.e8(b.kind);
  io.u8(b.level);
  io.i16(b.x);
  io.i16(b.y);
  io.padding(2);
  io.f32(b.progress);
  io.u8(b.powered);
  io.u8(b.watered);
  io.u8(b.roadAccess);
  io.u8(b.working);
  io.i32(b.occupants);
  io.i32(b.daysWithoutService);
  io.i32(b.unhappyDays);
  io.f32(b.happiness);
  io.f32(b.efficiency);
  io.f32(b.congestion);
  io.f32(b.pollution);
}

bool in_range(int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; }

bool valid_settings(const City& c) {
  if (!in_range(c.historyLength, 0, kHistoryDays) || !in_range(c.mission, 0, kMissionCount)) return false;
  for (int32_t tax : c.zoneTax)
    if (!in_range(tax, 20, 200)) return false;
  for (int32_t budget : c.serviceBudget)
    if (!in_range(budget, 50, 150)) return false;
  // Counters no game reaches; larger ones would overflow in the next days.
  if (!in_range(c.weatherDaysLeft, 0, kLongestWeatherSpell) || !in_range(c.daysInDebt, 0, kDebtDaysAllowed + 1))
    return false;
  // The day clock advances the hour until it passes 24; anything else never
  // reaches midnight or skips the daily step.
  return c.hour >= 0.0f && c.hour < 24.0f;
}

// What the simulation can give one building: its counters grow by one a day
// from 0, and occupants far beyond any home or workplace would overflow the
// commute's arithmetic. Placed kinds stay at level 1.
bool valid_building_state(const Building& b) {
  return in_range(b.occupants, 0, max_occupants(b.kind)) && b.daysWithoutService >= 0 && b.unhappyDays >= 0 &&
         b.happiness >= 0.0f && b.happiness <= 100.0f && (is_grown_kind(b.kind) || b.level == 1);
}

// The invariants every other part of the game indexes arrays by: a damaged
// or hostile file must not reach the city.
bool valid_records(const City& c) {
  const size_t n = c.buildings.size();
  for (size_t i = 0; i < c.tiles.size(); ++i) {
    const Tile& t = c.tiles[i];
    if (static_cast<uint8_t>(t.zone) > static_cast<uint8_t>(ZoneKind::Industrial) ||
        static_cast<uint8_t>(t.terrain) > static_cast<uint8_t>(TerrainKind::Sand) ||
        static_cast<uint8_t>(t.road) > static_cast<uint8_t>(RoadKind::Avenue) || t.district > kDistrictCount)
      return false;
    if (t.building < -1 || (t.building >= 0 && static_cast<size_t>(t.building) >= n)) return false;
    if (t.building >= 0) {
      const Building& b = c.buildings[static_cast<size_t>(t.building)];
      if (!inside_map(b.x, b.y) || static_cast<size_t>(tile_index(b.x, b.y)) != i) return false;
    }
  }
  for (size_t i = 0; i < n; ++i) {
    const Building& b = c.buildings[i];
    if (idx(b.kind) >= kBuildingKindCount || b.level < 1 || b.level > 3 || !inside_map(b.x, b.y)) return false;
    if (c.tiles[static_cast<size_t>(tile_index(b.x, b.y))].building != static_cast<int32_t>(i)) return false;
    if (!valid_building_state(b)) return false;
  }
  return true;
}

// Parses and validates a whole image into `out`; nothing else is touched.
bool parse_save_image(const uint8_t* data, size_t size, City& out) {
  SaveReader in{data, size};
  char magic[4] = {};
  for (char& m : magic) {
    uint8_t byte = 0;
    in.u8(byte);
    m = static_cast<char>(byte);
  }
  uint32_t version = 0;
  in.u32(version);
  if (!in.ok || std::memcmp(magic, kMagic, 4) != 0 || version != kSaveVersion) return false;

  transfer_fixed_part(in, out);
  uint32_t count = 0;
  in.u32(count);
  if (!in.ok || count != static_cast<uint32_t>(kCornerCount)) return false;
  out.heights.resize(count);
  for (float& h : out.heights) in.f32(h);

  in.u32(count);
  if (!in.ok || count != static_cast<uint32_t>(kTileCount)) return false;
  out.tiles.resize(count);
  for (Tile& t : out.tiles) transfer_tile(in, t);

  in.u32(count);
  if (!in.ok || count > kSaveMaxBuildings || in.size - in.pos < count * kSaveBuildingRecordSize) return false;
  out.buildings.resize(count);
  for (Building& b : out.buildings) transfer_building(in, b);
  if (!in.ok || !valid_settings(out) || !valid_records(out)) return false;

  for (int32_t& level : out.districtTax) level = ((level % 3) + 3) % 3;
  return true;
}

// Resets what the file does not store, as a freshly loaded city has it.
void reset_unsaved_state(City& c, uint32_t event_counter) {
  c.keepBuilding = 0;
  reset_maps(c);
  c.events.clear();
  c.eventCounter = event_counter;
  log_event(c, EventCode::GameLoaded, 0);
  c.lastResult = EventCode::GameLoaded;
  c.lastResultValue = 0;
}

}  // namespace

std::vector<uint8_t> save_file_image(const City& city) {
  if (city.utilities_pending) {
    // The building flags are stored: write them as the settled city has them.
    City settled = city;
    city_settle(settled);
    return save_file_image(settled);
  }
  std::vector<uint8_t> image;
  image.reserve(kSaveFixedSize + kSaveBuildingRecordSize * city.buildings.size());
  SaveWriter out{image};
  for (char m : kMagic) out.u8(static_cast<uint8_t>(m));
  out.u32(kSaveVersion);
  transfer_fixed_part(out, city);
  out.u32(static_cast<uint32_t>(city.heights.size()));
  for (const float& h : city.heights) out.f32(h);
  out.u32(static_cast<uint32_t>(city.tiles.size()));
  for (const Tile& t : city.tiles) transfer_tile(out, t);
  out.u32(static_cast<uint32_t>(city.buildings.size()));
  for (const Building& b : city.buildings) transfer_building(out, b);
  return image;
}

bool write_save_file(const City& city, const char* path) {
  const std::vector<uint8_t> image = save_file_image(city);
  return replace_file(path, image.data(), image.size());
}

bool read_save_image(City& city, const uint8_t* data, size_t size) {
  City loaded;
  if (!parse_save_image(data, size, loaded)) return false;
  reset_unsaved_state(loaded, city.eventCounter);
  city = std::move(loaded);

  update_utilities(city);
  update_service_coverage(city);
  update_commute_traffic(city);
  update_pollution_and_land_value(city);
  city.roadsDirty = city.buildingsDirty = city.zonesDirty = city.overlayDirty = 1;
  return true;
}

bool read_save_file(City& city, const char* path) {
  if (!path) return false;
  FILE* file = std::fopen(path, "rb");
  if (!file) return false;
  // No valid file is longer than this; anything after the buildings is ignored.
  std::vector<uint8_t> image(kSaveMaxSize);
  const size_t size = std::fread(image.data(), 1, image.size(), file);
  const bool read_error = std::ferror(file) != 0;
  std::fclose(file);
  if (read_error) return false;
  return read_save_image(city, image.data(), size);
}
