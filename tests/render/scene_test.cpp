/*
 * Checks how a scene decides what to rebuild, and a few of the pieces it draws. scene_take_marks
 * turns the dirty marks of the city and the scene into a SceneRebuildPlan and clears them, so a
 * mark is acted on once. StructureInputs goes further for the buildings: it stores what the
 * structures depend on and compares that with the city later, because the buildings mark can also
 * be set when no structure has changed. The other tests fix figures for overlay switching, the
 * hover quad and the sun's shadow projection.
 */
#include "render/scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "city/edit.h"
#include "city/utilities.h"
#include "render/renderer.h"
#include "tests/city/city_fixtures.h"
#include "tests/render/mesh_invariants.h"

namespace {

using mesh_test::vec3_near;

// A scene past its first rebuild: the water is built and nothing is marked.
struct MarksFixture : ::testing::Test {
  City city = make_flat_city();
  SceneMeshes scene;

  void SetUp() override {
    // A new scene asks for a full rebuild by itself, which would hide the effect of the single
    // marks under test.
    scene.dirty = 0;
    scene.waterBuilt = 1;
  }
  std::vector<int> chunks_of(const SceneRebuildPlan& plan) const {
    std::vector<int> out;
    // Chunks are gathered in ascending order, so the expected lists in the tables must be sorted
    // too.
    for (int i = 0; i < kTerrainChunkCount; ++i)
      if (plan.chunks[i]) out.push_back(i);
    return out;
  }
  bool all_marks_clear() const {
    return std::all_of(city.tileDirty.begin(), city.tileDirty.end(), [](uint8_t m) { return m == 0; }) &&
           city.roadsDirty == 0 && city.buildingsDirty == 0 && city.zonesDirty == 0 && city.overlayDirty == 0 &&
           scene.dirty == 0;
  }
};

std::vector<int> all_chunks() {
  std::vector<int> out(kTerrainChunkCount);
  for (int i = 0; i < kTerrainChunkCount; ++i) out[static_cast<size_t>(i)] = i;
  return out;
}

TEST_F(MarksFixture, NothingMarkedPlansNothingAndChangesNothing) {
  const SceneRebuildPlan plan = scene_take_marks(&scene, &city);
  EXPECT_TRUE(chunks_of(plan).empty());
  EXPECT_FALSE(plan.water || plan.roads || plan.trees || plan.structures || plan.hover);
  EXPECT_TRUE(all_marks_clear());
}

// Tiles marked dirty, and the chunks they rebuild.
struct DirtyTilesCase {
  const char* name;
  std::vector<std::pair<int, int>> tiles;
  std::vector<int> chunks;
};

// A chunk is 16 tiles wide and a row holds six, so tile (x, y) falls in chunk y / 16 * 6 + x / 16
// with whole-number division: (31, 47) gives 2 * 6 + 1 = 13, and (32, 48) gives 3 * 6 + 2 = 20.
// The first three rows step across a chunk border in x and in y.
TEST_F(MarksFixture, DirtyTilesRebuildTheirChunksOnlyThenAllTileMarksClear) {
  const DirtyTilesCase cases[] = {
      {"(15, 15)", {{15, 15}}, {0}},
      {"(16, 15)", {{16, 15}}, {1}},
      {"(15, 16)", {{15, 16}}, {6}},
      {"(95, 95)", {{95, 95}}, {35}},
      {"(0, 0) and (17, 0)", {{0, 0}, {17, 0}}, {0, 1}},
      {"a chunk's far corner and the next chunk row", {{31, 47}, {32, 48}}, {13, 20}},
  };
  for (const DirtyTilesCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share one city and scene, so each relies on the take before it having cleared its
    // marks; a leftover mark would add a chunk to the next plan.
    for (const auto& t : c.tiles) mark_tile_dirty(city, t.first, t.second);
    const SceneRebuildPlan plan = scene_take_marks(&scene, &city);
    EXPECT_EQ(chunks_of(plan), c.chunks);
    EXPECT_FALSE(plan.roads || plan.trees || plan.structures || plan.water || plan.hover);
    EXPECT_TRUE(all_marks_clear());
  }
}

// One mark set alone, and what it rebuilds.
struct FlagCase {
  const char* name;
  std::function<void(City&, SceneMeshes&)> mark;
  bool all_chunks, roads, trees, structures;
};

// The overlay mark and the scene's own mark have the same effect: all terrain chunks and the
// roads. A zones mark rebuilds the trees, and a buildings mark the structures, without touching
// the terrain.
TEST_F(MarksFixture, EachMarkRebuildsItsMeshesAndIsCleared) {
  const FlagCase cases[] = {
      {"overlay", [](City& c, SceneMeshes&) { c.overlayDirty = 1; }, true, true, false, false},
      {"scene dirty", [](City&, SceneMeshes& s) { s.dirty = 1; }, true, true, false, false},
      {"roads", [](City& c, SceneMeshes&) { c.roadsDirty = 1; }, false, true, false, false},
      {"zones", [](City& c, SceneMeshes&) { c.zonesDirty = 1; }, false, false, true, false},
      {"buildings", [](City& c, SceneMeshes&) { c.buildingsDirty = 1; }, false, false, false, true},
  };
  for (const FlagCase& c : cases) {
    SCOPED_TRACE(c.name);
    c.mark(city, scene);
    const SceneRebuildPlan plan = scene_take_marks(&scene, &city);
    EXPECT_EQ(chunks_of(plan), c.all_chunks ? all_chunks() : std::vector<int>{});
    EXPECT_EQ(plan.roads, c.roads);
    EXPECT_EQ(plan.trees, c.trees);
    EXPECT_EQ(plan.structures, c.structures);
    EXPECT_FALSE(plan.water);
    EXPECT_TRUE(all_marks_clear());
  }
}

TEST_F(MarksFixture, OneZonedTileRebuildsItsChunkAndTheTreesOnly) {
  ASSERT_TRUE(set_zone(city, 40, 20, ZoneKind::Residential));
  city_settle(city);
  const SceneRebuildPlan plan = scene_take_marks(&scene, &city);
  // Tile (40, 20) lies in chunk column 40 / 16 = 2 of chunk row 20 / 16 = 1, and the row before it
  // holds six chunks.
  EXPECT_EQ(chunks_of(plan), std::vector<int>{6 + 2});
  EXPECT_TRUE(plan.trees);
  EXPECT_FALSE(plan.roads || plan.structures || plan.water || plan.hover);
  EXPECT_TRUE(all_marks_clear());
}

TEST_F(MarksFixture, ANewSceneBuildsEverythingOnceAndTheShownHoverOnForcedRebuilds) {
  // Built without the fixture's SetUp values, so it still carries the marks a scene is constructed
  // with.
  SceneMeshes fresh;
  const SceneRebuildPlan first = scene_take_marks(&fresh, &city);
  EXPECT_EQ(chunks_of(first), all_chunks());
  EXPECT_TRUE(first.water && first.roads);
  EXPECT_FALSE(first.hover);  // nothing shown

  // With a tile hovered, a roads mark alone must leave the hover quad as it is; a mark that forces
  // all chunks must rebuild it.
  scene.hoverX = 3;
  scene.hoverY = 5;
  city.roadsDirty = 1;
  EXPECT_FALSE(scene_take_marks(&scene, &city).hover);
  // The take above used up the roads mark, so the next one sees the overlay mark alone.
  city.overlayDirty = 1;
  EXPECT_TRUE(scene_take_marks(&scene, &city).hover);
}

TEST_F(MarksFixture, AMarkGridThatIsNotWholeHasNoTileMarks) {
  // All ten entries are set, yet no chunk may be planned: a grid of the wrong size is ignored as a
  // whole, not read as far as it goes.
  city.tileDirty.assign(10, 1);
  EXPECT_TRUE(chunks_of(scene_take_marks(&scene, &city)).empty());
}

TEST(SceneOverlayMode, TheSameModeTwiceMarksTheSceneOnce) {
  SceneMeshes scene;
  // Cleared so that the 1 expected below can come from the mode change alone.
  scene.dirty = 0;
  scene_set_overlay_mode(&scene, static_cast<uint8_t>(OverlayMode::Power));
  EXPECT_EQ(scene.dirty, 1);
  EXPECT_EQ(scene.overlayMode, static_cast<uint8_t>(OverlayMode::Power));
  // Cleared again, or the mark left by the first call would hide whether the second one set it.
  scene.dirty = 0;
  scene_set_overlay_mode(&scene, static_cast<uint8_t>(OverlayMode::Power));
  EXPECT_EQ(scene.dirty, 0);
}

// A small town with homes, a bus stop and a factory under construction.
City make_structures_city() {
  // The order of adding matters: the change table below reaches the homes as building 0 and the
  // factory as building 1.
  City city = make_flat_city();
  lay_road(city, 10, 10, 20, 10);
  add_building(city, BuildingKind::Homes, 11, 11, 2, 30);
  const int site = add_building(city, BuildingKind::Factory, 14, 11, 1);
  // A part-built value, so that the small step to 0.41 in the table below counts as a change of
  // progress.
  city.buildings[static_cast<size_t>(site)].progress = 0.4f;
  tile_at(city, 12, 10).busStop = 1;
  update_utilities(city);
  return city;
}

struct InputChange {
  const char* name;
  std::function<void(City&)> change;
  bool structures_change;
};

TEST(StructureInputs, EveryInputOfTheStructuresAndNoUtilityFlagCountsAsAChange) {
  const InputChange cases[] = {
      {"kind", [](City& c) { c.buildings[0].kind = BuildingKind::Shops; }, true},
      {"level", [](City& c) { c.buildings[0].level = 3; }, true},
      {"progress", [](City& c) { c.buildings[1].progress = 0.41f; }, true},
      {"tile x", [](City& c) { c.buildings[0].x = 12; }, true},
      {"tile y", [](City& c) { c.buildings[0].y = 12; }, true},
      {"a building more", [](City& c) { add_building(c, BuildingKind::Shops, 16, 11); }, true},
      {"a building less", [](City& c) { c.buildings.pop_back(); }, true},
      {"bus stop", [](City& c) { tile_at(c, 13, 10).busStop = 1; }, true},
      {"height", [](City& c) { c.heights[static_cast<size_t>(corner_index(50, 50))] += 0.01f; }, true},
      {"power and water", [](City& c) { c.buildings[0].powered = c.buildings[0].watered = 0; }, false},
      {"road access and working", [](City& c) { c.buildings[0].roadAccess = c.buildings[0].working = 0; }, false},
      {"occupants and happiness", [](City& c) { c.buildings[0].occupants = 1, c.buildings[0].happiness = 9; }, false},
      {"zone and road", [](City& c) { tile_at(c, 30, 30).zone = ZoneKind::Offices, lay_road(c, 40, 40, 41, 40); },
       false},
  };
  for (const InputChange& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row starts from a fresh town, so that changes do not pile up from one row to the next.
    City city = make_structures_city();
    StructureInputs inputs;
    structure_inputs_store(&inputs, city);
    EXPECT_TRUE(inputs.built);
    // Matching before the change shows that a later mismatch comes from the change and not from
    // the way the inputs were stored.
    EXPECT_TRUE(structure_inputs_match(inputs, city));
    c.change(city);
    EXPECT_EQ(structure_inputs_match(inputs, city), !c.structures_change);
  }
}

// Each step of a road drag recomputes the utilities, which marks the
// buildings dirty, but leaves the structures as they were.
TEST(StructureInputs, ARoadDragStepMarksTheBuildingsButKeepsTheInputs) {
  City city = make_structures_city();
  StructureInputs inputs;
  structure_inputs_store(&inputs, city);
  // Cleared so that the 1 expected below can be put down to the road step and not to setting up
  // the town.
  city.buildingsDirty = 0;
  // Extends the street by one tile past its end at (20, 10), as a drag would.
  ASSERT_TRUE(place_road(city, 21, 10, RoadKind::Street));
  city_settle(city);
  EXPECT_EQ(city.buildingsDirty, 1);
  EXPECT_TRUE(structure_inputs_match(inputs, city));
}

TEST(HoverQuad, CornersOnTheHeightsAndTheDimmedColour) {
  City city = make_flat_city();
  for (int cy = 0; cy < kCornerSize; ++cy)
    for (int cx = 0; cx < kCornerSize; ++cx)
      city.heights[static_cast<size_t>(corner_index(cx, cy))] = 0.5f * static_cast<float>(cx) + 0.25f * static_cast<float>(cy);
  std::vector<MeshVertex> quad;
  build_hover_quad(quad, city, 3, 5, {1.0f, 1.0f, 0.0f});
  ASSERT_EQ(quad.size(), 6u);
  // Triangles (a, b, c) and (a, c, d).
  const Vec3 a = {24, 3.1f, 40}, b = {32, 3.6f, 40}, c = {32, 3.85f, 48}, d = {24, 3.35f, 48};
  // Corner a is map corner (3, 5): x = 3 * 8 = 24, z = 5 * 8 = 40, and the ground there is 0.5 * 3
  // + 0.25 * 5 = 2.75. The expected 3.1 therefore means the quad floats 0.35 above the terrain,
  // and the other three corners have the same lift.
  const Vec3 expected[6] = {a, b, c, a, c, d};
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_TRUE(vec3_near(quad[i].position, expected[i], 1e-5f)) << i;
    // The colour passed in comes out scaled by 0.55, so its full channels of 1.0 end at 0.55.
    EXPECT_TRUE(vec3_near(quad[i].color, {0.55f, 0.55f, 0.0f}, 1e-6f));
    // The normal points straight up although the ground slopes here, unlike the road quads, which
    // take the terrain's normals.
    EXPECT_EQ(quad[i].normal, (Vec3{0, 1, 0}));
    EXPECT_EQ(quad[i].data[0], static_cast<float>(MaterialId::Terrain));
    EXPECT_EQ(quad[i].data[1], 1.0f);
  }
}

