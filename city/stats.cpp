/*
 * Condenses the city into a CityStats snapshot and judges the mission chain by it. city_stats
 * copies the totals the city already holds, then derives averages and counts from the tiles and
 * buildings. The rules in kMissions see only such a snapshot, and city.mission picks the rule in
 * force. mission_progress and check_missions each take a snapshot of their own. Building flags are
 * read as they stand, so a recompute left pending by edits must be settled first.
 */
#include "city/stats.h"

#include <algorithm>

namespace {

// Capped above but not below: 5 of 20 gives 0.25, 30 of 20 gives 1. The goal must not be zero.
float share(float value, float goal) { return std::min(1.0f, value / goal); }

int32_t working(const CityStats& s, BuildingKind kind) { return s.workingBuildings[static_cast<size_t>(kind)]; }

float roads(const CityStats& s) { return static_cast<float>(s.streets + s.avenues); }
float people(const CityStats& s) { return static_cast<float>(s.population); }

// The goal numbers stand in both functions, so a changed goal has to be changed in each.
struct MissionRule {
  bool (*complete)(const CityStats&);
  float (*progress)(const CityStats&);
};

// The mission chain, in MissionId order.
const MissionRule kMissions[kMissionCount] = {
    // First streets: 20 road cells and 20 zoned cells.
    {[](const CityStats& s) { return s.streets + s.avenues >= 20 && s.zonedTiles >= 20; },
     [](const CityStats& s) { return 0.5f * share(roads(s), 20.0f) + 0.5f * share(float(s.zonedTiles), 20.0f); }},
    // First citizens: 80 citizens.
    {[](const CityStats& s) { return s.population >= 80; },
     [](const CityStats& s) { return share(people(s), 80.0f); }},
    // Main street: 10 shops and 6 office towers.
    {[](const CityStats& s) {
       return working(s, BuildingKind::Shops) >= 10 && working(s, BuildingKind::OfficeTower) >= 6;
     },
     [](const CityStats& s) {
       return 0.5f * share(float(working(s, BuildingKind::OfficeTower)), 6.0f) +
              0.5f * share(float(working(s, BuildingKind::Shops)), 10.0f);
     }},
    // Public safety: police, fire station and hospital at 500 citizens.
    {[](const CityStats& s) {
       return working(s, BuildingKind::PoliceStation) >= 1 && working(s, BuildingKind::FireStation) >= 1 &&
              working(s, BuildingKind::Hospital) >= 1 && s.population >= 500;
     },
     [](const CityStats& s) {
       // Four equal quarters: a working police station alone with 250 citizens gives (1 + 0 + 0 +
       // 0.5) / 4 = 0.375.
       return (share(float(working(s, BuildingKind::PoliceStation)), 1.0f) +
               share(float(working(s, BuildingKind::FireStation)), 1.0f) +
               share(float(working(s, BuildingKind::Hospital)), 1.0f) + share(people(s), 500.0f)) /
              4.0f;
     }},
    // Green city: 3 parks, low pollution, 1200 citizens.
    {[](const CityStats& s) { return s.workingParks >= 3 && s.pollutionAverage < 0.25f && s.population >= 1200; },
     [](const CityStats& s) {
       // The pollution part is all or nothing, so a clean city without parks or citizens already
       // stands at one third.
       return (share(float(s.workingParks), 3.0f) + (s.pollutionAverage < 0.25f ? 1.0f : 0.0f) +
               share(people(s), 1200.0f)) /
              3.0f;
     }},
    // Metropolis: 5000 citizens and 60 % happiness.
    {[](const CityStats& s) { return s.population >= 5000 && s.happiness >= 60.0f; },
     [](const CityStats& s) { return 0.5f * share(people(s), 5000.0f) + 0.5f * share(s.happiness, 60.0f); }},
};

bool mission_open(int32_t mission) { return mission >= 0 && mission < kMissionCount; }

}  // namespace

CityStats city_stats(const City& city) {
  CityStats s;
  s.money = city.money;
  s.income = city.income;
  s.expenses = city.expenses;
  s.population = city.population;
  s.jobs = city.jobs;
  s.employed = city.employed;
  s.workers = city.workers;
  s.happiness = city.happiness;
  s.day = city.day;
  s.demand = city.demand;
  s.streets = city.streets;
  s.avenues = city.avenues;
  s.educationRate = city.educationRate;
  s.commuters = city.commuters;
  s.transitRiders = city.transitRiders;
  s.bankrupt = city.bankrupt;
  s.allMissionsComplete = city.allMissionsComplete;

  float pollution_sum = 0.0f;
  float density_sum = 0.0f;
  int32_t road_tiles = 0;
  for (size_t i = 0; i < city.tiles.size(); ++i) {
    const Tile& tile = city.tiles[i];
    if (tile.road != RoadKind::None) {
      density_sum += city.trafficDensity[i];
      pollution_sum += city.pollution[i];
      ++road_tiles;
    }
    if (tile.busStop) ++s.busStops;
    if (tile.zone != ZoneKind::None) ++s.zonedTiles;
  }
  // Over all tiles, not road tiles: the mission's pollution goal counts on it.
  s.pollutionAverage = pollution_sum / static_cast<float>(kTileCount);
  s.trafficAverage = road_tiles > 0 ? density_sum / static_cast<float>(road_tiles) : 0.0f;

  for (const Building& b : city.buildings) {
    // The kind is checked before it indexes workingBuildings, as a value out of range would write
    // past the array.
    if (!is_built(b) || !b.working || idx(b.kind) >= kBuildingKindCount) continue;
    ++s.workingBuildings[static_cast<size_t>(b.kind)];
    if (b.kind == BuildingKind::Park) ++s.workingParks;
  }
  return s;
}

int mission_count() { return kMissionCount; }

float mission_progress(const City& city) {
  if (!mission_open(city.mission)) return 1.0f;
  return kMissions[city.mission].progress(city_stats(city));
}

void check_missions(City& city) {
  const CityStats stats = city_stats(city);
  // At most one rule per call: a following mission whose goal is already met waits for the next
  // call. The range check comes first because it guards the table index.
  if (mission_open(city.mission) && kMissions[city.mission].complete(stats)) {
    city.money += kMissionReward;
    log_event(city, EventCode::MissionComplete, kMissionReward);
    ++city.mission;
  }
  // Tested after the increment, so the last mission raises the flag in the same call; the flag
  // then keeps the event from being logged again.
  if (city.mission >= kMissionCount && !city.allMissionsComplete) {
    city.allMissionsComplete = 1;
    log_event(city, EventCode::AllMissionsComplete, 0);
  }
}
