#include "city/daily_step.h"

#include <algorithm>

#include "city/commute.h"
#include "city/coverage.h"
#include "city/growth.h"
#include "city/population.h"
#include "city/stats.h"
#include "city/utilities.h"

namespace {

bool is_power_plant(BuildingKind kind) {
  return kind == BuildingKind::GasPowerPlant || kind == BuildingKind::SolarFarm || kind == BuildingKind::WindTurbine;
}

// A spell of 3 to 7 days, rainy with chance 0.3.
void update_weather(City& city) {
  if (city.weatherDaysLeft >= 1) return;
  const uint32_t h = hash_u32(city.seed * kHashA + city.day * kHashB + 0xA9728941u);
  city.raining = h % 100u < 30u ? 1 : 0;
  constexpr uint32_t kSpellLengths = kLongestWeatherSpell - kShortestWeatherSpell + 1;
  city.weatherDaysLeft = static_cast<int32_t>((h >> 8) % kSpellLengths) + kShortestWeatherSpell;
}

// Placed kinds finish in three days (power plants in five) and announce it;
// grown kinds finish in two, silently.
void advance_construction(City& city) {
  for (Building& b : city.buildings) {
    if (is_built(b)) continue;
    if (is_grown_kind(b.kind)) {
      b.progress = std::min(1.0f, b.progress + 0.5f);
      continue;
    }
    const float step = is_power_plant(b.kind) ? 0.2f : 0.33333334f;
    if (b.progress + step >= 1.0f) {
      b.progress = 1.0f;
      log_event(city, EventCode::BuildingFinished, idx(b.kind));
    } else {
      b.progress += step;
    }
  }
}

void count_roads(City& city) {
  city.streets = city.avenues = 0;
  for (const Tile& tile : city.tiles) {
    if (tile.road == RoadKind::Street) ++city.streets;
    if (tile.road == RoadKind::Avenue) ++city.avenues;
  }
}

// The tenth day in a row that ends in debt makes the city bankrupt.
void update_bankruptcy(City& city) {
  if (city.money >= 0.0) {
    city.daysInDebt = 0;
    return;
  }
  city.daysInDebt = count_day(city.daysInDebt);
  if (city.daysInDebt > kDebtDaysAllowed && !city.bankrupt) {
    city.bankrupt = 1;
    log_event(city, EventCode::Bankrupt, 0);
  }
}

}  // namespace

void push_history(City& city, double income, double expenses, int32_t population, float happiness) {
  std::array<float, kHistoryDays>* arrays[4] = {&city.historyIncome, &city.historyExpenses, &city.historyPopulation,
                                                 &city.historyHappiness};
  const float values[4] = {static_cast<float>(income), static_cast<float>(expenses), static_cast<float>(population),
                           happiness};
  int32_t slot = city.historyLength;
  if (slot < kHistoryDays) {
    ++city.historyLength;
  } else {
    for (auto* history : arrays) std::copy(history->begin() + 1, history->end(), history->begin());
    slot = kHistoryDays - 1;
  }
  for (int i = 0; i < 4; ++i) (*arrays[i])[static_cast<size_t>(slot)] = values[i];
}

void city_tick_day(City& city) {
  if (city.bankrupt) return;
  if (city.allMissionsComplete && !city.keepBuilding) return;

  city_settle(city);  // nothing of the day may start from flags that edits left stale
  city.day += 1;
  city.weatherDaysLeft -= 1;
  update_weather(city);
  advance_construction(city);

  update_road_access(city);
  update_utilities(city);
  update_service_coverage(city);
  update_commute_traffic(city);
  update_pollution_and_land_value(city);
  update_population_and_happiness(city);
  update_budget(city);
  count_roads(city);
  grow_zones(city);
  update_levels(city);
  remove_abandoned(city);
  update_road_access(city);  // for the buildings grown today
  update_demand(city);
  push_history(city, city.income, city.expenses, city.population, city.happiness);
  update_bankruptcy(city);
  check_missions(city);
  // Flags for buildings finished, grown or changed today.
  update_utilities(city);
}
