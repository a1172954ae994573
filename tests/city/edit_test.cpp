/*
 * Checks the player's edits: roads, zones, districts, buildings, bus stops, bulldozing, and the
 * tax, budget and policy setters. Many tests are tables of cases that prepare tile (kX, kY) of a
 * flat city, run an operation and compare its return value, result code, money and dirty marks.
 * Edits that can change road access or supply set utilities_pending instead of recomputing at
 * once, and city_settle does that work later. The last tests show that deferring it gives the same
 * city as recomputing after each such edit.
 */
#include "city/edit.h"

#include <gtest/gtest.h>

#include "city/daily_step.h"
#include "city/save.h"
#include "city/utilities.h"
#include "tests/city/city_checks.h"
#include "tests/city/city_fixtures.h"

namespace {

// A tile well inside the map, so that neighbours and corners at +1 exist too.
constexpr int kX = 20;
constexpr int kY = 20;

// Raises one corner of (kX, kY) so that its slope is `slope`.
void tilt(City& city, float slope) { city.heights[corner_index(kX + 1, kY + 1)] += slope / 0.125f; }

// A named function rather than a lambda, since MarksByOutcome recognises its demolition row by
// comparing the prepare pointer with put_home.
void put_home(City& city) { add_building(city, BuildingKind::Homes, kX, kY); }

// Compares the dirty marks alone; utilities_pending is not among them, and the tests that depend
// on it check it separately.
bool same_marks(const City& a, const City& b) {
  return a.tileDirty == b.tileDirty && a.roadsDirty == b.roadsDirty && a.buildingsDirty == b.buildingsDirty &&
         a.zonesDirty == b.zonesDirty && a.overlayDirty == b.overlayDirty;
}

// The whole tile grid and building list are unchanged.
bool same_map(const City& a, const City& b) {
  // The lists are compared by length, and the tiles by their building index among other fields;
  // the records' own fields and the corner heights are left out.
  if (a.buildings.size() != b.buildings.size()) return false;
  for (size_t i = 0; i < a.tiles.size(); ++i) {
    const Tile& s = a.tiles[i];
    const Tile& t = b.tiles[i];
    if (s.zone != t.zone || s.terrain != t.terrain || s.road != t.road || s.district != t.district ||
        s.trees != t.trees || s.busStop != t.busStop || s.building != t.building)
      return false;
  }
  return true;
}

// One row of a table of edits. A null prepare leaves the flat city as it is, and code is the
// expected lastResult after the call, on success as well as on refusal.
struct Case {
  const char* name;
  void (*prepare)(City&);
  int x, y;
  double money;
  bool ok;
  EventCode code;
  double moneyAfter;
};

// The flat city a case starts from, with its money and a result value that
// only a successful operation may change.
City city_for_case(const Case& c) {
  City city = make_flat_city();
  if (c.prepare) c.prepare(city);
  // Money is set after prepare, so the row's exact amount is what the operation sees.
  city.money = c.money;
  // A marker value: a call that ends with 0 in lastResultValue has written it, and one that
  // returns early leaves the 7.
  city.lastResultValue = 7;
  return city;
}

}  // namespace

TEST(RoadCost, AvenueCostsThreeStreets) {
  EXPECT_EQ(road_cost(RoadKind::Street), 80);
  EXPECT_EQ(road_cost(RoadKind::Avenue), 240);
}

