/*
 * Turns the city's dirty marks into mesh uploads. scene_rebuild settles the city, lets
 * scene_take_marks convert the marks into a plan, then builds each planned mesh in a CPU list.
 * Chunks, roads and the hover quad are built in scratch lists and uploaded only if their bytes
 * changed; structures are skipped when their recorded inputs still match; trees are uploaded as
 * built. The overlay setter only leaves a mark for the next rebuild, while hover and vehicle
 * updates upload directly, outside the plan.
 */
#include "render/scene.h"

#include <algorithm>
#include <cstring>

#include "city/utilities.h"
#include "render/roads_trees.h"
#include "render/structures/dispatch.h"
#include "render/vehicles.h"

namespace {

bool has_heights(const City& city) { return city.heights.size() == static_cast<size_t>(kCornerCount); }

// Chunks are numbered row by row: with 6 per side, chunk 8 is column 2, row 1, so its tiles start
// at x 32, y 16. Each row is scanned through a raw pointer, so the marks must cover the whole
// grid; scene_take_marks checks that first.
bool chunk_has_dirty_tile(const std::vector<uint8_t>& marks, int chunk) {
  const int x0 = kTerrainChunkTiles * (chunk % kTerrainChunksPerSide);
  const int y0 = kTerrainChunkTiles * (chunk / kTerrainChunksPerSide);
  for (int y = y0; y < y0 + kTerrainChunkTiles; ++y) {
    const uint8_t* row = &marks[static_cast<size_t>(tile_index(x0, y))];
    if (std::any_of(row, row + kTerrainChunkTiles, [](uint8_t m) { return m != 0; })) return true;
  }
  return false;
}

// Sizes are compared first so that memcmp stays inside both lists. The empty case is split off
// because data() of an empty vector may be null, which memcmp does not allow. Values that are
// equal but differ in bytes, such as 0 and -0, cost only a spare upload.
bool same_vertices(const std::vector<MeshVertex>& a, const std::vector<MeshVertex>& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(MeshVertex)) == 0);
}

// `uploaded` holds what `mesh` shows. A fresh build equal to it, byte for
// byte, is not uploaded again (a forced rebuild after a road edit leaves
// most chunks as they were). The swap keeps both lists' storage for reuse.
void upload_if_changed(GpuMesh* mesh, std::vector<MeshVertex>& uploaded, std::vector<MeshVertex>& fresh) {
  // A mesh without a vertex array shows nothing yet, so equal lists, for instance two empty ones,
  // don't count as uploaded.
  if (mesh->vao != 0 && same_vertices(uploaded, fresh)) return;
  // After the swap `fresh` holds the previous vertices, so it has to be cleared before it is
  // filled again.
  uploaded.swap(fresh);
  mesh_upload(mesh, uploaded, false);
}

// The vertex list is emptied with the mesh so that it keeps describing what the GPU holds. Other
// functions test hoverX alone for "no quad", so both coordinates must be reset together.
void hide_hover(SceneMeshes* scene) {
  mesh_destroy(&scene->hover);
  scene->hover_vertices.clear();
  scene->hoverX = scene->hoverY = -1;
}

// Builds the quad at the stored tile and colour from the city's heights.
void show_hover(SceneMeshes* scene, const City& city) {
  if (!has_heights(city)) {
    hide_hover(scene);
    return;
  }
  // build_hover_quad appends, and this list may hold an older quad from an earlier swap; without
  // the clear both would be drawn.
  scene->fresh_hover.clear();
  build_hover_quad(scene->fresh_hover, city, scene->hoverX, scene->hoverY, scene->hoverColour);
  upload_if_changed(&scene->hover, scene->hover_vertices, scene->fresh_hover);
}

// Progress is compared exactly, so any step of construction counts as a change.
bool same_lot(const StructureLot& lot, const Building& b) {
  return lot.kind == static_cast<uint8_t>(b.kind) && lot.level == b.level && lot.x == b.x && lot.y == b.y &&
         lot.progress == b.progress;
}

void rebuild_structures(SceneMeshes* scene, const City& city) {
  // `built` is tested too, because the blank record would match an empty city before anything had
  // been uploaded.
  if (scene->structure_inputs.built && structure_inputs_match(scene->structure_inputs, city)) return;
  build_structures(city, scene->structure_vertices);
  mesh_upload(&scene->structures, scene->structure_vertices, false);
  structure_inputs_store(&scene->structure_inputs, city);
}

}  // namespace

