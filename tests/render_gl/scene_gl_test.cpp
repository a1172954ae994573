/*
 * Checks that the scene's meshes on the GPU match what the mesh builders make from the city, and
 * that buffers other than the vehicles' are uploaded only when their vertices change. A test edits
 * a City or its dirty marks, calls into the scene, then reads a buffer back or asks which buffers
 * were uploaded. Uploads and calls come from the record of gl_hooks, so a GlHooks is made after
 * any set-up whose uploads should not count, and reset_counts starts a new count within a test.
 */
#include "render/scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "city/edit.h"
#include "render/roads_trees.h"
#include "render/vehicles.h"
#include "render_gl/gl_hooks.h"
#include "render_gl/render_gl_fixture.h"

namespace {

using gl_hooks::GlHooks;
using GetBufferSubData = void(APIENTRYP)(GLenum, GLintptr, GLsizeiptr, void*);

// The vertices the GPU holds for a mesh, read back from its buffer.
std::vector<MeshVertex> read_back(const GpuMesh& mesh) {
  std::vector<MeshVertex> out(static_cast<size_t>(mesh.count));
  // A mesh with no vertices may have no buffer to bind, so it reads back as an empty vector
  // without a GL call.
  if (out.empty()) return out;
  gl::glBindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
  gl_test_entry<GetBufferSubData>("glGetBufferSubData")(
      GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(out.size() * sizeof(MeshVertex)), out.data());
  return out;
}

// Exact comparison of bits, with no tolerance for rounding. Two empty vectors are equal without
// calling memcmp, which must not be given the null pointer that data() may return for them.
bool same_bytes(const std::vector<MeshVertex>& a, const std::vector<MeshVertex>& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(MeshVertex)) == 0);
}

class SceneGlTest : public RenderGlTest {
 protected:
  // The buffers uploaded, named by mesh.
  std::vector<std::string> uploaded() const {
    std::vector<std::string> names;
    // The record keeps order and repeats, so two hover uploads give "hover" twice. Names are
    // looked up by the buffers the meshes hold now, not by those they held at the upload.
    for (GLuint buffer : gl_hooks::g_record.uploads) names.push_back(mesh_name(buffer));
    return names;
  }
  std::string mesh_name(GLuint buffer) const {
    const SceneMeshes& s = *scene_;
    for (int i = 0; i < kTerrainChunkCount; ++i)
      if (s.chunks[i].vbo == buffer) return "chunk " + std::to_string(i);
    const std::pair<const GpuMesh*, const char*> named[] = {{&s.roads, "roads"},     {&s.structures, "structures"},
                                                            {&s.trees, "trees"},     {&s.water, "water"},
                                                            {&s.hover, "hover"},     {&s.vehicles, "vehicles"}};
    for (const auto& n : named)
      if (n.first->vbo == buffer) return n.second;
    // A buffer that belongs to no mesh of the scene still gets a name, such as "buffer 7", so a
    // stray upload fails a comparison instead of dropping out of the list.
    return "buffer " + std::to_string(buffer);
  }
};

using Names = std::vector<std::string>;

TEST_F(SceneGlTest, TheFirstRebuildUploadsEveryMeshThenNothingIsTouched) {
  City city = make_picture_city();
  scene_rebuild(scene_.get(), &city);
  for (int i = 0; i < kTerrainChunkCount; ++i) {
    EXPECT_EQ(scene_->chunks[i].count, kTerrainChunkVertices);
    std::vector<MeshVertex> expected;
    build_terrain_chunk(expected, city, i, OverlayMode::Normal);
    EXPECT_TRUE(same_bytes(read_back(scene_->chunks[i]), expected)) << "chunk " << i;
  }
  std::vector<MeshVertex> roads, trees;
  build_road_mesh(roads, city, OverlayMode::Normal);
  build_tree_mesh(trees, city);
  EXPECT_TRUE(same_bytes(read_back(scene_->roads), roads));
  EXPECT_TRUE(same_bytes(read_back(scene_->trees), trees));
  EXPECT_GT(scene_->trees.count, 0);
  EXPECT_EQ(scene_->water.count, 6);
  EXPECT_EQ(scene_->waterBuilt, 1);
  EXPECT_EQ(scene_->dirty, 0);
  // The rebuild also consumes the city's own marks, which is what lets the second rebuild below do
  // nothing.
  EXPECT_EQ(city.roadsDirty + city.buildingsDirty + city.zonesDirty + city.overlayDirty, 0);

  GlHooks hooks;
  scene_rebuild(scene_.get(), &city);
  EXPECT_EQ(hooks.record().calls, 0);
}

