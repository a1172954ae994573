#include "city/utilities.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>

const UtilityOutput kUtilitySourceSpecs[4] = {
    // kind                        power  capacity radius
    {BuildingKind::GasPowerPlant, true, 150, 30},
    {BuildingKind::SolarFarm, true, 45, 16},
    {BuildingKind::WindTurbine, true, 60, 22},
    {BuildingKind::WaterPump, false, 130, 20},
};

namespace {

// The output of a producing kind, or nullptr; indexed by kind, as it is asked
// for every building.
const UtilityOutput* utility_output(BuildingKind kind) {
  static const std::array<const UtilityOutput*, kBuildingKindCount> by_kind = [] {
    std::array<const UtilityOutput*, kBuildingKindCount> table{};
    for (const UtilityOutput& output : kUtilitySourceSpecs) table[static_cast<size_t>(idx(output.kind))] = &output;
    return table;
  }();
  return idx(kind) < kBuildingKindCount ? by_kind[static_cast<size_t>(idx(kind))] : nullptr;
}

// The sources of one utility during one run, and per tile the source that
// would serve a building there while every source still has capacity.
struct Supply {
  std::vector<UtilitySource> sources;  // in building order
  std::vector<uint32_t> nearest;       // per tile: a reach key, or kNoSource
};

// A reach key orders candidates as the search does: by Chebyshev distance,
// then by place in the source list, which is shorter than 2^16 as every
// building has a tile of its own. kNoSource lies farther than any radius, a
// step more still fits, and its bytes are all alike so that memset can write it.
constexpr uint32_t kKeyShift = 16;
constexpr uint32_t kKeyStep = uint32_t{1} << kKeyShift;  // one tile further
constexpr uint32_t kPositionMask = kKeyStep - 1;
constexpr unsigned char kNoSourceByte = 0x7F;
constexpr uint32_t kNoSource = 0x7F7F7F7Fu;
static_assert(kTileCount <= kPositionMask, "a source's place fits in its key");

void fill_no_source(uint32_t* first, size_t count) { std::memset(first, kNoSourceByte, count * sizeof(uint32_t)); }

// Nearest source in reach with capacity left; on equal distance the earlier
// one wins. Takes one unit of its capacity. False when none is found.
bool scan_for_supply(std::vector<UtilitySource>& sources, int bx, int by) {
  UtilitySource* best = nullptr;
  int best_distance = 0;
  for (UtilitySource& s : sources) {
    if (s.capacityLeft <= 0) continue;
    const int d = std::max(std::abs(s.x - bx), std::abs(s.y - by));
    if (d > s.radius) continue;
    if (best == nullptr || d < best_distance) {
      best = &s;
      best_distance = d;
    }
  }
  if (best == nullptr) return false;
  --best->capacityLeft;
  return true;
}

// The same search, answered from the map of nearest sources: a tile's
// nearest source is still the answer while it has capacity left, as the
// others can only have lost some; only once it has run out does the list
// have to be searched.
bool take_supply(Supply& supply, int bx, int by) {
  const uint32_t key = supply.nearest[static_cast<size_t>(tile_index(bx, by))];
  if (key == kNoSource) return false;
  UtilitySource& s = supply.sources[key & kPositionMask];
  if (s.capacityLeft > 0) {
    --s.capacityLeft;
    return true;
  }
  return scan_for_supply(supply.sources, bx, by);
}

// A rectangle of tiles, both corners included.
struct Box {
  int x0 = kMapSize, y0 = kMapSize, x1 = -1, y1 = -1;
  int area() const { return x1 < x0 ? 0 : (x1 - x0 + 1) * (y1 - y0 + 1); }
};

// A source's square of reach, clipped to the map.
Box square_of(const UtilitySource& s) {
  return Box{std::max(0, s.x - s.radius), std::max(0, s.y - s.radius), std::min(kMapSize - 1, s.x + s.radius),
             std::min(kMapSize - 1, s.y + s.radius)};
}

// Reach value by Chebyshev distance: 1 on the source, 1 / (r + 1) on the edge.
std::vector<float> fade_of(int r) {
  std::vector<float> fade(static_cast<size_t>(r) + 1);
  for (int d = 0; d <= r; ++d) fade[static_cast<size_t>(d)] = 1.0f - static_cast<float>(d) / static_cast<float>(r + 1);
  return fade;
}

// Reach keys and reach values of the sources with radius r over the box that
// holds their squares. Chebyshev distance is the number of king moves, which
// a forward and a backward raster pass over the eight neighbours find
// exactly; carrying the source's place along with the distance gives each
// tile the earliest of its nearest sources. Shortest king paths between two
// tiles of the box stay in the box, so the box alone is enough. `k` is a map
// with a border one tile wide; the key just written is carried to the next
// cell in a register rather than read back.
constexpr int kKeyRow = kMapSize + 2;
constexpr int kKeyCount = kKeyRow * kKeyRow;
size_t key_cell(int x, int y) { return static_cast<size_t>((y + 1) * kKeyRow + x + 1); }

void spread_radius(Supply& supply, std::vector<float>& reach, uint32_t* k, int r, const Box& box) {
  const int x0 = box.x0, y0 = box.y0, x1 = box.x1, y1 = box.y1;
  for (int y = y0 - 1; y <= y1 + 1; ++y) fill_no_source(k + key_cell(x0 - 1, y), static_cast<size_t>(x1 - x0 + 3));
  for (size_t i = 0; i < supply.sources.size(); ++i) {
    const UtilitySource& s = supply.sources[i];
    if (s.radius == r) k[key_cell(s.x, s.y)] = std::min(k[key_cell(s.x, s.y)], static_cast<uint32_t>(i));
  }
  for (int y = y0; y <= y1; ++y) {
    uint32_t last = k[key_cell(x0, y) - 1];
    for (size_t c = key_cell(x0, y); c <= key_cell(x1, y); ++c) {
      const uint32_t above = std::min(std::min(k[c - kKeyRow - 1], k[c - kKeyRow]), k[c - kKeyRow + 1]);
      last = k[c] = std::min(std::min(k[c], above + kKeyStep), last + kKeyStep);
    }
  }
  const std::vector<float> fade = fade_of(r);
  for (int y = y1; y >= y0; --y) {
    uint32_t last = k[key_cell(x1, y) + 1];
    uint32_t* nearest = supply.nearest.data() + tile_index(0, y);
    float* value = reach.data() + tile_index(0, y);
    for (int x = x1; x >= x0; --x) {
      const size_t c = key_cell(x, y);
      const uint32_t below = std::min(std::min(k[c + kKeyRow - 1], k[c + kKeyRow]), k[c + kKeyRow + 1]);
      last = k[c] = std::min(std::min(k[c], below + kKeyStep), last + kKeyStep);
      const uint32_t d = last >> kKeyShift;
      if (d > static_cast<uint32_t>(r)) continue;
      nearest[x] = std::min(nearest[x], last);
      value[x] = std::max(value[x], fade[d]);
    }
  }
}

// The same keys and values square by square, which is cheaper while the
// squares overlap little, as in a small town.
void paint_radius(Supply& supply, std::vector<float>& reach, int r) {
  const std::vector<float> fade = fade_of(r);
  for (size_t i = 0; i < supply.sources.size(); ++i) {
    const UtilitySource& s = supply.sources[i];
    if (s.radius != r) continue;
    const Box square = square_of(s);
    for (int y = square.y0; y <= square.y1; ++y) {
      for (int x = square.x0; x <= square.x1; ++x) {
        const int d = std::max(std::abs(x - s.x), std::abs(y - s.y));
        const size_t t = static_cast<size_t>(tile_index(x, y));
        supply.nearest[t] = std::min(supply.nearest[t], static_cast<uint32_t>(d) << kKeyShift | static_cast<uint32_t>(i));
        reach[t] = std::max(reach[t], fade[static_cast<size_t>(d)]);
      }
    }
  }
}

// Fills supply.nearest and the reach map. Sources are taken a radius at a
// time, since a nearer source with a shorter reach does not hide a farther
// one that reaches further; the map keeps the strongest reach of any radius.
void prepare_supply(Supply& supply, std::vector<float>& reach, std::vector<uint32_t>& keys) {
  supply.nearest.resize(kTileCount);
  fill_no_source(supply.nearest.data(), kTileCount);
  clear_map(reach);
  std::vector<int32_t> radii;
  for (const UtilitySource& s : supply.sources)
    if (std::find(radii.begin(), radii.end(), s.radius) == radii.end()) radii.push_back(s.radius);
  for (const int32_t r : radii) {
    Box box;
    int painted = 0;
    for (const UtilitySource& s : supply.sources) {
      if (s.radius != r) continue;
      const Box square = square_of(s);
      box = Box{std::min(box.x0, square.x0), std::min(box.y0, square.y0), std::max(box.x1, square.x1),
                std::max(box.y1, square.y1)};
      painted += square.area();
    }
    // The raster passes cost about twice the box, painting every square.
    if (painted <= 2 * box.area()) {
      paint_radius(supply, reach, r);
    } else {
      keys.resize(kKeyCount);
      spread_radius(supply, reach, keys.data(), r, box);
    }
  }
}

}  // namespace

