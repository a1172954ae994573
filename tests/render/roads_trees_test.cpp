/*
 * Checks the road and tree meshes built from a whole city. Each test prepares a flat, sloped,
 * scripted or empty city, has the builders fill a vertex list, and compares counts, positions,
 * colours and materials with worked figures. A road tile gives one quad of 6 vertices and a tree
 * tile one cone of 36. Road quads follow tile order, so a vertex index leads back to its tile. The
 * closing tests reuse lists: a build replaces what a list held and keeps its storage.
 */
#include "render/roads_trees.h"

#include <gtest/gtest.h>

#include <vector>

#include "city/city_fixtures.h"
#include "render/mesh_invariants.h"

namespace {

using mesh_test::same_bytes;
using mesh_test::vec3_near;

// The expected shades and tree figures are written to four decimals, so a tighter comparison could
// fail on rounding alone.
constexpr float kFourPlaces = 1e-4f;

// Stops of the traffic ramp at densities 0, 0.5 and 1; a density in between gives a linear mix of
// its two neighbouring stops.
const Vec3 kFree = {0.25f, 0.78f, 0.36f};
const Vec3 kBusy = {0.95f, 0.80f, 0.20f};
const Vec3 kJammed = {0.90f, 0.18f, 0.14f};

std::vector<MeshVertex> roads_of(const City& city, OverlayMode mode) {
  std::vector<MeshVertex> out;
  build_road_mesh(out, city, mode);
  return out;
}

std::vector<MeshVertex> trees_of(const City& city) {
  std::vector<MeshVertex> out;
  build_tree_mesh(out, city);
  return out;
}

struct RoadShadeCase {
  OverlayMode mode;
  Vec3 expected;
};

// The four overlays listed beside Normal darken the asphalt by one common factor of about 0.61:
// 0.2568 becomes 0.1569 and 0.2758 becomes 0.1685. Traffic is tested separately because there the
// density picks the colour.
TEST(RoadMesh, AsphaltShadeOfTileZeroUnderEachOverlay) {
  City city = make_flat_city();
  lay_road(city, 0, 0, 0, 0);
  const Vec3 kReceded = {0.1569f, 0.1569f, 0.1685f};
  const RoadShadeCase cases[] = {{OverlayMode::Normal, {0.2568f, 0.2568f, 0.2758f}},
                                 {OverlayMode::Power, kReceded},
                                 {OverlayMode::Water, kReceded},
                                 {OverlayMode::Pollution, kReceded},
                                 {OverlayMode::Happiness, kReceded}};
  for (const RoadShadeCase& c : cases) {
    const std::vector<MeshVertex> out = roads_of(city, c.mode);
    ASSERT_EQ(out.size(), 6u);
    for (const MeshVertex& v : out)
      EXPECT_TRUE(vec3_near(v.color, c.expected, kFourPlaces)) << static_cast<int>(c.mode);
  }
}

struct TrafficCase {
  float density;
  Vec3 expected;
};

TEST(RoadMesh, TrafficOverlayRampsFromFreeThroughBusyToJammed) {
  City city = make_flat_city();
  lay_road(city, 30, 40, 30, 40);
  // Halfway between two stops each channel is their mean: at 0.25 red is (0.25 + 0.95) / 2 = 0.60,
  // at 0.75 green is (0.80 + 0.18) / 2 = 0.49. The rows at -0.2 and 1.4 require densities outside
  // 0 to 1 to be clamped to the end colours.
  const TrafficCase cases[] = {
      {-0.2f, kFree},  {0.0f, kFree},   {0.25f, {0.60f, 0.79f, 0.28f}}, {0.5f, kBusy}, {0.75f, {0.925f, 0.49f, 0.17f}},
      {1.0f, kJammed}, {1.4f, kJammed},
  };
  for (const TrafficCase& c : cases) {
    city.trafficDensity[tile_index(30, 40)] = c.density;
    const std::vector<MeshVertex> out = roads_of(city, OverlayMode::Traffic);
    ASSERT_EQ(out.size(), 6u);
    for (const MeshVertex& v : out) EXPECT_TRUE(vec3_near(v.color, c.expected, 1e-6f)) << "density " << c.density;
  }
}

TEST(RoadMesh, QuadOfTheLastTileReachesTheFarCorner) {
  City city = make_flat_city();
  // The loops include kMapSize because each side has one more corner than tiles. Different slopes
  // in x and y make swapped axes show up as wrong heights.
  for (int cy = 0; cy <= kMapSize; ++cy)
    for (int cx = 0; cx <= kMapSize; ++cx) city.heights[corner_index(cx, cy)] = 0.5f * cx + 0.25f * cy;
  lay_road(city, 95, 95, 95, 95, RoadKind::Avenue);
  const std::vector<MeshVertex> out = roads_of(city, OverlayMode::Normal);
  ASSERT_EQ(out.size(), 6u);
  const int kCorners[6][2] = {{95, 95}, {96, 95}, {96, 96}, {95, 95}, {96, 96}, {95, 96}};  // a b c a c d
  for (int k = 0; k < 6; ++k) {
    const int cx = kCorners[k][0], cy = kCorners[k][1];
    // Corners lie 8 units apart, and the road floats 0.18 above the terrain height at each of
    // them.
    const Vec3 expected = {8.0f * cx, 0.5f * cx + 0.25f * cy + 0.18f, 8.0f * cy};
    EXPECT_TRUE(vec3_near(out[k].position, expected, 1e-4f)) << k;
    // Compared exactly: the road has to take over the terrain's own corner normal, not one
    // computed from the quad.
    EXPECT_EQ(out[k].normal, terrain_vertex_normal(city, cx, cy)) << k;
    EXPECT_EQ(out[k].uv[0], static_cast<float>(cx - 95)) << k;
    EXPECT_EQ(out[k].uv[1], static_cast<float>(cy - 95)) << k;
    EXPECT_EQ(out[k].data[0], 3.0f) << "material Road";
    EXPECT_EQ(out[k].data[1], 0.0f) << "emissive";
    EXPECT_EQ(out[k].color, out[0].color);
  }
  // Corner (96, 96) worked by hand, apart from the loop's formula: 96 * 8 = 768 across, 96 * 0.5 =
  // 48 and 96 * 0.25 = 24 up.
  EXPECT_TRUE(vec3_near(out[2].position, (Vec3{768, 48 + 24 + 0.18f, 768}), 1e-4f));
}

TEST(RoadMesh, OneQuadPerRoadTileRowByRow) {
  City city = make_scripted_city();
  std::vector<int> road_tiles;
  // Collected by ascending index, which is the order the quads must come in: x runs fastest, then
  // y.
  for (int i = 0; i < kTileCount; ++i)
    if (city.tiles[i].road != RoadKind::None) road_tiles.push_back(i);
  // With hardly any roads in the scripted city the checks below would pass while proving little.
  ASSERT_GT(road_tiles.size(), 30u);
  const std::vector<MeshVertex> out = roads_of(city, OverlayMode::Normal);
  ASSERT_EQ(out.size(), 6 * road_tiles.size());
  for (size_t r = 0; r < road_tiles.size(); ++r) {
    const int x = road_tiles[r] % kMapSize, y = road_tiles[r] / kMapSize;
    EXPECT_EQ(out[6 * r].position.x, 8.0f * x);
    EXPECT_EQ(out[6 * r].position.z, 8.0f * y);
  }
  EXPECT_TRUE(mesh_test::vertex_invariants_hold(out, {MaterialId::Road}));
  // A density of 0.6 lies between busy and jammed, so the invariants are also checked on mixed
  // colours.
  city.trafficDensity.assign(kTileCount, 0.6f);
  EXPECT_TRUE(mesh_test::vertex_invariants_hold(roads_of(city, OverlayMode::Traffic), {MaterialId::Road}));
}

TEST(TreeMesh, TreeOfTileZeroOnFlatGround) {
  City city = make_flat_city();
  city.heights.assign(kCornerCount, 3.0f);
  tile_at(city, 0, 0).trees = 1;
  const std::vector<MeshVertex> out = trees_of(city);
  ASSERT_EQ(out.size(), 36u);
  // The tree stands off the tile's middle at (4, 4). These figures belong to tile 0, so a change
  // in how the builder places or sizes trees shows here.
  const Vec3 base = {4.0345f, 3.0f, 3.2596f};
  const float radius = 3.0313f, height = 8.8412f;
  // The first side quad starts at angle 0 on the base circle; its third
  // vertex is the apex.
  EXPECT_TRUE(vec3_near(out[0].position, base + Vec3{radius, 0, 0}, kFourPlaces));
  EXPECT_TRUE(vec3_near(out[2].position, base + Vec3{0, height, 0}, kFourPlaces));
  for (const MeshVertex& v : out) {
    EXPECT_TRUE(vec3_near(v.color, (Vec3{0.1825f, 0.3958f, 0.1491f}), kFourPlaces));
    EXPECT_EQ(v.data[0], 0.0f) << "material Terrain";
  }
}

TEST(TreeMesh, StandsOnTheGroundOfASlope) {
  City city = make_flat_city();
  for (int cy = 0; cy <= kMapSize; ++cy)
    for (int cx = 0; cx <= kMapSize; ++cx) city.heights[corner_index(cx, cy)] = 2.0f * cx + 1.0f * cy;
  tile_at(city, 40, 20).trees = 1;
  const std::vector<MeshVertex> out = trees_of(city);
  ASSERT_EQ(out.size(), 36u);
  const Vec3 apex = out[2].position;
  // The tree must stay in the middle part of its tile, from 30 % to 70 % of the 8 units: 2.4 to
  // 5.6.
  EXPECT_GT(apex.x, 8 * 40 + 2.4f);
  EXPECT_LT(apex.x, 8 * 40 + 5.6f);
  EXPECT_GT(apex.z, 8 * 20 + 2.4f);
  EXPECT_LT(apex.z, 8 * 20 + 5.6f);
  // The ground rises 2 per corner in x and 1 in y, with corners 8 apart, so its height at a point
  // is x / 4 + z / 8. The base must use the height at the tree's own spot, not at a tile corner;
  // the apex supplies that spot's x and z.
  EXPECT_NEAR(out[0].position.y, apex.x / 4 + apex.z / 8, 1e-4f) << "the base sits on the ground";
}

struct TreeTileCase {
  const char* name;
  uint8_t trees;
  RoadKind road;
  bool building;
  bool shows_tree;
};

TEST(TreeMesh, OnlyWoodedTilesWithoutRoadOrBuilding) {
  const TreeTileCase cases[] = {
      {"Wooded", 1, RoadKind::None, false, true},    {"TreesTwoCountsLikeOne", 2, RoadKind::None, false, true},
      {"NoTrees", 0, RoadKind::None, false, false},  {"Street", 1, RoadKind::Street, false, false},
      {"Avenue", 1, RoadKind::Avenue, false, false}, {"Building", 1, RoadKind::None, true, false},
  };
  City wooded = make_flat_city();
  tile_at(wooded, 12, 34).trees = 1;
  const std::vector<MeshVertex> one_tree = trees_of(wooded);
  for (const TreeTileCase& c : cases) {
    City city = make_flat_city();
    tile_at(city, 12, 34).trees = c.trees;
    tile_at(city, 12, 34).road = c.road;
    if (c.building) add_building(city, BuildingKind::Park, 12, 34);
    const std::vector<MeshVertex> out = trees_of(city);
    if (!c.shows_tree) {
      EXPECT_TRUE(out.empty()) << c.name;
      continue;
    }
    // Equal bytes mean that a tree value of 2 adds no second cone and changes neither place nor
    // size.
    EXPECT_TRUE(same_bytes(out, one_tree)) << c.name;
  }
}

TEST(TreeMesh, OneConePerTreeTileOfAGeneratedCity) {
  const City city = make_scripted_city();
  size_t tree_tiles = 0;
  // Adds 1 for a tile that meets all three conditions; a building index below 0 means the tile has
  // no building.
  for (const Tile& t : city.tiles) tree_tiles += t.trees != 0 && t.road == RoadKind::None && t.building < 0;
  ASSERT_GT(tree_tiles, 100u);
  const std::vector<MeshVertex> out = trees_of(city);
  EXPECT_EQ(out.size(), 36 * tree_tiles);
  EXPECT_TRUE(mesh_test::mesh_invariants_hold(out, {MaterialId::Terrain}));
}

TEST(RoadsAndTrees, RebuildIdenticallyIntoTheSameLists) {
  const City city = make_scripted_city();
  std::vector<MeshVertex> roads, trees;
  build_road_mesh(roads, city, OverlayMode::Normal);
  build_tree_mesh(trees, city);
  const std::vector<MeshVertex> first_roads = roads, first_trees = trees;
  // Addresses taken after the first build. The second needs the same room, so it must clear and
  // refill the list instead of swapping in a new one.
  const MeshVertex* road_storage = roads.data();
  const MeshVertex* tree_storage = trees.data();
  build_road_mesh(roads, city, OverlayMode::Normal);
  build_tree_mesh(trees, city);
  EXPECT_EQ(roads.data(), road_storage) << "a reused list must not be reallocated";
  EXPECT_EQ(trees.data(), tree_storage);
  EXPECT_TRUE(same_bytes(roads, first_roads));
  EXPECT_TRUE(same_bytes(trees, first_trees));
}

TEST(RoadsAndTrees, EmptyWithoutRoadsTreesOrMap) {
  const City flat = make_flat_city();  // no road, no tree
  const City unmade;                   // as constructed, before any generation
  for (const City* city : {&flat, &unmade}) {
    // The two leftover vertices show that a builder empties the list even when it has nothing to
    // add; starting from empty lists would not reveal stale contents.
    std::vector<MeshVertex> roads(2), trees(2);
    build_road_mesh(roads, *city, OverlayMode::Traffic);
    build_tree_mesh(trees, *city);
    EXPECT_TRUE(roads.empty());
    EXPECT_TRUE(trees.empty());
  }
}

}  // namespace
