#include "city/route.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "tests/city/city_fixtures.h"

namespace {

// The commute's route as the plain breadth-first search defines it: tiles
// from the queue in order, neighbours +x, -x, +y, -y, stopping as soon as the
// goal is found, the path read back through the parents.
bool reference_route(const City& city, int32_t from, int32_t to, std::vector<int32_t>& path) {
  const auto road = [&city](int32_t t) {
    return t >= 0 && t < kTileCount && city.tiles[static_cast<size_t>(t)].road != RoadKind::None;
  };
  if (!road(from) || !road(to)) return false;
  if (from == to) {
    path = {from};
    return true;
  }
  const int dx[4] = {1, -1, 0, 0};
  const int dy[4] = {0, 0, 1, -1};
  std::vector<int32_t> parent(kTileCount, -2);
  std::vector<int32_t> queue = {from};
  parent[from] = -1;
  for (size_t head = 0; head < queue.size() && parent[to] == -2; ++head) {
    const int32_t c = queue[head];
    for (int n = 0; n < 4; ++n) {
      const int x = c % kMapSize + dx[n];
      const int y = c / kMapSize + dy[n];
      if (!inside_map(x, y)) continue;
      const int32_t t = tile_index(x, y);
      if (city.tiles[t].road == RoadKind::None || parent[t] != -2) continue;
      parent[t] = c;
      if (t == to) break;
      queue.push_back(t);
    }
  }
  if (parent[to] == -2) return false;
  path.clear();
  for (int32_t c = to; c != -1; c = parent[c]) path.push_back(c);
  std::reverse(path.begin(), path.end());
  return true;
}

uint32_t layout_hash(int x, int y, uint32_t seed) {
  return hash_u32(seed + static_cast<uint32_t>(x) * kHashA + static_cast<uint32_t>(y) * kHashB);
}

// Road tiles at random with the given chance in percent: many small networks
// at low chances, a maze of detours at middling ones.
std::function<bool(int, int)> scattered(uint32_t percent, uint32_t seed) {
  return [=](int x, int y) { return layout_hash(x, y, seed) % 100u < percent; };
}

// One long road winding over the whole map: every other row, joined at
// alternate ends, so that neighbouring rows are thousands of steps apart.
bool serpentine(int x, int y) {
  if (y % 2 == 0) return true;
  return (y % 4 == 1) ? x == kMapSize - 1 : x == 0;
}

// The four map edges, a cross through the middle that is cut at the centre
// and a gap in the top edge: routes along the edges and around the cut.
bool edges_and_cross(int x, int y) {
  if (x == 47 && y == 47) return false;
  if (y == 0 && x == 70) return false;
  return x == 0 || y == 0 || x == kMapSize - 1 || y == kMapSize - 1 || x == 47 || y == 47;
}

// The dense city's road grid with some tiles removed: mostly straight routes
// and a few short detours.
bool broken_grid(int x, int y) {
  return dense_city_road(x, y) && layout_hash(x, y, 99u) % 100u >= 8u;
}

// Two road networks that never meet: combs from the left and from the right.
bool two_combs(int x, int y) {
  if (x == 0 || x == kMapSize - 1) return true;
  if (y % 4 == 0) return x < 60;
  if (y % 4 == 2) return x > 62;
  return false;
}

struct Layout {
  const char* name;
  std::function<bool(int, int)> road;
  bool split;  // some goals cannot be reached
};

const Layout kLayouts[] = {
    {"scattered 45 %", scattered(45, 1u), true},  {"scattered 60 %", scattered(60, 2u), true},
    {"scattered 75 %", scattered(75, 3u), true},  {"scattered 90 %", scattered(90, 4u), false},
    {"serpentine", serpentine, false},            {"edges and cross", edges_and_cross, false},
    {"dense city grid", dense_city_road, false},  {"broken grid", broken_grid, false},
    {"two combs", two_combs, true},
};

}  // namespace

// On every layout the finder gives the reference search's verdict and, when
// the goal is reachable, the very same path, for pairs of road tiles drawn
// across the whole map and pairs close together.
TEST(FindRoute, MatchesTheBreadthFirstSearch) {
  for (const Layout& layout : kLayouts) {
    SCOPED_TRACE(layout.name);
    City city = make_flat_city();
    std::vector<int32_t> roads;
    for (int y = 0; y < kMapSize; ++y)
      for (int x = 0; x < kMapSize; ++x)
        if (layout.road(x, y)) {
          tile_at(city, x, y).road = RoadKind::Street;
          roads.push_back(tile_index(x, y));
        }
    ASSERT_FALSE(roads.empty());
    RouteFinder finder;
    route_finder_init(finder, city);
    int found = 0;
    int missed = 0;
    for (uint32_t i = 0; i < 400; ++i) {
      const size_t k = hash_u32(i * 2u + 7u) % roads.size();
      const int32_t from = roads[k];
      int32_t to = roads[hash_u32(i * 2u + 8u) % roads.size()];
      if (i % 8 == 3) to = roads[std::min(roads.size() - 1, k + hash_u32(i) % 5u)];  // close by, often in the same row
      if (i % 8 == 7) to = from;
      std::vector<int32_t> expected;
      const bool reachable = reference_route(city, from, to, expected);
      std::vector<int32_t> path = {-7};  // routes are appended after what is there
      ASSERT_EQ(find_route(finder, from, to, path), reachable) << from << " to " << to;
      if (reachable) {
        expected.insert(expected.begin(), -7);
        ASSERT_EQ(path, expected) << from << " to " << to;
        ++found;
      } else {
        ASSERT_EQ(path, std::vector<int32_t>{-7}) << from << " to " << to;
        ++missed;
      }
    }
    EXPECT_GT(found, 0);
    if (layout.split) {
      EXPECT_GT(missed, 0);
    }
  }
}

// Ends that are not road tiles give no route, whatever lies around them.
TEST(FindRoute, EndsOffTheRoadsGiveNoRoute) {
  City city = make_flat_city();
  lay_road(city, 10, 10, 20, 10);
  RouteFinder finder;
  route_finder_init(finder, city);
  std::vector<int32_t> path;
  EXPECT_FALSE(find_route(finder, tile_index(10, 10), tile_index(15, 11), path));
  EXPECT_FALSE(find_route(finder, tile_index(15, 11), tile_index(10, 10), path));
  EXPECT_FALSE(find_route(finder, tile_index(10, 10), -1, path));
  // The same tile at both ends is a route only on a road.
  EXPECT_FALSE(find_route(finder, tile_index(15, 11), tile_index(15, 11), path));
  EXPECT_FALSE(reference_route(city, tile_index(15, 11), tile_index(15, 11), path));
  EXPECT_TRUE(path.empty());
  EXPECT_TRUE(find_route(finder, tile_index(15, 10), tile_index(15, 10), path));
  EXPECT_EQ(path, std::vector<int32_t>{tile_index(15, 10)});
  path.clear();
  EXPECT_TRUE(find_route(finder, tile_index(20, 10), tile_index(10, 10), path));
  EXPECT_EQ(path.size(), 11u);
  EXPECT_EQ(path.front(), tile_index(20, 10));
  EXPECT_EQ(path.back(), tile_index(10, 10));
}
