/*
 * Computes the daily economy from the building list and leaves the totals in the city for the next
 * step to read. The first step derives one fill ratio, workers over jobs, and uses it to staff
 * workplaces and adjust happiness. The budget then turns the resulting occupants and efficiency
 * into income, and the demand step reads the worker, population, education and goods totals.
 * Residential demand closes the loop, because it decides whether homes fill up the next time
 * residents are updated. A building's occupants are residents in a home but staff in a workplace.
 */
#include "city/population.h"

#include <algorithm>

namespace {

// Residents per home level 1..3.
constexpr int32_t kHomeCapacity[3] = {8, 30, 80};

// Share of residents counted as workers.
constexpr double kWorkerShare = 0.6;
// Education coverage from which a resident counts as educated.
constexpr float kEducatedCoverage = 0.3f;

// Daily income base per level and staffing of the grown workplaces, by kind.
constexpr double kWorkplaceIncomePerLevel[4] = {
    0.0,   // Homes (their income follows the residents instead)
    14.0,  // Shops
    22.0,  // Office tower
    12.0,  // Factory
};
constexpr double kHomeIncomePerResident = 0.5;
constexpr double kGrownUpkeepPerLevel = 0.5;

constexpr double kStreetUpkeep = 0.6;
constexpr double kAvenueUpkeep = 1.6;
constexpr double kBusStopUpkeep = 2.0;

int building_tile(const Building& b) { return tile_index(b.x, b.y); }

float coverage_at(const City& city, ServiceKind service, int tile) {
  return city.coverage[static_cast<size_t>(service)][static_cast<size_t>(tile)];
}

// Homes that are not working keep their occupants but count for nothing here. The worker share is
// cut to a whole number: 33 residents give 19 workers.
void count_residents(City& city) {
  int64_t residents = 0;
  int64_t educated = 0;
  for (const Building& b : city.buildings) {
    if (b.kind != BuildingKind::Homes || !b.working) continue;
    residents += b.occupants;
    if (coverage_at(city, ServiceKind::Education, building_tile(b)) >= kEducatedCoverage) educated += b.occupants;
  }
  city.population = static_cast<int32_t>(residents);
  city.workers = static_cast<int32_t>(kWorkerShare * static_cast<double>(residents));
  city.educationRate =
      residents >= 1 ? static_cast<float>(educated) / static_cast<float>(residents) : 0.0f;
}

int32_t count_jobs(const City& city) {
  int32_t jobs = 0;
  for (const Building& b : city.buildings)
    if (b.working && b.kind != BuildingKind::Homes) jobs += building_jobs(b);
  return jobs;
}

int32_t staff_for(int32_t jobs, float share) {
  return static_cast<int32_t>(static_cast<float>(jobs) * share + 0.5f);
}

// Staffs every workplace from the fill ratio and sums the goods made and
// wanted; offices need educated workers, shops need goods.
void staff_buildings(City& city, float fill) {
  // Offices run at 40 percent of the fill with no educated residents and at the full fill when all
  // are educated. A fill of 0.8 and a rate of 0.5 give 0.8 * 0.7 = 0.56.
  const float office_factor = 0.4f + 0.6f * city.educationRate;
  city.goodsDemand = 0.0f;
  city.goodsSupply = 0.0f;
  for (Building& b : city.buildings) {
    if (!b.working) {
      b.efficiency = 0.0f;
      // Staff vanish at once, but residents stay, because next_residents decides when they leave.
      if (b.kind != BuildingKind::Homes) b.occupants = 0;
      continue;
    }
    if (b.kind == BuildingKind::Homes) {
      b.efficiency = 0.0f;
      continue;
    }
    const int32_t jobs = building_jobs(b);
    if (b.kind == BuildingKind::OfficeTower) {
      const float e = std::clamp(fill * office_factor, 0.0f, 1.0f);
      b.efficiency = e;
      b.occupants = staff_for(jobs, e);
      continue;
    }
    b.efficiency = fill;
    b.occupants = staff_for(jobs, fill);
    // Supply shrinks with staffing while shop demand does not: a level-2 factory at half fill
    // makes 6 goods, and a level-2 shop wants 6 at any fill.
    if (b.kind == BuildingKind::Factory) city.goodsSupply += static_cast<float>(b.level * 6) * fill;
    if (b.kind == BuildingKind::Shops) city.goodsDemand += static_cast<float>(b.level * 3);
  }
  city.goodsRatio =
      city.goodsDemand > 0.0f ? std::clamp(city.goodsSupply / city.goodsDemand, 0.0f, 1.0f) : 1.0f;
  // Needs a second pass, since the ratio is known only after all factories and shops are summed.
  // Only efficiency drops when goods run short; the shop's staff stays as set above.
  for (Building& b : city.buildings)
    if (b.working && b.kind == BuildingKind::Shops) b.efficiency = std::clamp(city.goodsRatio * fill, 0.0f, 1.0f);
}

// The happiness a built building moves towards today, before clamping.
float target_happiness(const City& city, const Building& b, float fill) {
  const int t = building_tile(b);
  // Power and water outweigh any single service: a building lacking both, where it needs water,
  // starts at 3 instead of 55. Full coverage of 1 in all six services adds 50.
  float base = b.powered ? 55.0f : 25.0f;
  if (!b.watered && needs_water(b.kind)) base -= 22.0f;

  float h = coverage_at(city, ServiceKind::Police, t) * 10.0f + coverage_at(city, ServiceKind::Fire, t) * 8.0f + base;
  h += coverage_at(city, ServiceKind::Health, t) * 10.0f + coverage_at(city, ServiceKind::Education, t) * 6.0f;
  h += coverage_at(city, ServiceKind::Parks, t) * 12.0f + coverage_at(city, ServiceKind::Transit, t) * 4.0f;

  const size_t ti = static_cast<size_t>(t);
  // A land value of 0.4 is neutral; 0.6 adds 4 points and 0.2 takes 4 away.
  h = (city.landValue[ti] - 0.4f) * 20.0f + (h - 25.0f * city.pollution[ti] - 15.0f * b.congestion);

  // Only homes feel residential tax and the fill ratio. A tax of 120 costs 1.6 points, and a fill
  // of 0.5 costs 7.5.
  if (b.kind == BuildingKind::Homes)
    h += static_cast<float>(100 - city.zoneTax[0]) * 0.08f - (1.0f - fill) * 15.0f;

  if (tile_has_policy(city, b.x, b.y, DistrictPolicy::SmokeFree)) h += 2.0f;
  if (tile_has_policy(city, b.x, b.y, DistrictPolicy::NoTrucks)) h += 1.0f;
  if (city.raining) h -= 2.0f;
  return h;
}

// Closes a fifth of the gap each day, so happiness of 55 with a target of 100 becomes 64. The
// unhappy count falls by one on a better day instead of resetting, unlike the days without
// service, so a short recovery does not clear a long bad spell.
void update_happiness(const City& city, Building& b, float fill) {
  const float h = std::clamp(target_happiness(city, b, fill), 0.0f, 100.0f);
  b.happiness += (h - b.happiness) * 0.2f;
  if (b.happiness < 8.0f)
    b.unhappyDays = count_day(b.unhappyDays);
  else
    b.unhappyDays = std::max(b.unhappyDays - 1, 0);
}

// A built building that does not work has gone a day without service; the
// residents and abandonment rules read the run of such days.
void count_service_day(Building& b) {
  if (b.working)
    b.daysWithoutService = 0;
  else
    b.daysWithoutService = count_day(b.daysWithoutService);
}

// New residents of a built home from its residents before today's change.
int32_t next_residents(const City& city, const Building& b) {
  const int32_t cap = home_capacity(b.level);
  // Levels 1, 2 and 3 move in steps of 1, 3 and 10 residents. Unhappy residents of a working home
  // leave by 1, 3 and 8 instead. Happiness from 20 up to 35 changes nothing.
  const int32_t step = cap <= 15 ? 1 : cap / 8;
  int32_t r = b.occupants;
  if (b.working) {
    if (b.happiness >= 35.0f) {
      if (r >= cap)
        r = cap;
      else if (city.demand[0] > -0.3f)
        r = std::min(cap, r + step);
    } else if (b.happiness < 20.0f && r > 0) {
      r = std::max(r - (cap <= 19 ? 1 : cap / 10), 0);
    }
  } else if (b.daysWithoutService > 3 && r > 0) {
    r -= step;
  }
  // Also trims a home that has lost a level: 80 residents in a home now at level 2 become 30. The
  // lower bound catches a step larger than the residents left.
  return std::clamp(r, 0, cap);
}

void clear_city_totals(City& city) {
  city.educationRate = 0.0f;
  city.goodsDemand = city.goodsSupply = 0.0f;
  city.goodsRatio = 1.0f;
  city.population = city.jobs = city.employed = city.workers = 0;
  city.happiness = 60.0f;
}

// District 0 means no district and leaves the tax unchanged. The stored tax level is used directly
// as a table index, so it must stay within the table.
double district_tax_factor(const City& city, const Building& b) {
  const int district = city.tiles[static_cast<size_t>(building_tile(b))].district;
  return district > 0 ? kDistrictTaxFactors[city.districtTax[static_cast<size_t>(district)]] : 1.0;
}

// Homes earn by residents whatever their level, so 80 residents give 40. A level-2 shop at
// efficiency 0.5 gives 2 * 14 * 0.5 = 14. The table has four entries, so callers must pass grown
// kinds only.
double zone_income_base(const Building& b) {
  if (b.kind == BuildingKind::Homes) return static_cast<double>(b.occupants) * kHomeIncomePerResident;
  return static_cast<double>(b.level) * kWorkplaceIncomePerLevel[idx(b.kind)] * static_cast<double>(b.efficiency);
}

double clamp_demand(double d) { return std::clamp(d, -1.0, 1.0); }

}  // namespace

