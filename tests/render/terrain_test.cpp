/*
 * Checks the ground mesh from its smallest step upwards: the colour of a tile, the normal at a
 * corner, then whole chunks of 16 by 16 tiles. Tile and normal cases are table-driven on flat or
 * formula-made maps, with the expected colours restated here instead of taken from the renderer.
 * The chunk tests then use those tile and normal functions as their reference, so a fault in one
 * of them shows up in its own cases first. A generated town shared by one group of tests is built
 * once and only read after that. The remaining tests cover chunk borders, reuse of the output list
 * and input with nothing to draw.
 */
#include "render/terrain.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "city/city_fixtures.h"
#include "render/mesh_invariants.h"

namespace {

using mesh_test::same_bytes;
using mesh_test::vec3_near;

// The expected figures are given to four places.
constexpr float kFourPlaces = 1e-4f;

// Base colours before any variation by position. Being copies, they have to be changed together
// with the renderer's table.
const Vec3 kGrass = {0.38f, 0.58f, 0.28f};
const Vec3 kResidentialTint = {0.46f, 0.74f, 0.38f};
const Vec3 kDistrictOne = {0.95f, 0.45f, 0.45f};
const Vec3 kPowerLow = {0.15f, 0.16f, 0.18f};
const Vec3 kPowerHigh = {0.98f, 0.84f, 0.22f};
const Vec3 kPollutionLow = {0.50f, 0.66f, 0.40f};
const Vec3 kPollutionHigh = {0.36f, 0.22f, 0.10f};

// Shifts red and green by the same amount and blue by half of it. At (0, 0) the shift is about
// 0.0125, which turns grass from (0.38, 0.58, 0.28) into (0.3925, 0.5925, 0.2863).
Vec3 jittered(const Vec3& base, int x, int y) {
  const float j = (position_hash(x, y, 0xC121B31Du) - 0.5f) * 0.07f;
  return {base.x + j, base.y + j, base.z + j / 2};
}

// Does not clamp t, so the cases below pass weights that are already within 0 to 1.
Vec3 mix(const Vec3& a, const Vec3& b, float t) { return a + (b - a) * t; }

TEST(TerrainCornerColour, CornerOfAnAllGrassMapTakesItsOneTile) {
  const City city = make_flat_city();
  // Corner (0, 0) touches a single tile, so the mean over its tiles is that tile's colour. The
  // literal pins the hash as well, which jittered() alone would not.
  EXPECT_TRUE(vec3_near(terrain_corner_colour(city, 0, 0, OverlayMode::Normal), (Vec3{0.3925f, 0.5925f, 0.2863f}),
                        kFourPlaces));
  std::vector<MeshVertex> chunk;
  build_terrain_chunk(chunk, city, 0, OverlayMode::Normal);
  ASSERT_FALSE(chunk.empty());
  // The first vertex of chunk 0 is that same corner, so the chunk builder must agree with the
  // single-corner function.
  EXPECT_TRUE(vec3_near(chunk[0].color, jittered(kGrass, 0, 0), 1e-6f));
}

struct TileColourCase {
  // Also becomes the end of the test's name, so it must be unique and made of letters, digits or
  // underscores.
  const char* name;
  std::function<void(City&)> set_up;  // on tile (5, 7) of a flat grass map
  OverlayMode mode;
  Vec3 expected;
};

class TerrainTileColour : public ::testing::TestWithParam<TileColourCase> {};

TEST_P(TerrainTileColour, ShowsTheTileUnderTheOverlay) {
  const TileColourCase& c = GetParam();
  // A new map for each case, so no change made by one set_up reaches another.
  City city = make_flat_city();
  c.set_up(city);
  EXPECT_TRUE(vec3_near(terrain_tile_colour(city, 5, 7, c.mode), c.expected, 1e-6f));
}

Tile& tile57(City& city) { return tile_at(city, 5, 7); }
// The stored value is not always the blend weight. Pollution is multiplied by 1.5 first: 0.5 gives
// 0.75, and 0.8 gives 1.2, which is clamped to 1.
void set_map(std::vector<float>& map, float value) { map[tile_index(5, 7)] = value; }

// These constants are initialised from top to bottom, so this one must stay below kGrass and above
// kResidential57, which reads it.
const Vec3 kGrass57 = jittered(kGrass, 5, 7);
const Vec3 kResidential57 = mix(kGrass57, kResidentialTint, 0.38f);

INSTANTIATE_TEST_SUITE_P(
    Cases, TerrainTileColour,
    ::testing::Values(TileColourCase{"Grass", [](City&) {}, OverlayMode::Normal, kGrass57},
                      TileColourCase{"Sand", [](City& c) { tile57(c).terrain = TerrainKind::Sand; },
                                     OverlayMode::Normal, jittered({0.80f, 0.74f, 0.52f}, 5, 7)},
                      TileColourCase{"UnknownTerrainIsGrass",
                                     [](City& c) { tile57(c).terrain = static_cast<TerrainKind>(9); },
                                     OverlayMode::Normal, kGrass57},
                      TileColourCase{"ResidentialInDistrictOne",
                                     [](City& c) {
                                       // The zone tint goes on first and the district over it. The
                                       // result is 0.372 grass, 0.228 zone and 0.4 district; the
                                       // other order would give the zone 0.38 and the district
                                       // 0.248.
                                       tile57(c).zone = ZoneKind::Residential;
                                       tile57(c).district = 1;
                                     },
                                     OverlayMode::Normal, mix(kResidential57, kDistrictOne, 0.4f)},
                      TileColourCase{"DistrictEight", [](City& c) { tile57(c).district = 8; }, OverlayMode::Normal,
                                     mix(kGrass57, {0.70f, 0.70f, 0.45f}, 0.4f)},
                      TileColourCase{"DistrictBeyondTheTableHasNoTint",
                                     [](City& c) {
                                       tile57(c).zone = ZoneKind::Residential;
                                       // One past the last tinted district, 8. The zone tint has
                                       // to survive when the district has none.
                                       tile57(c).district = 9;
                                     },
                                     OverlayMode::Normal, kResidential57},
                      TileColourCase{"DistrictTwoHundredHasNoTint", [](City& c) { tile57(c).district = 200; },
                                     OverlayMode::Normal, kGrass57},
                      TileColourCase{"UnknownZoneHasNoTint", [](City& c) { tile57(c).zone = static_cast<ZoneKind>(5); },
                                     OverlayMode::Normal, kGrass57},
                      TileColourCase{"TrafficDarkensAndHidesZoneAndDistrict",
                                     [](City& c) {
                                       // Set only to show that they drop out: the expected colour
                                       // blends plain grass with the dark tone.
                                       tile57(c).zone = ZoneKind::Industrial;
                                       tile57(c).district = 3;
                                     },
                                     OverlayMode::Traffic, mix(kGrass57, {0.20f, 0.22f, 0.24f}, 0.55f)},
                      TileColourCase{"PowerAboveOne", [](City& c) { set_map(c.powerCoverage, 1.3f); },
                                     OverlayMode::Power, kPowerHigh},
                      TileColourCase{"PowerBelowZero", [](City& c) { set_map(c.powerCoverage, -0.3f); },
                                     OverlayMode::Power, kPowerLow},
                      TileColourCase{"PowerIgnoresTerrainAndZone",
                                     [](City& c) {
                                       // Halfway between the two ends, about (0.565, 0.50, 0.20).
                                       // The rock and the zone set next must leave no trace, and
                                       // neither must the variation by position.
                                       set_map(c.powerCoverage, 0.5f);
                                       tile57(c).terrain = TerrainKind::Rock;
                                       tile57(c).zone = ZoneKind::Offices;
                                     },
                                     OverlayMode::Power, mix(kPowerLow, kPowerHigh, 0.5f)},
                      TileColourCase{"Water", [](City& c) { set_map(c.waterCoverage, 0.25f); }, OverlayMode::Water,
                                     mix(kPowerLow, {0.20f, 0.62f, 1.00f}, 0.25f)},
                      TileColourCase{"PollutionScaledByOneAndAHalf", [](City& c) { set_map(c.pollution, 0.5f); },
                                     OverlayMode::Pollution, mix(kPollutionLow, kPollutionHigh, 0.75f)},
                      TileColourCase{"PollutionClampsAtOne", [](City& c) { set_map(c.pollution, 0.8f); },
                                     OverlayMode::Pollution, kPollutionHigh},
                      TileColourCase{"HappinessShowsLandValue",
                                     [](City& c) {
                                       set_map(c.landValue, 0.2f);
                                       // A city-wide value far from 0.2, so the case would fail if
                                       // the overlay read it in place of the tile's land value.
                                       c.happiness = 100.0f;
                                     },
                                     OverlayMode::Happiness, mix({0.80f, 0.27f, 0.22f}, {0.26f, 0.74f, 0.38f}, 0.2f)}),
    [](const ::testing::TestParamInfo<TileColourCase>& info) { return info.param.name; });

struct NormalCase {
  const char* name;
  // Gives the height at a corner from its grid indices, not from world coordinates.
  std::function<float(int, int)> height;
  int cx, cy;
  Vec3 expected;
};

class TerrainVertexNormal : public ::testing::TestWithParam<NormalCase> {};

TEST_P(TerrainVertexNormal, FollowsTheHeightGrid) {
  const NormalCase& c = GetParam();
  City city = make_flat_city();
  // Corners number one more than tiles along each side, hence the <= in both loops.
  for (int cy = 0; cy <= kMapSize; ++cy)
    for (int cx = 0; cx <= kMapSize; ++cx) city.heights[corner_index(cx, cy)] = c.height(cx, cy);
  // Inside the map the slope is taken across both neighbours, 16 units apart. On an edge it uses
  // the one tile there is, 8 units wide; dividing by 16 there would halve the slope and fail the
  // edge cases. On the spike itself both neighbours are 0, so the normal points straight up.
  const Vec3 n = terrain_vertex_normal(city, c.cx, c.cy);
  EXPECT_TRUE(vec3_near(n, c.expected, kFourPlaces));
  EXPECT_NEAR(length(n), 1.0f, 1e-6f);
}

float flat(int, int) { return 10.0f; }
// Rises 8 for each tile of 8, a slope of 1, so the normal leans back towards -x at 45 degrees.
float ramp_x(int cx, int) { return 8.0f * static_cast<float>(cx); }
// Falls along z, so the normal leans towards +z. The starting height of 3 must not matter.
float ramp_z(int, int cy) { return 3.0f - 8.0f * static_cast<float>(cy); }
// A spike of 16 at corner (10, 10): its neighbours see it over two tiles.
float spike(int cx, int cy) { return cx == 10 && cy == 10 ? 16.0f : 0.0f; }

// Each non-zero component of a unit normal on a slope of 1, such as (-1, 1, 0) divided by the
// square root of 2.
const float kHalfRoot2 = 0.70710678f;
INSTANTIATE_TEST_SUITE_P(Cases, TerrainVertexNormal,
                         ::testing::Values(NormalCase{"FlatOrigin", flat, 0, 0, {0, 1, 0}},
                                           NormalCase{"FlatInside", flat, 40, 57, {0, 1, 0}},
                                           NormalCase{"FlatFarCorner", flat, 96, 96, {0, 1, 0}},
                                           NormalCase{"RampXFirstEdge", ramp_x, 0, 30, {-kHalfRoot2, kHalfRoot2, 0}},
                                           NormalCase{"RampXInside", ramp_x, 48, 0, {-kHalfRoot2, kHalfRoot2, 0}},
                                           NormalCase{"RampXLastEdge", ramp_x, 96, 96, {-kHalfRoot2, kHalfRoot2, 0}},
                                           NormalCase{"RampZFalling", ramp_z, 96, 0, {0, kHalfRoot2, kHalfRoot2}},
                                           NormalCase{"RampZLastEdge", ramp_z, 12, 96, {0, kHalfRoot2, kHalfRoot2}},
                                           NormalCase{"WestOfSpike", spike, 9, 10, {-kHalfRoot2, kHalfRoot2, 0}},
                                           NormalCase{"NorthOfSpike", spike, 10, 9, {0, kHalfRoot2, -kHalfRoot2}},
                                           NormalCase{"OnSpike", spike, 10, 10, {0, 1, 0}}),
                         [](const ::testing::TestParamInfo<NormalCase>& info) { return info.param.name; });

// The scripted town on a generated map: hills, water, forest, every zone,
// two districts, services and utilities.
class TerrainChunkCity : public ::testing::Test {
 protected:
  // Runs once for the whole group, as generating and settling a town is far more work than reading
  // it.
  static void SetUpTestSuite() {
    city_ = new City(make_scripted_city());
    city_settle(*city_);
    // Something on every map so that every overlay varies.
    for (int i = 0; i < kTileCount; ++i) {
      // Written after city_settle so that settling cannot replace the values.
      city_->pollution[i] = position_hash(i, 1, 7u);
      // Stretches a hash of 0 to 1 over -0.1 to 1.1, so some tiles lie beyond both ends of the
      // colour blend.
      city_->landValue[i] = position_hash(i, 2, 7u) * 1.2f - 0.1f;
    }
  }
  static void TearDownTestSuite() { delete city_; }
  // Shared by all tests of the group, which must not change it, or their results would depend on
  // the order they run in.
  static City* city_;
};
City* TerrainChunkCity::city_ = nullptr;

const OverlayMode kAllModes[] = {OverlayMode::Normal, OverlayMode::Traffic,   OverlayMode::Power,
                                 OverlayMode::Water,  OverlayMode::Pollution, OverlayMode::Happiness};

// The corner colour as the mean of its in-map tiles, worked out here on its
// own, apart from the chunk builder's tables.
Vec3 reference_corner_colour(const City& city, int cx, int cy, OverlayMode mode) {
  // The tiles around corner (cx, cy) are those from (cx - 1, cy - 1) to (cx, cy); any outside the
  // map are left out.
  Vec3 sum{0, 0, 0};
  int count = 0;
  for (int y = cy - 1; y <= cy; ++y)
    for (int x = cx - 1; x <= cx; ++x)
      if (x >= 0 && y >= 0 && x < kMapSize && y < kMapSize) {
        sum = sum + terrain_tile_colour(city, x, y, mode);
        ++count;
      }
  // The count is 4 inside the map, 2 along an edge and 1 at a map corner. It cannot be 0 for a
  // corner of the grid, so the division holds.
  return sum * (1.0f / static_cast<float>(count));
}

TEST_F(TerrainChunkCity, EveryVertexOfEveryChunkIsItsCornerUnderEveryOverlay) {
  const City& city = *city_;
  const int kCornerOfVertex[6][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};  // a b c a c d
  std::vector<MeshVertex> out;
  for (OverlayMode mode : kAllModes) {
    for (int chunk = 0; chunk < kTerrainChunkCount; ++chunk) {
      build_terrain_chunk(out, city, chunk, mode);
      // 16 * 16 tiles of 6 vertices. Fatal, because the loops below index the list without
      // checking its end.
      ASSERT_EQ(out.size(), 1536u);
      size_t v = 0;
      int mismatches = 0;
      // Chunks are numbered along x first, six to a row, so chunk 7 covers tiles 16 to 31 on both
      // axes.
      for (int y = 16 * (chunk / 6); y < 16 * (chunk / 6) + 16; ++y) {
        for (int x = 16 * (chunk % 6); x < 16 * (chunk % 6) + 16; ++x) {
          for (const auto& corner : kCornerOfVertex) {
            const int cx = x + corner[0], cy = y + corner[1];
            // Vertices are read in sequence, so the nesting of y, x and corner is itself part of
            // what is checked.
            const MeshVertex& m = out[v++];
            const Vec3 position = {8.0f * cx, city.heights[corner_index(cx, cy)], 8.0f * cy};
            const Vec3 colour = reference_corner_colour(city, cx, cy, mode);
            // Positions and normals must match exactly. Colours get a small tolerance, since the
            // reference may add up its tiles in another order than the builder does.
            const bool same = m.position == position && m.normal == terrain_vertex_normal(city, cx, cy) &&
                              std::fabs(m.color.x - colour.x) < 1e-6f && std::fabs(m.color.y - colour.y) < 1e-6f &&
                              std::fabs(m.color.z - colour.z) < 1e-6f && m.uv[0] == corner[0] && m.uv[1] == corner[1] &&
                              m.data[0] == 0.0f && m.data[1] == 0.0f && m.data[2] == 0.0f;
            // At most three failures are reported per chunk; one wrong rule would otherwise print
            // over a thousand lines.
            if (!same && mismatches++ < 3)
              ADD_FAILURE() << "mode " << static_cast<int>(mode) << " chunk " << chunk << " corner (" << cx << ", "
                            << cy << ")";
          }
        }
      }
      EXPECT_TRUE(mesh_test::vertex_invariants_hold(out, {MaterialId::Terrain})) << "chunk " << chunk;
    }
  }
}

TEST_F(TerrainChunkCity, RebuildsIdenticallyIntoTheSameList) {
  std::vector<MeshVertex> out, first;
  build_terrain_chunk(out, *city_, 21, OverlayMode::Normal);
  // A deep copy, as the builds below overwrite the original list.
  first = out;
  const MeshVertex* storage = out.data();
  // Every chunk has the same 1536 vertices, so the storage grown by the first build is large
  // enough for all of them. Building other chunks in another mode also shows that nothing of them
  // lingers in the final result.
  for (int chunk = 0; chunk < kTerrainChunkCount; ++chunk) build_terrain_chunk(out, *city_, chunk, OverlayMode::Power);
  build_terrain_chunk(out, *city_, 21, OverlayMode::Normal);
  EXPECT_EQ(out.data(), storage) << "a reused list must not be reallocated";
  EXPECT_TRUE(same_bytes(out, first));
}

struct ChunkCornerCase {
  int chunk;
  int vertex;  // index in the chunk's list
  int cx, cy;
};

TEST(TerrainChunk, CoversItsSixteenBySixteenTiles) {
  City city = make_flat_city();
  for (int cy = 0; cy <= kMapSize; ++cy)
    for (int cx = 0; cx <= kMapSize; ++cx) city.heights[corner_index(cx, cy)] = 0.5f * cx + 0.25f * cy;
  // The last tile of a chunk is number 255, so its vertices start at 6 * 255 = 1530; corner c is
  // 1532 and corner d is 1535. Chunk 5 ends the first row and starts at x = 5 * 16 = 80.
  const ChunkCornerCase cases[] = {
      {0, 0, 0, 0},       // corner a of tile (0, 0)
      {0, 1532, 16, 16},  // corner c of tile (15, 15), the chunk's last tile
      {5, 0, 80, 0},      // the +x end of the first row
      {5, 1532, 96, 16},  {6, 0, 0, 16}, {35, 0, 80, 80}, {35, 1532, 96, 96},  // the map's far corner
      {35, 1535, 95, 96},                                                      // corner d of tile (95, 95)
  };
  std::vector<MeshVertex> out;
  for (const ChunkCornerCase& c : cases) {
    build_terrain_chunk(out, city, c.chunk, OverlayMode::Normal);
    ASSERT_EQ(out.size(), 1536u);
    const Vec3 expected = {8.0f * c.cx, 0.5f * c.cx + 0.25f * c.cy, 8.0f * c.cy};
    EXPECT_TRUE(vec3_near(out[c.vertex].position, expected, 1e-6f)) << "chunk " << c.chunk << " vertex " << c.vertex;
  }
}

TEST(TerrainChunk, CornerOnAChunkBorderMixesTheTilesOfBothChunks) {
  City city = make_flat_city();
  // Three of the four tiles around corner (16, 8) get different tints and the fourth stays grass.
  // Leaving one out, or counting one twice, changes the mean.
  tile_at(city, 15, 7).zone = ZoneKind::Residential;  // chunk 0
  tile_at(city, 16, 8).zone = ZoneKind::Industrial;   // chunk 1
  tile_at(city, 16, 7).district = 2;                  // chunk 1
  const Vec3 expected =
      (terrain_tile_colour(city, 15, 7, OverlayMode::Normal) + terrain_tile_colour(city, 16, 7, OverlayMode::Normal) +
       terrain_tile_colour(city, 15, 8, OverlayMode::Normal) + terrain_tile_colour(city, 16, 8, OverlayMode::Normal)) *
      0.25f;
  std::vector<MeshVertex> west, east;
  // Each chunk has to look at tiles beyond its own 16 by 16 to colour its border.
  build_terrain_chunk(west, city, 0, OverlayMode::Normal);
  build_terrain_chunk(east, city, 1, OverlayMode::Normal);
  // Corner (16, 8): b of tile (15, 8) in chunk 0, a of tile (16, 8) in chunk 1.
  const MeshVertex& from_west = west[6 * (8 * 16 + 15) + 1];
  // The row of tiles is y = 8 in both chunks. Tile (16, 8) is the first of that row in chunk 1, so
  // x counts from 0 here and from 15 in the west.
  const MeshVertex& from_east = east[6 * (8 * 16 + 0) + 0];
  EXPECT_TRUE(vec3_near(from_west.position, (Vec3{128, 10, 64}), 0.0f));
  EXPECT_TRUE(vec3_near(from_east.position, (Vec3{128, 10, 64}), 0.0f));
  EXPECT_TRUE(vec3_near(from_west.color, expected, 1e-6f));
  // Exact equality, not closeness: both chunks draw this corner, and any difference would show as
  // a seam.
  EXPECT_EQ(from_west.color, from_east.color);
  EXPECT_EQ(from_west.normal, from_east.normal);
}

TEST(TerrainChunk, NothingForAChunkOutsideTheMapOrACityWithoutOne) {
  const City flat = make_flat_city();
  const City unmade;  // as constructed, before any generation
  // The list starts with three vertices, so the first call has to empty it even though it builds
  // nothing.
  std::vector<MeshVertex> out(3);
  const struct {
    const City* city;
    // Valid chunks run from 0 to 35, and the first two cases lie just outside either end. The
    // third has a valid number but a city without map data to read.
    int chunk;
  } cases[] = {{&flat, -1}, {&flat, 36}, {&unmade, 0}};
  for (const auto& c : cases) {
    build_terrain_chunk(out, *c.city, c.chunk, OverlayMode::Normal);
    EXPECT_TRUE(out.empty()) << "chunk " << c.chunk;
  }
}

}  // namespace