bool structure_inputs_match(const StructureInputs& inputs, const City& city) {
  // Equal sizes are settled first, since the loops below index both sides with one counter. Lots
  // are compared by position, so the same buildings in another order also count as a change.
  if (inputs.lots.size() != city.buildings.size() || inputs.busStops.size() != city.tiles.size() ||
      inputs.heights.size() != city.heights.size())
    return false;
  for (size_t i = 0; i < inputs.lots.size(); ++i)
    if (!same_lot(inputs.lots[i], city.buildings[i])) return false;
  for (size_t i = 0; i < inputs.busStops.size(); ++i)
    if (inputs.busStops[i] != city.tiles[i].busStop) return false;
  // Bit for bit: a height that changed in any way moves a building.
  return inputs.heights.empty() ||
         std::memcmp(inputs.heights.data(), city.heights.data(), inputs.heights.size() * sizeof(float)) == 0;
}

// Call it with the same city state the mesh was just built from. If build_structures comes to
// depend on another field, that field must be recorded here and compared in
// structure_inputs_match, or a change to it would leave the old mesh on screen.
void structure_inputs_store(StructureInputs* inputs, const City& city) {
  inputs->built = true;
  inputs->lots.resize(city.buildings.size());
  for (size_t i = 0; i < city.buildings.size(); ++i) {
    const Building& b = city.buildings[i];
    inputs->lots[i] = {static_cast<uint8_t>(b.kind), b.level, b.x, b.y, b.progress};
  }
  inputs->busStops.resize(city.tiles.size());
  for (size_t i = 0; i < city.tiles.size(); ++i) inputs->busStops[i] = city.tiles[i].busStop;
  inputs->heights = city.heights;
}

SceneRebuildPlan scene_take_marks(SceneMeshes* scene, City* city) {
  SceneRebuildPlan plan;
  // Both flags are read before they are cleared; the result drives the chunks, the roads and the
  // hover quad below.
  const bool forced = scene->dirty != 0 || city->overlayDirty != 0;
  scene->dirty = 0;
  city->overlayDirty = 0;

  const bool has_marks = city->tileDirty.size() == static_cast<size_t>(kTileCount);
  bool any_chunk = false;
  for (int chunk = 0; chunk < kTerrainChunkCount; ++chunk) {
    plan.chunks[chunk] = forced || (has_marks && chunk_has_dirty_tile(city->tileDirty, chunk));
    any_chunk = any_chunk || plan.chunks[chunk];
  }
  // Runs only after every chunk has been tested; clearing inside the loop would wipe marks of
  // chunks still to come.
  if (any_chunk) std::fill(city->tileDirty.begin(), city->tileDirty.end(), uint8_t{0});

  // Not cleared here: build_water_plane sets waterBuilt itself, once the plane is uploaded.
  plan.water = scene->waterBuilt == 0;
  plan.roads = forced || city->roadsDirty != 0;
  city->roadsDirty = 0;
  // An overlay change doesn't touch the trees, as build_tree_mesh takes no mode. Roads are
  // coloured by the mode, so they also follow `forced`.
  plan.trees = city->zonesDirty != 0;
  city->zonesDirty = 0;
  plan.structures = city->buildingsDirty != 0;
  city->buildingsDirty = 0;
  plan.hover = forced && scene->hoverX != -1;
  return plan;
}

void scene_rebuild(SceneMeshes* scene, City* city) {
  // Edits leave road access and utilities pending; settle them before any
  // mark or map is read.
  city_settle(*city);
  const SceneRebuildPlan plan = scene_take_marks(scene, city);
  const OverlayMode mode = static_cast<OverlayMode>(scene->overlayMode);
  for (int chunk = 0; chunk < kTerrainChunkCount; ++chunk) {
    if (!plan.chunks[chunk]) continue;
    // One scratch list serves all chunks in turn, because upload_if_changed either leaves it alone
    // or trades it for the chunk's old storage.
    build_terrain_chunk(scene->fresh_chunk, *city, chunk, mode);
    upload_if_changed(&scene->chunks[chunk], scene->chunk_vertices[chunk], scene->fresh_chunk);
  }
  if (plan.water) build_water_plane(scene);
  if (plan.roads) {
    build_road_mesh(scene->fresh_roads, *city, mode);
    upload_if_changed(&scene->roads, scene->road_vertices, scene->fresh_roads);
  }
  if (plan.trees) {
    // Built straight into the kept list, with no comparison.
    build_tree_mesh(scene->tree_vertices, *city);
    mesh_upload(&scene->trees, scene->tree_vertices, false);
  }
  if (plan.structures) rebuild_structures(scene, *city);
  // A new or loaded city brings new heights under an unchanged hover tile.
  if (plan.hover) show_hover(scene, *city);
}