// The four neighbours written out in order rather than looped over: it is
// asked for every building several times a day.
int32_t adjacent_road_tile(const City& city, int x, int y) {
  const auto road = [&city](int nx, int ny) {
    return inside_map(nx, ny) && city.tiles[static_cast<size_t>(tile_index(nx, ny))].road != RoadKind::None;
  };
  if (road(x + 1, y)) return tile_index(x + 1, y);
  if (road(x - 1, y)) return tile_index(x - 1, y);
  if (road(x, y + 1)) return tile_index(x, y + 1);
  if (road(x, y - 1)) return tile_index(x, y - 1);
  return -1;
}

bool road_beside(const City& city, int x, int y) { return adjacent_road_tile(city, x, y) >= 0; }

void update_road_access(City& city) {
  for (Building& b : city.buildings) b.roadAccess = road_beside(city, b.x, b.y) ? 1 : 0;
}

void update_utilities(City& city) {
  update_road_access(city);

  Supply power;
  Supply water;
  for (const Building& b : city.buildings) {
    const UtilityOutput* output = utility_output(b.kind);
    if (output == nullptr || !is_built(b) || !b.roadAccess) continue;
    (output->supplies_power ? power : water).sources.push_back(UtilitySource{b.x, b.y, output->capacity, output->radius});
  }
  std::vector<uint32_t> keys;
  prepare_supply(power, city.powerCoverage, keys);
  prepare_supply(water, city.waterCoverage, keys);

  for (Building& b : city.buildings) {
    const bool built = is_built(b);
    if (!needs_power(b.kind)) {
      b.powered = b.watered = 1;
      b.working = built && b.roadAccess ? 1 : 0;
    } else if (!built) {
      b.powered = 0;
      b.watered = needs_water(b.kind) ? 0 : 1;
      b.working = 0;
    } else if (!needs_water(b.kind)) {
      // The bus depot: power only.
      b.powered = take_supply(power, b.x, b.y) ? 1 : 0;
      b.watered = 1;
      b.working = b.powered && b.roadAccess ? 1 : 0;
    } else {
      // Unconnected or unpowered buildings still take their share of capacity.
      b.powered = take_supply(power, b.x, b.y) ? 1 : 0;
      b.watered = take_supply(water, b.x, b.y) ? 1 : 0;
      b.working = b.roadAccess && b.powered && b.watered ? 1 : 0;
    }
  }

  city.buildingsDirty = 1;
  city.overlayDirty = 1;
  city.utilities_pending = 0;
}

void mark_utilities_pending(City& city) {
  city.utilities_pending = 1;
  city.buildingsDirty = 1;
  city.overlayDirty = 1;
}

void city_settle(City& city) {
  if (city.utilities_pending) update_utilities(city);
}