// An overlay mark with nothing changed rebuilds every chunk and the roads
// but uploads none of them; a changed overlay uploads them all.
TEST_F(SceneGlTest, ARebuildUploadsOnlyTheMeshesWhoseVerticesChanged) {
  City city = make_picture_city();
  scene_rebuild(scene_.get(), &city);
  GlHooks hooks;
  city.overlayDirty = 1;
  scene_rebuild(scene_.get(), &city);
  EXPECT_EQ(uploaded(), Names{});

  scene_set_overlay_mode(scene_.get(), static_cast<uint8_t>(OverlayMode::Pollution));
  scene_rebuild(scene_.get(), &city);
  // The counts were not reset, but the rebuild before added nothing, so the list holds this one
  // alone. Order matters: chunks by index, then the roads.
  Names expected;
  for (int i = 0; i < kTerrainChunkCount; ++i) expected.push_back("chunk " + std::to_string(i));
  expected.push_back("roads");
  EXPECT_EQ(uploaded(), expected);
  std::vector<MeshVertex> roads;
  build_road_mesh(roads, city, OverlayMode::Pollution);
  EXPECT_TRUE(same_bytes(read_back(scene_->roads), roads));
}

TEST_F(SceneGlTest, OneZonedTileUploadsItsChunkAndTheTrees) {
  City city = make_picture_city();
  scene_rebuild(scene_.get(), &city);
  GlHooks hooks;
  // The first zonable tile inside chunk 25 (tiles 16..31, 64..79), off its rim.
  bool zoned = false;
  // Chunks are numbered along x first, six to a row of the 96-tile map: 25 = 4 * 6 + 1, so x
  // starts at 1 * 16 and y at 4 * 16. Both loops stop at the first tile set_zone accepts.
  for (int y = 65; y < 79 && !zoned; ++y)
    for (int x = 17; x < 31 && !zoned; ++x) zoned = set_zone(city, x, y, ZoneKind::Offices);
  ASSERT_TRUE(zoned);
  scene_rebuild(scene_.get(), &city);
  EXPECT_EQ(uploaded(), (Names{"chunk 25", "trees"}));
}

// Each step of a road drag marks the tile, the roads, the overlay and (by
// the utility recompute) the buildings; the structures stay as they were.
TEST_F(SceneGlTest, ARoadDragStepUploadsTheRoadsAndLeavesTheStructures) {
  City city = make_picture_city();
  scene_rebuild(scene_.get(), &city);
  GlHooks hooks;
  ASSERT_TRUE(place_road(city, 57, 48, RoadKind::Street));
  scene_rebuild(scene_.get(), &city);
  const Names names = uploaded();
  // Counted rather than compared as a whole list, so the step may upload other meshes, such as the
  // tile's chunk, as well.
  EXPECT_EQ(std::count(names.begin(), names.end(), "roads"), 1);
  EXPECT_EQ(std::count(names.begin(), names.end(), "structures"), 0);
  EXPECT_EQ(city.buildingsDirty, 0);

  // A building that changes does rebuild them.
  hooks.reset_counts();
  // Changed directly, without the functions of city/edit.h, so the test must raise buildingsDirty
  // itself.
  city.buildings[0].level = 3;
  city.buildingsDirty = 1;
  scene_rebuild(scene_.get(), &city);
  EXPECT_EQ(uploaded(), Names{"structures"});
}

