#include "city/route.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The distance grid is the map with a blocked border one tile wide, so a
// step never needs a bounds test and x steps never run into the next row.
constexpr int kPaddedSize = kMapSize + 2;
constexpr int kPaddedCount = kPaddedSize * kPaddedSize;
constexpr int32_t kBlocked = -1;               // off the map or no road: never entered
constexpr int32_t kUnreached = 0x3FFFFFFF;     // a road tile no search has reached yet

int32_t padded_cell(int x, int y) { return (y + 1) * kPaddedSize + x + 1; }
int32_t tile_of_cell(int32_t cell) { return tile_index(cell % kPaddedSize - 1, cell / kPaddedSize - 1); }

RoadRow operator&(RoadRow a, RoadRow b) { return RoadRow{a.lo & b.lo, a.hi & b.hi}; }
RoadRow operator~(RoadRow a) { return RoadRow{~a.lo, ~a.hi}; }
RoadRow shifted_up(RoadRow a) { return RoadRow{a.lo << 1, (a.hi << 1) | (a.lo >> 63)}; }
RoadRow sum(RoadRow a, RoadRow b) {
  const uint64_t lo = a.lo + b.lo;
  return RoadRow{lo, a.hi + b.hi + (lo < a.lo ? 1u : 0u)};
}
bool is_empty(RoadRow a) { return (a.lo | a.hi) == 0; }
bool has_bit(RoadRow a, int bit) { return bit < 64 ? (a.lo >> bit) & 1u : (a.hi >> (bit - 64)) & 1u; }
RoadRow single_bit(int bit) { return bit < 64 ? RoadRow{uint64_t{1} << bit, 0} : RoadRow{0, uint64_t{1} << (bit - 64)}; }
// Bits first..last, both included.
RoadRow bit_range(int first, int last) {
  const auto up_to = [](int bit) {  // bits 0..bit - 1
    return bit >= 128 ? RoadRow{~uint64_t{0}, ~uint64_t{0}}
           : bit >= 64 ? RoadRow{~uint64_t{0}, (uint64_t{1} << (bit - 64)) - 1}
                       : RoadRow{(uint64_t{1} << bit) - 1, 0};
  };
  return up_to(last + 1) & ~up_to(first);
}

// The bits of m that reach a bit of seeds (a subset of m) by stepping down
// through m: every run of m is filled from its lowest seed upwards. Adding
// each run's bottom bit to the run less its seeds carries up to the lowest
// seed and stops there, clearing exactly the bits below it; a run without
// seeds is cleared whole, one with a seed at the bottom keeps every bit.
RoadRow fill_up_from(RoadRow m, RoadRow seeds) {
  const RoadRow rest = m & ~seeds;
  const RoadRow bottoms = m & ~shifted_up(m);
  const RoadRow below_seeds = rest & ~sum(rest, bottoms);
  return m & ~below_seeds;
}

// Routes as long as the Manhattan distance, the common case on a road grid.
// Row by row from the goal's row towards the start's, `reach` collects the
// road tiles inside the box of the two ends from which the goal is reached by
// steps towards it only; the rows are oriented so that the goal's column has
// the lower bit and such steps go down. When the start is among them, those
// tiles are exactly the ones on shortest routes, and the walk takes the x
// step towards the goal where it can (both x directions come before both y
// directions in neighbour order), else the y step. False when the route
// must make a detour.
bool straight_route(RouteFinder& f, int ax, int ay, int bx, int by, std::vector<int32_t>& path) {
  const bool mirror = bx > ax;
  const std::array<RoadRow, kMapSize>& rows = mirror ? f.mirrored : f.roads;
  const auto bit = [mirror](int x) { return mirror ? kMapSize - 1 - x : x; };
  const RoadRow box = bit_range(bit(bx), bit(ax));
  const int towards_start = ay >= by ? 1 : -1;
  RoadRow reached = single_bit(bit(bx));  // the goal seeds its own row
  for (int y = by;; y += towards_start) {
    const RoadRow m = rows[static_cast<size_t>(y)] & box;
    reached = fill_up_from(m, m & reached);
    if (is_empty(reached)) return false;
    f.reach[static_cast<size_t>(y)] = reached;
    if (y == ay) break;
  }
  if (!has_bit(reached, bit(ax))) return false;

  const int sx = bx > ax ? 1 : -1;
  const int sy = -towards_start;
  int x = ax;
  int y = ay;
  const size_t first = path.size();
  path.resize(first + static_cast<size_t>(std::abs(bx - ax) + std::abs(by - ay)) + 1);
  int32_t* step = path.data() + first;
  *step++ = tile_index(x, y);
  while (x != bx || y != by) {
    if (x != bx && has_bit(f.reach[static_cast<size_t>(y)], bit(x + sx)))
      x += sx;
    else
      y += sy;
    *step++ = tile_index(x, y);
  }
  return true;
}

// A list of cells kept in one of the finder's vectors, which grows by
// doubling when full. Its length and place are kept here rather than read
// from the vector, so that they stay in registers through the search.
struct CellList {
  std::vector<int32_t>* room;
  int32_t* cells = room->data();
  size_t capacity = room->size();
  size_t count = 0;