// Clamping keeps an out-of-range level inside the table: 0 reads as level 1 and 9 as level 3.
int32_t home_capacity(int level) { return kHomeCapacity[std::clamp(level, 1, 3) - 1]; }

int32_t max_occupants(BuildingKind kind) {
  return kind == BuildingKind::Homes ? home_capacity(3) : jobs_for(kind, 3);
}

void update_population_and_happiness(City& city) {
  if (city.buildings.empty()) {
    clear_city_totals(city);
    return;
  }
  count_residents(city);
  const int32_t jobs = count_jobs(city);
  city.jobs = jobs;
  city.employed = std::min(city.workers, jobs);
  // No jobs gives a fill of 0, which also avoids the division and costs homes the full 15 points.
  const float fill =
      jobs > 0 ? std::clamp(static_cast<float>(city.workers) / static_cast<float>(jobs), 0.0f, 1.0f) : 0.0f;
  staff_buildings(city, fill);

  // The city mean weighs each home by its residents before today's change.
  double weighted = 0.0;
  int64_t weight = 0;
  for (Building& b : city.buildings) {
    if (!is_built(b)) continue;
    // Must come before next_residents, which reads the count to decide whether people leave a home
    // that is not working.
    count_service_day(b);
    update_happiness(city, b, fill);
    if (b.kind != BuildingKind::Homes) continue;
    weighted += static_cast<double>(b.occupants) * static_cast<double>(b.happiness);
    weight += b.occupants;
    // The population total was summed before this change, so it shows the new residents only at
    // the next update.
    b.occupants = next_residents(city, b);
  }
  city.happiness = weight > 0 ? static_cast<float>(weighted / static_cast<double>(weight)) : 60.0f;
}

