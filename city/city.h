// City model: the whole state of one game as a plain record, its companion
// records and enumerations, the integer hash that stands in for a random
// generator, the terrain queries, the per-tile dirty mark and the event log.
//
// Everything in the city subsystem is pure logic on the main thread; the
// renderer and the interface read a City, free functions change it.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

constexpr int kMapSize = 96;                       // tiles per side
constexpr int kCornerSize = kMapSize + 1;          // height corners per side
constexpr int kTileCount = kMapSize * kMapSize;    // 9216
constexpr int kCornerCount = kCornerSize * kCornerSize;  // 9409
constexpr float kTileWorldSize = 8.0f;             // world units per tile
constexpr int kHistoryDays = 60;
constexpr int kMaxEvents = 6;
constexpr int kDistrictCount = 8;                  // districts 1..8; 0 = none
constexpr int kZoneKindCount = 5;                  // None + four zones
constexpr int kBuildingKindCount = 14;
constexpr int kServiceKindCount = 8;
constexpr int kMissionCount = 6;

enum class ZoneKind : uint8_t { None = 0, Residential, Commercial, Offices, Industrial };
enum class TerrainKind : uint8_t { Grass = 0, Forest, Rock, Water, Sand };
enum class RoadKind : uint8_t { None = 0, Street, Avenue };

enum class BuildingKind : uint8_t {
  Homes = 0,
  Shops,
  OfficeTower,
  Factory,
  PoliceStation,
  FireStation,
  Hospital,
  School,
  Park,
  BusDepot,
  GasPowerPlant,
  SolarFarm,
  WindTurbine,
  WaterPump,
  // Marks a building abandoned during the daily step, until it is removed.
  Abandoned = 255,
};

enum class ServiceKind : uint8_t { Police = 0, Fire, Health, Education, Parks, Transit, Power, Water };
enum class DistrictTaxLevel : int32_t { Low = 0, Normal, High };
enum class DistrictPolicy : uint8_t { SmokeFree = 1, NoTrucks = 2, TransitFirst = 4 };
enum class MissionId : int32_t {
  FirstStreets = 0, FirstCitizens, MainStreet, PublicSafety, GreenCity, Metropolis, AllDone
};

// Result of every edit operation and code of every logged event; the
// interface maps each to a localised text.
enum class EventCode : uint8_t {
  None = 0,
  Welcome = 1,
  GameLoaded,
  RoadBlocked,
  RoadTooExpensive,
  StreetUpgraded,
  RoadBuilt,
  CellsZoned,
  RockNotZonable,
  CellsPainted,
  CellsCleared,          // 10
  NotEnoughMoney,
  OutsideMap,
  OnWater,
  TooSteep,
  Occupied,
  RoadHere,
  BusStopNeedsRoad,
  BusStopBuilt,
  NothingToRemove,
  ClearZoningFirst,      // 20
  ConstructionStarted,
  Demolished,
  RoadRemoved,
  ZoneRemoved,
  DistrictPainted,
  DistrictCleared,
  BusStopRemoved,
  BuildingFinished,
  BuildingAbandoned,
  Bankrupt,              // 30
  MissionComplete,
  AllMissionsComplete,
  GameSaved,
  SaveFailed,
  NoSavedGame,           // 35
};
constexpr int kEventCodeCount = 36;

constexpr int idx(ServiceKind s) { return static_cast<int>(s); }
constexpr int idx(BuildingKind k) { return static_cast<int>(k); }
// Kinds 0..3 grow on zones (zone z grows kind z - 1); the others are placed.
constexpr bool is_grown_kind(BuildingKind k) { return idx(k) <= idx(BuildingKind::Factory); }
constexpr BuildingKind grown_kind(ZoneKind zone) { return static_cast<BuildingKind>(static_cast<int>(zone) - 1); }
// Homes, workplaces and the services up to the school need power and water,
// the bus depot power only; parks and the power and water producers need
// neither.
constexpr bool needs_water(BuildingKind k) { return idx(k) <= idx(BuildingKind::School); }
constexpr bool needs_power(BuildingKind k) { return needs_water(k) || k == BuildingKind::BusDepot; }

struct Tile {
  ZoneKind zone = ZoneKind::None;
  TerrainKind terrain = TerrainKind::Grass;
  RoadKind road = RoadKind::None;
  uint8_t district = 0;   // 0 = none, 1..8
  uint8_t trees = 0;      // 1 = the tile carries trees
  uint8_t busStop = 0;    // 1 = a bus stop stands on this road tile
  int32_t building = -1;  // index into City::buildings, -1 = none
};