TEST_F(SceneGlTest, TheHoverQuadIsUploadedOnlyWhenItsTileOrColourChanges) {
  City city = make_picture_city();
  const Vec3 yellow{1, 1, 0}, red{1, 0, 0};
  GlHooks hooks;
  scene_set_hover(scene_.get(), &city, 10, 12, true, yellow);
  EXPECT_EQ(uploaded(), Names{"hover"});
  EXPECT_EQ(scene_->hoverX, 10);
  EXPECT_EQ(scene_->hoverY, 12);
  std::vector<MeshVertex> quad;
  build_hover_quad(quad, city, 10, 12, yellow);
  EXPECT_TRUE(same_bytes(read_back(scene_->hover), quad));

  hooks.reset_counts();
  scene_set_hover(scene_.get(), &city, 10, 12, true, yellow);
  EXPECT_EQ(hooks.record().calls, 0);
  scene_set_hover(scene_.get(), &city, 10, 12, true, red);
  scene_set_hover(scene_.get(), &city, 11, 12, true, red);
  EXPECT_EQ(uploaded(), (Names{"hover", "hover"}));

  // Off the map, or hidden: the mesh goes; a second hide does nothing.
  const uint32_t off_map[][2] = {{96, 0}, {0, 96}, {static_cast<uint32_t>(-1), 5}};
  // Tiles run from 0 to 95 on both axes, so 96 is the first outside; -1 as uint32_t becomes
  // 4294967295 and is outside as well. Each pass first shows a quad at (3, 3), so there is a mesh
  // to remove.
  for (const auto& tile : off_map) {
    scene_set_hover(scene_.get(), &city, 3, 3, true, yellow);
    scene_set_hover(scene_.get(), &city, tile[0], tile[1], true, yellow);
    EXPECT_EQ(scene_->hoverX, -1);
    EXPECT_EQ(scene_->hover.vao, 0u);
  }
  hooks.reset_counts();
  scene_set_hover(scene_.get(), &city, 3, 3, false, yellow);
  EXPECT_EQ(hooks.record().calls, 0);
}

// Loading or making a new city keeps the hover tile; the next rebuild puts
// the shown quad on the new city's heights without another scene_set_hover.
TEST_F(SceneGlTest, ANewCityMovesTheShownHoverQuadOntoItsHeights) {
  City city = make_picture_city();
  scene_rebuild(scene_.get(), &city);
  const Vec3 green{0.2f, 1.0f, 0.3f};
  scene_set_hover(scene_.get(), &city, 30, 40, true, green);
  City other;
  city_generate(other, 77u);
  // The cities must differ in height at this corner, or a quad left on the old heights could pass
  // the check below.
  ASSERT_NE(other.heights[static_cast<size_t>(corner_index(30, 40))],
            city.heights[static_cast<size_t>(corner_index(30, 40))]);
  // Assigned in place: the scene is handed the same address as before, so a changed pointer cannot
  // tell it that the city is new.
  city = other;
  scene_rebuild(scene_.get(), &city);
  std::vector<MeshVertex> quad;
  build_hover_quad(quad, city, 30, 40, green);
  EXPECT_TRUE(same_bytes(read_back(scene_->hover), quad));
  EXPECT_EQ(scene_->hoverX, 30);

  // A forced rebuild over the same heights uploads nothing new.
  GlHooks hooks;
  city.overlayDirty = 1;
  scene_rebuild(scene_.get(), &city);
  EXPECT_EQ(uploaded(), Names{});
}

TEST_F(SceneGlTest, VehiclesAreUploadedEveryFrameIntoTheSameBuffer) {
  City city = make_picture_city();
  Traffic traffic;
  // A spawn picks random tiles and may miss the few roads of the town.
  for (int tries = 0; traffic.cars.size() < 12 && tries < 1000; ++tries)
    traffic_spawn(traffic, city, traffic.cars.empty());
  // The loop above also ends after 1000 tries, possibly with fewer cars.
  ASSERT_EQ(traffic.cars.size(), 12u);
  scene_update_vehicles(scene_.get(), &city, &traffic);
  std::vector<MeshVertex> expected;
  build_vehicle_mesh(traffic, city, expected);
  EXPECT_TRUE(same_bytes(read_back(scene_->vehicles), expected));
  // Remembered after the first upload. With a car removed below, the second upload must reuse this
  // storage, with no new buffer and no change of capacity.
  const GLuint vbo = scene_->vehicles.vbo;
  const uint64_t capacity = scene_->vehicles.capacity;

  traffic.cars.pop_back();
  traffic_update(traffic, city, 0.25f, 0);
  scene_update_vehicles(scene_.get(), &city, &traffic);
  expected.clear();
  build_vehicle_mesh(traffic, city, expected);
  EXPECT_TRUE(same_bytes(read_back(scene_->vehicles), expected));
  EXPECT_EQ(scene_->vehicles.vbo, vbo);
  EXPECT_EQ(scene_->vehicles.capacity, capacity);
}

}  // namespace