// place_road with a Street (or the kind named in the case) on (x, y).
TEST(PlaceRoad, RefusalsAndMoneyEdges) {
  struct RoadCase {
    Case c;
    RoadKind kind;
  };
  // Several rows come in pairs around a limit: slope 1.6 passes and 1.7 does not, 80 pays for a
  // street and 79 does not. An upgrade costs the difference, 240 - 80 = 160, so 150 is refused
  // even though it would buy a plain street. A street over an avenue counts as blocked, not as a
  // road already there.
  const RoadCase cases[] = {
      {{"outside, x = 96", nullptr, 96, 0, 1000, false, EventCode::RoadBlocked, 1000}, RoadKind::Street},
      {{"outside, y = -1", nullptr, 0, -1, 1000, false, EventCode::RoadBlocked, 1000}, RoadKind::Street},
      {{"water", [](City& c) { tile_at(c, kX, kY).terrain = TerrainKind::Water; }, kX, kY, 1000, false,
        EventCode::RoadBlocked, 1000},
       RoadKind::Street},
      {{"building", put_home, kX, kY, 1000, false, EventCode::RoadBlocked, 1000}, RoadKind::Street},
      {{"slope 1.7", [](City& c) { tilt(c, 1.7f); }, kX, kY, 1000, false, EventCode::RoadBlocked, 1000},
       RoadKind::Street},
      {{"slope 1.6", [](City& c) { tilt(c, 1.6f); }, kX, kY, 1000, true, EventCode::RoadBuilt, 920},
       RoadKind::Street},
      {{"street on a street", [](City& c) { tile_at(c, kX, kY).road = RoadKind::Street; }, kX, kY, 1000, false,
        EventCode::RoadHere, 1000},
       RoadKind::Street},
      {{"avenue on an avenue", [](City& c) { tile_at(c, kX, kY).road = RoadKind::Avenue; }, kX, kY, 1000, false,
        EventCode::RoadHere, 1000},
       RoadKind::Avenue},
      {{"street on an avenue", [](City& c) { tile_at(c, kX, kY).road = RoadKind::Avenue; }, kX, kY, 1000, false,
        EventCode::RoadBlocked, 1000},
       RoadKind::Street},
      {{"no road kind", nullptr, kX, kY, 1000, false, EventCode::RoadBlocked, 1000}, RoadKind::None},
      {{"street, one short", nullptr, kX, kY, 79, false, EventCode::RoadTooExpensive, 79}, RoadKind::Street},
      {{"street, exactly affordable", nullptr, kX, kY, 80, true, EventCode::RoadBuilt, 0}, RoadKind::Street},
      {{"avenue, one short", nullptr, kX, kY, 239, false, EventCode::RoadTooExpensive, 239}, RoadKind::Avenue},
      {{"avenue, exactly affordable", nullptr, kX, kY, 240, true, EventCode::RoadBuilt, 0}, RoadKind::Avenue},
      {{"upgrade with 150", [](City& c) { tile_at(c, kX, kY).road = RoadKind::Street; }, kX, kY, 150, false,
        EventCode::RoadTooExpensive, 150},
       RoadKind::Avenue},
      {{"upgrade with 160", [](City& c) { tile_at(c, kX, kY).road = RoadKind::Street; }, kX, kY, 160, true,
        EventCode::StreetUpgraded, 0},
       RoadKind::Avenue},
  };
  for (const RoadCase& rc : cases) {
    const Case& c = rc.c;
    SCOPED_TRACE(c.name);
    City city = city_for_case(c);
    // Copied after the preparation, so that what prepare changed is not counted as an effect of
    // the call.
    const City before = city;
    // can_place_road ignores money, so it is expected to say yes to rows that place_road then
    // refuses as too expensive.
    EXPECT_EQ(can_place_road(city, c.x, c.y, rc.kind), c.ok || c.code == EventCode::RoadTooExpensive);
    EXPECT_EQ(place_road(city, c.x, c.y, rc.kind), c.ok);
    EXPECT_EQ(city.lastResult, c.code);
    // Roads report no value, so success and refusal alike overwrite the 7 with 0.
    EXPECT_EQ(city.lastResultValue, 0);
    EXPECT_EQ(city.money, c.moneyAfter);
    if (!c.ok) {
      EXPECT_TRUE(same_map(city, before));
      EXPECT_TRUE(same_marks(city, before));
    }
  }
}

TEST(PlaceRoad, ClearsZoneAndTreesMarksAndRecomputesAccess) {
  City city = make_flat_city();
  Tile& tile = tile_at(city, kX, kY);
  tile.terrain = TerrainKind::Forest;
  tile.trees = 1;
  tile.zone = ZoneKind::Residential;
  // Stands beside the road to come; its access flag is read after the settle below, because the
  // edit leaves that recompute pending.
  const int home = add_building(city, BuildingKind::Homes, kX + 1, kY);
  ASSERT_TRUE(place_road(city, kX, kY, RoadKind::Street));
  EXPECT_EQ(tile.road, RoadKind::Street);
  EXPECT_EQ(tile.zone, ZoneKind::None);
  EXPECT_EQ(tile.trees, 0);
  EXPECT_EQ(city.tileDirty[tile_index(kX, kY)], 1);
  EXPECT_EQ(city.roadsDirty, 1);
  EXPECT_EQ(city.zonesDirty, 1);
  EXPECT_EQ(city.overlayDirty, 1);
  EXPECT_EQ(city.buildingsDirty, 1);  // the recompute's marks come with the edit
  EXPECT_EQ(city.utilities_pending, 1);
  city_settle(city);
  EXPECT_EQ(city.utilities_pending, 0);
  EXPECT_EQ(city.buildings[home].roadAccess, 1);
  // Upgrading keeps a bus stop on the tile.
  tile.busStop = 1;
  ASSERT_TRUE(place_road(city, kX, kY, RoadKind::Avenue));
  EXPECT_EQ(tile.road, RoadKind::Avenue);
  EXPECT_EQ(tile.busStop, 1);
}