// The sun's view-projection at 10 o'clock over the map's centre.
TEST(ShadowLight, ViewProjectionAtTenOClock) {
  const LightingState light = compute_lighting(10.0f, 0);
  const Mat4 m = shadow_light_view_proj({384.0f, 0.0f, 384.0f}, light);
  // The matrix is stored column by column: elements 0 to 3 are the first column and 12 to 15 the
  // fourth, which holds the translation.
  const float first[4] = {0.00253f, -0.00247f, -0.00056f, 0.0f};
  const float fourth[4] = {0.13894f, 1.77622f, 0.11856f, 1.0f};
  for (int r = 0; r < 4; ++r) {
    EXPECT_NEAR(m.m[r], first[r], 1e-5f) << r;
    // The fourth column has larger entries, as it offsets world positions of hundreds of units, so
    // it gets a wider tolerance than the first.
    EXPECT_NEAR(m.m[12 + r], fourth[r], 1e-4f) << r;
  }
  // The target lies in the middle of the map, the light eye on the near plane.
  const Vec4 target = mat4_transform(m, {384.0f, 0.0f, 384.0f, 1.0f});
  // The map is 96 tiles of 8 units, so its centre is at 96 * 8 / 2 = 384 in x and z; it must land
  // on 0 in both screen directions of the light's view.
  EXPECT_NEAR(target.x, 0.0f, 1e-5f);
  EXPECT_NEAR(target.y, 0.0f, 1e-5f);
}

}  // namespace
