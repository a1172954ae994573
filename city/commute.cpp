#include "city/commute.h"

#include <algorithm>

#include "city/route.h"
#include "city/utilities.h"

namespace {

constexpr int32_t kStreetCapacity = 900;
constexpr int32_t kAvenueCapacity = 2700;
constexpr int kTransitReach = 5;  // Chebyshev distance from a home to a bus stop
constexpr float kTransitChance = 0.45f;
constexpr float kTransitFirstChance = 0.585f;
constexpr uint32_t kTransitSalt = 0x43033713u;
constexpr float kTruckVolumePerLevel = 60.0f;

// Buildings that send or receive commuters, with running sums of their weight.
struct WeightedList {
  std::vector<int32_t> building;
  std::vector<int64_t> sum;

  void add(int32_t index, int64_t weight) {
    building.push_back(index);
    sum.push_back((sum.empty() ? 0 : sum.back()) + weight);
  }
  int64_t total() const { return sum.empty() ? 0 : sum.back(); }
};

// A completed road trip: its path is paths[first .. first + length - 1].
struct Trip {
  int32_t home;
  int32_t first;
  int32_t length;
};

// By RoadKind; a tile's capacity is looked up rather than switched on, once
// per tile and day.
constexpr int32_t kRoadCapacity[3] = {0, kStreetCapacity, kAvenueCapacity};

int32_t capacity_of(RoadKind road) {
  const auto kind = static_cast<size_t>(road);
  return kind < 3 ? kRoadCapacity[kind] : 0;
}

bool bus_stop_near(const City& city, int hx, int hy) {
  for (int y = std::max(0, hy - kTransitReach); y <= std::min(kMapSize - 1, hy + kTransitReach); ++y)
    for (int x = std::max(0, hx - kTransitReach); x <= std::min(kMapSize - 1, hx + kTransitReach); ++x)
      if (city.tiles[static_cast<size_t>(tile_index(x, y))].busStop) return true;
  return false;
}

int32_t commuters_of(const Building& home) {
  return static_cast<int32_t>(static_cast<float>(home.occupants) * 0.6f + 0.5f);
}

uint32_t trip_hash_input(const City& city, int i) {
  return city.seed * kHashA + city.day * kHashC + static_cast<uint32_t>(i) * kHashB;
}

// Commuters and workplaces of the working buildings, and whether a working
// bus depot exists.
struct Commute {
  WeightedList homes;
  WeightedList jobs;
  bool depot = false;
};

Commute collect_commute(const City& city) {
  Commute commute;
  for (size_t i = 0; i < city.buildings.size(); ++i) {
    const Building& b = city.buildings[i];
    if (!b.working) continue;
    if (b.kind == BuildingKind::Homes) {
      const int32_t c = commuters_of(b);
      if (c >= 1) commute.homes.add(static_cast<int32_t>(i), c);
    } else {
      const int32_t j = jobs_for(b.kind, b.level);
      if (j > 0) commute.jobs.add(static_cast<int32_t>(i), j);
      if (b.kind == BuildingKind::BusDepot) commute.depot = true;
    }
  }
  return commute;
}

// The sampled trips: each either rides the bus or drives a road path that
// adds the trip's share of all commuters to every tile on it. Returns the
// scaled number of transit riders.
int32_t run_trips(City& city, const Commute& commute, std::vector<Trip>& trips, std::vector<int32_t>& paths) {
  const int64_t n = commute.homes.total();
  const int64_t job_total = commute.jobs.total();
  const int64_t trip_count = std::min<int64_t>(n, kMaxDailyTrips);
  const double scale = static_cast<double>(n) / static_cast<double>(trip_count);
  const float volume = static_cast<float>(scale);
  RouteFinder finder;
  route_finder_init(finder, city);
  trips.reserve(static_cast<size_t>(trip_count));
  paths.reserve(static_cast<size_t>(trip_count) * 2 * kMapSize);
  int64_t rides = 0;
  size_t home_pick = 0;
  for (int i = 0; i < trip_count; ++i) {
    // Homes evenly in proportion to their commuters, workplaces by hash. The
    // home targets grow with i, so the home that pick_weighted would give is
    // found by walking on from the last one.
    const int64_t target = static_cast<int64_t>((i + 0.5) * static_cast<double>(n) / static_cast<double>(trip_count));
    while (home_pick + 1 < commute.homes.sum.size() && commute.homes.sum[home_pick] <= target) ++home_pick;
    const int32_t home_index = commute.homes.building[home_pick];
    const Building& home = city.buildings[static_cast<size_t>(home_index)];
    const uint32_t h = trip_hash_input(city, i);
    const int64_t r = static_cast<int64_t>(hash_u32(h) % static_cast<uint64_t>(job_total));
    const int32_t work_index = commute.jobs.building[static_cast<size_t>(pick_weighted(commute.jobs.sum, r))];
    const Building& work = city.buildings[static_cast<size_t>(work_index)];

    if (commute.depot && bus_stop_near(city, home.x, home.y)) {
      const bool transit_first = tile_has_policy(city, home.x, home.y, DistrictPolicy::TransitFirst);
      const float p = transit_first ? kTransitFirstChance : kTransitChance;
      if (p > hash_unit(hash_u32(h + kTransitSalt))) {
        ++rides;
        continue;
      }
    }

    const int32_t a = adjacent_road_tile(city, home.x, home.y);
    const int32_t b = adjacent_road_tile(city, work.x, work.y);
    if (a < 0 || b < 0) continue;
    const size_t first = paths.size();
    if (!find_route(finder, a, b, paths)) continue;
    for (size_t k = first; k < paths.size(); ++k) city.trafficVolume[static_cast<size_t>(paths[k])] += volume;
    trips.push_back(Trip{home_index, static_cast<int32_t>(first), static_cast<int32_t>(paths.size() - first)});
  }
  return static_cast<int32_t>(static_cast<double>(rides) * scale + 0.5);
}

void add_trucks(City& city) {
  for (const Building& b : city.buildings) {
    if (b.kind != BuildingKind::Factory || !b.working) continue;
    const int32_t r = adjacent_road_tile(city, b.x, b.y);
    if (r < 0) continue;
    const float halve = tile_has_policy(city, b.x, b.y, DistrictPolicy::NoTrucks) ? 0.5f : 1.0f;
    city.trafficVolume[static_cast<size_t>(r)] += static_cast<float>(b.level) * kTruckVolumePerLevel * halve;
  }
}

// Clamped to 0..1 by min and max, which give what std::clamp gives without its branches.
void set_density(City& city) {
  for (size_t t = 0; t < kTileCount; ++t) {
    const int32_t capacity = city.roadCapacity[t];
    city.trafficDensity[t] =
        capacity > 0 ? std::min(std::max(city.trafficVolume[t] / static_cast<float>(capacity), 0.0f), 1.0f) : 0.0f;
  }
}

// Homes with recorded trips take the mean density their commuters met;
// everything else takes the density of the road beside it.
void set_congestion(City& city, const std::vector<Trip>& trips, const std::vector<int32_t>& paths) {
  std::vector<float> sum(city.buildings.size(), 0.0f);
  std::vector<int32_t> count(city.buildings.size(), 0);
  for (const Trip& trip : trips) {
    double total = 0.0;
    for (int32_t k = 0; k < trip.length; ++k)
      total += city.trafficDensity[static_cast<size_t>(paths[static_cast<size_t>(trip.first + k)])];
    sum[static_cast<size_t>(trip.home)] += static_cast<float>(total / trip.length);
    ++count[static_cast<size_t>(trip.home)];
  }
  for (size_t i = 0; i < city.buildings.size(); ++i) {
    Building& b = city.buildings[i];
    if (count[i] >= 1) {
      b.congestion = sum[i] / static_cast<float>(count[i]);
    } else {
      const int32_t r = adjacent_road_tile(city, b.x, b.y);
      b.congestion = r >= 0 ? city.trafficDensity[static_cast<size_t>(r)] : 0.0f;
    }
  }
}

}  // namespace

