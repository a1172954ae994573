// Statistics and missions: a snapshot of the city for the interface and the
// mission chain, and the daily check that completes at most one mission.
#pragma once

#include <array>
#include <cstdint>

#include "city/city.h"

struct CityStats {
  double money = 0.0;
  double income = 0.0;
  double expenses = 0.0;
  int32_t population = 0;
  int32_t jobs = 0;
  int32_t employed = 0;
  int32_t workers = 0;
  float happiness = 0.0f;
  uint32_t day = 0;
  std::array<float, 4> demand{};
  int32_t streets = 0;
  int32_t avenues = 0;
  std::array<int32_t, kBuildingKindCount> workingBuildings{};  // built and working, per kind
  int32_t busStops = 0;
  float pollutionAverage = 0.0f;  // pollution on road tiles over all 9216 tiles
  float trafficAverage = 0.0f;    // density over road tiles
  int32_t workingParks = 0;
  int32_t zonedTiles = 0;
  float educationRate = 0.0f;
  int32_t commuters = 0;
  int32_t transitRiders = 0;
  uint8_t bankrupt = 0;
  uint8_t allMissionsComplete = 0;
};

constexpr int32_t kMissionReward = 15000;

// A fresh snapshot: one pass over the tiles and one over the buildings.
CityStats city_stats(const City& city);
int mission_count();
// Progress 0..1 of the current mission; 1 once all are done.
float mission_progress(const City& city);
// Completes the current mission when its goal is met, with its reward, and
// flags the game as won after the last one.
void check_missions(City& city);
