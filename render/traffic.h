// Cosmetic traffic: the cars and buses seen on the roads. They wander the
// road network tile by tile, slow down on congested tiles and follow the
// size of the network and of the population in number. They are separate
// from the commute simulation and never change the City.
//
// All randomness comes from the one xorshift32 generator in Traffic, so the
// same city and the same sequence of time steps always give the same cars.
#pragma once

#include <cstdint>
#include <vector>

#include "city/city.h"

// One vehicle, driving from the centre of its from-tile to the centre of its
// to-tile; tiles are (x, y) map coordinates.
struct Car {
  int16_t toX = 0, toY = 0;
  int16_t fromX = 0, fromY = 0;
  float progress = 0.0f;  // 0 at the from-tile centre, 1 at the to-tile centre
  float speed = 1.0f;     // base speed in tiles per second
  uint8_t isBus = 0;
  uint8_t colour = 0;  // index into the car colours, used modulo their count
  int8_t lane = 1;     // +1 right of the centre line, -1 left
  uint8_t dead = 0;    // 1 when the car is to be removed
};

constexpr uint32_t kTrafficSeed = 4242u;
constexpr int kMaxVehicles = 180;
// The most tiles one car advances in one update; a real frame moves it less
// than one tile.
constexpr int kMaxTileSteps = 8;

struct Traffic {
  std::vector<Car> cars;        // live vehicles, in spawn order
  uint32_t rng = kTrafficSeed;  // generator state; never reseeded
  float spawnTimer = 0.0f;      // seconds to the next spawn or trim decision
  int32_t roadTiles = 0;        // road tiles at the last recount
  int32_t busStops = 0;         // bus-stop tiles at the last recount
  float recountTimer = 0.0f;    // seconds to the next recount
};

// One step of the generator (x ^= x << 13, x >> 17, x << 5); the new state is
// the value drawn.
uint32_t traffic_rng_next(Traffic& traffic);

// Advances the traffic by `dt` seconds of game time (0 while paused);
// `citizens` is the city's latest population. Does nothing at all, timers
// included, unless dt > 0 (so a NaN step changes nothing either). A car moves
// at most kMaxTileSteps tiles in one update, however long the step.
void traffic_update(Traffic& traffic, const City& city, float dt, int32_t citizens);

// Removes every car and zeroes the timers and counts; the generator keeps its
// state, so a new city continues the same random sequence.
void traffic_reset(Traffic& traffic);

// Adds one car, or a bus when `bus`, on a random road tile heading to a road
// neighbour. False when 60 tries found no such tile.
bool traffic_spawn(Traffic& traffic, const City& city, bool bus);

// Moves a car that has reached its to-tile on towards a road neighbour of
// that tile: straight on, a turn, or back at a dead end. Marks the car dead
// when the tile has no road neighbour at all.
void car_choose_next_tile(Traffic& traffic, const City& city, Car& car);

int32_t traffic_count_buses(const Traffic& traffic);
