/*
 * Checks the traffic simulation through its public functions and the plain state of Traffic: cars,
 * timers, road counts and the random generator. Most tests lay roads on a flat city, call
 * traffic_update with chosen time steps, then compare car positions and counts with figures worked
 * out by hand. The generator state is checked beside the cars, because the number and order of
 * draws is part of the expected behaviour: an extra draw would shift every later choice. Helpers
 * at the top compare whole states, check that cars stand on roads and replay draws on a scratch
 * Traffic.
 */
#include "render/traffic.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "tests/city/city_fixtures.h"

namespace {

// Compares floats with ==, so a NaN progress or speed counts as a difference here, unlike the
// timers below.
bool same_car(const Car& a, const Car& b) {
  return a.toX == b.toX && a.toY == b.toY && a.fromX == b.fromX && a.fromY == b.fromY && a.progress == b.progress &&
         a.speed == b.speed && a.isBus == b.isBus && a.colour == b.colour && a.lane == b.lane && a.dead == b.dead;
}

// Bitwise the same state, NaN-safe for the timers.
void expect_same_traffic(const Traffic& a, const Traffic& b) {
  // Must be fatal, since the loop below indexes both vectors by the size of the first. It ends
  // only this helper; the calling test runs on.
  ASSERT_EQ(a.cars.size(), b.cars.size());
  for (size_t i = 0; i < a.cars.size(); ++i) EXPECT_TRUE(same_car(a.cars[i], b.cars[i])) << "car " << i;
  EXPECT_EQ(a.rng, b.rng);
  EXPECT_EQ(a.roadTiles, b.roadTiles);
  EXPECT_EQ(a.busStops, b.busStops);
  // Stricter than == as well: 0.0 and -0.0 have different bytes and would fail.
  EXPECT_EQ(std::memcmp(&a.spawnTimer, &b.spawnTimer, sizeof(float)), 0);
  EXPECT_EQ(std::memcmp(&a.recountTimer, &b.recountTimer, sizeof(float)), 0);
}

// The bounds test comes first so that tile_index is never used for a tile off the map.
bool road(const City& city, int x, int y) {
  return inside_map(x, y) && city.tiles[static_cast<size_t>(tile_index(x, y))].road != RoadKind::None;
}

// Distance counted along the axes: 0 for the same tile and 2 for a diagonal one, so both are
// refused.
bool neighbours(int ax, int ay, int bx, int by) { return std::abs(ax - bx) + std::abs(ay - by) == 1; }

// Every car stands between two neighbouring road tiles, short of its to-tile.
void expect_on_road(const City& city, const Traffic& traffic) {
  for (const Car& car : traffic.cars) {
    EXPECT_TRUE(road(city, car.fromX, car.fromY)) << car.fromX << "," << car.fromY;
    EXPECT_TRUE(road(city, car.toX, car.toY)) << car.toX << "," << car.toY;
    EXPECT_TRUE(neighbours(car.fromX, car.fromY, car.toX, car.toY));
    EXPECT_GE(car.progress, 0.0f);
    // Strictly below 1, because a car that reaches the centre of its to-tile must already have
    // been given its next tile in the same update.
    EXPECT_LT(car.progress, 1.0f);
    EXPECT_EQ(car.dead, 0);
  }
}

// The generator advanced `steps` times from `from`.
uint32_t advanced(uint32_t from, int steps) {
  // Works on a scratch Traffic, so the caller's generator stays put. It calls the real generator,
  // so comparisons with it check how many draws were made, not their values; the 64-bit reference
  // test covers those.
  Traffic t;
  t.rng = from;
  for (int i = 0; i < steps; ++i) traffic_rng_next(t);
  return t.rng;
}

// A flat city with scripted roads and a traffic whose spawning is held off,
// so that only the cars a test places move.
class ScriptedTraffic : public ::testing::Test {
 protected:
  // Far beyond the simulated time of any test that leaves it alone. Tests that need spawning set
  // the timer back to 0 themselves.
  void SetUp() override { traffic.spawnTimer = 1e9f; }

  // The returned reference points into traffic.cars and is invalid once another car is added and
  // the vector grows. Nothing here checks that the two tiles are neighbours or have roads.
  Car& place_car(int from_x, int from_y, int to_x, int to_y, float progress = 0.0f, float speed = 1.0f) {
    Car car;
    car.fromX = static_cast<int16_t>(from_x);
    car.fromY = static_cast<int16_t>(from_y);
    car.toX = static_cast<int16_t>(to_x);
    car.toY = static_cast<int16_t>(to_y);
    car.progress = progress;
    car.speed = speed;
    traffic.cars.push_back(car);
    return traffic.cars.back();
  }

