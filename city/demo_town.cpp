/*
 * Lays a fixed layout centred on tile (48, 48) by running edit operations in order and ignoring
 * their results, so a refused step is simply skipped.
 */
#include "city/demo_town.h"

#include "city/edit.h"

namespace {

struct DemoBuilding {
  BuildingKind kind;
  int x, z;
};
const DemoBuilding kDemoBuildings[] = {
    {BuildingKind::GasPowerPlant, 49, 42}, {BuildingKind::WaterPump, 47, 54},
    {BuildingKind::Park, 49, 54},          {BuildingKind::School, 47, 42},
    {BuildingKind::PoliceStation, 49, 50}, {BuildingKind::Hospital, 47, 46},  // unaffordable by then
    {BuildingKind::FireStation, 49, 45},
};

}  // namespace

void lay_demo_town(City& city) {
  for (int x = 40; x <= 56; ++x) place_road(city, x, 48, RoadKind::Street);
  // Tile (48, 48) already holds a Street from the first loop, so the Avenue there is an upgrade
  // costing 160.
  for (int z = 42; z <= 54; ++z) place_road(city, 48, z, z == 48 ? RoadKind::Avenue : RoadKind::Street);
  // Buildings precede zones because place_building refuses zoned land, while set_zone passes over
  // occupied tiles.
  for (const DemoBuilding& b : kDemoBuildings) place_building(city, b.x, b.z, b.kind);
  place_bus_stop(city, 51, 48);
  place_bus_stop(city, 45, 48);
  for (int z = 43; z <= 53; ++z) {
    for (int x = 41; x <= 55; ++x) {
      if (x == 48 || z == 48) continue;
      const ZoneKind east = z < 48 ? ZoneKind::Commercial : ZoneKind::Industrial;
      set_zone(city, x, z, x < 48 ? ZoneKind::Residential : east);
    }
  }
  for (int z = 43; z <= 47; ++z)
    for (int x = 41; x <= 44; ++x) set_district(city, x, z, 1);
}
