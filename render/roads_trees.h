// Road and tree meshes, each rebuilt whole from the City: one quad per road
// tile lying just above the terrain, and one cone per wooded tile that
// carries neither road nor building. Roads are asphalt grey with a per-tile
// shade, or coloured by traffic load under the Traffic overlay; their lane
// markings are drawn by the world shader from the quad's uv, not modelled.
// Trees are placed, sized and shaded by the integer hash, so a city always
// shows the same forest. Pure CPU work that only reads the City: the caller
// uploads the vertex lists (static) into the road and tree GpuMeshes.
#pragma once

#include <cstdint>
#include <vector>

#include "city/city.h"
#include "engine/mesh_builder.h"
#include "render/terrain.h"

constexpr uint32_t kRoadShadeSeed = 0x91C35F65u;
constexpr uint32_t kTreeSeed = 0xFC579BC3u;
constexpr float kRoadLift = 0.18f;  // height of the road surface above the ground
constexpr int kRoadTileVertices = 6;
constexpr int kTreeSides = 6;
constexpr int kTreeVertices = 6 * kTreeSides;  // a cone: no cap

// Fills `out` with the road surfaces: the list is cleared first, then for
// every tile whose road is not None, row by row (y 0 to 95, x 0 to 95), the
// triangles (a, b, c) and (a, c, d) of its corners a (x, y), b (x + 1, y),
// c (x + 1, y + 1), d (x, y + 1) at (8 cx, height + 0.18, 8 cy) with the
// terrain's corner normals, uv a (0, 0) b (1, 0) c (1, 1) d (0, 1), material
// Road, emissive 0 and the tile's colour under `mode` on all six vertices.
// Streets and avenues look alike. The caller owns the list and reuses it:
// clearing keeps its capacity, so a rebuild allocates only when the city has
// more road tiles than ever before. A city without a map gives an empty list.
void build_road_mesh(std::vector<MeshVertex>& out, const City& city, OverlayMode mode);

// Fills `out` with the trees: the list is cleared first, then for every tile
// whose trees is non-zero, whose road is None and that has no building, row
// by row, one cone of kTreeVertices vertices (material Terrain, so the
// foliage gets the ground's brightness variation). Reuse of the list as for
// the roads; a city without a map gives an empty list.
void build_tree_mesh(std::vector<MeshVertex>& out, const City& city);
