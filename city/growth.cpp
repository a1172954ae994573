/*
 * Turns zoned roadside tiles into level-1 buildings, then moves those buildings between levels or
 * marks them abandoned. Each candidate tile passes fixed conditions first and a chance roll
 * second. The rolls are hashes of the seed, the day and the tile, so no generator state has to be
 * kept between calls. Abandonment takes two steps: update_levels only changes the kind, and
 * remove_abandoned later takes the marked buildings out of the list.
 */
#include "city/growth.h"

#include <algorithm>

#include "city/utilities.h"

const float kGrowthMinLandValue[4] = {
    0.28f,  // Residential
    0.30f,  // Commercial
    0.36f,  // Offices
    0.22f,  // Industrial
};

namespace {

constexpr float kMaxGrowthChance = 0.3f;
constexpr float kRainGrowthFactor = 0.8f;
constexpr float kGrownHappiness = 55.0f;

constexpr float kLevelUpHappiness = 62.0f;
constexpr float kLevelUpLandValue = 0.45f;
constexpr float kLevelUpDemand = -0.1f;
constexpr float kLevelUpChance = 0.05f;
constexpr float kLevelDownHappiness = 25.0f;
constexpr float kLevelDownChance = 0.03f;

constexpr int32_t kAbandonDaysWithoutService = 8;
constexpr int32_t kAbandonUnhappyDays = 30;

uint32_t u32(int v) { return static_cast<uint32_t>(v); }

float growth_roll(const City& city, int x, int y) {
  const uint32_t day = city.day;
  return hash_unit(hash_u32((97u * day + city.seed) * kHashA + u32(y) * kHashC + (31u * u32(x) + day) * kHashB));
}

// The offset on the seed and the other multiplier for x keep this roll apart from growth_roll on
// the same tile and day.
float level_roll(const City& city, int x, int y) {
  return hash_unit(hash_u32((city.seed + 77u) * kHashA + u32(y) * kHashC + (13u * u32(x) + city.day) * kHashB));
}

bool can_grow_on(const City& city, int x, int y) {
  const Tile& tile = city.tiles[static_cast<size_t>(tile_index(x, y))];
  return tile.zone != ZoneKind::None && tile.building < 0 && tile.road == RoadKind::None && !tile.trees &&
         tile.terrain != TerrainKind::Rock && tile.terrain != TerrainKind::Water && road_beside(city, x, y);
}

// Chance that the zone grows on a tile of land value `land` today.
float growth_chance(const City& city, size_t zone, float land) {
  // At demand 0 and land value 0.4 this gives 0.25 * 0.1 * 1.0 = 0.025, and rain lowers it to
  // 0.02. Demand of -0.25 or less clamps to 0.
  float p = (city.demand[zone] + 0.25f) * 0.1f * (land + 0.6f);
  if (city.raining) p *= kRainGrowthFactor;
  return std::clamp(p, 0.0f, kMaxGrowthChance);
}

bool grows_today(const City& city, int x, int y) {
  const int t = tile_index(x, y);
  // An unzoned tile would wrap to a huge index here, so can_grow_on must have accepted the tile
  // first.
  const size_t zone = static_cast<size_t>(city.tiles[static_cast<size_t>(t)].zone) - 1;
  const float land = city.landValue[static_cast<size_t>(t)];
  if (land < kGrowthMinLandValue[zone] || city.demand[zone] < -0.5f) return false;
  return growth_roll(city, x, y) < growth_chance(city, zone, land);
}

void grow_building(City& city, int x, int y) {
  Tile& tile = city.tiles[static_cast<size_t>(tile_index(x, y))];
  Building b;
  b.kind = grown_kind(tile.zone);
  b.level = 1;
  b.x = static_cast<int16_t>(x);
  b.y = static_cast<int16_t>(y);
  b.happiness = kGrownHappiness;
  // The size before push_back is the index the new building gets, so the tile must be linked
  // before the append.
  tile.building = static_cast<int32_t>(city.buildings.size());
  city.buildings.push_back(b);
  mark_tile_dirty(city, x, y);
}


void change_level(City& city, Building& b) {
  const float u = level_roll(city, b.x, b.y);
  const float land = city.landValue[static_cast<size_t>(tile_index(b.x, b.y))];
  // One roll serves both directions, since the happiness limits of 62 and 25 cannot both be met. A
  // level-1 building never drops further.
  if (b.working && b.happiness >= kLevelUpHappiness && land >= kLevelUpLandValue && b.level < 3 &&
      city.demand[static_cast<size_t>(b.kind)] >= kLevelUpDemand && u < kLevelUpChance) {
    b.level += 1;
    city.buildingsDirty = 1;
  } else if (b.happiness < kLevelDownHappiness && b.level >= 2 && u < kLevelDownChance) {
    b.level -= 1;
    city.buildingsDirty = 1;
  }
}

bool is_abandoned(const Building& b) { return b.kind == BuildingKind::Abandoned; }

}  // namespace

void grow_zones(City& city) {
  // The moving start keeps the daily cap from favouring the same low-numbered tiles. Day 10 starts
  // at tile 370. The product is taken in 64 bits so that a large day cannot wrap.
  const int start = static_cast<int>(static_cast<uint64_t>(city.day) * 37u % kTileCount);
  int grown = 0;
  for (int i = 0; i < kTileCount && grown < kMaxGrowthsPerDay; ++i) {
    const int t = (start + i) % kTileCount;
    const int x = t % kMapSize;
    const int y = t / kMapSize;
    if (!can_grow_on(city, x, y) || !grows_today(city, x, y)) continue;
    grow_building(city, x, y);
    ++grown;
  }
}

void update_levels(City& city) {
  for (Building& b : city.buildings) {
    if (!is_built(b) || !is_grown_kind(b.kind)) continue;
    change_level(city, b);
    // Abandonment is decided apart from the level change of the same day.
    if (b.daysWithoutService >= kAbandonDaysWithoutService || b.unhappyDays >= kAbandonUnhappyDays) {
      // Logged before the kind is overwritten, so that the event carries what the building was.
      log_event(city, EventCode::BuildingAbandoned, idx(b.kind));
      b.kind = BuildingKind::Abandoned;
    }
  }
}

void remove_abandoned(City& city) {
  // Leaves both dirty flags alone on a day with nothing to remove.
  if (std::none_of(city.buildings.begin(), city.buildings.end(), is_abandoned)) return;
  remove_buildings_if(city, is_abandoned);
  city.buildingsDirty = 1;
  city.overlayDirty = 1;
}