TEST(SetZone, RefusalsAndChanges) {
  struct ZoneCase {
    const char* name;
    void (*prepare)(City&);
    int x;
    ZoneKind zone;
    bool changed;
    ZoneKind zoneAfter;
  };
  auto zoned = [](City& c) { tile_at(c, kX, kY).zone = ZoneKind::Commercial; };
  auto zoned_home = [](City& c) {
    put_home(c);
    tile_at(c, kX, kY).zone = ZoneKind::Residential;
  };
  // A zone may be cleared under a building but not painted there, so the two home rows differ.
  // Kinds 5 and 255 lie past the four zones and are refused; the 255 row starts from a zoned tile
  // to show that the old zone survives.
  const ZoneCase cases[] = {
      {"outside", nullptr, 96, ZoneKind::Residential, false, ZoneKind::None},
      {"road", [](City& c) { tile_at(c, kX, kY).road = RoadKind::Street; }, kX, ZoneKind::Residential, false,
       ZoneKind::None},
      {"water", [](City& c) { tile_at(c, kX, kY).terrain = TerrainKind::Water; }, kX, ZoneKind::Offices, false,
       ZoneKind::None},
      {"rock", [](City& c) { tile_at(c, kX, kY).terrain = TerrainKind::Rock; }, kX, ZoneKind::Industrial, false,
       ZoneKind::None},
      {"same zone", zoned, kX, ZoneKind::Commercial, false, ZoneKind::Commercial},
      {"zone kind 5", nullptr, kX, static_cast<ZoneKind>(5), false, ZoneKind::None},
      {"zone kind 255 over a zone", zoned, kX, static_cast<ZoneKind>(255), false, ZoneKind::Commercial},
      {"zoning under a building", put_home, kX, ZoneKind::Residential, false, ZoneKind::None},
      {"unzoning an unzoned tile", nullptr, kX, ZoneKind::None, false, ZoneKind::None},
      {"rezoning", zoned, kX, ZoneKind::Industrial, true, ZoneKind::Industrial},
      {"unzoning under a building", zoned_home, kX, ZoneKind::None, true, ZoneKind::None},
      {"zoning grass", nullptr, kX, ZoneKind::Offices, true, ZoneKind::Offices},
  };
  for (const ZoneCase& c : cases) {
    SCOPED_TRACE(c.name);
    City city = make_flat_city();
    if (c.prepare) c.prepare(city);
    const City before = city;
    EXPECT_EQ(set_zone(city, c.x, kY, c.zone), c.changed);
    // The outside row has no tile of its own to check; for it the comparison with the copy below
    // is enough.
    if (c.x == kX) {
      EXPECT_EQ(tile_at(city, kX, kY).zone, c.zoneAfter);
    }
    EXPECT_EQ(city.buildings.size(), before.buildings.size());
    // Zoning reports through its return value alone and leaves lastResult as it was.
    EXPECT_EQ(city.lastResult, EventCode::None);
    if (c.changed) {
      EXPECT_EQ(city.tileDirty[tile_index(kX, kY)], 1);
      EXPECT_EQ(city.zonesDirty, 1);
      EXPECT_EQ(city.roadsDirty + city.buildingsDirty + city.overlayDirty, 0);
    } else {
      EXPECT_TRUE(same_map(city, before));
      EXPECT_TRUE(same_marks(city, before));
    }
  }
}

// Same rule for trees as under a new road or building: painting a zone clears them.
TEST(SetZone, ZoningForestRemovesTheTrees) {
  City city = make_flat_city();
  tile_at(city, kX, kY).terrain = TerrainKind::Forest;
  tile_at(city, kX, kY).trees = 1;
  ASSERT_TRUE(set_zone(city, kX, kY, ZoneKind::Residential));
  EXPECT_EQ(tile_at(city, kX, kY).trees, 0);
}

TEST(SetDistrict, RefusalsAndChanges) {
  struct DistrictCase {
    const char* name;
    int x;
    int start;
    int district;
    bool changed;
    int after;
  };
  // Districts run from 0, which clears, to 8. The argument is an int while the tile stores a byte,
  // so 256 and -1 try values that the tile could not hold.
  const DistrictCase cases[] = {
      {"outside", -1, 0, 3, false, 0},   {"same district", kX, 3, 3, false, 3},
      {"district 9", kX, 0, 9, false, 0}, {"district -1", kX, 2, -1, false, 2},
      {"district 256", kX, 0, 256, false, 0}, {"paint 8", kX, 0, 8, true, 8},
      {"repaint", kX, 2, 5, true, 5},    {"clear", kX, 4, 0, true, 0},
      {"clear a clear tile", kX, 0, 0, false, 0},
  };
  for (const DistrictCase& c : cases) {
    SCOPED_TRACE(c.name);
    City city = make_flat_city();
    tile_at(city, kX, kY).district = static_cast<uint8_t>(c.start);
    EXPECT_EQ(set_district(city, c.x, kY, c.district), c.changed);
    EXPECT_EQ(tile_at(city, kX, kY).district, c.after);
    // The outside row reads (kX, kY) too and expects it untouched.
    EXPECT_EQ(city.tileDirty[tile_index(kX, kY)], c.changed ? 1 : 0);
    EXPECT_EQ(city.overlayDirty, c.changed ? 1 : 0);
    EXPECT_EQ(city.roadsDirty + city.buildingsDirty + city.zonesDirty, 0);
  }
}

TEST(BuildingValue, CostTimesLevel) {
  // Twice the price of 40000; the homes line below shows that level 0 is priced as level 1.
  EXPECT_EQ(building_value(BuildingKind::Hospital, 2), 80000);
  EXPECT_EQ(building_value(BuildingKind::Homes, 0), 4000);
  EXPECT_EQ(building_value(BuildingKind::Abandoned, 1), 0);
}

