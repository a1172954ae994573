#include "render/traffic.h"

#include <algorithm>

namespace {

// Directions 0 to 3 as steps in tile (x, y).
constexpr int kStepX[4] = {1, -1, 0, 0};
constexpr int kStepY[4] = {0, 0, 1, -1};

constexpr float kRecountSeconds = 0.5f;
constexpr float kSpawnSeconds = 0.12f;
constexpr float kMinSpeed = 0.15f;
constexpr int kSpawnTries = 60;
constexpr float kBusChance = 0.14f;
constexpr float kStraightOnChance = 0.6f;

bool road_at(const City& city, int x, int y) {
  return inside_map(x, y) && city.tiles[static_cast<size_t>(tile_index(x, y))].road != RoadKind::None;
}

// A unit draw: the low 24 bits of the next value, in [0, 1].
float draw_unit(Traffic& traffic) { return hash_unit(traffic_rng_next(traffic)); }

void recount(Traffic& traffic, const City& city) {
  int32_t roads = 0;
  int32_t stops = 0;
  for (const Tile& tile : city.tiles) {
    roads += tile.road != RoadKind::None ? 1 : 0;
    stops += tile.busStop != 0 ? 1 : 0;
  }
  traffic.roadTiles = roads;
  traffic.busStops = stops;
}

// Drives one car for dt seconds: it slows with the congestion of the tile it
// heads to and takes the next tile each time it reaches a centre.
void move_car(Traffic& traffic, const City& city, Car& car, float dt) {
  if (!road_at(city, car.toX, car.toY)) {
    car.dead = 1;  // the road under it was bulldozed
    return;
  }
  const float density = city.trafficDensity[static_cast<size_t>(tile_index(car.toX, car.toY))];
  float v = (1.0f - 0.6f * density) * car.speed;
  if (!(v > kMinSpeed)) v = kMinSpeed;
  // Capping the progress bounds the loop: a huge step would otherwise grow
  // it past the point where subtracting 1 changes it.
  car.progress = std::min(car.progress + v * dt, static_cast<float>(kMaxTileSteps));
  while (car.progress >= 1.0f && !car.dead) {
    car.progress -= 1.0f;
    car_choose_next_tile(traffic, city, car);
  }
}

// The number of vehicles the roads should carry: half a vehicle per road
// tile in a city of 500 citizens or more, a quarter in an empty one.
int32_t vehicle_target(const Traffic& traffic, int32_t citizens) {
  const float c = static_cast<float>(citizens) / 500.0f;
  const float factor = c < 1.0f ? 0.25f + 0.75f * c : 1.0f;
  const float wanted = static_cast<float>(traffic.roadTiles) * 0.5f * factor;
  // Truncation toward zero; clamping first keeps the conversion defined.
  return static_cast<int32_t>(std::clamp(wanted, 0.0f, static_cast<float>(kMaxVehicles)));
}

// One spawn or trim decision: grow by one vehicle below the target, shrink
// by one above the target plus a dead band of 2.
void spawn_or_trim(Traffic& traffic, const City& city, int32_t citizens) {
  const int32_t target = vehicle_target(traffic, citizens);
  const int32_t count = static_cast<int32_t>(traffic.cars.size());
  if (count >= target) {
    if (count > target + 2) traffic.cars.pop_back();
    return;
  }
  if (traffic.busStops < 1) {
    traffic_spawn(traffic, city, false);
    return;
  }
  traffic_spawn(traffic, city, draw_unit(traffic) < kBusChance);
}

// The first road neighbour of (x, y), trying the directions from `start`
// round; -1 when none.
int first_road_direction(const City& city, int x, int y, uint32_t start) {
  for (uint32_t k = start; k < start + 4; ++k) {
    const int dir = static_cast<int>(k & 3u);
    if (road_at(city, x + kStepX[dir], y + kStepY[dir])) return dir;
  }
  return -1;
}

}  // namespace

uint32_t traffic_rng_next(Traffic& traffic) {
  uint32_t x = traffic.rng;
  x ^= x << 13;
  x ^= x >> 17;
  x ^= x << 5;
  traffic.rng = x;
  return x;
}