void update_budget(City& city) {
  double income = 0.0;
  double expenses = 0.0;
  for (const Building& b : city.buildings) {
    if (!is_built(b)) continue;
    const int k = idx(b.kind);
    if (is_grown_kind(b.kind)) {
      expenses += static_cast<double>(b.level) * kGrownUpkeepPerLevel;
      // Tax is a percentage of the base: a fully efficient level-1 shop taxed at 120 earns 16.8
      // before the district factor. Upkeep above is owed even when the building is not working.
      if (b.working)
        income += zone_income_base(b) * static_cast<double>(city.zoneTax[static_cast<size_t>(k)]) / 100.0 * district_tax_factor(city, b);
    } else if (k < kBuildingKindCount) {
      // Grown kinds take indices 0 to 3, so the service tables start at kind 4. The bound above
      // keeps later kinds out of them.
      const size_t line = static_cast<size_t>(kServiceBudgetLine[k - 4]);
      expenses += static_cast<double>(city.serviceBudget[line] * kServiceUpkeep[k - 4]) / 100.0;
    }
  }
  for (const Tile& tile : city.tiles) {
    if (tile.road == RoadKind::Street) expenses += kStreetUpkeep;
    if (tile.road == RoadKind::Avenue) expenses += kAvenueUpkeep;
    // Charged on top of the road, so an avenue tile with a stop costs 3.6 a day.
    if (tile.busStop) expenses += kBusStopUpkeep;
  }
  city.income = income;
  city.expenses = expenses;
  city.money += income - expenses;
}