// place_building with a police station (15000) unless a case says otherwise.
TEST(PlaceBuilding, RefusalsInTestOrderAndMoneyEdges) {
  struct BuildingCase {
    Case c;
    BuildingKind kind;
  };
  constexpr BuildingKind kPolice = BuildingKind::PoliceStation;
  // Rows with two obstacles fix the order of the tests, because the first failing one decides the
  // code: kind, map edge, road, bus stop or building, water, zoning, slope, money. For example,
  // zoned water reports OnWater, and slope 1.3 with no money reports TooSteep. Rock is no
  // obstacle. A grown kind is refused before the coordinates are looked at, as the row with x = 96
  // shows.
  const BuildingCase cases[] = {
      {{"outside, x = 96", nullptr, 96, kY, 1e6, false, EventCode::OutsideMap, 1e6}, kPolice},
      {{"outside, y = -1", nullptr, kX, -1, 1e6, false, EventCode::OutsideMap, 1e6}, kPolice},
      {{"road with a bus stop",
        [](City& c) {
          tile_at(c, kX, kY).road = RoadKind::Street;
          tile_at(c, kX, kY).busStop = 1;
        },
        kX, kY, 1e6, false, EventCode::RoadHere, 1e6},
       kPolice},
      {{"bus stop", [](City& c) { tile_at(c, kX, kY).busStop = 1; }, kX, kY, 1e6, false, EventCode::Occupied, 1e6},
       kPolice},
      {{"building on water",
        [](City& c) {
          put_home(c);
          tile_at(c, kX, kY).terrain = TerrainKind::Water;
        },
        kX, kY, 1e6, false, EventCode::Occupied, 1e6},
       kPolice},
      {{"zoned water",
        [](City& c) {
          tile_at(c, kX, kY).terrain = TerrainKind::Water;
          tile_at(c, kX, kY).zone = ZoneKind::Residential;
        },
        kX, kY, 1e6, false, EventCode::OnWater, 1e6},
       kPolice},
      {{"zoned and steep",
        [](City& c) {
          tile_at(c, kX, kY).zone = ZoneKind::Offices;
          tilt(c, 3.0f);
        },
        kX, kY, 1e6, false, EventCode::ClearZoningFirst, 1e6},
       kPolice},
      {{"slope 1.3, no money", [](City& c) { tilt(c, 1.3f); }, kX, kY, 0, false, EventCode::TooSteep, 0}, kPolice},
      {{"slope 1.2", [](City& c) { tilt(c, 1.2f); }, kX, kY, 15000, true, EventCode::ConstructionStarted, 0},
       kPolice},
      {{"one short", nullptr, kX, kY, 14999, false, EventCode::NotEnoughMoney, 14999}, kPolice},
      {{"exactly affordable", nullptr, kX, kY, 15000, true, EventCode::ConstructionStarted, 0}, kPolice},
      {{"rock", [](City& c) { tile_at(c, kX, kY).terrain = TerrainKind::Rock; }, kX, kY, 1e5, true,
        EventCode::ConstructionStarted, 40000},
       BuildingKind::GasPowerPlant},
      {{"grown kind", nullptr, kX, kY, 1e6, false, EventCode::NothingToRemove, 1e6}, BuildingKind::OfficeTower},
      {{"grown kind outside", nullptr, 96, kY, 1e6, false, EventCode::NothingToRemove, 1e6}, BuildingKind::Homes},
  };
  for (const BuildingCase& bc : cases) {
    const Case& c = bc.c;
    SCOPED_TRACE(c.name);
    City city = city_for_case(c);
    const City before = city;

    // The grown kinds, up to Factory, are checked through place_building alone.
    if (idx(bc.kind) > idx(BuildingKind::Factory)) {
      // Starts as a code that no row expects, so that a successful call writing to it would be
      // noticed.
      EventCode code = EventCode::Bankrupt;  // untouched on success
      EXPECT_EQ(can_place_building(city, c.x, c.y, bc.kind, &code), c.ok);
      EXPECT_EQ(code, c.ok ? EventCode::Bankrupt : c.code);
      // The code pointer is optional, and the answer must not depend on it.
      EXPECT_EQ(can_place_building(city, c.x, c.y, bc.kind), c.ok);
    }
    EXPECT_EQ(place_building(city, c.x, c.y, bc.kind), c.ok);
    EXPECT_EQ(city.lastResult, c.code);
    // On success the value names the kind whose construction started.
    EXPECT_EQ(city.lastResultValue, c.ok ? idx(bc.kind) : 0);
    EXPECT_EQ(city.money, c.moneyAfter);
    if (!c.ok) {
      EXPECT_TRUE(same_map(city, before));
      EXPECT_TRUE(same_marks(city, before));
    }
  }
}