void traffic_reset(Traffic& traffic) {
  traffic.cars.clear();
  traffic.spawnTimer = 0.0f;
  traffic.roadTiles = 0;
  traffic.busStops = 0;
  traffic.recountTimer = 0.0f;
}

void traffic_update(Traffic& traffic, const City& city, float dt, int32_t citizens) {
  if (!(dt > 0.0f)) return;  // paused, or no usable step (NaN included)

  traffic.recountTimer -= dt;
  if (traffic.recountTimer <= 0.0f) {
    traffic.recountTimer = kRecountSeconds;
    recount(traffic, city);
  }

  for (Car& car : traffic.cars)
    if (!car.dead) move_car(traffic, city, car, dt);
  traffic.cars.erase(std::remove_if(traffic.cars.begin(), traffic.cars.end(), [](const Car& car) { return car.dead; }),
                     traffic.cars.end());

  traffic.spawnTimer -= dt;
  if (traffic.spawnTimer > 0.0f) return;
  traffic.spawnTimer = kSpawnSeconds;
  spawn_or_trim(traffic, city, citizens);
}

bool traffic_spawn(Traffic& traffic, const City& city, bool bus) {
  int tx = 0;
  int ty = 0;
  int dir = -1;
  for (int attempt = 0; attempt < kSpawnTries && dir < 0; ++attempt) {
    tx = static_cast<int>(traffic_rng_next(traffic) % static_cast<uint32_t>(kMapSize));
    ty = static_cast<int>(traffic_rng_next(traffic) % static_cast<uint32_t>(kMapSize));
    if (road_at(city, tx, ty)) dir = first_road_direction(city, tx, ty, traffic_rng_next(traffic) & 3u);
  }
  if (dir < 0) return false;

  Car car;
  car.fromX = static_cast<int16_t>(tx);
  car.fromY = static_cast<int16_t>(ty);
  car.toX = static_cast<int16_t>(tx + kStepX[dir]);
  car.toY = static_cast<int16_t>(ty + kStepY[dir]);
  car.progress = draw_unit(traffic) * 0.9f;
  if (bus) {
    car.speed = 1.0f;
    car.isBus = 1;
  } else {
    car.speed = 1.25f + 0.35f * draw_unit(traffic);
    car.isBus = 0;
  }
  car.colour = static_cast<uint8_t>(traffic_rng_next(traffic) % 7u);
  car.lane = (traffic_rng_next(traffic) & 1u) != 0 ? 1 : -1;
  traffic.cars.push_back(car);
  return true;
}

void car_choose_next_tile(Traffic& traffic, const City& city, Car& car) {
  const int cx = car.toX;
  const int cy = car.toY;
  int candidates[4];
  uint32_t count = 0;
  int back = -1;
  int straight = -1;
  for (int dir = 0; dir < 4; ++dir) {
    const int nx = cx + kStepX[dir];
    const int ny = cy + kStepY[dir];
    if (!road_at(city, nx, ny)) continue;
    if (nx == car.fromX && ny == car.fromY) {
      back = dir;
      continue;
    }
    candidates[count++] = dir;
    if (kStepX[dir] == cx - car.fromX && kStepY[dir] == cy - car.fromY) straight = dir;
  }

  int choice;
  if (count > 0) {
    choice = candidates[traffic_rng_next(traffic) % count];
    if (count >= 2 && straight >= 0 && draw_unit(traffic) < kStraightOnChance) choice = straight;
  } else {
    if (back < 0) {
      car.dead = 1;  // an isolated road tile: nowhere to go
      return;
    }
    traffic_rng_next(traffic);  // drawn and discarded, to keep the sequence
    choice = back;
  }
  car.fromX = static_cast<int16_t>(cx);
  car.fromY = static_cast<int16_t>(cy);
  car.toX = static_cast<int16_t>(cx + kStepX[choice]);
  car.toY = static_cast<int16_t>(cy + kStepY[choice]);
}

int32_t traffic_count_buses(const Traffic& traffic) {
  return static_cast<int32_t>(
      std::count_if(traffic.cars.begin(), traffic.cars.end(), [](const Car& car) { return car.isBus != 0; }));
}
