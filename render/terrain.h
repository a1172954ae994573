// Terrain chunks: the ground of the map as 36 meshes of 16 x 16 tiles, so
// that an edit rebuilds only the chunk that holds the changed tile. Each tile
// is two triangles on its corner heights, with smooth normals and corner
// colours averaged over the tiles around each corner; a tile's colour shows
// its terrain, zone and district, or one of the city's per-tile maps when an
// overlay is selected. Pure CPU work that only reads the City: the caller
// uploads the vertex list (static) into the chunk's GpuMesh.
#pragma once

#include <cstdint>
#include <vector>

#include "city/city.h"
#include "engine/math.h"
#include "engine/mesh_builder.h"

// The map overlay that colours the terrain and the roads. Happiness shows the
// city's land-value map; there is no per-tile happiness map.
enum class OverlayMode : uint8_t { Normal = 0, Traffic, Power, Water, Pollution, Happiness };
constexpr int kOverlayModeCount = 6;

constexpr int kTerrainChunkTiles = 16;                                              // tiles per chunk side
constexpr int kTerrainChunksPerSide = kMapSize / kTerrainChunkTiles;                // 6
constexpr int kTerrainChunkCount = kTerrainChunksPerSide * kTerrainChunksPerSide;   // 36
constexpr int kTerrainChunkVertices = kTerrainChunkTiles * kTerrainChunkTiles * 6;  // 1,536
constexpr uint32_t kTerrainJitterSeed = 0xC121B31Du;

// True when the city holds a whole map (corner heights, tiles and every
// per-tile map the builders read), as after generation or a load. The
// builders give empty lists for a city without one.
bool render_city_has_map(const City& city);

// Unit normal of the height grid at corner (cx, cy), 0 <= cx, cy <= 96:
// central differences inside the map, one-sided on its edges.
Vec3 terrain_vertex_normal(const City& city, int cx, int cy);

// World position of corner (cx, cy), 0 <= cx, cy <= 96: (8 cx, height, 8 cy).
Vec3 terrain_corner_position(const City& city, int cx, int cy);

// Appends the two triangles of one tile, (a, b, c) and (a, c, d), from its
// corners a (x, y), b (x + 1, y), c (x + 1, y + 1), d (x, y + 1) in that
// order in each array, with uv a (0, 0), b (1, 0), c (1, 1), d (0, 1) (u
// along world x, v along world z) and emissive 0. Shared by the terrain and
// the road surfaces.
void append_tile_triangles(std::vector<MeshVertex>& out, const Vec3 positions[4], const Vec3 normals[4],
                           const Vec3 colours[4], MaterialId material);

// Colour of tile (x, y), inside the map, under `mode`: terrain colour with a
// hashed jitter, tinted by zone and district (Normal) or darkened (Traffic),
// or the overlay's colour ramp alone (Power, Water, Pollution, Happiness).
// A district number above 8 draws no district tint; an unknown mode draws
// like Normal.
Vec3 terrain_tile_colour(const City& city, int x, int y, OverlayMode mode);

// Colour of corner (cx, cy), 0 <= cx, cy <= 96: the mean of the colours of
// the up to four tiles around it that lie inside the map, so neighbouring
// chunks meet without a seam.
Vec3 terrain_corner_colour(const City& city, int cx, int cy, OverlayMode mode);

// Fills `out` with the vertices of chunk `chunk` (0 to 35; chunk i covers
// tiles x 16 (i mod 6) to +15 and y 16 (i div 6) to +15). The list is
// cleared first and then holds exactly kTerrainChunkVertices vertices: per
// tile, row by row and column by column ascending, the triangles (a, b, c)
// and (a, c, d) of its corners a (x, y), b (x + 1, y), c (x + 1, y + 1),
// d (x, y + 1) at (8 cx, height, 8 cy), uv a (0, 0) b (1, 0) c (1, 1)
// d (0, 1), material Terrain, emissive 0.
// The caller owns the list and reuses it: clearing keeps its capacity, so
// only the first build allocates. Nothing else is allocated. A chunk outside
// 0..35, or a city without a map, gives an empty list.
void build_terrain_chunk(std::vector<MeshVertex>& out, const City& city, int chunk, OverlayMode mode);
