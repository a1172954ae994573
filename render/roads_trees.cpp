/*
 * Scans the map row by row and turns its tiles into two vertex lists, road quads draped over the
 * terrain corners and single cones for wooded tiles. Heights and normals come from the terrain
 * helpers, colours from the traffic density or a hashed shade. No state is kept between calls, so
 * an unchanged city yields the same vertices and a caller can compare a rebuilt list with the one
 * it has uploaded.
 */
#include "render/roads_trees.h"

namespace {

// Road colour by traffic density under the Traffic overlay.
constexpr Vec3 kTrafficFree = {0.25f, 0.78f, 0.36f};    // t <= 0
constexpr Vec3 kTrafficBusy = {0.95f, 0.80f, 0.20f};    // t = 0.5
constexpr Vec3 kTrafficJammed = {0.90f, 0.18f, 0.14f};  // t >= 1

// Asphalt shade: brighter under Normal; under the map overlays the roads
// recede behind the coloured ground.
constexpr float kAsphaltShadeNormal = 0.92f;
constexpr float kAsphaltShadeOverlay = 0.55f;
constexpr float kAsphaltShadeJitter = 0.08f;
constexpr Vec3 kAsphalt = {0.27f, 0.27f, 0.29f};

// Two straight blends that meet at kTrafficBusy: t = 0.25 gives (0.60, 0.79, 0.28), halfway from
// free to busy. The early returns clamp t, so an overloaded road stays at the jammed colour
// instead of running past it.
Vec3 traffic_colour(float t) {
  if (t < 0.0f) return kTrafficFree;
  if (t > 1.0f) return kTrafficJammed;
  if (t < 0.5f) return lerp(kTrafficFree, kTrafficBusy, 2.0f * t);
  return lerp(kTrafficBusy, kTrafficJammed, 2.0f * (t - 0.5f));
}

Vec3 road_colour(const City& city, int x, int y, OverlayMode mode) {
  if (mode == OverlayMode::Traffic) return traffic_colour(city.trafficDensity[static_cast<size_t>(tile_index(x, y))]);
  float s = mode == OverlayMode::Normal ? kAsphaltShadeNormal : kAsphaltShadeOverlay;
  // The hash takes only the tile and a fixed seed, so the shade survives rebuilds. A draw of 0.5
  // gives 0.96 under Normal and 0.59 under an overlay.
  s += kAsphaltShadeJitter * position_hash(x, y, kRoadShadeSeed);
  return kAsphalt * s;
}

void append_road_tile(std::vector<MeshVertex>& out, const City& city, int x, int y, OverlayMode mode) {
  const Vec3 colour = road_colour(city, x, y, mode);
  const int cxs[4] = {x, x + 1, x + 1, x};
  const int cys[4] = {y, y, y + 1, y + 1};
  Vec3 positions[4], normals[4];
  const Vec3 colours[4] = {colour, colour, colour, colour};
  for (int k = 0; k < 4; ++k) {
    positions[k] = terrain_corner_position(city, cxs[k], cys[k]);
    // Without the lift the road would lie in the same plane as the ground and flicker against it.
    // Neighbouring road tiles share corner positions and normals, so they join without a gap or a
    // lighting seam.
    positions[k].y += kRoadLift;
    normals[k] = terrain_vertex_normal(city, cxs[k], cys[k]);
  }
  append_tile_triangles(out, positions, normals, colours, MaterialId::Road);
}

// One cone somewhere in the middle 40 % of the tile, sized and shaded by
// four hash draws.
void append_tree(std::vector<MeshVertex>& out, const City& city, int x, int y) {
  float d[4];
  // Each draw has its own seed, otherwise all four values would be equal. In order they set the x
  // offset, z offset, size and shade; reordering them changes every forest.
  for (uint32_t k = 0; k < 4; ++k) d[k] = position_hash(x, y, kTreeSeed + k * kHashC);
  const float px = (static_cast<float>(x) + 0.3f + 0.4f * d[0]) * kTileWorldSize;
  const float pz = (static_cast<float>(y) + 0.3f + 0.4f * d[1]) * kTileWorldSize;
  // The height is sampled at the tree's own spot, not at a tile corner, so the cone meets the
  // ground on a slope.
  const Vec3 base = {px, terrain_height_at(city, px, pz), pz};
  const float size = 0.8f + 0.5f * d[2];
  const float r = d[3];
  const Vec3 colour = {0.13f + 0.09f * r, 0.32f + 0.13f * r, 0.12f + 0.05f * r};
  mesh_add_frustum(out, base, 2.4f * size, 7.0f * size, 0.0f, kTreeSides, colour, MaterialId::Terrain);
}

}  // namespace

void build_road_mesh(std::vector<MeshVertex>& out, const City& city, OverlayMode mode) {
  // Clearing comes before the map test, so a city without a map doesn't keep the previous roads.
  out.clear();
  if (!render_city_has_map(city)) return;
  for (int y = 0; y < kMapSize; ++y)
    for (int x = 0; x < kMapSize; ++x)
      if (city.tiles[static_cast<size_t>(tile_index(x, y))].road != RoadKind::None)
        append_road_tile(out, city, x, y, mode);
}

void build_tree_mesh(std::vector<MeshVertex>& out, const City& city) {
  out.clear();
  if (!render_city_has_map(city)) return;
  for (int y = 0; y < kMapSize; ++y) {
    for (int x = 0; x < kMapSize; ++x) {
      const Tile& tile = city.tiles[static_cast<size_t>(tile_index(x, y))];
      // Building index 0 is a real building, hence the test for a negative value. The amount in
      // trees doesn't matter: any non-zero value gives one cone.
      if (tile.trees != 0 && tile.road == RoadKind::None && tile.building < 0) append_tree(out, city, x, y);
    }
  }
}
