/*
 * Checks the daily population, happiness, staffing, budget and demand steps of a city against
 * numbers worked out by hand. Tests start from a neutral city, place buildings, set the flags,
 * maps or totals that matter, run an update and compare the fields it leaves in `city`. The
 * population update links homes and workplaces: residents supply workers, workers fill jobs, and
 * the fill feeds back into the happiness of homes. The budget and demand tests call their step
 * alone, so they set the efficiencies or worker totals it needs by hand. Table tests make the city
 * anew for each case, so nothing carries over.
 */
#include "city/population.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/city/city_fixtures.h"

namespace {

// GoogleTest builds a new fixture object for each test, so tests can't affect one another. Cases
// inside one test share `city`, which is why the loops call make_neutral_city again.
class PopulationTest : public ::testing::Test {
 protected:
  void SetUp() override { make_neutral_city(city); }

  void set_coverage(ServiceKind service, int x, int y, float value) {
    // Sets a single tile of one service's map, so a building on another tile keeps its neutral
    // coverage.
    city.coverage[idx(service)][tile_index(x, y)] = value;
  }
  // The reference points into a vector, and adding a building may move the elements. Tests
  // therefore keep indices and call this again instead of holding a reference.
  Building& at(int i) { return city.buildings[static_cast<size_t>(i)]; }