TEST(PlaceBuilding, KindOutsideTheTableIsRefusedWithoutAResult) {
  // 14 comes directly after the kinds 4 to 13 that the settle test below draws from.
  for (const int kind : {14, 200, 255}) {
    SCOPED_TRACE(kind);
    City city = make_flat_city();
    // A marker that neither call may replace. This refusal differs from that of a grown kind,
    // which does report a code.
    city.lastResult = EventCode::RoadBuilt;
    const City before = city;
    EventCode code = EventCode::None;
    EXPECT_FALSE(can_place_building(city, kX, kY, static_cast<BuildingKind>(kind), &code));
    EXPECT_EQ(code, EventCode::None);
    EXPECT_FALSE(place_building(city, kX, kY, static_cast<BuildingKind>(kind)));
    EXPECT_EQ(city.lastResult, EventCode::RoadBuilt);
    EXPECT_EQ(city.money, before.money);
    EXPECT_TRUE(same_map(city, before));
    EXPECT_TRUE(same_marks(city, before));
  }
}

TEST(PlaceBuilding, AppendsAnUnfinishedRecordAndMarks) {
  City city = make_flat_city();
  // Takes index 0, so the hospital must get index 1 and a tile wrongly left at 0 would fail.
  add_building(city, BuildingKind::Homes, 0, 0);
  Tile& tile = tile_at(city, kX, kY);
  tile.terrain = TerrainKind::Forest;
  tile.trees = 1;
  tile_at(city, kX, kY + 1).road = RoadKind::Street;
  ASSERT_TRUE(place_building(city, kX, kY, BuildingKind::Hospital));
  EXPECT_EQ(city.lastResult, EventCode::ConstructionStarted);
  EXPECT_EQ(city.lastResultValue, idx(BuildingKind::Hospital));
  // The flat city starts with 150000 and a hospital costs 40000.
  EXPECT_EQ(city.money, 150000.0 - 40000.0);
  ASSERT_EQ(city.buildings.size(), 2u);
  EXPECT_EQ(tile.building, 1);
  EXPECT_EQ(tile.trees, 0);
  // Bound after place_building, since adding to the list may move its records. The checks after
  // city_settle read the updated flags through it.
  const Building& b = city.buildings[1];
  EXPECT_EQ(b.kind, BuildingKind::Hospital);
  EXPECT_EQ(b.level, 1);
  EXPECT_EQ(b.x, kX);
  EXPECT_EQ(b.y, kY);
  EXPECT_EQ(b.progress, 0.0f);
  EXPECT_EQ(b.happiness, 60.0f);
  EXPECT_EQ(b.occupants, 0);
  EXPECT_EQ(b.roadAccess, 0);  // pending until settled
  city_settle(city);
  EXPECT_EQ(b.roadAccess, 1);
  // Road access alone does not make an unfinished building work.
  EXPECT_EQ(b.working, 0);
  EXPECT_EQ(city.tileDirty[tile_index(kX, kY)], 1);
  EXPECT_EQ(city.buildingsDirty, 1);
  EXPECT_EQ(city.zonesDirty, 1);
  EXPECT_EQ(city.overlayDirty, 1);
  EXPECT_EQ(city.roadsDirty, 0);
}

