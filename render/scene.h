// Scene meshes: every GPU mesh of the 3D view (36 terrain chunks, roads,
// structures, trees, the water plane, the hover highlight and the vehicles)
// and their upkeep. The City only sets dirty marks; scene_rebuild, called
// once per frame, rebuilds exactly the meshes those marks ask for and clears
// the marks it used. The vertex lists stay in the record between rebuilds, so
// a rebuild reuses their storage, and a rebuilt chunk or road mesh is
// uploaded only when its vertices differ from what the GPU already holds.
// The structures are rebuilt only when something they are made of changed.
// Main thread only; every function that uploads or destroys needs the GL
// context current.
#pragma once

#include <cstdint>
#include <vector>

#include "city/city.h"
#include "engine/gpu.h"
#include "engine/math.h"
#include "engine/mesh_builder.h"
#include "render/terrain.h"
#include "render/traffic.h"

constexpr float kWaterLevel = 6.0f;  // the water plane's height over the whole map
constexpr float kHoverLift = 0.35f;  // the hover quad above the corner heights
constexpr float kHoverDim = 0.55f;   // the quad's colour is this share of the requested one

// What the structures mesh is made of, as it was at its last build: per
// building its kind, level, tile and progress (its hash follows from the
// tile), the bus stops and the heights. The utility flags are not among them.
struct StructureLot {
  uint8_t kind = 0;
  uint8_t level = 0;
  int16_t x = 0;
  int16_t y = 0;
  float progress = 0.0f;
};
struct StructureInputs {
  bool built = false;  // false until the first build
  std::vector<StructureLot> lots;
  std::vector<uint8_t> busStops;  // one byte per tile
  std::vector<float> heights;
};

// True when the structures built from `city` would equal the last build.
bool structure_inputs_match(const StructureInputs& inputs, const City& city);
void structure_inputs_store(StructureInputs* inputs, const City& city);

// What one scene_rebuild builds, decided from the marks alone.
struct SceneRebuildPlan {
  bool chunks[kTerrainChunkCount] = {};
  bool water = false;
  bool roads = false;
  bool trees = false;
  bool structures = false;  // asked for; skipped when the inputs match
  bool hover = false;       // the shown quad, from the current heights
};

struct SceneMeshes {
  GpuMesh chunks[kTerrainChunkCount];  // chunk i: tiles x 16 (i mod 6).., y 16 (i div 6)..
  GpuMesh roads;
  GpuMesh structures;  // buildings, construction sites and bus-stop shelters
  GpuMesh trees;
  GpuMesh water;
  GpuMesh hover;
  GpuMesh vehicles;  // dynamic, refilled every frame
  uint8_t overlayMode = static_cast<uint8_t>(OverlayMode::Normal);
  uint8_t dirty = 1;  // rebuild every chunk and the roads at the next scene_rebuild
  int32_t hoverX = -1;
  int32_t hoverY = -1;  // -1, -1: no hover quad
  Vec3 hoverColour = {1.0f, 1.0f, 0.0f};  // requested, before dimming
  uint8_t waterBuilt = 0;

  // The vertices each mesh holds on the GPU, and one list per kind that a
  // rebuild fills before it is compared with them.
  std::vector<MeshVertex> chunk_vertices[kTerrainChunkCount];
  std::vector<MeshVertex> road_vertices;
  std::vector<MeshVertex> hover_vertices;
  std::vector<MeshVertex> fresh_chunk, fresh_roads, fresh_hover;
  // Lists uploaded as built (their content always changed when rebuilt).
  std::vector<MeshVertex> tree_vertices, structure_vertices, vehicle_vertices;
  StructureInputs structure_inputs;
};

// Reads the city's marks and the scene's own, clears every mark it uses and
// says what is to be rebuilt: every chunk when the scene or the overlay is
// marked, else the chunks that hold a dirty tile (all tile marks are then
// cleared); the roads when marked or forced; the trees on a zone mark; the
// structures on a building mark; the water until it is built; and the hover
// quad on a forced rebuild while it is shown. Pure CPU; a city whose mark
// grid is not whole has no tile marks.
SceneRebuildPlan scene_take_marks(SceneMeshes* scene, City* city);

// Settles the city's pending road access and utilities first, then rebuilds
// and uploads what scene_take_marks asks for. With no mark set it does
// nothing at all.
void scene_rebuild(SceneMeshes* scene, City* city);

// Stores the mode and marks the scene dirty, only when it differs.
void scene_set_overlay_mode(SceneMeshes* scene, uint8_t mode);

// Shows, moves or recolours the highlight over tile (x, y) when `show` and
// the tile is on the map (unsigned, so -1 is off the map); otherwise hides
// it. The same tile and colour again uploads nothing. A city without heights
// shows no quad.
void scene_set_hover(SceneMeshes* scene, const City* city, uint32_t x, uint32_t y, bool show, const Vec3& colour);

// The hover quad of tile (x, y) inside the map: corners (x, y), (x + 1, y),
// (x + 1, y + 1), (x, y + 1) at their heights + 0.35, normal up, colour 0.55
// times `colour`, emissive 1, material Terrain. Appends to `out`; the city
// must have its heights.
void build_hover_quad(std::vector<MeshVertex>& out, const City& city, int x, int y, const Vec3& colour);

// Builds the live vehicles into the kept list and uploads it (dynamic).
void scene_update_vehicles(SceneMeshes* scene, const City* city, const Traffic* traffic);

// Builds and uploads the water plane at height 6 over the whole map.
void build_water_plane(SceneMeshes* scene);

// One mesh_draw each; the chunks in index order.
void draw_terrain_chunks(const SceneMeshes* scene);
void draw_road_mesh(const SceneMeshes* scene);
void draw_structure_mesh(const SceneMeshes* scene);
void draw_tree_mesh(const SceneMeshes* scene);
void draw_water_mesh(const SceneMeshes* scene);
void draw_hover_mesh(const SceneMeshes* scene);
void draw_vehicle_mesh(const SceneMeshes* scene);
