/*
 * Pins down the basic operations on a City by hand-computed values: hashing, terrain height, dirty
 * marks, the event log, jobs per building and the removal of buildings. The terrain tests share a
 * fixture that refills the corner heights before each test. The others build their own City and
 * fill just the arrays the call under test needs, since a constructed City has no tiles or
 * heights.
 */
#include "city/city.h"

#include <gtest/gtest.h>

#include <cmath>


namespace {

struct HashCase {
  uint32_t input;
  uint32_t expected;
};

TEST(HashU32, MatchesKnownVectors) {
  const HashCase cases[] = {
      {0x00000000u, 0x00000000u},
      {0x00000001u, 0x4BF1D490u},
      {0x000007EAu, 0x0637539Du},
      {0xFFFFFFFFu, 0x04F804F8u},  // the multiply wraps around
      {0x165667B1u, 0x821471D6u},
  };
  for (const HashCase& c : cases) EXPECT_EQ(hash_u32(c.input), c.expected) << std::hex << c.input;
}

// The divisor is 2^24 - 1, so 24 set bits give exactly 1 and the top byte has no effect.
// 0x00800000 lands just above one half.
TEST(HashUnit, SpansZeroToOneOnTheLow24Bits) {
  EXPECT_EQ(hash_unit(0xFF000000u), 0.0f);
  EXPECT_EQ(hash_unit(0x00FFFFFFu), 1.0f);
  EXPECT_EQ(hash_unit(0xABFFFFFFu), 1.0f);
  EXPECT_FLOAT_EQ(hash_unit(0x00800000u), 8388608.0f / 16777215.0f);
}

TEST(PositionHash, IsTheUnitHashOfSeedPlusWeightedPosition) {
  EXPECT_EQ(position_hash(3, 7, 11u), hash_unit(hash_u32(11u + 3u * kHashA + 7u * kHashB)));
  // A negative coordinate wraps as unsigned arithmetic, so -1 times kHashA is the same as 0 -
  // kHashA.
  EXPECT_EQ(position_hash(-1, 0, 0u), hash_unit(hash_u32(0u - kHashA)));
}

// A city whose corner heights are a plane: h = column + 10 * row.
class SlopedCity : public ::testing::Test {
 protected:
  void SetUp() override {
    city.heights.resize(kCornerCount);
    // On a plane, interpolation between corners is exact, so each expected height can be worked
    // out from the position alone.
    for (int r = 0; r < kCornerSize; ++r)
      for (int c = 0; c < kCornerSize; ++c) city.heights[corner_index(c, r)] = static_cast<float>(c + 10 * r);
  }
  City city;
};

TEST_F(SlopedCity, HeightInterpolatesInsideATile) {
  // Tiles are 8 units wide: x = 28 is column 3.5 and the second coordinate, 42, is row 5.25, which
  // gives 3.5 + 52.5 = 56.
  EXPECT_FLOAT_EQ(terrain_height_at(city, 8.0f * 3 + 4.0f, 8.0f * 5 + 2.0f), 3.5f + 10.0f * 5.25f);
  EXPECT_FLOAT_EQ(terrain_height_at(city, 0.0f, 0.0f), 0.0f);
}

TEST_F(SlopedCity, HeightClampsAtAndBeyondTheMapEdges) {
  // Negative coordinates give column or row 0.
  EXPECT_FLOAT_EQ(terrain_height_at(city, -50.0f, -1.0f), 0.0f);
  // Each axis clamps by itself: the column becomes 0 while 16 / 8 still gives row 2, height 20.
  EXPECT_FLOAT_EQ(terrain_height_at(city, -50.0f, 16.0f), 20.0f);
  // At and beyond the far edge the last tile is used with fraction 0.999.
  const float last = 95.0f + 0.999f;
  EXPECT_NEAR(terrain_height_at(city, 767.992f, 0.0f), last, 1e-3f);
  EXPECT_NEAR(terrain_height_at(city, 5000.0f, 5000.0f), last + 10.0f * last, 1e-2f);
  EXPECT_TRUE(std::isfinite(terrain_height_at(city, INFINITY, -INFINITY)));
}

TEST_F(SlopedCity, ACoordinateThatIsNotANumberCountsAsZero) {
  EXPECT_FLOAT_EQ(terrain_height_at(city, NAN, NAN), 0.0f);
  // The bad axis alone falls to 0; the other still gives row 5.25.
  EXPECT_FLOAT_EQ(terrain_height_at(city, NAN, 8.0f * 5 + 2.0f), 10.0f * 5.25f);
  EXPECT_FLOAT_EQ(terrain_height_at(city, 8.0f * 3 + 4.0f, -NAN), 3.5f);
}

TEST_F(SlopedCity, TileAverageAndSlope) {
  // The corner heights are 42, 43, 52 and 53, with mean 47.5.
  EXPECT_FLOAT_EQ(tile_average_height(city, 2, 4), 2.5f + 45.0f);
  // Corners 2, 3, 42, 43 on tile (2, 4): spread 11 over 8 world units.
  EXPECT_FLOAT_EQ(tile_slope(city, 2, 4), 11.0f * 0.125f);
}

TEST(MarkTileDirty, SetsOnlyTilesInsideTheMap) {
  City city;
  city.tileDirty.assign(kTileCount, 0);
  // Both coordinates need their own range check. With tiles stored row by row, (96, 0) would
  // otherwise mark (0, 1), and (-1, 5) would mark (95, 4).
  const int outside[][2] = {{96, 0}, {0, 96}, {-1, 5}, {5, -1}, {96, 96}, {-2147483647 - 1, 0}};
  for (const auto& p : outside) mark_tile_dirty(city, p[0], p[1]);
  for (uint8_t mark : city.tileDirty) ASSERT_EQ(mark, 0);
  mark_tile_dirty(city, 95, 95);
  mark_tile_dirty(city, 0, 0);
  EXPECT_EQ(city.tileDirty[tile_index(95, 95)], 1);
  EXPECT_EQ(city.tileDirty[0], 1);
  // A city that holds no map yet has nothing to mark.
  City empty;
  mark_tile_dirty(empty, 3, 3);
  EXPECT_TRUE(empty.tileDirty.empty());
}

TEST(LogEvent, KeepsTheSixNewestAndCountsEveryCall) {
  City city;
  city.eventCounter = 41;
  for (int i = 1; i <= 7; ++i) log_event(city, EventCode::Demolished, i);
  // The counter runs on from 41 to 48 although the list holds six entries, so it can't be derived
  // from the list's size.
  EXPECT_EQ(city.eventCounter, 48u);
  ASSERT_EQ(city.events.size(), 6u);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(city.events[i].value, 7 - i);  // newest first
}

TEST(JobsFor, FollowsTheKindTable) {
  struct Case {
    BuildingKind kind;
    int level;
    int32_t jobs;
  };
  // Jobs don't grow in proportion to level: Shops go from 4 at level 1 to 36 at level 3. Kind 14
  // lies past the last valid kind, 13, and must give 0.
  const Case cases[] = {
      {BuildingKind::Homes, 3, 0},          {BuildingKind::Shops, 1, 4},
      {BuildingKind::Shops, 3, 36},         {BuildingKind::OfficeTower, 2, 32},
      {BuildingKind::Factory, 2, 32},       {BuildingKind::PoliceStation, 1, 14},
      {BuildingKind::FireStation, 1, 14},   {BuildingKind::Hospital, 1, 40},
      {BuildingKind::School, 1, 25},        {BuildingKind::Park, 1, 2},
      {BuildingKind::BusDepot, 1, 12},      {BuildingKind::GasPowerPlant, 1, 22},
      {BuildingKind::SolarFarm, 1, 5},      {BuildingKind::WindTurbine, 1, 4},
      {BuildingKind::WaterPump, 1, 6},      {BuildingKind::Abandoned, 1, 0},
      {static_cast<BuildingKind>(14), 1, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(jobs_for(c.kind, c.level), c.jobs) << int(c.kind) << " L" << c.level;
  Building tower;
  tower.kind = BuildingKind::OfficeTower;
  tower.level = 3;
  EXPECT_EQ(building_jobs(tower), 72);
}

TEST(ConstructedCity, HoldsTheDefaultState) {
  const City city;
  EXPECT_TRUE(city.tiles.empty());
  EXPECT_TRUE(city.heights.empty());
  EXPECT_EQ(city.seed, 1u);
  EXPECT_EQ(city.money, 150000.0);
  EXPECT_EQ(city.happiness, 60.0f);
  EXPECT_EQ(city.goodsRatio, 1.0f);
  EXPECT_EQ(city.hour, 9.0f);
  EXPECT_EQ(city.weatherDaysLeft, 4);
  EXPECT_EQ(city.districtTax[1], 0);
  EXPECT_EQ(city.zoneTax[3], 100);
  EXPECT_EQ(city.serviceBudget[7], 100);
  EXPECT_EQ(city.lastResult, EventCode::None);
  EXPECT_EQ(city.roadsDirty + city.buildingsDirty + city.zonesDirty + city.overlayDirty, 4);
}

TEST(RemoveBuildingsIf, RenumbersTilesAndKeepsOrder) {
  City city;
  city.tiles.assign(kTileCount, Tile{});
  for (int i = 0; i < 4; ++i) {
    Building b;
    b.x = static_cast<int16_t>(i);
    b.kind = i == 1 ? BuildingKind::Abandoned : BuildingKind::Homes;
    city.buildings.push_back(b);
    // Building and tile must refer to each other before the call, because removal shifts later
    // indices and the tiles have to follow: 2 becomes 1 and 3 becomes 2.
    city.tiles[tile_index(i, 0)].building = i;
  }
  remove_buildings_if(city, [](const Building& b) { return b.kind == BuildingKind::Abandoned; });
  ASSERT_EQ(city.buildings.size(), 3u);
  EXPECT_EQ(city.tiles[tile_index(0, 0)].building, 0);
  EXPECT_EQ(city.tiles[tile_index(1, 0)].building, -1);
  EXPECT_EQ(city.tiles[tile_index(2, 0)].building, 1);
  EXPECT_EQ(city.tiles[tile_index(3, 0)].building, 2);
  // Goes from each remaining building back through its tile, which fails if the order and the
  // renumbering disagree.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(city.tiles[tile_index(city.buildings[i].x, 0)].building, i);
}

}  // namespace