struct Building {
  BuildingKind kind = BuildingKind::Homes;
  uint8_t level = 1;
  int16_t x = 0;
  int16_t y = 0;
  float progress = 0.0f;  // built when >= 1
  uint8_t powered = 0;
  uint8_t watered = 0;
  uint8_t roadAccess = 0;
  uint8_t working = 0;    // built, road access, and supplied as its kind needs
  int32_t occupants = 0;  // residents of a home, staff of any other kind
  int32_t daysWithoutService = 0;
  int32_t unhappyDays = 0;
  float happiness = 0.0f;
  float efficiency = 0.0f;
  float congestion = 0.0f;
  float pollution = 0.0f;
};

// The save file stores both records as raw little-endian bytes.
static_assert(sizeof(Tile) == 12, "Tile is a 12-byte record");
static_assert(offsetof(Tile, zone) == 0 && offsetof(Tile, terrain) == 1 && offsetof(Tile, road) == 2 &&
                  offsetof(Tile, district) == 3 && offsetof(Tile, trees) == 4 &&
                  offsetof(Tile, busStop) == 5 && offsetof(Tile, building) == 8,
              "Tile field offsets");
static_assert(sizeof(Building) == 44, "Building is a 44-byte record");
static_assert(offsetof(Building, kind) == 0 && offsetof(Building, level) == 1 && offsetof(Building, x) == 2 &&
                  offsetof(Building, y) == 4 && offsetof(Building, progress) == 8 &&
                  offsetof(Building, powered) == 12 && offsetof(Building, watered) == 13 &&
                  offsetof(Building, roadAccess) == 14 && offsetof(Building, working) == 15 &&
                  offsetof(Building, occupants) == 16 && offsetof(Building, daysWithoutService) == 20 &&
                  offsetof(Building, unhappyDays) == 24 && offsetof(Building, happiness) == 28 &&
                  offsetof(Building, efficiency) == 32 && offsetof(Building, congestion) == 36 &&
                  offsetof(Building, pollution) == 40,
              "Building field offsets");

struct CityEvent {
  EventCode code = EventCode::None;
  int32_t value = 0;  // a building kind, a money amount or 0
};

struct City {
  uint8_t keepBuilding = 0;  // 1 once the player plays on after all missions
  std::vector<uint8_t> tileDirty;
  uint8_t roadsDirty = 1;
  uint8_t buildingsDirty = 1;
  uint8_t zonesDirty = 1;
  uint8_t overlayDirty = 1;
  // 1 while edits have left road access, power and water to be recomputed
  // (see city_settle); never stored.
  uint8_t utilities_pending = 0;
  uint32_t seed = 1;
  std::vector<float> heights;  // 97 x 97 corners
  std::vector<Tile> tiles;     // 96 x 96
  std::vector<Building> buildings;
  std::array<std::vector<float>, kServiceKindCount> coverage;
  std::vector<float> trafficDensity;
  std::vector<float> pollution;
  std::vector<float> landValue;
  std::vector<float> trafficVolume;
  std::vector<float> powerCoverage;
  std::vector<float> waterCoverage;
  std::vector<int32_t> roadCapacity;
  std::array<int32_t, 4> zoneTax{100, 100, 100, 100};
  std::array<int32_t, kServiceKindCount> serviceBudget{100, 100, 100, 100, 100, 100, 100, 100};
  std::array<int32_t, kDistrictCount + 1> districtTax{};
  std::array<uint8_t, kDistrictCount + 1> districtPolicy{};
  double money = 150000.0;
  double income = 0.0;
  double expenses = 0.0;
  int32_t population = 0;
  int32_t jobs = 0;
  int32_t employed = 0;
  int32_t workers = 0;
  float happiness = 60.0f;
  std::array<float, 4> demand{};
  float educationRate = 0.0f;
  int32_t commuters = 0;
  int32_t transitRiders = 0;
  float goodsDemand = 0.0f;
  float goodsSupply = 0.0f;
  float goodsRatio = 1.0f;
  int32_t streets = 0;
  int32_t avenues = 0;
  int32_t historyLength = 0;
  std::array<float, kHistoryDays> historyIncome{};
  std::array<float, kHistoryDays> historyExpenses{};
  std::array<float, kHistoryDays> historyPopulation{};
  std::array<float, kHistoryDays> historyHappiness{};
  uint32_t day = 0;
  float hour = 9.0f;
  int32_t mission = 0;
  uint8_t allMissionsComplete = 0;
  uint8_t bankrupt = 0;
  int32_t daysInDebt = 0;
  int32_t raining = 0;
  int32_t weatherDaysLeft = 4;
  EventCode lastResult = EventCode::None;
  int32_t lastResultValue = 0;
  std::vector<CityEvent> events;  // newest first, at most kMaxEvents
  uint32_t eventCounter = 0;      // events ever logged; never reset
};

