#include "render/terrain.h"

#include <algorithm>
#include <iterator>

namespace {

// Ground colour by TerrainKind; any other value draws as Grass.
const Vec3 kTerrainColours[] = {
    {0.38f, 0.58f, 0.28f},  // Grass
    {0.23f, 0.40f, 0.19f},  // Forest
    {0.47f, 0.45f, 0.43f},  // Rock
    {0.17f, 0.28f, 0.32f},  // Water
    {0.80f, 0.74f, 0.52f},  // Sand
};

// Tint by ZoneKind, indexed by zone - 1.
const Vec3 kZoneTints[] = {
    {0.46f, 0.74f, 0.38f},  // Residential
    {0.42f, 0.56f, 0.92f},  // Commercial
    {0.52f, 0.72f, 0.84f},  // Offices
    {0.88f, 0.74f, 0.30f},  // Industrial
};

// Tint by district number; entry 0 (no district) is never used.
const Vec3 kDistrictColours[kDistrictCount + 1] = {
    {0.00f, 0.00f, 0.00f},  // none
    {0.95f, 0.45f, 0.45f},  // 1
    {0.45f, 0.70f, 0.95f},  // 2
    {0.95f, 0.80f, 0.35f},  // 3
    {0.60f, 0.90f, 0.55f},  // 4
    {0.80f, 0.55f, 0.95f},  // 5
    {0.40f, 0.85f, 0.85f},  // 6
    {0.95f, 0.60f, 0.80f},  // 7
    {0.70f, 0.70f, 0.45f},  // 8
};

constexpr float kZoneTintAmount = 0.38f;
constexpr float kDistrictTintAmount = 0.4f;
constexpr float kJitterAmount = 0.07f;
// The Traffic overlay darkens the ground so that the coloured roads stand out.
constexpr Vec3 kTrafficGround = {0.20f, 0.22f, 0.24f};
constexpr float kTrafficGroundAmount = 0.55f;

// A map overlay: colour = mix(low, high, clamp(map value x scale, 0, 1)).
struct OverlayRamp {
  const std::vector<float> City::*map;
  float scale;
  Vec3 low;
  Vec3 high;
};

// By OverlayMode, from Power on.
const OverlayRamp kOverlayRamps[] = {
    {&City::powerCoverage, 1.0f, {0.15f, 0.16f, 0.18f}, {0.98f, 0.84f, 0.22f}},  // Power
    {&City::waterCoverage, 1.0f, {0.15f, 0.16f, 0.18f}, {0.20f, 0.62f, 1.00f}},  // Water
    {&City::pollution, 1.5f, {0.50f, 0.66f, 0.40f}, {0.36f, 0.22f, 0.10f}},      // Pollution
    {&City::landValue, 1.0f, {0.80f, 0.27f, 0.22f}, {0.26f, 0.74f, 0.38f}},      // Happiness
};
constexpr int kFirstRampMode = static_cast<int>(OverlayMode::Power);

// Clamped to 0..1; NaN gives 0.
float clamp_unit(float v) { return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f; }

float corner_height(const City& city, int cx, int cy) {
  return city.heights[static_cast<size_t>(corner_index(cx, cy))];
}

Vec3 ground_colour(const Tile& tile, int x, int y) {
  const size_t terrain = static_cast<size_t>(tile.terrain);
  const Vec3 base = terrain < std::size(kTerrainColours) ? kTerrainColours[terrain] : kTerrainColours[0];
  const float j = (position_hash(x, y, kTerrainJitterSeed) - 0.5f) * kJitterAmount;
  return {base.x + j, base.y + j, base.z + j * 0.5f};
}

Vec3 zoned_colour(const Tile& tile, Vec3 colour) {
  const int zone = static_cast<int>(tile.zone);
  if (zone >= 1 && zone <= 4) colour = lerp(colour, kZoneTints[zone - 1], kZoneTintAmount);
  // District numbers come from the save file too; one beyond the table has no tint.
  if (tile.district != 0 && tile.district <= kDistrictCount)
    colour = lerp(colour, kDistrictColours[tile.district], kDistrictTintAmount);
  return colour;
}

// The mean of tile_colour(x, y) over the in-map tiles around corner (cx, cy),
// summed in the order (cx - 1, cy - 1), (cx, cy - 1), (cx - 1, cy), (cx, cy).
template <class TileColour>
Vec3 mean_around_corner(int cx, int cy, const TileColour& tile_colour) {
  const int xs[4] = {cx - 1, cx, cx - 1, cx};
  const int ys[4] = {cy - 1, cy - 1, cy, cy};
  Vec3 sum = {0.0f, 0.0f, 0.0f};
  int count = 0;
  for (int k = 0; k < 4; ++k) {
    if (!inside_map(xs[k], ys[k])) continue;
    sum = sum + tile_colour(xs[k], ys[k]);
    ++count;
  }
  const float n = static_cast<float>(count);
  return {sum.x / n, sum.y / n, sum.z / n};
}

bool sized(const std::vector<float>& map) { return map.size() == static_cast<size_t>(kTileCount); }

}  // namespace