void update_demand(City& city) {
  // Jobs are recounted: growth and removals have changed the list today.
  int64_t jobs = 0;
  int64_t shop_jobs = 0;
  int64_t office_jobs = 0;
  for (const Building& b : city.buildings) {
    if (!b.working || b.kind == BuildingKind::Homes) continue;
    const int32_t j = building_jobs(b);
    jobs += j;
    if (b.kind == BuildingKind::Shops) shop_jobs += j;
    if (b.kind == BuildingKind::OfficeTower) office_jobs += j;
  }
  const double j = static_cast<double>(jobs);
  const double w = static_cast<double>(city.workers);
  const double p = static_cast<double>(city.population);
  const double goods_demand = static_cast<double>(city.goodsDemand);
  const double goods_supply = static_cast<double>(city.goodsSupply);
  // A goods shortage raises industrial demand and a surplus lowers it. Wanting 60 with 20 made
  // gives 40 / 140 * 0.5, about 0.14. The added 80 damps the swing while few goods are traded.
  const double goods = goods_demand > 0.0 ? (goods_demand - goods_supply) / (goods_demand + 80.0) * 0.5 : 0.0;

  // Spare jobs call for homes: 500 jobs and 200 workers give 300 / 500 = 0.6, while the same gap
  // takes 0.3 from industry below. The constants added to the divisors keep them above zero in an
  // empty city, where all four demands come out as 0.
  city.demand[0] = static_cast<float>(clamp_demand((j - w) / (w + 300.0)));
  // Aims at 0.3 shop jobs per resident: 1000 residents and 180 shop jobs give 120 / 600 = 0.2.
  city.demand[1] = static_cast<float>(clamp_demand((0.3 * p - static_cast<double>(shop_jobs)) / (0.3 * p + 300.0)));
  // Only educated workers create office demand. With 500 workers, a rate of 0.5 and 50 office
  // jobs, this is (150 - 50) / 500 = 0.2.
  city.demand[2] = static_cast<float>(clamp_demand(
      (static_cast<double>(city.educationRate) * w * 0.6 - static_cast<double>(office_jobs)) / (0.6 * w + 200.0)));
  city.demand[3] = static_cast<float>(clamp_demand((w - j) / (w + 300.0) * 0.5 + goods));
}