TEST(PlaceBusStop, RefusalsAndMoneyEdges) {
  auto road = [](City& c) { tile_at(c, kX, kY).road = RoadKind::Street; };
  auto stop = [](City& c) {
    tile_at(c, kX, kY).road = RoadKind::Avenue;
    tile_at(c, kX, kY).busStop = 1;
  };
  // A stop costs 500 and needs a road that has none yet. The outside row differs from the others:
  // the call returns before it writes any result, so the old code and value both survive.
  const Case cases[] = {
      {"outside keeps the old result", nullptr, 96, kY, 1000, false, EventCode::RoadBuilt, 1000},
      {"no road", nullptr, kX, kY, 1000, false, EventCode::BusStopNeedsRoad, 1000},
      {"second stop on a tile", stop, kX, kY, 1000, false, EventCode::Occupied, 1000},
      {"one short", road, kX, kY, 499, false, EventCode::NotEnoughMoney, 499},
      {"exactly affordable", road, kX, kY, 500, true, EventCode::BusStopBuilt, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    City city = city_for_case(c);
    // Replaces the code left by the flat city, so that the outside row can tell an untouched
    // result from a written one.
    city.lastResult = EventCode::RoadBuilt;
    const City before = city;
    EXPECT_EQ(place_bus_stop(city, c.x, c.y), c.ok);
    EXPECT_EQ(city.lastResult, c.code);
    EXPECT_EQ(city.lastResultValue, c.x == 96 ? 7 : 0);
    EXPECT_EQ(city.money, c.moneyAfter);
    if (c.ok) {
      EXPECT_EQ(tile_at(city, kX, kY).busStop, 1);
      EXPECT_EQ(city.buildingsDirty, 1);
      // A new stop marks the buildings and not the tile, unlike a new road.
      EXPECT_EQ(city.tileDirty[tile_index(kX, kY)], 0);
      EXPECT_EQ(city.roadsDirty + city.zonesDirty + city.overlayDirty, 0);
    } else {
      EXPECT_TRUE(same_map(city, before));
      EXPECT_TRUE(same_marks(city, before));
    }
  }
}

// Each call removes the top thing of the stack; the list is the results in order.
TEST(BulldozeTile, RemovesInPriorityOrder) {
  struct Stack {
    const char* name;
    void (*prepare)(City&);
    // Expected lastResult of successive calls on one tile; the closing NothingToRemove shows that
    // nothing was left behind.
    std::vector<EventCode> results;
  };
  const Stack stacks[] = {
      {"road with a bus stop in a district",
       [](City& c) {
         Tile& t = tile_at(c, kX, kY);
         t.road = RoadKind::Street;
         t.busStop = 1;
         t.district = 2;
       },
       {EventCode::BusStopRemoved, EventCode::RoadRemoved, EventCode::DistrictCleared, EventCode::NothingToRemove}},
      {"zoned home in a district",
       [](City& c) {
         put_home(c);
         tile_at(c, kX, kY).zone = ZoneKind::Residential;
         tile_at(c, kX, kY).district = 8;
       },
       {EventCode::Demolished, EventCode::ZoneRemoved, EventCode::DistrictCleared, EventCode::NothingToRemove}},
      {"empty tile", nullptr, {EventCode::NothingToRemove}},
  };
  for (const Stack& s : stacks) {
    SCOPED_TRACE(s.name);
    City city = make_flat_city();
    if (s.prepare) s.prepare(city);
    // There is no reset between calls: each one works on what the previous one left, and that is
    // how the order is tested.
    for (EventCode expected : s.results) {
      const bool removed = bulldoze_tile(city, kX, kY);
      EXPECT_EQ(city.lastResult, expected);
      EXPECT_EQ(city.lastResultValue, 0);
      // NothingToRemove is the one outcome here that returns false.
      EXPECT_EQ(removed, expected != EventCode::NothingToRemove);
    }
  }
}

TEST(BulldozeTile, MarksByOutcome) {
  struct MarkCase {
    const char* name;
    void (*prepare)(City&);
    // Expected marks after a single removal. A bus stop leaves the tile itself unmarked, whereas a
    // road sets four of the five marks and spares the zones.
    bool tile, roads, buildings, zones, overlay;
  };
  const MarkCase cases[] = {
      {"building", put_home, true, false, true, false, true},
      {"bus stop",
       [](City& c) {
         tile_at(c, kX, kY).road = RoadKind::Street;
         tile_at(c, kX, kY).busStop = 1;
       },
       false, false, true, false, false},
      {"road", [](City& c) { tile_at(c, kX, kY).road = RoadKind::Avenue; }, true, true, true, false, true},
      {"zone", [](City& c) { tile_at(c, kX, kY).zone = ZoneKind::Industrial; }, true, false, false, true, false},
      {"district", [](City& c) { tile_at(c, kX, kY).district = 1; }, true, false, false, false, true},
  };
  for (const MarkCase& c : cases) {
    SCOPED_TRACE(c.name);
    City city = make_flat_city();
    // No null test is needed, as every row has a prepare function; a new row must have one too.
    c.prepare(city);
    ASSERT_TRUE(bulldoze_tile(city, kX, kY));
    EXPECT_EQ(city.tileDirty[tile_index(kX, kY)], c.tile);
    EXPECT_EQ(city.roadsDirty, c.roads);
    // Removing a road reruns utilities, which marks the buildings as well.
    EXPECT_EQ(city.buildingsDirty, c.buildings);
    EXPECT_EQ(city.zonesDirty, c.zones);
    EXPECT_EQ(city.overlayDirty, c.overlay);
    // Of these removals only the demolition pays: 0.3 * 4000 = 1200 for the level 1 home.
    EXPECT_EQ(city.money, 150000.0 + (c.prepare == put_home ? 1200.0 : 0.0));
  }
}

TEST(BulldozeTile, OutsideTheMapKeepsTheOldResult) {
  City city = make_flat_city();
  // An earlier result that must survive, because both calls return before writing one.
  city.lastResult = EventCode::RoadBuilt;
  EXPECT_FALSE(bulldoze_tile(city, -1, 0));
  EXPECT_FALSE(bulldoze_tile(city, 0, 96));
  EXPECT_EQ(city.lastResult, EventCode::RoadBuilt);
}

TEST(BulldozeTile, DemolishingFromTheMiddleRenumbersEveryTile) {
  City city = make_flat_city();
  // Levels run 1, 2, 3, 1, 2, 3, so the shop at x = 13, index 3, has level 1.
  for (int i = 0; i < 6; ++i) add_building(city, BuildingKind::Shops, 10 + i, 30, 1 + i % 3);
  ASSERT_TRUE(bulldoze_tile(city, 13, 30));
  ASSERT_EQ(city.buildings.size(), 5u);
  // The survivors keep their order: the later records move down by one place. Filling the gap with
  // the last shop instead would put 15 in front of 14.
  const int old_x[] = {10, 11, 12, 14, 15};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(city.buildings[i].x, old_x[i]);
    // Tiles refer to buildings by index, so the indices behind the gap must follow: the shop at x
    // = 14 goes from 4 to 3.
    EXPECT_EQ(tile_at(city, old_x[i], 30).building, i);
  }
  EXPECT_EQ(tile_at(city, 13, 30).building, -1);
  // The level-1 shop at index 3 refunds 0.3 * 6000.
  EXPECT_DOUBLE_EQ(city.money, 150000.0 + 1800.0);
}