bool render_city_has_map(const City& city) {
  return city.heights.size() == static_cast<size_t>(kCornerCount) &&
         city.tiles.size() == static_cast<size_t>(kTileCount) && sized(city.trafficDensity) && sized(city.pollution) &&
         sized(city.landValue) && sized(city.powerCoverage) && sized(city.waterCoverage);
}

Vec3 terrain_vertex_normal(const City& city, int cx, int cy) {
  const int x0 = std::max(cx - 1, 0), x1 = std::min(cx + 1, kMapSize);
  const int y0 = std::max(cy - 1, 0), y1 = std::min(cy + 1, kMapSize);
  const float sx =
      (corner_height(city, x1, cy) - corner_height(city, x0, cy)) / (kTileWorldSize * static_cast<float>(x1 - x0));
  const float sz =
      (corner_height(city, cx, y1) - corner_height(city, cx, y0)) / (kTileWorldSize * static_cast<float>(y1 - y0));
  return normalize({-sx, 1.0f, -sz});
}

Vec3 terrain_corner_position(const City& city, int cx, int cy) {
  return {kTileWorldSize * static_cast<float>(cx), corner_height(city, cx, cy),
          kTileWorldSize * static_cast<float>(cy)};
}

void append_tile_triangles(std::vector<MeshVertex>& out, const Vec3 positions[4], const Vec3 normals[4],
                           const Vec3 colours[4], MaterialId material) {
  const float kUv[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
  const int kOrder[6] = {0, 1, 2, 0, 2, 3};  // (a, b, c), (a, c, d)
  for (int k : kOrder) mesh_add_vertex(out, positions[k], normals[k], colours[k], 0.0f, material, kUv[k][0], kUv[k][1]);
}

Vec3 terrain_tile_colour(const City& city, int x, int y, OverlayMode mode) {
  const int index = tile_index(x, y);
  const Tile& tile = city.tiles[static_cast<size_t>(index)];
  const int m = static_cast<int>(mode);
  if (m >= kFirstRampMode && m < kOverlayModeCount) {
    const OverlayRamp& ramp = kOverlayRamps[m - kFirstRampMode];
    const float v = clamp_unit((city.*ramp.map)[static_cast<size_t>(index)] * ramp.scale);
    return lerp(ramp.low, ramp.high, v);
  }
  const Vec3 ground = ground_colour(tile, x, y);
  if (mode == OverlayMode::Traffic) return lerp(ground, kTrafficGround, kTrafficGroundAmount);
  return zoned_colour(tile, ground);
}

Vec3 terrain_corner_colour(const City& city, int cx, int cy, OverlayMode mode) {
  return mean_around_corner(cx, cy, [&](int x, int y) { return terrain_tile_colour(city, x, y, mode); });
}

// Each tile colour and corner value of the chunk is worked out once into
// small tables on the stack instead of afresh for every tile that uses it;
// the arithmetic per value is the same, so the vertices are identical.
void build_terrain_chunk(std::vector<MeshVertex>& out, const City& city, int chunk, OverlayMode mode) {
  out.clear();
  if (chunk < 0 || chunk >= kTerrainChunkCount || !render_city_has_map(city)) return;
  out.reserve(kTerrainChunkVertices);
  constexpr int n = kTerrainChunkTiles;
  const int x0 = n * (chunk % kTerrainChunksPerSide);
  const int y0 = n * (chunk / kTerrainChunksPerSide);

  // Tiles x0 - 1 .. x0 + n and y0 - 1 .. y0 + n: the chunk and its rim.
  Vec3 tiles[n + 2][n + 2];
  for (int y = y0 - 1; y <= y0 + n; ++y)
    for (int x = x0 - 1; x <= x0 + n; ++x)
      if (inside_map(x, y)) tiles[y - y0 + 1][x - x0 + 1] = terrain_tile_colour(city, x, y, mode);
  const auto window = [&](int x, int y) { return tiles[y - y0 + 1][x - x0 + 1]; };

  Vec3 positions[n + 1][n + 1], normals[n + 1][n + 1], colours[n + 1][n + 1];
  for (int j = 0; j <= n; ++j) {
    for (int i = 0; i <= n; ++i) {
      const int cx = x0 + i, cy = y0 + j;
      positions[j][i] = terrain_corner_position(city, cx, cy);
      normals[j][i] = terrain_vertex_normal(city, cx, cy);
      colours[j][i] = mean_around_corner(cx, cy, window);
    }
  }

  for (int j = 0; j < n; ++j) {
    for (int i = 0; i < n; ++i) {
      const Vec3 p[4] = {positions[j][i], positions[j][i + 1], positions[j + 1][i + 1], positions[j + 1][i]};
      const Vec3 nr[4] = {normals[j][i], normals[j][i + 1], normals[j + 1][i + 1], normals[j + 1][i]};
      const Vec3 c[4] = {colours[j][i], colours[j][i + 1], colours[j + 1][i + 1], colours[j + 1][i]};
      append_tile_triangles(out, p, nr, c, MaterialId::Terrain);
    }
  }
}