// Makes no GL call; the new colours appear after the next scene_rebuild. Switching away and back
// before then still rebuilds, but the vertices come out equal and aren't uploaded.
void scene_set_overlay_mode(SceneMeshes* scene, uint8_t mode) {
  if (scene->overlayMode == mode) return;
  scene->overlayMode = mode;
  scene->dirty = 1;
}

void build_hover_quad(std::vector<MeshVertex>& out, const City& city, int x, int y, const Vec3& colour) {
  const auto corner = [&](int cx, int cy) {
    return Vec3{kTileWorldSize * static_cast<float>(cx),
                city.heights[static_cast<size_t>(corner_index(cx, cy))] + kHoverLift,
                kTileWorldSize * static_cast<float>(cy)};
  };
  // The normal points straight up even on a slope.
  mesh_add_quad(out, corner(x, y), corner(x + 1, y), corner(x + 1, y + 1), corner(x, y + 1), {0.0f, 1.0f, 0.0f},
                kHoverDim * colour, 1.0f, MaterialId::Terrain);
}

void scene_set_hover(SceneMeshes* scene, const City* city, uint32_t x, uint32_t y, bool show, const Vec3& colour) {
  const bool on_map = x < static_cast<uint32_t>(kMapSize) && y < static_cast<uint32_t>(kMapSize);
  if (!show || !on_map || !has_heights(*city)) {
    // Hides only a quad that is shown, so a pointer resting off the map doesn't destroy the mesh
    // again on each call.
    if (scene->hoverX != -1) hide_hover(scene);
    return;
  }
  // on_map has bounded both values, so the casts can't produce the -1 that means no quad.
  const int32_t tx = static_cast<int32_t>(x), ty = static_cast<int32_t>(y);
  if (tx == scene->hoverX && ty == scene->hoverY && colour == scene->hoverColour) return;
  // Tile and colour are stored first because show_hover reads them from the scene. The colour is
  // kept undimmed, so the comparison above is with the requested one.
  scene->hoverX = tx;
  scene->hoverY = ty;
  scene->hoverColour = colour;
  show_hover(scene, *city);
}

void scene_update_vehicles(SceneMeshes* scene, const City* city, const Traffic* traffic) {
  // No mark governs the vehicles: each call refills and uploads the list without comparing.
  scene->vehicle_vertices.clear();
  build_vehicle_mesh(*traffic, *city, scene->vehicle_vertices);
  mesh_upload(&scene->vehicles, scene->vehicle_vertices, true);
}

void build_water_plane(SceneMeshes* scene) {
  constexpr float kMapWorldSize = kTileWorldSize * static_cast<float>(kMapSize);
  // A local list is enough, since scene_rebuild asks for the plane only until it is built. With 96
  // tiles of 8 units the quad spans 768 units each way.
  std::vector<MeshVertex> quad;
  mesh_add_quad(quad, {0.0f, kWaterLevel, 0.0f}, {kMapWorldSize, kWaterLevel, 0.0f},
                {kMapWorldSize, kWaterLevel, kMapWorldSize}, {0.0f, kWaterLevel, kMapWorldSize}, {0.0f, 1.0f, 0.0f},
                {0.20f, 0.42f, 0.55f}, 0.0f, MaterialId::WaterEdge);
  mesh_upload(&scene->water, quad, false);
  scene->waterBuilt = 1;
}

// The draw functions only read the scene and bind no program, so the calling pass must have set up
// its own.
void draw_terrain_chunks(const SceneMeshes* scene) {
  for (const GpuMesh& chunk : scene->chunks) mesh_draw(&chunk);
}
void draw_road_mesh(const SceneMeshes* scene) { mesh_draw(&scene->roads); }
void draw_structure_mesh(const SceneMeshes* scene) { mesh_draw(&scene->structures); }
void draw_tree_mesh(const SceneMeshes* scene) { mesh_draw(&scene->trees); }
void draw_water_mesh(const SceneMeshes* scene) { mesh_draw(&scene->water); }
void draw_hover_mesh(const SceneMeshes* scene) { mesh_draw(&scene->hover); }
void draw_vehicle_mesh(const SceneMeshes* scene) { mesh_draw(&scene->vehicles); }