// A building counts and can work once its construction is complete.
inline bool is_built(const Building& b) { return b.progress >= 1.0f; }

// Tables by BuildingKind (costs) and by kind - 4 for the placed kinds.
extern const int32_t kBuildingCosts[kBuildingKindCount];
extern const ServiceKind kServiceBudgetLine[kBuildingKindCount - 4];
extern const int32_t kServiceUpkeep[kBuildingKindCount - 4];
extern const double kDistrictTaxFactors[3];

int32_t jobs_for(BuildingKind kind, int level);
int32_t building_jobs(const Building& building);

// Deterministic hash: every chance in the simulation is decided by it.
constexpr uint32_t kHashA = 0x165667B1u;
constexpr uint32_t kHashB = 0x27D4EB2Fu;
constexpr uint32_t kHashC = 0x85EBCA77u;

constexpr uint32_t hash_u32(uint32_t h) {
  h ^= h >> 13;
  h *= 0x4BF19F61u;
  h ^= h >> 16;
  return h;
}
// A float in [0, 1] from the low 24 bits of a hash.
constexpr float hash_unit(uint32_t h) { return static_cast<float>(h & 0xFFFFFFu) / 16777215.0f; }
// Per-tile variation for the world renderer, with a seed of each use's own.
constexpr float position_hash(int x, int y, uint32_t s) {
  return hash_unit(hash_u32(s + static_cast<uint32_t>(x) * kHashA + static_cast<uint32_t>(y) * kHashB));
}

constexpr bool inside_map(int x, int y) {
  return static_cast<unsigned>(x) < static_cast<unsigned>(kMapSize) &&
         static_cast<unsigned>(y) < static_cast<unsigned>(kMapSize);
}
constexpr int tile_index(int x, int y) { return y * kMapSize + x; }
constexpr int corner_index(int column, int row) { return row * kCornerSize + column; }

// Ground height at a world position, bilinear over the tile's corners; the
// position is clamped into the map, and a coordinate that is not a number
// counts as 0.
float terrain_height_at(const City& city, float wx, float wz);
// Mean and spread of the tile's four corners; (x, y) must be inside the map.
float tile_average_height(const City& city, int x, int y);
float tile_slope(const City& city, int x, int y);

void mark_tile_dirty(City& city, int x, int y);
// One per-tile map sized to the map and all 0.
void clear_map(std::vector<float>& map);
// The per-tile maps as a new or freshly loaded city has them: every map
// sized and zero, land value 0.5, every tile marked dirty.
void reset_maps(City& city);
void log_event(City& city, EventCode code, int32_t value);

// Removes every building for which remove(building) holds, keeping the order
// of the others, and renumbers every tile's building index through the map
// from old to new indices (a removed building's tile gets -1).
template <class Remove>
void remove_buildings_if(City& city, Remove remove) {
  std::vector<int32_t> new_index(city.buildings.size(), -1);
  size_t kept = 0;
  for (size_t i = 0; i < city.buildings.size(); ++i) {
    if (remove(static_cast<const Building&>(city.buildings[i]))) continue;
    new_index[i] = static_cast<int32_t>(kept);
    city.buildings[kept++] = city.buildings[i];
  }
  if (kept == city.buildings.size()) return;
  city.buildings.resize(kept);
  for (Tile& tile : city.tiles)
    if (tile.building >= 0) tile.building = new_index[static_cast<size_t>(tile.building)];
}

// A day counter one day on; it stays at its largest value rather than
// overflow, which a loaded file could otherwise bring about.
constexpr int32_t count_day(int32_t days) { return days < INT32_MAX ? days + 1 : days; }

// Whether tile (x, y), inside the map, lies in a district whose policies
// include `policy`.
inline bool tile_has_policy(const City& city, int x, int y, DistrictPolicy policy) {
  const uint8_t district = city.tiles[static_cast<size_t>(tile_index(x, y))].district;
  return district >= 1 && district <= kDistrictCount &&
         (city.districtPolicy[district] & static_cast<uint8_t>(policy)) != 0;
}