  void push(int32_t cell) {
    if (count == capacity) grow();
    cells[count++] = cell;
  }
  int32_t pop() { return cells[--count]; }
  void grow() {
    room->resize(std::max<size_t>(256, 2 * capacity));
    cells = room->data();
    capacity = room->size();
  }
};

// Any other route: an A* search from the goal towards the start with the
// Manhattan distance to the start as its estimate. The estimate never
// overstates and changes by one per step, so the estimated length f = g + h
// of a tile's route stays or grows by 2 with each step, and two buckets
// serve as the priority queue. Every tile with f up to the start's distance
// is expanded, which gives each tile on a shortest route, and each of their
// neighbours one step closer to the goal, its exact distance; any other
// distance found is at least the true one. So a neighbour whose distance is
// exactly one less than the current tile's is one step closer, and the walk
// from the start reads the route as the queue search would.
bool detour_route(RouteFinder& f, int ax, int ay, int bx, int by, std::vector<int32_t>& path) {
  int32_t* dist = f.distance.data();
  const int32_t a = padded_cell(ax, ay);
  const int32_t b = padded_cell(bx, by);
  CellList touched{&f.touched};
  CellList bucket{&f.bucket};  // a stack: the order within one estimate does not matter
  CellList later{&f.later};
  dist[b] = 0;
  touched.push(b);
  bucket.push(b);
  int32_t bound = std::abs(ax - bx) + std::abs(ay - by);
  bool found = false;
  while (bucket.count > 0) {
    while (bucket.count > 0) {
      const int32_t c = bucket.pop();
      const int cy = c / kPaddedSize;
      const int cx = c - cy * kPaddedSize;
      const int32_t g = dist[c];
      if (g + std::abs(cx - 1 - ax) + std::abs(cy - 1 - ay) != bound) continue;  // improved since it was queued
      const auto relax = [&](int32_t n, bool towards_start) {
        const int32_t old = dist[n];
        if (old <= g + 1) return;  // blocked, or reached as closely already
        if (old == kUnreached) touched.push(n);
        dist[n] = g + 1;
        if (towards_start)
          bucket.push(n);
        else
          later.push(n);
      };
      relax(c + 1, cx - 1 < ax);
      relax(c - 1, cx - 1 > ax);
      relax(c + kPaddedSize, cy - 1 < ay);
      relax(c - kPaddedSize, cy - 1 > ay);
    }
    if (dist[a] <= bound) {
      found = true;
      break;
    }
    std::swap(bucket, later);
    later.count = 0;
    bound += 2;
  }
  if (found) {
    int32_t c = a;
    path.push_back(tile_of_cell(c));
    while (c != b) {
      const int32_t closer = dist[c] - 1;
      if (dist[c + 1] == closer)
        c += 1;
      else if (dist[c - 1] == closer)
        c -= 1;
      else if (dist[c + kPaddedSize] == closer)
        c += kPaddedSize;
      else
        c -= kPaddedSize;
      path.push_back(tile_of_cell(c));
    }
  }
  for (size_t i = 0; i < touched.count; ++i) dist[touched.cells[i]] = kUnreached;
  return found;
}

}  // namespace

void route_finder_init(RouteFinder& finder, const City& city) {
  finder.distance.assign(kPaddedCount, kBlocked);
  finder.roads.fill(RoadRow{});
  finder.mirrored.fill(RoadRow{});
  for (int y = 0; y < kMapSize; ++y) {
    for (int x = 0; x < kMapSize; ++x) {
      if (city.tiles[static_cast<size_t>(tile_index(x, y))].road == RoadKind::None) continue;
      finder.distance[static_cast<size_t>(padded_cell(x, y))] = kUnreached;
      RoadRow& row = finder.roads[static_cast<size_t>(y)];
      RoadRow& mirrored = finder.mirrored[static_cast<size_t>(y)];
      const RoadRow bit = single_bit(x);
      const RoadRow mirrored_bit = single_bit(kMapSize - 1 - x);
      row = RoadRow{row.lo | bit.lo, row.hi | bit.hi};
      mirrored = RoadRow{mirrored.lo | mirrored_bit.lo, mirrored.hi | mirrored_bit.hi};
    }
  }
}

bool find_route(RouteFinder& finder, int32_t from, int32_t to, std::vector<int32_t>& path) {
  if (from < 0 || from >= kTileCount || to < 0 || to >= kTileCount) return false;
  const int ax = from % kMapSize;
  const int ay = from / kMapSize;
  const int bx = to % kMapSize;
  const int by = to / kMapSize;
  // The ends are tested first, so that a tile off the roads is no route to itself.
  const std::vector<int32_t>& dist = finder.distance;
  if (dist[static_cast<size_t>(padded_cell(ax, ay))] == kBlocked ||
      dist[static_cast<size_t>(padded_cell(bx, by))] == kBlocked)
    return false;
  if (from == to) {
    path.push_back(from);
    return true;
  }
  return straight_route(finder, ax, ay, bx, by, path) || detour_route(finder, ax, ay, bx, by, path);
}
