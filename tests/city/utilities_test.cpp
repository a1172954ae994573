#include "city/utilities.h"

#include <gtest/gtest.h>

#include "tests/city/city_fixtures.h"

namespace {

// A finished building with a road on the tile below it.
int add_connected(City& city, BuildingKind kind, int x, int y) {
  tile_at(city, x, y + 1).road = RoadKind::Street;
  return add_building(city, kind, x, y);
}

}  // namespace

TEST(AdjacentRoadTile, FollowsNeighbourOrderAndStopsAtTheMapEdge) {
  City city = make_flat_city();
  lay_road(city, 9, 10, 9, 11);  // -x and +y of (10, 10)
  EXPECT_EQ(adjacent_road_tile(city, 10, 10), tile_index(9, 10));
  tile_at(city, 11, 10).road = RoadKind::Avenue;
  EXPECT_EQ(adjacent_road_tile(city, 10, 10), tile_index(11, 10));
  tile_at(city, 10, 10).road = RoadKind::Street;  // its own road does not count
  EXPECT_EQ(adjacent_road_tile(city, 20, 20), -1);

  // (95, 5) + 1 in tile order is (0, 6): a road there is not a neighbour.
  tile_at(city, 0, 6).road = RoadKind::Street;
  EXPECT_EQ(adjacent_road_tile(city, 95, 5), -1);
  tile_at(city, 95, 4).road = RoadKind::Street;
  EXPECT_EQ(adjacent_road_tile(city, 95, 5), tile_index(95, 4));
}

TEST(UpdateRoadAccess, SetsAccessFromTheFourNeighbours) {
  City city = make_flat_city();
  const int corner = add_building(city, BuildingKind::Homes, 0, 0);
  const int lonely = add_building(city, BuildingKind::Homes, 5, 5);
  tile_at(city, 0, 1).road = RoadKind::Street;
  tile_at(city, 6, 6).road = RoadKind::Street;  // diagonal only
  city.buildings[lonely].roadAccess = 1;
  update_road_access(city);
  EXPECT_EQ(city.buildings[corner].roadAccess, 1);
  EXPECT_EQ(city.buildings[lonely].roadAccess, 0);
}

// What each kind needs, with and without a gas plant and a pump in reach.
TEST(UpdateUtilities, NeedsByKind) {
  struct Row {
    BuildingKind kind;
    bool needsPower;
    bool needsWater;
  };
  const Row rows[] = {
      {BuildingKind::Homes, true, true},         {BuildingKind::Shops, true, true},
      {BuildingKind::OfficeTower, true, true},   {BuildingKind::Factory, true, true},
      {BuildingKind::PoliceStation, true, true}, {BuildingKind::FireStation, true, true},
      {BuildingKind::Hospital, true, true},      {BuildingKind::School, true, true},
      {BuildingKind::Park, false, false},        {BuildingKind::BusDepot, true, false},
      {BuildingKind::GasPowerPlant, false, false}, {BuildingKind::SolarFarm, false, false},
      {BuildingKind::WindTurbine, false, false}, {BuildingKind::WaterPump, false, false},
  };
  for (const Row& row : rows) {
    for (int supplies = 0; supplies < 4; ++supplies) {
      const bool power = supplies & 1;
      const bool water = supplies & 2;
      SCOPED_TRACE(testing::Message() << "kind " << idx(row.kind) << " power " << power << " water " << water);
      City city = make_flat_city();
      if (power) add_connected(city, BuildingKind::GasPowerPlant, 40, 40);
      if (water) add_connected(city, BuildingKind::WaterPump, 44, 40);
      const int b = add_connected(city, row.kind, 42, 40);
      update_utilities(city);
      const Building& out = city.buildings[b];
      EXPECT_EQ(out.powered, power || !row.needsPower);
      EXPECT_EQ(out.watered, water || !row.needsWater);
      EXPECT_EQ(out.working, (power || !row.needsPower) && (water || !row.needsWater));
    }
  }
}

TEST(UpdateUtilities, UnfinishedAndUnconnectedBuildingsDoNotWork) {
  City city = make_flat_city();
  add_connected(city, BuildingKind::GasPowerPlant, 40, 40);
  add_connected(city, BuildingKind::WaterPump, 44, 40);
  const int site = add_connected(city, BuildingKind::School, 42, 40);
  const int depot_site = add_connected(city, BuildingKind::BusDepot, 46, 40);
  const int park = add_building(city, BuildingKind::Park, 50, 50);
  const int home = add_building(city, BuildingKind::Homes, 52, 50);
  city.buildings[site].progress = 0.5f;
  city.buildings[depot_site].progress = 0.0f;
  update_utilities(city);

  const Building& s = city.buildings[site];
  EXPECT_EQ(s.powered, 0);
  EXPECT_EQ(s.watered, 0);
  EXPECT_EQ(s.working, 0);
  const Building& d = city.buildings[depot_site];
  EXPECT_EQ(d.powered, 0);
  EXPECT_EQ(d.watered, 1);
  EXPECT_EQ(d.working, 0);
  EXPECT_EQ(city.buildings[park].working, 0);
  const Building& h = city.buildings[home];
  EXPECT_EQ(h.powered, 1);  // supplied, but without a road it does not work
  EXPECT_EQ(h.watered, 1);
  EXPECT_EQ(h.working, 0);
  EXPECT_EQ(city.buildingsDirty, 1);
  EXPECT_EQ(city.overlayDirty, 1);
}

