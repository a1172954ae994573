#include "city/generate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// FNV-1a over raw bytes: a digest that pins generation bit for bit.
uint64_t fnv1a(const void* data, size_t size, uint64_t h = 1469598103934665603ull) {
  const unsigned char* p = static_cast<const unsigned char*>(data);
  for (size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

// Field by field: the record's padding bytes carry no meaning.
uint64_t tiles_digest(const std::vector<Tile>& tiles) {
  uint64_t h = fnv1a(nullptr, 0);
  for (const Tile& t : tiles) {
    const uint8_t bytes[6] = {uint8_t(t.zone), uint8_t(t.terrain), uint8_t(t.road), t.district, t.trees, t.busStop};
    h = fnv1a(bytes, sizeof bytes, h);
    h = fnv1a(&t.building, sizeof t.building, h);
  }
  return h;
}

struct GoldenCase {
  uint32_t seed;
  uint64_t heights;
  uint64_t tiles;
};

TEST(CityGenerate, MatchesTheGoldenDigests) {
  // Any change to the noise, the hills, the terrain rules or the trees
  // changes these digests; update them only for an intended change.
  const GoldenCase cases[] = {
      {2026u, 5460189914904940864ull, 4746708255001742789ull},
      {0x7FFFFFFFu, 8463200845325369625ull, 17874376646382025267ull},
  };
  for (const GoldenCase& c : cases) {
    City city;
    city_generate(city, c.seed);
    EXPECT_EQ(fnv1a(city.heights.data(), city.heights.size() * sizeof(float)), c.heights) << c.seed;
    EXPECT_EQ(tiles_digest(city.tiles), c.tiles) << c.seed;
  }
}

TEST(CityGenerate, SameSeedGivesTheSameMap) {
  City a, b;
  city_generate(a, 77u);
  b.eventCounter = 5;
  city_generate(b, 77u);
  EXPECT_EQ(a.heights, b.heights);
  EXPECT_EQ(tiles_digest(a.tiles), tiles_digest(b.tiles));
  City c;
  city_generate(c, 78u);
  EXPECT_NE(a.heights, c.heights);
}

TEST(CityGenerate, CentreIsFlatAndGrass) {
  City city;
  city_generate(city, 2026u);
  for (int r = 0; r < kCornerSize; ++r)
    for (int c = 0; c < kCornerSize; ++c)
      if ((r - 48) * (r - 48) + (c - 48) * (c - 48) <= 13 * 13) {
        ASSERT_EQ(city.heights[corner_index(c, r)], 10.0f) << c << "," << r;
      }
  for (int y = 0; y < kMapSize; ++y)
    for (int x = 0; x < kMapSize; ++x) {
      const float dx = x + 0.5f - 48.0f, dy = y + 0.5f - 48.0f;
      if (std::sqrt(dx * dx + dy * dy) < 8.5f) {
        ASSERT_EQ(city.tiles[tile_index(x, y)].terrain, TerrainKind::Grass);
      }
    }
}

TEST(CityGenerate, ResetsTheCityToAFreshStart) {
  City city;
  city.eventCounter = 9;
  city.money = -5.0;
  city.buildings.resize(3);
  city.mission = 4;
  city.hour = 20.0f;
  city.districtPolicy[2] = 7;
  city.roadsDirty = 0;
  city_generate(city, 1234u);
  EXPECT_EQ(city.seed, 1234u);
  EXPECT_TRUE(city.buildings.empty());
  EXPECT_EQ(city.heights.size(), size_t(kCornerCount));
  ASSERT_EQ(city.tiles.size(), size_t(kTileCount));
  for (const Tile& t : city.tiles) {
    ASSERT_EQ(t.road, RoadKind::None);
    ASSERT_EQ(t.zone, ZoneKind::None);
    ASSERT_EQ(t.building, -1);
    ASSERT_TRUE(t.trees == 0 || t.terrain == TerrainKind::Forest);
  }
  for (const std::vector<float>* map : {&city.trafficDensity, &city.pollution, &city.trafficVolume,
                                        &city.powerCoverage, &city.waterCoverage, &city.coverage[5]})
    EXPECT_EQ(*map, std::vector<float>(kTileCount, 0.0f));
  EXPECT_EQ(city.landValue, std::vector<float>(kTileCount, 0.5f));
  EXPECT_EQ(city.tileDirty, std::vector<uint8_t>(kTileCount, 1));
  EXPECT_EQ(city.money, 150000.0);
  EXPECT_EQ(city.mission, 0);
  EXPECT_EQ(city.hour, 9.0f);
  EXPECT_EQ(city.districtTax[8], 1);
  EXPECT_EQ(city.districtPolicy[2], 0);
  EXPECT_EQ(city.weatherDaysLeft, 4);
  EXPECT_EQ(city.roadsDirty, 1);
  ASSERT_EQ(city.events.size(), 1u);
  EXPECT_EQ(city.events[0].code, EventCode::Welcome);
  EXPECT_EQ(city.lastResult, EventCode::Welcome);
  EXPECT_EQ(city.eventCounter, 10u);
}

TEST(ValueNoise, IntegerPointsGiveTheirLatticeValue) {
  const uint32_t s = 99u;
  const struct {
    int x, y;
  } points[] = {{0, 0}, {5, 7}, {-3, -1}, {-1, 4}};
  for (const auto& p : points) {
    const float lattice = hash_unit(hash_u32(s * kHashA + uint32_t(p.x) * kHashB + uint32_t(p.y) * kHashC));
    EXPECT_EQ(value_noise(float(p.x), float(p.y), s), lattice) << p.x << "," << p.y;
  }
  // Just below zero the cell is the one below (floor, not truncation):
  // at x = -0.25 the value blends lattice points -1 and 0.
  const float l_neg = hash_unit(hash_u32(s * kHashA - kHashB));
  const float l_zero = hash_unit(hash_u32(s * kHashA));
  const float t = 0.75f * 0.75f * (3.0f - 2.0f * 0.75f);
  EXPECT_FLOAT_EQ(value_noise(-0.25f, 0.0f, s), l_neg + (l_zero - l_neg) * t);
}

// Terrain rules on hand-set corner heights of one tile away from the centre.
class TerrainRules : public ::testing::Test {
 protected:
  void SetUp() override { city_generate(city, 2026u); }
  TerrainKind classify_with_corners(float h00, float h10, float h01, float h11) {
    city.heights[corner_index(kX, kY)] = h00;
    city.heights[corner_index(kX + 1, kY)] = h10;
    city.heights[corner_index(kX, kY + 1)] = h01;
    city.heights[corner_index(kX + 1, kY + 1)] = h11;
    classify_terrain(city);
    return city.tiles[tile_index(kX, kY)].terrain;
  }
  static constexpr int kX = 70, kY = 30;
  City city;
};

TEST_F(TerrainRules, WaterSandAndRockThresholds) {
  EXPECT_EQ(classify_with_corners(5.5f, 5.5f, 5.5f, 5.5f), TerrainKind::Water);
  EXPECT_EQ(classify_with_corners(5.6f, 5.6f, 5.6f, 5.6f), TerrainKind::Sand);
  ASSERT_EQ(tile_average_height(city, kX, kY), 5.6f);
  EXPECT_EQ(classify_with_corners(7.0f, 7.0f, 7.0f, 7.0f), TerrainKind::Sand);
  EXPECT_NE(classify_with_corners(7.2f, 7.2f, 7.2f, 7.2f), TerrainKind::Sand);
  ASSERT_EQ(tile_average_height(city, kX, kY), 7.2f);
  EXPECT_EQ(classify_with_corners(24.5f, 24.5f, 24.5f, 24.5f), TerrainKind::Rock);
  EXPECT_EQ(classify_with_corners(10.0f, 21.3f, 10.0f, 10.0f), TerrainKind::Rock);  // slope 1.4125
}

// Average 24 and slope 1.4 are each at the edge of the rock rule, so tiles
// exactly there pass on to the forest test. (Float corners cannot make both
// exact at once, so each edge is pinned on its own.)
TEST_F(TerrainRules, RockEdgesPassOnToTheForestTest) {
  const TerrainKind flat24 = classify_with_corners(24.0f, 24.0f, 24.0f, 24.0f);
  ASSERT_EQ(tile_average_height(city, kX, kY), 24.0f);
  EXPECT_TRUE(flat24 == TerrainKind::Forest || flat24 == TerrainKind::Grass);
  const TerrainKind steep = classify_with_corners(4.0f, 4.0f + 8.0f * 1.4f, 15.0f, 15.0f);
  ASSERT_EQ(tile_slope(city, kX, kY), 1.4f);
  EXPECT_TRUE(steep == TerrainKind::Forest || steep == TerrainKind::Grass);
}

}  // namespace