int32_t pick_weighted(const std::vector<int64_t>& cumulative, int64_t value) {
  if (cumulative.empty()) return -1;
  // An upper bound that halves the range without branches: the halves are
  // picked by the drawn values, which a branch would mispredict half the time.
  const int64_t* first = cumulative.data();
  size_t length = cumulative.size();
  while (length > 1) {
    const size_t half = length / 2;
    first = first[half - 1] <= value ? first + half : first;
    length -= half;
  }
  const size_t position = static_cast<size_t>(first - cumulative.data()) + (*first <= value ? 1 : 0);
  return static_cast<int32_t>(std::min(position, cumulative.size() - 1));
}

void update_commute_traffic(City& city) {
  clear_map(city.trafficVolume);
  clear_map(city.trafficDensity);
  city.roadCapacity.resize(kTileCount);
  for (size_t t = 0; t < kTileCount; ++t) city.roadCapacity[t] = capacity_of(city.tiles[t].road);

  const Commute commute = collect_commute(city);
  city.commuters = static_cast<int32_t>(commute.homes.total());
  std::vector<Trip> trips;
  std::vector<int32_t> paths;
  if (commute.homes.total() < 1 || commute.jobs.total() < 1) {
    // Nobody to send or nowhere to go: no trips and no trucks either.
    city.transitRiders = 0;
  } else {
    city.transitRiders = run_trips(city, commute, trips, paths);
    add_trucks(city);
    set_density(city);
  }
  set_congestion(city, trips, paths);
}