TEST(UpdateUtilities, UnbuiltOrUnconnectedPlantSuppliesNothing) {
  struct Row {
    const char* name;
    float progress;
    bool road;
  };
  const Row rows[] = {{"under construction", 0.8f, true}, {"no road", 1.0f, false}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    City city = make_flat_city();
    const int plant = add_building(city, BuildingKind::GasPowerPlant, 40, 40);
    city.buildings[plant].progress = row.progress;
    if (row.road) tile_at(city, 40, 41).road = RoadKind::Street;
    const int depot = add_connected(city, BuildingKind::BusDepot, 42, 40);
    update_utilities(city);
    EXPECT_EQ(city.buildings[depot].powered, 0);
    for (float v : city.powerCoverage) ASSERT_EQ(v, 0.0f);
  }
}

// A gas plant serves 150 buildings in list order; buildings without a road
// still take their share, and the next one in reach of a second plant is
// served there.
TEST(UpdateUtilities, CapacityIsFirstComeFirstServed) {
  struct Row {
    const char* name;
    int consumers;  // homes in reach of the first plant only
    bool consumersHaveRoad;
    bool lastPowered;
  };
  const Row rows[] = {
      {"150 consumers", 150, true, true},
      {"151 consumers", 151, true, false},
      {"151 consumers without roads", 151, false, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    City city = make_flat_city();
    add_connected(city, BuildingKind::GasPowerPlant, 10, 22);
    add_connected(city, BuildingKind::GasPowerPlant, 50, 22);
    // Homes on x 0..15 and the even rows 0..18: within 22 of the first
    // plant, at least 35 from the second; roads on the odd rows between.
    int last = -1;
    for (int i = 0; i < row.consumers; ++i) last = add_building(city, BuildingKind::Homes, i % 16, 2 * (i / 16));
    if (row.consumersHaveRoad)
      for (int y = 1; y < 20; y += 2) lay_road(city, 0, y, 15, y);
    // 17 from the first plant, 25 from the second.
    const int both = add_connected(city, BuildingKind::BusDepot, 25, 5);
    update_utilities(city);
    int powered = 0;
    for (int i = 2; i <= last; ++i) powered += city.buildings[i].powered;
    EXPECT_EQ(powered, std::min(row.consumers, 150));
    EXPECT_EQ(city.buildings[last].powered, row.lastPowered);
    EXPECT_EQ(city.buildings[last].roadAccess, row.consumersHaveRoad);
    EXPECT_EQ(city.buildings[both].powered, 1);
  }
}

TEST(UpdateUtilities, EqualDistanceGoesToTheEarlierSource) {
  // Plants at (30, 50) and (70, 50); a depot at (50, 50) is 20 from both and
  // comes first. Then 150 homes in reach of the west plant only: the last of
  // them is powered only when the depot was served by the east plant.
  for (const bool west_first : {true, false}) {
    SCOPED_TRACE(west_first ? "west plant placed first" : "east plant placed first");
    City city = make_flat_city();
    add_connected(city, BuildingKind::GasPowerPlant, west_first ? 30 : 70, 50);
    add_connected(city, BuildingKind::GasPowerPlant, west_first ? 70 : 30, 50);
    add_connected(city, BuildingKind::BusDepot, 50, 50);
    int last = -1;
    for (int i = 0; i < 150; ++i) last = add_building(city, BuildingKind::Homes, i % 15, 40 + i / 15);
    update_utilities(city);
    EXPECT_EQ(city.buildings[2].powered, 1);
    EXPECT_EQ(city.buildings[last].powered, west_first ? 0 : 1);
  }
}

TEST(UpdateUtilities, UnpoweredHomeStillTakesWater) {
  City city = make_flat_city();
  add_connected(city, BuildingKind::WaterPump, 10, 10);
  const int home = add_connected(city, BuildingKind::Homes, 12, 10);
  update_utilities(city);
  EXPECT_EQ(city.buildings[home].powered, 0);
  EXPECT_EQ(city.buildings[home].watered, 1);
  EXPECT_EQ(city.buildings[home].working, 0);

  // The pump serves 130: with this home first, only 129 of 130 more are watered.
  for (int i = 0; i < 130; ++i) add_building(city, BuildingKind::Homes, i % 20, 20 + i / 20);
  update_utilities(city);
  int watered = 0;
  for (size_t i = 2; i < city.buildings.size(); ++i) watered += city.buildings[i].watered;
  EXPECT_EQ(watered, 129);
}

TEST(UpdateUtilities, ReachMapsFadeToTheEdgeAndKeepTheLarger) {
  City city = make_flat_city();
  add_connected(city, BuildingKind::GasPowerPlant, 0, 0);
  add_connected(city, BuildingKind::WindTurbine, 6, 0);
  add_connected(city, BuildingKind::WaterPump, 90, 90);
  update_utilities(city);
  const std::vector<float>& power = city.powerCoverage;
  EXPECT_EQ(power[tile_index(0, 0)], 1.0f);
  EXPECT_NEAR(power[tile_index(30, 30)], 1.0f / 31.0f, 1e-6f);
  EXPECT_EQ(power[tile_index(31, 0)], 0.0f);
  EXPECT_EQ(power[tile_index(29, 31)], 0.0f);
  // Plant (radius 30) against turbine (radius 22, 6 tiles east): the larger wins.
  EXPECT_FLOAT_EQ(power[tile_index(3, 0)], 1.0f - 3.0f / 31.0f);
  EXPECT_FLOAT_EQ(power[tile_index(8, 0)], 1.0f - 2.0f / 23.0f);
  EXPECT_FLOAT_EQ(power[tile_index(28, 0)], 1.0f - 28.0f / 31.0f);
  EXPECT_FLOAT_EQ(city.waterCoverage[tile_index(95, 95)], 1.0f - 5.0f / 21.0f);
  EXPECT_EQ(city.waterCoverage[tile_index(69, 90)], 0.0f);
  EXPECT_EQ(city.powerCoverage[tile_index(90, 90)], 0.0f);
}