TEST(BulldozeTile, RefundIsThreeTenthsOfTheValue) {
  struct RefundCase {
    BuildingKind kind;
    int level;
    double refund;
  };
  // The refund follows building_value and so grows with the level: a level 2 hospital is worth
  // 80000 and returns 24000, and level 3 homes are worth 12000 and return 3600.
  const RefundCase cases[] = {
      {BuildingKind::Hospital, 2, 24000.0},
      {BuildingKind::Homes, 3, 3600.0},
      {BuildingKind::WaterPump, 1, 7500.0},
      {BuildingKind::Park, 0, 1800.0},  // level 0 counts as 1
  };
  for (const RefundCase& c : cases) {
    SCOPED_TRACE(idx(c.kind));
    City city = make_flat_city();
    city.money = 0.0;
    add_building(city, c.kind, kX, kY, c.level);
    // The zone under the building has to outlive the demolition; a second bulldoze would be needed
    // to remove it.
    tile_at(city, kX, kY).zone = ZoneKind::Commercial;
    ASSERT_TRUE(bulldoze_tile(city, kX, kY));
    // Compared with a tolerance, as 0.3 has no exact binary form.
    EXPECT_NEAR(city.money, c.refund, 1e-9);
    EXPECT_TRUE(city.buildings.empty());
    EXPECT_EQ(tile_at(city, kX, kY).building, -1);
    EXPECT_EQ(tile_at(city, kX, kY).zone, ZoneKind::Commercial);
  }
}

TEST(BulldozeTile, RemovingARoadCutsAccessAndSupply) {
  City city = make_flat_city();
  // The farm touches the road at (10, 11) and the depot at (12, 11). Removing (10, 11) cuts off
  // the farm alone; the depot keeps its road but loses its source of power.
  lay_road(city, 10, 11, 12, 11);
  add_building(city, BuildingKind::SolarFarm, 10, 10);
  const int depot = add_building(city, BuildingKind::BusDepot, 12, 10);
  // Brings the access, power and working flags up to date before the edit, so that the zeros at
  // the end are a change.
  update_utilities(city);
  ASSERT_EQ(city.buildings[depot].working, 1);
  ASSERT_TRUE(bulldoze_tile(city, 10, 11));
  EXPECT_EQ(city.lastResult, EventCode::RoadRemoved);
  // The edit leaves the recompute pending; without the settle the flags would still show the old
  // supply.
  city_settle(city);
  EXPECT_EQ(city.buildings[0].roadAccess, 0);
  EXPECT_EQ(city.buildings[depot].powered, 0);
  EXPECT_EQ(city.buildings[depot].working, 0);
}

TEST(EconomySetters, ClampAndIgnoreOutOfRange) {
  City city = make_flat_city();
  // A step is 10 percent and taxes stay between 20 and 200: 100 - 20 * 10 would be -100 and stops
  // at 20.
  adjust_tax(city, 0, -20);
  EXPECT_EQ(city.zoneTax[0], 20);
  adjust_tax(city, 3, 1);
  EXPECT_EQ(city.zoneTax[3], 110);
  // Ten times this step is beyond a 32-bit int, and the result must still be the upper limit.
  adjust_tax(city, 1, 2000000000);
  EXPECT_EQ(city.zoneTax[1], 200);
  adjust_tax(city, 4, 1);
  adjust_tax(city, -1, 1);
  EXPECT_EQ(city.zoneTax[2], 100);

  // Budgets use the same step with limits 50 and 150: 9 steps up would reach 190, and the 6 steps
  // down further on would reach 40.
  adjust_budget(city, 3, 9);
  EXPECT_EQ(city.serviceBudget[3], 150);
  adjust_budget(city, 7, -1);
  EXPECT_EQ(city.serviceBudget[7], 90);
  adjust_budget(city, 0, -6);
  EXPECT_EQ(city.serviceBudget[0], 50);
  adjust_budget(city, 8, 1);
  // Services 0 and 7 were changed above. Among the rest service 3 alone may differ from 100, so
  // the call with index 8 must have had no effect on them.
  for (int s = 1; s < 7; ++s) EXPECT_EQ(city.serviceBudget[s], s == 3 ? 150 : 100);

  const int levels[] = {2, 0, 1, 2};  // from Normal: High, Low, Normal, High
  for (int level : levels) {
    cycle_district_tax(city, 8);
    EXPECT_EQ(city.districtTax[8], level);
  }
  // Districts 1 to 8 can be cycled; 0 and 9 are ignored, and entry 0 keeps its starting level 1.
  cycle_district_tax(city, 0);
  cycle_district_tax(city, 9);
  EXPECT_EQ(city.districtTax[0], 1);

  // The bits of the mask are flipped, not set: 0 becomes 5, and flipping 4 again leaves 1.
  toggle_district_policy(city, 1, 1 | 4);
  EXPECT_EQ(city.districtPolicy[1], 5);
  toggle_district_policy(city, 1, 4);
  EXPECT_EQ(city.districtPolicy[1], 1);
  toggle_district_policy(city, 9, 1);
  toggle_district_policy(city, 0, 1);
  EXPECT_EQ(city.districtPolicy[0], 0);

  // Taxes, budgets and policies change no tile, and none of the setters above leaves a mark.
  EXPECT_EQ(city.roadsDirty + city.buildingsDirty + city.zonesDirty + city.overlayDirty, 0);
}

