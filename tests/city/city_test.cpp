#include "city/city.h"

#include <gtest/gtest.h>

TEST(HashUnit, SpansZeroToOneOnTheLow24Bits) {
  EXPECT_EQ(hash_unit(0xFF000000u), 0.0f);
  EXPECT_EQ(hash_unit(0x00FFFFFFu), 1.0f);
  EXPECT_EQ(hash_unit(0xABFFFFFFu), 1.0f);
}

TEST(RemoveBuildingsIf, RenumbersTilesAndKeepsOrder) {
  City city;
  city.tiles.assign(kTileCount, Tile{});
  for (int i = 0; i < 4; ++i) {
    Building b;
    b.x = static_cast<int16_t>(i);
    b.kind = i == 1 ? BuildingKind::Abandoned : BuildingKind::Homes;
    city.buildings.push_back(b);
    city.tiles[tile_index(i, 0)].building = i;
  }
  remove_buildings_if(city, [](const Building& b) { return b.kind == BuildingKind::Abandoned; });
  ASSERT_EQ(city.buildings.size(), 3u);
  EXPECT_EQ(city.tiles[tile_index(0, 0)].building, 0);
  EXPECT_EQ(city.tiles[tile_index(1, 0)].building, -1);
  EXPECT_EQ(city.tiles[tile_index(2, 0)].building, 1);
  EXPECT_EQ(city.tiles[tile_index(3, 0)].building, 2);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(city.tiles[tile_index(city.buildings[i].x, 0)].building, i);
}