  City city;
};

// Happiness after one day from `start` towards `target`.
float smoothed(float start, float target) { return start + (target - start) * 0.2f; }

// Gives each term a different cause on the home's tile, so a missing or wrongly scaled term shifts
// the sum. The unfilled-jobs term is (1 - 0.375) * 15 = 9.375.
TEST_F(PopulationTest, HappinessAddsEveryTerm) {
  const int home = add_served_building(city, BuildingKind::Homes, 10, 10, 2);
  const int shop = add_served_building(city, BuildingKind::Shops, 20, 20, 2);  // 16 jobs
  at(home).occupants = 10;  // 6 workers: fill 6 / 16 = 0.375
  at(home).congestion = 0.4f;
  set_coverage(ServiceKind::Police, 10, 10, 0.5f);
  set_coverage(ServiceKind::Fire, 10, 10, 0.5f);
  set_coverage(ServiceKind::Health, 10, 10, 0.25f);
  set_coverage(ServiceKind::Education, 10, 10, 0.5f);
  set_coverage(ServiceKind::Parks, 10, 10, 0.5f);
  set_coverage(ServiceKind::Transit, 10, 10, 1.0f);
  city.landValue[tile_index(10, 10)] = 0.7f;
  city.pollution[tile_index(10, 10)] = 0.2f;
  city.zoneTax[0] = 50;
  // The policy below is stored per district, so it reaches the home only through this tile's
  // district number.
  city.tiles[tile_index(10, 10)].district = 3;
  city.districtPolicy[3] = static_cast<uint8_t>(DistrictPolicy::SmokeFree) |
                           static_cast<uint8_t>(DistrictPolicy::NoTrucks);
  city.raining = 1;

  update_population_and_happiness(city);

  // Services 5 + 4 + 55 + 2.5 + 3 + 6 + 4 = 79.5; land +6, pollution -5,
  // congestion -6; tax +4, unfilled jobs -9.375; district +3; rain -2.
  const float home_target = 70.125f;
  // One day covers a fifth of the way: 55 + (70.125 - 55) * 0.2 = 58.025.
  EXPECT_NEAR(at(home).happiness, smoothed(55.0f, home_target), 1e-4f);
  // The shop sees only its base and the rain.
  EXPECT_NEAR(at(shop).happiness, smoothed(55.0f, 53.0f), 1e-4f);
  // The city figure weighs buildings by residents, and the home is the only one that has them, so
  // it equals the home's value.
  EXPECT_NEAR(city.happiness, smoothed(55.0f, home_target), 1e-4f);
  // A content level 2 home gains 3 residents a day, from 10 to 13, well under its cap of 30.
  EXPECT_EQ(at(home).occupants, 13);
}

// The target is the happiness before smoothing, as the test starts each building at 0.
struct BaseCase {
  const char* name;
  BuildingKind kind;
  uint8_t powered;
  uint8_t watered;
  float target;
};

// The base is 55, less 30 without power and 22 without water: a school lacking both has 55 - 52 =
// 3. The bus depot and the park lose nothing for missing water.
TEST_F(PopulationTest, BaseFollowsPowerAndWaterByKind) {
  const BaseCase cases[] = {
      {"school without power or water", BuildingKind::School, 0, 0, 3.0f},
      {"school with power only", BuildingKind::School, 1, 0, 33.0f},
      {"bus depot needs no water", BuildingKind::BusDepot, 1, 0, 55.0f},
      {"park without power", BuildingKind::Park, 0, 0, 25.0f},
      {"shop supplied", BuildingKind::Shops, 1, 1, 55.0f},
  };
  for (const BaseCase& c : cases) {
    SCOPED_TRACE(c.name);
    make_neutral_city(city);
    const int b = add_served_building(city, c.kind, 30, 30, 1, false);
    at(b).powered = c.powered;
    at(b).watered = c.watered;
    // From 0 the smoothed result is simply a fifth of the target, for example 6.6 for a target of
    // 33.
    at(b).happiness = 0.0f;
    update_population_and_happiness(city);
    EXPECT_NEAR(at(b).happiness, 0.2f * c.target, 1e-4f);
  }
}

// The target is again the value before smoothing; the test itself starts from 55.
struct FillCase {
  const char* name;
  BuildingKind workplace;  // Homes stands for none
  float target;
};

// A home loses up to 15 points in proportion to the unfilled share of jobs. Ten residents give 6
// workers, so 40 jobs are filled to 0.15 and cost 0.85 * 15 = 12.75. A city with no jobs costs the
// full 15, and a level 1 shop with 4 jobs costs nothing because the fill stops at 1.
TEST_F(PopulationTest, HomesLoseHappinessForUnfilledJobs) {
  const FillCase cases[] = {
      {"no jobs at all", BuildingKind::Homes, 40.0f},
      {"6 workers for 40 jobs", BuildingKind::Hospital, 55.0f - 0.85f * 15.0f},
      {"more workers than jobs", BuildingKind::Shops, 55.0f},
  };
  for (const FillCase& c : cases) {
    SCOPED_TRACE(c.name);
    make_neutral_city(city);
    const int home = add_served_building(city, BuildingKind::Homes, 10, 10, 2);
    at(home).occupants = 10;
    if (c.workplace != BuildingKind::Homes) add_served_building(city, c.workplace, 12, 10);
    update_population_and_happiness(city);
    EXPECT_NEAR(at(home).happiness, smoothed(55.0f, c.target), 1e-4f);
  }
}

// The target is held to 0..100 before the daily step. The low one becomes 0, so 10 falls to 8; the
// high one becomes 100, so 90 rises to 92. Smoothing towards an unclamped target would move both
// further.
TEST_F(PopulationTest, HappinessIsClampedBeforeSmoothing) {
  const int low = add_served_building(city, BuildingKind::School, 10, 10, 1, false);
  city.pollution[tile_index(10, 10)] = 1.0f;
  at(low).congestion = 1.0f;
  at(low).happiness = 10.0f;
  const int high = add_served_building(city, BuildingKind::Park, 40, 40);
  for (ServiceKind s : {ServiceKind::Police, ServiceKind::Fire, ServiceKind::Health, ServiceKind::Education,
                        ServiceKind::Parks, ServiceKind::Transit})
    set_coverage(s, 40, 40, 1.5f);  // budgets above 100 % push coverage past 1
  city.landValue[tile_index(40, 40)] = 1.0f;
  at(high).happiness = 90.0f;
  update_population_and_happiness(city);
  EXPECT_NEAR(at(low).happiness, 8.0f, 1e-5f);
  EXPECT_NEAR(at(high).happiness, 92.0f, 1e-5f);
}

struct UnhappyCase {
  float happiness;
  int32_t unhappyDays;
  int32_t expected;
};

// The count uses happiness after the day's smoothing: 9 starts above the limit of 8 but drops to
// 7.2 and counts. The last case guards against signed overflow, which is undefined in C++.
TEST_F(PopulationTest, UnhappyDaysCountBelowEightAndWearOff) {
  // The target is 0, so each day keeps four fifths of the happiness.
  const UnhappyCase cases[] = {
      {9.0f, 4, 5},    // 7.2 is unhappy
      {12.0f, 4, 3},   // 9.6 is not
      {12.0f, 0, 0},   // never below 0
      {0.0f, INT32_MAX, INT32_MAX},  // stays at its largest value
  };
  for (const UnhappyCase& c : cases) {
    make_neutral_city(city);
    const int b = add_served_building(city, BuildingKind::School, 10, 10, 1, false);
    city.pollution[tile_index(10, 10)] = 1.0f;
    at(b).happiness = c.happiness;
    at(b).unhappyDays = c.unhappyDays;
    update_population_and_happiness(city);
    EXPECT_EQ(at(b).unhappyDays, c.expected) << "from happiness " << c.happiness;
  }
}

// `residents`, `happiness` and `daysWithoutService` are the values before the update, and the
// update changes the last two before it decides on residents.
struct ResidentsCase {
  const char* name;
  int level;
  int32_t residents;
  float happiness;  // a working home with no jobs around moves towards 40
  float residentialDemand;
  bool working;
  int32_t daysWithoutService;
  int32_t expected;
};

// Happiness after smoothing picks the direction: 40 stays 40 and grows, 25 becomes 28 and holds,
// 10 becomes 16 and shrinks. Homes above their cap are cut to it at once, so 30 becomes 8 at level
// 1. The service count rises first: a stored 2 becomes day 3 and is tolerated, while a stored 3
// becomes day 4 and costs a step.
TEST_F(PopulationTest, ResidentsMoveTowardsTheirCaps) {
  const ResidentsCase cases[] = {
      {"grows to the level-1 cap", 1, 7, 40.0f, 0.0f, true, 0, 8},
      {"low demand stops growth", 1, 7, 40.0f, -0.4f, true, 0, 7},
      {"full home stays full", 1, 8, 40.0f, 0.0f, true, 0, 8},
      {"above the cap after a level drop", 1, 30, 40.0f, -0.4f, true, 0, 8},
      {"level 2 steps by 3 up to 30", 2, 28, 40.0f, 0.0f, true, 0, 30},
      {"level 3 steps by 10", 3, 0, 40.0f, 0.0f, true, 0, 10},
      {"indifferent home stays", 2, 10, 25.0f, 0.0f, true, 0, 10},
      {"unhappy level 1 loses 1", 1, 3, 10.0f, 0.0f, true, 0, 2},
      {"unhappy level 2 loses 3", 2, 10, 10.0f, 0.0f, true, 0, 7},
      {"unhappy level 3 loses 8, not below 0", 3, 5, 10.0f, 0.0f, true, 0, 0},
      {"third day without service keeps residents", 2, 10, 40.0f, 0.0f, false, 2, 10},
      {"fourth day without service loses a step", 2, 10, 40.0f, 0.0f, false, 3, 7},
      {"empty home without service stays empty", 1, 0, 40.0f, 0.0f, false, 9, 0},
  };
  for (const ResidentsCase& c : cases) {
    SCOPED_TRACE(c.name);
    make_neutral_city(city);
    const int home = add_served_building(city, BuildingKind::Homes, 10, 10, c.level, c.working);
    at(home).occupants = c.residents;
    at(home).happiness = c.happiness;
    at(home).daysWithoutService = c.daysWithoutService;
    city.demand[0] = c.residentialDemand;
    update_population_and_happiness(city);
    EXPECT_EQ(at(home).occupants, c.expected);
  }
}

// A working building resets its count, a finished one that doesn't work adds a day, and a
// construction site isn't counted. The count stops at INT32_MAX instead of overflowing.
TEST_F(PopulationTest, DaysWithoutServiceCountForBuiltBuildingsThatDoNotWork) {
  const int working = add_served_building(city, BuildingKind::Homes, 10, 10);
  at(working).daysWithoutService = 5;
  const int idle = add_served_building(city, BuildingKind::PoliceStation, 12, 10, 1, false);
  const int site = add_served_building(city, BuildingKind::Factory, 14, 10, 1, false);
  at(site).progress = 0.5f;
  update_population_and_happiness(city);
  EXPECT_EQ(at(working).daysWithoutService, 0);
  EXPECT_EQ(at(idle).daysWithoutService, 1);
  EXPECT_EQ(at(site).daysWithoutService, 0);
  at(idle).daysWithoutService = INT32_MAX;  // stays at its largest value
  update_population_and_happiness(city);
  EXPECT_EQ(at(idle).daysWithoutService, INT32_MAX);
}

TEST_F(PopulationTest, CityHappinessWeighsResidentsBeforeTheChange) {
  const int content = add_served_building(city, BuildingKind::Homes, 10, 10);
  at(content).occupants = 7;  // stays at 40 and gains a resident
  at(content).happiness = 40.0f;
  const int unhappy = add_served_building(city, BuildingKind::Homes, 12, 10);
  at(unhappy).occupants = 1;  // moves to 16 and loses its resident
  at(unhappy).happiness = 10.0f;
  const int site = add_served_building(city, BuildingKind::Homes, 14, 10, 1, false);
  at(site).progress = 0.5f;
  at(site).occupants = 50;
  update_population_and_happiness(city);
  // New happiness is weighed with old residents: (280 + 16) / 8 = 37. Using the residents after
  // the change would give 40. The 50 on the unfinished site are ignored.
  EXPECT_NEAR(city.happiness, (7.0f * 40.0f + 1.0f * 16.0f) / 8.0f, 1e-4f);
  EXPECT_EQ(at(content).occupants, 8);
  EXPECT_EQ(at(unhappy).occupants, 0);
  EXPECT_EQ(city.population, 8);  // counted before the change
}

// Follows one chain: 100 residents give 60 workers for 100 jobs, so each workplace is filled to
// 0.6. Idle homes and idle shops stay out of the totals.
TEST_F(PopulationTest, StaffingFollowsWorkersEducationAndGoods) {
  const int educated = add_served_building(city, BuildingKind::Homes, 10, 10, 3);
  at(educated).occupants = 50;
  // Coverage of 0.3 is just enough to count residents as educated and 0.29 is not, so half of the
  // 100 are.
  set_coverage(ServiceKind::Education, 10, 10, 0.3f);
  const int uneducated = add_served_building(city, BuildingKind::Homes, 12, 10, 3);
  at(uneducated).occupants = 50;
  set_coverage(ServiceKind::Education, 12, 10, 0.29f);
  const int idle_home = add_served_building(city, BuildingKind::Homes, 14, 10, 3, false);
  at(idle_home).occupants = 20;
  const int office = add_served_building(city, BuildingKind::OfficeTower, 10, 12, 2);  // 32 jobs
  const int factory = add_served_building(city, BuildingKind::Factory, 12, 12, 2);     // 32 jobs
  const int shop = add_served_building(city, BuildingKind::Shops, 14, 12, 3);          // 36 jobs
  const int idle_shop = add_served_building(city, BuildingKind::Shops, 16, 12, 1, false);
  at(idle_shop).occupants = 5;
  at(idle_shop).efficiency = 0.7f;

  update_population_and_happiness(city);

  EXPECT_EQ(city.population, 100);
  EXPECT_EQ(city.workers, 60);
  EXPECT_FLOAT_EQ(city.educationRate, 0.5f);
  EXPECT_EQ(city.jobs, 100);
  EXPECT_EQ(city.employed, 60);
  // Fill 0.6; offices 0.6 * (0.4 + 0.6 * 0.5) = 0.42.
  EXPECT_NEAR(at(office).efficiency, 0.42f, 1e-6f);
  // Office staff follows the education-reduced efficiency: 0.42 * 32 = 13.44, rounded to 13.
  EXPECT_EQ(at(office).occupants, 13);
  EXPECT_NEAR(at(factory).efficiency, 0.6f, 1e-6f);
  EXPECT_EQ(at(factory).occupants, 19);
  // Shop staff follows the fill alone, 0.6 * 36 = 21.6, rounded to 22. Scarce goods lower the
  // efficiency to 0.6 * 0.8 = 0.48 but not the staff.
  EXPECT_EQ(at(shop).occupants, 22);
  // A factory makes 6 goods per level at full efficiency, here 6 * 2 * 0.6. A shop wants 3 per
  // level whatever its staffing, here 9.
  EXPECT_NEAR(city.goodsSupply, 7.2f, 1e-5f);
  EXPECT_FLOAT_EQ(city.goodsDemand, 9.0f);
  EXPECT_NEAR(city.goodsRatio, 0.8f, 1e-6f);
  EXPECT_NEAR(at(shop).efficiency, 0.48f, 1e-6f);
  EXPECT_EQ(at(idle_shop).occupants, 0);
  EXPECT_EQ(at(idle_shop).efficiency, 0.0f);
  EXPECT_EQ(at(idle_home).occupants, 20);
  EXPECT_EQ(at(educated).efficiency, 0.0f);
}

// The shops have 4 jobs each and the factory 8, so the fill is 0.5. Supply is half of demand,
// which halves shop efficiency again to 0.25.
TEST_F(PopulationTest, ScarceGoodsSlowTheShops) {
  const int home = add_served_building(city, BuildingKind::Homes, 10, 10, 2);
  at(home).occupants = 14;  // 8 workers for 16 jobs
  const int shop_a = add_served_building(city, BuildingKind::Shops, 12, 10);
  const int shop_b = add_served_building(city, BuildingKind::Shops, 14, 10);
  add_served_building(city, BuildingKind::Factory, 16, 10);
  update_population_and_happiness(city);
  EXPECT_FLOAT_EQ(city.goodsDemand, 6.0f);
  EXPECT_FLOAT_EQ(city.goodsSupply, 3.0f);
  EXPECT_FLOAT_EQ(city.goodsRatio, 0.5f);
  EXPECT_FLOAT_EQ(at(shop_a).efficiency, 0.25f);
  EXPECT_FLOAT_EQ(at(shop_b).efficiency, 0.25f);
  EXPECT_EQ(at(shop_a).occupants, 2);
}

TEST_F(PopulationTest, HomesWithoutRoadsHoldNobody) {
  for (int i = 0; i < 3; ++i) {
    const int home = add_served_building(city, BuildingKind::Homes, 10 + 2 * i, 10);
    at(home).roadAccess = at(home).working = 0;
  }
  update_population_and_happiness(city);
  EXPECT_EQ(city.population, 0);
  EXPECT_EQ(city.workers, 0);
  EXPECT_EQ(city.jobs, 0);
  // With no residents to weigh, city happiness takes the fixed value 60 instead of dividing by
  // zero.
  EXPECT_FLOAT_EQ(city.happiness, 60.0f);
  for (const Building& b : city.buildings) EXPECT_EQ(b.occupants, 0);
}

// Starts from stale totals to show that they are overwritten even with no building to visit. The
// goods ratio becomes 1 when nothing is wanted, which avoids 0 / 0.
TEST_F(PopulationTest, AnEmptyCityResetsItsTotals) {
  city.population = city.jobs = city.employed = city.workers = 7;
  city.educationRate = 0.5f;
  city.goodsDemand = city.goodsSupply = 3.0f;
  city.goodsRatio = 0.2f;
  city.happiness = 12.0f;
  update_population_and_happiness(city);
  EXPECT_EQ(city.population + city.jobs + city.employed + city.workers, 0);
  EXPECT_EQ(city.educationRate, 0.0f);
  EXPECT_EQ(city.goodsDemand + city.goodsSupply, 0.0f);
  EXPECT_EQ(city.goodsRatio, 1.0f);
  EXPECT_EQ(city.happiness, 60.0f);
}

// The High district multiplies tax by 1.3 and Low by 0.7: the home pays 10 * 1.5 * 1.3 = 19.5 and
// the office 16.5 * 2 * 0.7 = 23.1. Service budgets scale upkeep, so police at 150 % cost 90
// instead of 60.
TEST_F(PopulationTest, BudgetOfASmallCityToTheCent) {
  // Income: home 20 residents * 0.5 at tax 150 % in a High district;
  // shop 1 * 14 * 0.5; office 3 * 22 * 0.25 at tax 200 % in a Low district.
  const int home = add_served_building(city, BuildingKind::Homes, 10, 10, 2);
  at(home).occupants = 20;
  city.zoneTax[0] = 150;
  city.tiles[tile_index(10, 10)].district = 1;
  city.districtTax[1] = static_cast<int32_t>(DistrictTaxLevel::High);
  const int shop = add_served_building(city, BuildingKind::Shops, 12, 10);
  at(shop).efficiency = 0.5f;
  const int office = add_served_building(city, BuildingKind::OfficeTower, 14, 10, 3);
  at(office).efficiency = 0.25f;
  city.zoneTax[2] = 200;
  city.tiles[tile_index(14, 10)].district = 2;
  city.districtTax[2] = static_cast<int32_t>(DistrictTaxLevel::Low);
  add_served_building(city, BuildingKind::Factory, 16, 10, 1, false);  // upkeep, no income
  const int site = add_served_building(city, BuildingKind::Factory, 18, 10, 3);
  at(site).progress = 0.5f;  // under construction: nothing
  add_served_building(city, BuildingKind::PoliceStation, 20, 10);
  city.serviceBudget[idx(ServiceKind::Police)] = 150;
  add_served_building(city, BuildingKind::GasPowerPlant, 22, 10);
  city.serviceBudget[idx(ServiceKind::Power)] = 50;
  const int turbine = add_served_building(city, BuildingKind::WindTurbine, 24, 10);
  at(turbine).progress = 0.8f;
  add_served_building(city, BuildingKind::Park, 26, 10);
  city.serviceBudget[idx(ServiceKind::Parks)] = 75;
  for (int x = 0; x < 10; ++x) city.tiles[tile_index(x, 30)].road = RoadKind::Street;
  for (int x = 0; x < 3; ++x) city.tiles[tile_index(x, 31)].road = RoadKind::Avenue;
  city.tiles[tile_index(0, 30)].busStop = 1;
  city.tiles[tile_index(0, 31)].busStop = 1;
  city.money = 1000.0;

  update_budget(city);

  EXPECT_NEAR(city.income, 19.5 + 7.0 + 23.1, 0.005);
  // Zone upkeep 1 + 0.5 + 1.5 + 0.5; police 90, gas 70, park 4.5;
  // streets 6, avenues 4.8, bus stops 4.
  EXPECT_NEAR(city.expenses, 182.8, 0.005);
  // 1000 + 49.6 - 182.8 = 866.8. The tolerance is half a cent.
  EXPECT_NEAR(city.money, 866.8, 0.005);
}

// `expected` follows the zone order of `city.demand`: homes, shops, offices, industry.
struct DemandCase {
  const char* name;
  std::vector<std::pair<BuildingKind, int>> workplaces;  // kind and level, all working
  int32_t workers;
  int32_t population;
  float educationRate;
  float goodsDemand;
  float goodsSupply;
  float expected[4];
};

// Residential demand is (jobs - workers) / (workers + 300), and industry takes half of its
// negative plus a share for missing goods. Industry uses the value before clamping: 576 jobs give
// 1.92, so homes show 1 while industry shows -0.96, not -0.5.
TEST_F(PopulationTest, DemandFormulasAndTheirClamps) {
  const auto factory3 = std::make_pair(BuildingKind::Factory, 3);  // 72 jobs
  const auto shop3 = std::make_pair(BuildingKind::Shops, 3);       // 36 jobs
  const auto office3 = std::make_pair(BuildingKind::OfficeTower, 3);
  const DemandCase cases[] = {
      {"jobs without workers",
       {{BuildingKind::Hospital, 1}, {BuildingKind::Hospital, 1}, {BuildingKind::BusDepot, 1},
        {BuildingKind::OfficeTower, 1}},
       0, 0, 0.0f, 0.0f, 0.0f,
       {100.0f / 300.0f, 0.0f, -8.0f / 200.0f, -100.0f / 300.0f * 0.5f}},
      {"workers without jobs", {}, 600, 1000, 0.5f, 0.0f, 0.0f,
       {-600.0f / 900.0f, 300.0f / 600.0f, 180.0f / 560.0f, 600.0f / 900.0f * 0.5f}},
      {"far more jobs than workers: residential 1, industrial -1",
       std::vector<std::pair<BuildingKind, int>>(10, factory3), 0, 0, 0.0f, 0.0f, 0.0f,
       {1.0f, 0.0f, 0.0f, -1.0f}},
      {"too many shops and offices: commercial and offices -1",
       {shop3, shop3, shop3, shop3, shop3, shop3, shop3, shop3, shop3, shop3, office3, office3, office3}, 0, 0,
       0.0f, 0.0f, 0.0f,
       {1.0f, -1.0f, -1.0f, -576.0f / 300.0f * 0.5f}},
      {"wanted goods raise industry",
       {factory3, factory3, factory3, factory3, {BuildingKind::BusDepot, 1}}, 300, 500, 0.0f, 20.0f, 4.0f,
       {0.0f, 150.0f / 450.0f, 0.0f, 16.0f / 100.0f * 0.5f}},
  };
  for (const DemandCase& c : cases) {
    SCOPED_TRACE(c.name);
    make_neutral_city(city);
    int x = 0;
    for (const auto& [kind, level] : c.workplaces) add_served_building(city, kind, x++, 50, level);
    // Neither homes nor idle buildings offer jobs.
    add_served_building(city, BuildingKind::Homes, 0, 52, 3);
    // If this hospital counted, its 40 jobs would raise the first case from 100 / 300 to 140 /
    // 300.
    add_served_building(city, BuildingKind::Hospital, 2, 52, 1, false);
    city.workers = c.workers;
    city.population = c.population;
    city.educationRate = c.educationRate;
    city.goodsDemand = c.goodsDemand;
    city.goodsSupply = c.goodsSupply;
    update_demand(city);
    for (int z = 0; z < 4; ++z) EXPECT_NEAR(city.demand[z], c.expected[z], 1e-5f) << "zone " << z;
  }
}

}  // namespace
