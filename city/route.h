// Road routes of the commute. The route between two road tiles is the path a
// breadth-first search from the start finds to the goal when it takes tiles
// from its queue in order and neighbours in the order +x, -x, +y, -y. That
// path is the shortest path whose list of steps, each named by its
// direction's place in that order, comes first lexicographically: a tile
// joins the queue through its first dequeued neighbour, and by induction the
// tiles of each distance layer leave the queue in the order of their own
// first such paths. So any search that knows the exact distance to the goal
// of every tile on a shortest path gives the same route: walk from the start,
// always to the first neighbour in neighbour order that is one step closer.
// The finder gets those distances far more cheaply than the queue search.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "city/city.h"

// One map row as a bit set, bit x for column x.
struct RoadRow {
  uint64_t lo = 0;  // columns 0..63
  uint64_t hi = 0;  // columns 64..95
};

// The road network of one day and the working memory of the searches on it;
// made once by route_finder_init and reused for every route.
struct RouteFinder {
  std::array<RoadRow, kMapSize> roads{};     // road tiles by row
  std::array<RoadRow, kMapSize> mirrored{};  // the same with column x at bit 95 - x
  std::array<RoadRow, kMapSize> reach{};     // per row: tiles with a straight-on route to the goal
  std::vector<int32_t> distance;  // steps to the goal, on the map with a blocked border
  // Room for lists of cells, grown as searches need it.
  std::vector<int32_t> touched;  // cells whose distance a search has set
  std::vector<int32_t> bucket;   // cells waiting at the current estimate
  std::vector<int32_t> later;    // cells waiting at the next one
};

void route_finder_init(RouteFinder& finder, const City& city);

// Appends the route between the road tiles `from` and `to` (tile indices,
// both included, from first) to `path`; false, with `path` unchanged, when
// `to` cannot be reached or either end is not a road tile.
bool find_route(RouteFinder& finder, int32_t from, int32_t to, std::vector<int32_t>& path);