// A drag leaves road access, power and water pending; one settle after a run
// of random edits gives the city that a recompute after every edit gives.
TEST(CitySettle, OneSettleAfterManyEditsEqualsARecomputeAfterEach) {
  // Sixty days are run first, so that the edits meet a city with some history rather than a fresh
  // one.
  City grown = make_scripted_city();
  for (int day = 0; day < 60; ++day) city_tick_day(grown);
  // Raised so that a long run of edits can be paid for.
  grown.money = 1e7;
  for (uint32_t seed = 1; seed <= 4; ++seed) {
    SCOPED_TRACE(testing::Message() << "sequence " << seed);
    // Both copies receive the same edits. The first is recomputed after each edit that calls for
    // it, the second once at the end.
    City each = grown;
    City once = grown;
    int recomputes = 0;
    for (uint32_t i = 0; i < 400; ++i) {
      const uint32_t h = hash_u32(seed * kHashA + i * kHashB);
      // Both coordinates stay within 36 to 60, so 400 edits fall on 625 tiles and often hit the
      // same spots or their neighbours.
      const int x = 36 + static_cast<int>(h % 25u);
      const int y = 36 + static_cast<int>((h >> 8) % 25u);
      const uint32_t op = (h >> 16) % 7u;
      const auto kind = static_cast<BuildingKind>(4 + (h >> 20) % 10u);
      for (City* city : {&each, &once}) {
        bool recomputed = false;
        switch (op) {
          case 0: recomputed = place_road(*city, x, y, RoadKind::Street); break;
          case 1: recomputed = place_road(*city, x, y, RoadKind::Avenue); break;
          case 2: recomputed = place_building(*city, x, y, kind); break;
          case 3:
            bulldoze_tile(*city, x, y);
            // The return value is not enough here: bulldozing a zone, a district or a bus stop
            // also returns true but calls for no recompute.
            recomputed = city->lastResult == EventCode::Demolished || city->lastResult == EventCode::RoadRemoved;
            break;
          // Draws zones 1 to 4, so this edit never clears a zone, while the district edit below
          // includes 0 and can clear.
          case 4: set_zone(*city, x, y, static_cast<ZoneKind>(1 + (h >> 24) % 4u)); break;
          case 5: set_district(*city, x, y, static_cast<int>((h >> 24) % 9u)); break;
          default: place_bus_stop(*city, x, y); break;
        }
        // `each` is settled before every edit: it is pending exactly after
        // the edits that recomputed before the recompute was deferred.
        if (city != &each) continue;
        ASSERT_EQ(city->utilities_pending, recomputed ? 1 : 0) << "edit " << i;
        if (recomputed) {
          // Clears the pending flag as well, which the assertion after the next edit relies on.
          update_utilities(*city);
          ++recomputes;
        }
      }
    }
    // Rules out a run made mostly of refusals, in which the two cities would agree without showing
    // much.
    ASSERT_GT(recomputes, 100);
    EXPECT_EQ(once.utilities_pending, 1);
    city_settle(once);
    EXPECT_EQ(first_difference(each, once), "");
    // One more day on both copies shows that the deferred recompute leaves no trace in later steps
    // either.
    city_tick_day(each);
    city_tick_day(once);
    EXPECT_EQ(first_difference(each, once), "");
  }
}

TEST(CitySettle, DoesNothingWhenNothingIsPending) {
  City city = make_dense_city();
  city.buildings[0].working = 0;  // a stale flag that only a recompute would mend
  city_settle(city);
  EXPECT_EQ(city.buildings[0].working, 0);
  // A recompute marks the buildings, so the zero confirms that none ran.
  EXPECT_EQ(city.buildingsDirty + city.overlayDirty, 0);
}

TEST(CitySettle, SavesAndDaysSeeTheSettledCity) {
  City city = make_flat_city();
  lay_road(city, 10, 11, 12, 11);
  add_building(city, BuildingKind::Park, 10, 10);
  update_utilities(city);
  // Both cities get the same edit below, but this copy alone is settled by hand.
  City settled = city;
  ASSERT_TRUE(bulldoze_tile(city, 10, 11));
  ASSERT_TRUE(bulldoze_tile(settled, 10, 11));
  city_settle(settled);
  ASSERT_EQ(settled.buildings[0].working, 0);
  EXPECT_EQ(city.buildings[0].working, 1);  // still pending
  // Saving must give the same bytes as for the settled city, although the working flag in memory
  // was still the old one just before.
  EXPECT_EQ(save_file_image(city), save_file_image(settled));
  // Running a day also clears the pending state, without a call to city_settle from outside.
  city_tick_day(city);
  EXPECT_EQ(city.utilities_pending, 0);
}