  City city = make_flat_city();
  Traffic traffic;
};

TEST(TrafficGenerator, FirstDrawFromTheSeedAndLaterDrawsMatchA64BitReference) {
  Traffic traffic;
  EXPECT_EQ(traffic.rng, 4242u);
  EXPECT_EQ(traffic_rng_next(traffic), 1079534331u);
  EXPECT_EQ(traffic.rng, 1079534331u);
  uint64_t x = 1079534331u;
  for (int i = 0; i < 1000; ++i) {
    // The left shifts run past bit 31 in 64 bits, so the mask must cut them back before the right
    // shift, or high bits would come down into the result. The right shift itself needs no mask.
    x = (x ^ (x << 13)) & 0xFFFFFFFFu;
    x ^= x >> 17;
    x = (x ^ (x << 5)) & 0xFFFFFFFFu;
    ASSERT_EQ(traffic_rng_next(traffic), x) << "draw " << i + 2;
  }
}

TEST_F(ScriptedTraffic, ResetEmptiesTheCarsAndTimersButKeepsTheGenerator) {
  lay_road(city, 0, 0, 95, 95);
  // Undoes the hold from SetUp, so that there are cars for the reset to remove.
  traffic.spawnTimer = 0.0f;
  for (int i = 0; i < 20; ++i) traffic_update(traffic, city, 0.1f, 1000);
  ASSERT_FALSE(traffic.cars.empty());
  const uint32_t rng = traffic.rng;
  traffic_reset(traffic);
  EXPECT_TRUE(traffic.cars.empty());
  EXPECT_EQ(traffic.rng, rng);
  // Both timers at zero mean that the next update recounts the roads and makes a spawn decision at
  // once.
  EXPECT_EQ(traffic.spawnTimer, 0.0f);
  EXPECT_EQ(traffic.recountTimer, 0.0f);
  EXPECT_EQ(traffic.roadTiles, 0);
  EXPECT_EQ(traffic.busStops, 0);
}

TEST_F(ScriptedTraffic, FirstUpdateRecountsAndDecidesAtOnce) {
  lay_road(city, 10, 10, 29, 10);
  lay_road(city, 10, 11, 10, 11);
  tile_at(city, 12, 10).busStop = 1;
  traffic.spawnTimer = 0.0f;
  traffic_update(traffic, city, 0.01f, 0);
  // 20 tiles in the row from x = 10 to 29, plus the single one at (10, 11).
  EXPECT_EQ(traffic.roadTiles, 21);
  EXPECT_EQ(traffic.busStops, 1);
  // The full period, not 0.49: the timer is set afresh when it runs out, and the part of the step
  // beyond zero is dropped.
  EXPECT_FLOAT_EQ(traffic.recountTimer, 0.5f);
  EXPECT_FLOAT_EQ(traffic.spawnTimer, 0.12f);
  // Roads laid later are seen only at the next recount, half a second on.
  lay_road(city, 40, 40, 49, 40);
  // 0.5 - 0.3 leaves 0.2 on the recount timer, so the old count stands; the next step of 0.2 uses
  // it up and adds the ten new tiles.
  traffic_update(traffic, city, 0.3f, 0);
  EXPECT_EQ(traffic.roadTiles, 21);
  traffic_update(traffic, city, 0.2f, 0);
  EXPECT_EQ(traffic.roadTiles, 31);
}

TEST_F(ScriptedTraffic, CarFollowsAStraightRoadFrameByFrame) {
  lay_road(city, 10, 10, 20, 10);
  place_car(12, 10, 13, 10);
  struct Frame {
    int from_x, to_x;
    float progress;
  };
  // At speed 1 a step of 0.25 adds 0.25 to progress. Quarters are exact in binary, so every fourth
  // step lands on 1.0 exactly and the car starts its next stretch at 0.
  const Frame kFrames[] = {{12, 13, 0.25f}, {12, 13, 0.5f}, {12, 13, 0.75f}, {13, 14, 0.0f},
                           {13, 14, 0.25f}, {13, 14, 0.5f}, {13, 14, 0.75f}, {14, 15, 0.0f}};
  uint32_t rng = traffic.rng;
  for (const Frame& frame : kFrames) {
    traffic_update(traffic, city, 0.25f, 0);
    ASSERT_EQ(traffic.cars.size(), 1u);
    const Car& car = traffic.cars[0];
    EXPECT_EQ(car.fromX, frame.from_x);
    EXPECT_EQ(car.toX, frame.to_x);
    EXPECT_EQ(car.fromY, 10);
    EXPECT_EQ(car.toY, 10);
    EXPECT_FLOAT_EQ(car.progress, frame.progress);
    // One draw for the single way on each time a tile centre is passed.
    if (frame.progress == 0.0f) rng = advanced(rng, 1);
    EXPECT_EQ(traffic.rng, rng);
  }
}

TEST_F(ScriptedTraffic, CarTurnsBackAtADeadEndAfterOneDiscardedDraw) {
  lay_road(city, 10, 10, 20, 10);
  // 0.9 + 0.2 = 1.1: the car passes the centre of the last tile and carries the remaining 0.1 into
  // the stretch back.
  place_car(19, 10, 20, 10, 0.9f);
  const uint32_t rng = traffic.rng;
  traffic_update(traffic, city, 0.2f, 0);
  ASSERT_EQ(traffic.cars.size(), 1u);
  const Car& car = traffic.cars[0];
  EXPECT_EQ(car.fromX, 20);
  EXPECT_EQ(car.toX, 19);
  EXPECT_NEAR(car.progress, 0.1f, 1e-6f);
  EXPECT_EQ(traffic.rng, advanced(rng, 1));
  // Back along the road, then on westwards.
  for (int i = 0; i < 5; ++i) traffic_update(traffic, city, 0.2f, 0);
  // 0.1 plus five steps of 0.2 makes 1.1, so the car has passed exactly one more centre, that of
  // (19, 10).
  EXPECT_EQ(traffic.cars[0].fromX, 19);
  EXPECT_EQ(traffic.cars[0].toX, 18);
}

TEST_F(ScriptedTraffic, CarOnATileBulldozedAheadIsRemovedInTheSameUpdate) {
  lay_road(city, 10, 10, 20, 10);
  place_car(12, 10, 13, 10, 0.1f);
  place_car(15, 10, 16, 10, 0.1f);
  place_car(18, 10, 17, 10, 0.1f);
  // This is the to-tile of the second car alone. That car would only reach progress 0.2 in this
  // step, so its removal does not wait for arrival.
  tile_at(city, 16, 10).road = RoadKind::None;
  const uint32_t rng = traffic.rng;
  traffic_update(traffic, city, 0.1f, 0);
  ASSERT_EQ(traffic.cars.size(), 2u);  // the others keep their order
  EXPECT_EQ(traffic.cars[0].toX, 13);
  EXPECT_EQ(traffic.cars[1].toX, 17);
  EXPECT_EQ(traffic.rng, rng);
}

TEST_F(ScriptedTraffic, CarWhoseTileBehindWasBulldozedIsRemovedOnArrival) {
  lay_road(city, 12, 10, 13, 10);
  place_car(12, 10, 13, 10, 0.5f);
  // The to-tile is still a road, so the car drives on: 0.75 after one step, 1.0 after the second.
  // There it finds no road neighbour at all, not even the way back, and is removed.
  tile_at(city, 12, 10).road = RoadKind::None;
  const uint32_t rng = traffic.rng;
  traffic_update(traffic, city, 0.25f, 0);
  ASSERT_EQ(traffic.cars.size(), 1u);  // still short of the tile centre
  traffic_update(traffic, city, 0.25f, 0);
  EXPECT_TRUE(traffic.cars.empty());
  EXPECT_EQ(traffic.rng, rng);  // no draw for an isolated tile
}

// What a car arriving at a tile does, over many arrivals from the same tile.
struct JunctionCase {
  const char* name;
  int from_x, from_y;  // the car arrives at (15, 10) from here
  int draws;           // generator steps per arrival
  float straight_share;
  bool dies;
};

// The roads around (15, 10) for each case: a west-east road from 10 to 20,
// and a side road south (y + 1) or north (y - 1) from the junction.
void lay_junction(City& city, const char* name) {
  const std::string n = name;
  if (n == "isolated tile") {
    lay_road(city, 15, 10, 15, 10);
    return;
  }
  if (n == "dead end") {
    lay_road(city, 10, 10, 15, 10);
    return;
  }
  lay_road(city, 10, 10, 20, 10);
  // Both T cases share this map and differ only in where the car comes from. Any name not listed
  // here also gets the side road, so a new case needs its own branch if its roads differ.
  if (n != "straight road") lay_road(city, 15, 11, 15, 15);
  if (n == "crossing") lay_road(city, 15, 5, 15, 9);
}

// With two or more ways on and one of them straight, a car goes straight with chance 0.6 and
// otherwise picks evenly among all ways, straight included. A crossing thus gives 0.6 + 0.4 / 3 =
// 0.733. Both draws are taken on every arrival, whichever way comes out.
const JunctionCase kJunctionCases[] = {
    {"straight road", 14, 10, 1, 1.0f, false},
    // Two ways on, one straight: 0.6 + 0.4 / 2.
    {"T from the bar", 14, 10, 2, 0.8f, false},
    // From the stem neither way is straight: one draw, even odds.
    {"T from the stem", 15, 11, 1, 0.0f, false},
    {"crossing", 14, 10, 2, 0.6f + 0.4f / 3.0f, false},
    {"dead end", 14, 10, 1, 0.0f, false},
    {"isolated tile", 14, 10, 0, 0.0f, true},
};

TEST(TrafficJunctions, ChoicesAndDrawsAtEachKindOfTile) {
  // The spread of a share near one half over 20000 arrivals is about 0.0035, so the tolerance of
  // 0.015 used below is some four times that.
  constexpr int kArrivals = 20000;
  for (const JunctionCase& c : kJunctionCases) {
    SCOPED_TRACE(c.name);
    City city = make_flat_city();
    lay_junction(city, c.name);
    // Lives outside the arrival loop so that the generator runs on; a fresh one for each arrival
    // would repeat the same choice.
    Traffic traffic;
    int straight = 0;
    int back = 0;
    int west = 0;
    for (int i = 0; i < kArrivals; ++i) {
      Car car;
      car.fromX = static_cast<int16_t>(c.from_x);
      car.fromY = static_cast<int16_t>(c.from_y);
      car.toX = 15;
      car.toY = 10;
      const uint32_t rng = traffic.rng;
      car_choose_next_tile(traffic, city, car);
      ASSERT_EQ(traffic.rng, advanced(rng, c.draws));
      ASSERT_EQ(car.dead != 0, c.dies);
      if (c.dies) continue;
      ASSERT_EQ(car.fromX, 15);
      ASSERT_EQ(car.fromY, 10);
      ASSERT_TRUE(road(city, car.toX, car.toY));
      ASSERT_TRUE(neighbours(15, 10, car.toX, car.toY));
      // Straight means that the step out equals the step in. From (14, 10) that is (16, 10); from
      // the stem at (15, 11) it would be (15, 9), which has no road.
      straight += car.toX - 15 == 15 - c.from_x && car.toY - 10 == 10 - c.from_y;
      back += car.toX == c.from_x && car.toY == c.from_y;
      west += car.toX == 14;
    }
    if (c.dies) continue;
    EXPECT_NEAR(static_cast<double>(straight) / kArrivals, c.straight_share, 0.015);
    // Turning back happens only where there is no other way.
    EXPECT_EQ(back, std::string(c.name) == "dead end" ? kArrivals : 0);
    if (std::string(c.name) == "T from the stem") {
      EXPECT_NEAR(static_cast<double>(west) / kArrivals, 0.5, 0.015);
    }
  }
}

TEST_F(ScriptedTraffic, SpeedFollowsTheCongestionOfTheTileAhead) {
  struct SpeedCase {
    float density, speed, v;
  };
  // The expected v is speed * (1 - 0.6 * density), but at least 0.15. For density 1.5 and speed
  // 1.3 that is 1.3 * 0.1 = 0.13, raised to 0.15; the floor applies to the product, not to the
  // factor.
  const SpeedCase kCases[] = {{0.0f, 1.3f, 1.3f}, {1.0f, 1.3f, 0.52f}, {1.5f, 1.3f, 0.15f},
                              {0.5f, 1.0f, 0.7f}, {1.2f, 1.0f, 0.28f}, {1.4f, 1.0f, 0.16f}};
  lay_road(city, 10, 10, 20, 10);
  for (const SpeedCase& c : kCases) {
    // Set on the to-tile only; the tile the car is leaving keeps its own density.
    city.trafficDensity[static_cast<size_t>(tile_index(13, 10))] = c.density;
    traffic.cars.clear();
    place_car(12, 10, 13, 10, 0.0f, c.speed);
    traffic_update(traffic, city, 0.5f, 0);
    EXPECT_NEAR(traffic.cars[0].progress, c.v * 0.5f, 1e-6f) << "density " << c.density;
  }
}

// Updates of one spawn decision each until the car count settles.
int fill(Traffic& traffic, const City& city, int32_t citizens, int updates = 4000) {
  int most = 0;
  for (int i = 0; i < updates; ++i) {
    // The step equals the decision period, so the timer reaches zero on each call and one vehicle
    // at most is added or removed.
    traffic_update(traffic, city, 0.12f, citizens);
    most = std::max(most, static_cast<int>(traffic.cars.size()));
  }
  // The peak, not the final count, so that a caller also notices a count that overshoots and then
  // shrinks back.
  return most;
}

TEST(TrafficCount, FollowsTheRoadsAndThePopulation) {
  struct TargetCase {
    const char* name;
    int32_t citizens;
    int x1, y1;  // roads from (10, 10) to here
    int target;
  };
  // The target is half the road tiles times a factor, truncated and capped at 180. The factors fit
  // 0.25 + 0.0015 per citizen, at most 1: 400 citizens give 0.85, and 29 * 0.5 * 0.85 = 12.325
  // becomes 12. For 400 tiles the 200 wanted are cut to 180.
  const TargetCase kCases[] = {
      {"100 citizens, 66 roads", 100, 75, 10, 13},    // factor 0.4: truncate(13.2)
      {"2000 citizens, 66 roads", 2000, 75, 10, 33},  // factor 1
      {"no citizens, 66 roads", 0, 75, 10, 8},        // factor 0.25: truncate(8.25)
      {"400 citizens, 29 roads", 400, 38, 10, 12},    // factor 0.85: truncate(12.325)
      {"500 citizens, 400 roads", 500, 29, 29, 180},  // the cap
      {"no roads", 5000, 9, 9, 0},
  };
  for (const TargetCase& c : kCases) {
    SCOPED_TRACE(c.name);
    City city = make_flat_city();
    // An x1 below 10 marks the case without roads.
    if (c.x1 >= 10) lay_road(city, 10, 10, c.x1, c.y1);
    Traffic traffic;
    EXPECT_EQ(fill(traffic, city, c.citizens), c.target);
    EXPECT_EQ(static_cast<int>(traffic.cars.size()), c.target);
    expect_on_road(city, traffic);
    if (c.target == 0) {
      EXPECT_EQ(traffic.rng, kTrafficSeed);  // not a single try
    }
  }
}

TEST(TrafficCount, ShrinksOneVehicleADecisionDownToTheDeadBand) {
  City city = make_flat_city();
  lay_road(city, 10, 10, 75, 10);
  Traffic traffic;
  fill(traffic, city, 2000);
  ASSERT_EQ(traffic.cars.size(), 33u);
  const std::vector<Car> before = traffic.cars;
  // 100 citizens want 13 vehicles: the newest go first, down to 13 + 2.
  for (int decision = 1; decision <= 25; ++decision) {
    traffic_update(traffic, city, 0.12f, 100);
    // The count reaches 15 at decision 18; the last seven decisions must leave it there, though it
    // is still two above the target.
    EXPECT_EQ(static_cast<int>(traffic.cars.size()), std::max(33 - decision, 15)) << "decision " << decision;
  }
  EXPECT_EQ(traffic.cars.front().colour, before.front().colour);
  // Index 14 is the last of the 15 cars left. Colour and lane identify a car here because its
  // tiles and progress have changed while it drove on.
  EXPECT_EQ(traffic.cars.back().colour, before[14].colour);
  EXPECT_EQ(traffic.cars.back().lane, before[14].lane);
}

// The time beyond zero is not carried over. From 0.12, frames of 0.05 leave 0.07, 0.02 and -0.03,
// so the next decision falls on the third frame and the timer starts again at 0.12. Carrying the
// -0.03 over would bring some decisions a frame earlier.
TEST(TrafficCount, DecidesEvery012SecondsOfGameTime) {
  City city = make_flat_city();
  // With road on the whole map a spawn cannot fail for want of a road, so the car count equals the
  // number of decisions.
  lay_road(city, 0, 0, 95, 95);
  Traffic traffic;
  // At 0.05 s a frame a decision falls on every third frame after the first.
  const int kCounts[] = {1, 1, 1, 2, 2, 2, 3, 3, 3, 4};
  for (int expected : kCounts) {
    traffic_update(traffic, city, 0.05f, 5000);
    EXPECT_EQ(static_cast<int>(traffic.cars.size()), expected);
  }
}

TEST(TrafficBuses, RunOnlyWhereTheMapHasABusStop) {
  for (const bool stop : {false, true}) {
    SCOPED_TRACE(stop ? "with a bus stop" : "without a bus stop");
    City city = make_flat_city();
    lay_road(city, 10, 10, 29, 29);
    if (stop) tile_at(city, 20, 20).busStop = 1;
    Traffic traffic;
    fill(traffic, city, 5000, 400);
    ASSERT_EQ(traffic.cars.size(), 180u);
    const int buses = traffic_count_buses(traffic);
    if (stop) {
      // One in seven of 180 is about 26, with a spread near 5, so these bounds leave wide room for
      // chance.
      EXPECT_GT(buses, 8);  // about one in seven
      EXPECT_LT(buses, 50);
    } else {
      EXPECT_EQ(buses, 0);
    }
    for (const Car& car : traffic.cars) {
      if (car.isBus) {
        EXPECT_EQ(car.speed, 1.0f);
      } else {
        EXPECT_GE(car.speed, 1.25f);
        EXPECT_LE(car.speed, 1.6f);
      }
    }
  }
}

TEST(TrafficSpawn, DrawsInTheStatedOrder) {
  City city = make_flat_city();
  lay_road(city, 0, 0, 95, 95);  // the first try always succeeds
  for (const bool bus : {false, true}) {
    for (int i = 0; i < 200; ++i) {
      Traffic traffic;
      // Starts each round one draw further along, which gives 200 different spawns instead of one
      // repeated.
      traffic.rng = advanced(kTrafficSeed, i);
      // A copy that replays the expected draws by hand. Its final state must equal that of the
      // real spawn, so a missing or additional draw fails even where the car looks right.
      Traffic draws = traffic;
      const uint32_t x = traffic_rng_next(draws);
      const uint32_t y = traffic_rng_next(draws);
      traffic_rng_next(draws);  // the first direction tried
      const uint32_t progress = traffic_rng_next(draws);
      if (!bus) traffic_rng_next(draws);  // buses take no speed draw
      const uint32_t colour = traffic_rng_next(draws);
      const uint32_t lane = traffic_rng_next(draws);

      ASSERT_TRUE(traffic_spawn(traffic, city, bus));
      ASSERT_EQ(traffic.rng, draws.rng);
      const Car& car = traffic.cars.at(0);
      EXPECT_EQ(car.fromX, static_cast<int>(x % 96));
      EXPECT_EQ(car.fromY, static_cast<int>(y % 96));
      EXPECT_TRUE(neighbours(car.fromX, car.fromY, car.toX, car.toY));
      EXPECT_TRUE(road(city, car.toX, car.toY));
      // The low 24 bits divided by 2^24 - 1 give 0 to 1, and the factor 0.9 keeps a new car short
      // of the next tile centre. The comparison is exact, so the arithmetic has to be done in this
      // same order.
      EXPECT_EQ(car.progress, static_cast<float>(progress & 0xFFFFFF) / 16777215.0f * 0.9f);
      EXPECT_EQ(car.isBus, bus ? 1 : 0);
      EXPECT_EQ(car.colour, colour % 7);
      EXPECT_EQ(car.lane, lane % 2 ? 1 : -1);
      EXPECT_EQ(car.dead, 0);
    }
  }
}

TEST(TrafficSpawn, GivesUpAfterSixtyTries) {
  City city = make_flat_city();
  Traffic traffic;
  // A try that hits a tile without a road ends after its x and y draws, before a direction is
  // drawn: 60 * 2 = 120.
  EXPECT_FALSE(traffic_spawn(traffic, city, false));
  EXPECT_TRUE(traffic.cars.empty());
  EXPECT_EQ(traffic.rng, advanced(kTrafficSeed, 120));  // two draws a try
}

TEST(TrafficSpawn, TurnsFromTheFirstRoadNeighbourInTheDrawnOrder) {
  // A lone crossing tile at (50, 50) with roads east and south only.
  City city = make_flat_city();
  lay_road(city, 50, 50, 51, 50);
  lay_road(city, 50, 51, 50, 51);
  Traffic traffic;
  int east = 0;
  int south = 0;
  // Only 3 of 96 * 96 tiles are roads, so a spawn of 60 tries succeeds about one time in fifty.
  // Roughly 190 of the 30000 start at (50, 50), well above the 40 demanded below.
  for (int i = 0; i < 30000; ++i) {
    traffic.cars.clear();
    if (!traffic_spawn(traffic, city, false)) continue;
    const Car& car = traffic.cars[0];
    // The other two road tiles have a single neighbour each and say nothing about the order of
    // directions.
    if (car.fromX != 50 || car.fromY != 50) continue;
    east += car.toX == 51;
    south += car.toY == 51;
  }
  // Starts 0 and 3 reach east (direction 0) first, 1 and 2 south.
  ASSERT_GT(east + south, 40);
  EXPECT_NEAR(static_cast<double>(east) / (east + south), 0.5, 0.2);
}

TEST(TrafficDeterminism, TheSameStepsGiveTheSameCars) {
  City city;
  city_generate(city, 2026u);
  lay_demo_town(city);
  Traffic a;
  Traffic b;
  for (int frame = 0; frame < 2000; ++frame) {
    // Steps vary from 0.004 to 0.036 s and citizens rise from 0 to 760, so both runs go through
    // uneven timing and a changing target. Updating them in turn would also reveal state shared
    // between two Traffic objects.
    const float dt = 0.004f + 0.002f * static_cast<float>(frame % 17);
    const int32_t citizens = 40 * (frame / 100);
    traffic_update(a, city, dt, citizens);
    traffic_update(b, city, dt, citizens);
  }
  ASSERT_FALSE(a.cars.empty());
  expect_same_traffic(a, b);
  expect_on_road(city, a);
}

TEST(TrafficDeterminism, DemoTownFillsItsRoads) {
  City city;
  city_generate(city, 2026u);
  lay_demo_town(city);
  Traffic traffic;
  for (int i = 0; i < 300; ++i) traffic_update(traffic, city, 0.1f, 400);
  // 29 road tiles at factor 0.85 want 12 vehicles.
  EXPECT_EQ(traffic.roadTiles, 29);
  EXPECT_EQ(traffic.cars.size(), 12u);
  expect_on_road(city, traffic);
}

TEST_F(ScriptedTraffic, StepsThatAreNotPositiveChangeNothing) {
  lay_road(city, 0, 0, 95, 95);
  traffic.spawnTimer = 0.0f;
  for (int i = 0; i < 10; ++i) traffic_update(traffic, city, 0.07f, 300);
  ASSERT_FALSE(traffic.cars.empty());
  // NaN fails every comparison, so a guard of the form dt <= 0 would let it through; the update
  // has to go on only when dt > 0 holds.
  const float kSteps[] = {0.0f, -0.0f, -1.0f, -std::numeric_limits<float>::infinity(),
                          std::numeric_limits<float>::quiet_NaN()};
  for (const float dt : kSteps) {
    const Traffic before = traffic;
    traffic_update(traffic, city, dt, 300);
    expect_same_traffic(traffic, before);
  }
}

TEST_F(ScriptedTraffic, AVeryLongStepKeepsEveryCarOnTheRoad) {
  lay_road(city, 10, 10, 30, 10);
  lay_road(city, 20, 5, 20, 25);
  traffic.spawnTimer = 0.0f;
  for (int i = 0; i < 100; ++i) traffic_update(traffic, city, 0.12f, 2000);
  ASSERT_GT(traffic.cars.size(), 10u);
  // The ordinary step comes last on purpose: it shows that the simulation still works after the
  // infinite one.
  const float kSteps[] = {1000.0f, 1e30f, std::numeric_limits<float>::infinity(), 0.05f};
  for (const float dt : kSteps) {
    SCOPED_TRACE(dt);
    const size_t count = traffic.cars.size();
    traffic_update(traffic, city, dt, 2000);
    EXPECT_GE(traffic.cars.size(), count - 1);  // at most one trimmed, none lost
    expect_on_road(city, traffic);
    // Subtracting an infinite step leaves minus infinity, which would stay for good if the period
    // were added to the timer instead of replacing it.
    EXPECT_TRUE(std::isfinite(traffic.spawnTimer));
    EXPECT_TRUE(std::isfinite(traffic.recountTimer));
  }
}

}  // namespace
