#include "render/structures/dispatch.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tests/city/city_fixtures.h"
#include "render/mesh_invariants.h"
#include "render/city_models.h"
#include "render/model_cases.h"
#include "render/structures/homes.h"
#include "render/structures/job_buildings.h"
#include "render/structures/services.h"
#include "render/structures/sites.h"

namespace {

using mesh_test::box_spans;
using mesh_test::same_bytes;
using mesh_test::vec3_near;
using model_test::build;
using model_test::Mesh;
using model_test::Model;
using model_test::ModelCase;

constexpr float kTolerance = model_test::kTolerance;

const mesh_test::MaterialSet kStructureMaterials = {MaterialId::Terrain, MaterialId::Wall,  MaterialId::Roof,
                                                    MaterialId::Glass,   MaterialId::Plain, MaterialId::SolarPanel};

// ---------------------------------------------------------------------------
// The models built here.

const Model kShelter = [](Mesh& m, const Vec3& corner, LotRand) { add_bus_shelter(m, corner); };
const Model kBlock = [](Mesh& m, const Vec3& c, LotRand r) { build_apartment_block(m, c.x, c.y, c.z, r); };
const Model kGasPlant = [](Mesh& m, const Vec3& c, LotRand) { build_gas_power_plant(m, c.x, c.y, c.z); };
const Model kSolarFarm = [](Mesh& m, const Vec3& c, LotRand) { build_solar_farm(m, c.x, c.y, c.z); };

// Counts (box 30, quad 6, bench 120, railing 30 per post plus 30, water tank
// 150, storage tank 384, capped cylinder side 9):
// shelter: three boxes, the bench, the pole box and the sign quad, all
// within x 0 to 2.4 and z 0 to 1.4 of its corner;
// apartment block: three boxes, the parapet ring of four boxes, the tank,
// the door and two balconies of a slab, six posts and a rail; the cornice
// (3.4) and the balconies (to 3.2 + 0.8) are its widest parts;
// gas plant: three tanks, three boxes, two 8-sided shafts and rings, two
// railings of 10 posts along x and two of 9 along z; the chimney at x -3
// (radius 0.8) reaches furthest to -x, the fence posts 0.05 beyond 3.66 and
// 3.5;
// solar farm: twelve posts and panels and the inverter.
// clang-format off
const ModelCase kOwnModels[] = {
    {"bus shelter", kShelter, 0.0f, 3 * 30 + 120 + 30 + 6, 3.8f,
     {0, 2.4f, 0, 1.4f}, false, {2.4f, 0, 0}, kStructureMaterials, -1},
    {"apartment block", kBlock, 0.3f, 3 * 30 + 4 * 30 + 150 + 30 + 2 * (30 + 6 * 30 + 30), 12.68f,
     {-3.4f, 3.4f, -3.4f, 4.0f}, false, {3.2f, 0, -3.2f}, kStructureMaterials, -1},
    {"apartment block, rand 1", kBlock, 1.0f, 870, 12.68f,
     {-3.4f, 3.4f, -3.4f, 4.0f}, false, {3.2f, 0, -3.2f}, kStructureMaterials, -1},
    {"gas power plant", kGasPlant, 0.0f, 3 * 384 + 3 * 30 + 2 * (8 * 9 + 8 * 9) + 2 * 11 * 30 + 2 * 10 * 30, 25.6f,
     {-3.8f, 3.71f, -3.55f, 3.55f}, false, {-0.2f, 0, -0.9f}, kStructureMaterials, -1},
    {"solar farm", kSolarFarm, 0.0f, 12 * (30 + 6) + 30, 3.6f,
     {-3, 3.7f, -3.6f, 2.8f}, false, {-2.2f, 0.6f, -2.26f}, kStructureMaterials, -1},
};
// clang-format on

TEST(DispatcherModels, CountTopFootprintFirstVertexAndInvariants) { model_test::expect_figures_of_rows(kOwnModels); }

TEST(DispatcherModels, DeterministicAppendOnlyAndMovedOnlyByTheCentre) {
  model_test::expect_rows_deterministic_and_translated(kOwnModels);
}

TEST(BusShelter, PaneBenchAndLitSign) {
  const Mesh mesh = build(kShelter, {0, 0, 0}, 0);
  EXPECT_TRUE(box_spans(mesh, 0, 1, {0, 2.4f, 0}, {2.4f, 2.8f, 1.2f}));  // roof
  EXPECT_EQ(mesh[30].data[0], 2.0f);
  EXPECT_TRUE(box_spans(mesh, 0, 2, {0.05f, 0.25f, 0.05f}, {2.35f, 2.4f, 0.1f}));  // back pane
  EXPECT_EQ(mesh[60].data[0], 5.0f);                                             // Glass
  EXPECT_EQ(mesh[60].data[1], 0.5f);
  EXPECT_TRUE(box_spans(mesh, 90, 0, {0.4f, 0.65f, 0.35f}, {2.0f, 0.75f, 0.85f}));  // bench seat
  EXPECT_TRUE(box_spans(mesh, 210, 0, {1.15f, 0, 1.3f}, {1.25f, 3.4f, 1.4f}));     // sign pole
  EXPECT_TRUE(vec3_near(mesh[240].position, {0.8f, 3.4f, 1.4f}, kTolerance));
  EXPECT_EQ(mesh[240].normal, (Vec3{0, 0, 1}));
  EXPECT_EQ(mesh[240].color, (Vec3{0.96f, 0.78f, 0.20f}));
  EXPECT_EQ(mesh[240].data[1], 0.6f);
}

TEST(ApartmentBlock, FacadeCorniceTankAndBalconies) {
  const float rand = 0.5f;
  const Mesh mesh = build(kBlock, {0, 0, 0}, rand);
  const Vec3 fac = kFacadeColours[2];
  EXPECT_EQ(mesh[0].color, fac);
  EXPECT_EQ(mesh[0].data[0], 1.0f);  // Wall
  EXPECT_NEAR(mesh[0].data[1], 0.7f + 0.25f * rand, 1e-6f);
  EXPECT_TRUE(box_spans(mesh, 0, 1, {-3.4f, 10, -3.4f}, {3.4f, 10.45f, 3.4f}));
  EXPECT_EQ(mesh[30].color, mix(fac, kWhite, 0.35f));
  EXPECT_TRUE(box_spans(mesh, 90, 0, {-3.2f, 10.6f, 2.98f}, {3.2f, 11.5f, 3.2f}));  // parapet, +z edge
  EXPECT_EQ(mesh[90].color, mix(fac, kWhite, 0.35f));
  const mesh_test::MeshBounds tank = mesh_test::mesh_bounds(mesh, 210, 150);
  EXPECT_NEAR(tank.min.y, 10.6f, kTolerance);
  EXPECT_TRUE(vec3_near(mesh[210 + 90 + 2].position, {1.12f, 12.68f, -0.96f}, kTolerance));  // roof tip
  EXPECT_TRUE(box_spans(mesh, 360, 0, {-0.45f, 0, 3.2f}, {0.45f, 2.2f, 3.32f}));              // door
  // Balconies on storeys 1 and 2, each a slab, six posts and a rail.
  EXPECT_TRUE(box_spans(mesh, 390, 0, {-2.24f, 3.3f, 3.2f}, {2.24f, 3.52f, 4.0f}));
  EXPECT_EQ(mesh[390].color, kBalconyColours[1]);
  EXPECT_TRUE(box_spans(mesh, 390, 8, {-2.24f, 6.6f, 3.2f}, {2.24f, 6.82f, 4.0f}));
  EXPECT_EQ(mesh[390 + 8 * 30].color, kBalconyColours[2]);
}

TEST(GasPowerPlant, TanksChimneysAndFence) {
  const Mesh mesh = build(kGasPlant, {0, 0, 0}, 0);
  const mesh_test::MeshBounds tank = mesh_test::mesh_bounds(mesh, 0, 384);
  EXPECT_NEAR(tank.max.y, 9 + 0.45f * 1.7f, kTolerance);
  EXPECT_NEAR(tank.min.x, -1.9f - 1.04f * 1.7f, kTolerance);  // the band stands out
  const std::size_t boxes = 3 * 384;
  EXPECT_TRUE(box_spans(mesh, boxes, 0, {-1.9f, 2.2f, -0.9f}, {1.6f, 2.5f, -0.6f}));   // pipe along x
  EXPECT_TRUE(box_spans(mesh, boxes, 2, {2.9f, 0.6f, -3.5f}, {3.6f, 2.4f, -2.6f}));    // control box
  const std::size_t chimneys = boxes + 90;
  const mesh_test::MeshBounds shaft = mesh_test::mesh_bounds(mesh, chimneys, 72);
  EXPECT_TRUE(vec3_near(shaft.min, {-1.8f, 0, 1.9f}, kTolerance));
  EXPECT_NEAR(shaft.max.y, 24, kTolerance);
  const mesh_test::MeshBounds ring = mesh_test::mesh_bounds(mesh, chimneys + 72, 72);
  EXPECT_NEAR(ring.max.y, 25.6f, kTolerance);
  EXPECT_EQ(mesh[chimneys + 72].color, (Vec3{1.0f, 0.6f, 0.2f}));
  EXPECT_EQ(mesh[chimneys + 72].data[1], 1.0f);
  EXPECT_NEAR(mesh_test::mesh_bounds(mesh, chimneys + 144, 72).min.x, -3.8f, kTolerance);  // second shaft
  // The fence: posts of the first railing from x -3.66, 1.4 high from the
  // ground; the railings along z stand at x +-3.66.
  const std::size_t fence = chimneys + 288;
  EXPECT_TRUE(box_spans(mesh, fence, 0, {-3.71f, 0.6f, -3.55f}, {-3.61f, 2.0f, -3.45f}));
  EXPECT_TRUE(box_spans(mesh, fence, 10, {-3.66f, 1.94f, -3.55f}, {3.66f, 2.0f, -3.45f}));  // its rail
  EXPECT_TRUE(box_spans(mesh, fence + 2 * 330, 0, {-3.71f, 0.6f, -3.55f}, {-3.61f, 2.0f, -3.45f}));
  EXPECT_TRUE(box_spans(mesh, fence + 2 * 330 + 300, 9, {3.61f, 1.94f, -3.5f}, {3.71f, 2.0f, 3.5f}));
  EXPECT_EQ(mesh[fence].color, (Vec3{0.60f, 0.62f, 0.64f}));
}

TEST(SolarFarm, TwelveTiltedPanelsAndTheInverter) {
  const Mesh mesh = build(kSolarFarm, {0, 0, 0}, 0);
  const float rows[3] = {-2.2f, -0.4f, 1.4f};
  for (std::size_t row = 0; row < 3; ++row) {
    for (std::size_t k = 0; k < 4; ++k) {
      SCOPED_TRACE(::testing::Message() << "row " << row << ", panel " << k);
      const float x0 = -3 + 1.7f * static_cast<float>(k), z0 = rows[row];
      const std::size_t post = 36 * (4 * row + k);
      EXPECT_TRUE(box_spans(mesh, post, 0, {x0 + 0.7f, 0.6f, z0 - 0.06f}, {x0 + 0.8f, 1.8f, z0 + 0.06f}));
      const MeshVertex* panel = &mesh[post + 30];
      EXPECT_TRUE(vec3_near(panel[0].position, {x0, 1.8f, z0}, kTolerance));
      EXPECT_TRUE(vec3_near(panel[2].position, {x0 + 1.5f, 3.6f, z0 + 1.4f}, kTolerance));
      EXPECT_TRUE(vec3_near(panel[0].normal, {0, 0.6139f, -0.7894f}, 1e-4f));
      EXPECT_EQ(panel[0].data[0], 6.0f);  // SolarPanel
      EXPECT_EQ(panel[0].color, kWhite);
    }
  }
  EXPECT_TRUE(box_spans(mesh, 12 * 36, 0, {3, 0.6f, -3.6f}, {3.7f, 2.2f, -2.9f}));
}

// ---------------------------------------------------------------------------
// The choice of model by kind, level and progress.

// The one building of the choice cases stands on this tile, whose corners
// lie at 10, 11, 12 and 13: its ground, the tile's mean height, is 11.5.
constexpr int kTileX = 12, kTileZ = 20;
constexpr float kGround = 11.5f;

City city_with_ground() {
  City city = make_flat_city();
  city.heights[corner_index(kTileX, kTileZ)] = 10;
  city.heights[corner_index(kTileX + 1, kTileZ)] = 11;
  city.heights[corner_index(kTileX, kTileZ + 1)] = 12;
  city.heights[corner_index(kTileX + 1, kTileZ + 1)] = 13;
  return city;
}

Building building(uint8_t kind, uint8_t level, float progress, int x = kTileX, int z = kTileZ) {
  Building b;
  b.kind = static_cast<BuildingKind>(kind);
  b.level = level;
  b.progress = progress;
  b.x = static_cast<int16_t>(x);
  b.y = static_cast<int16_t>(z);
  return b;
}

Mesh structures_of(const City& city) {
  Mesh out;
  build_structures(city, out);
  return out;
}

constexpr uint8_t kind_of(BuildingKind k) { return static_cast<uint8_t>(k); }
constexpr float kTopOfTheModel = -1;  // a top that the model's hash or position decides

using city_models::factory;
using city_models::kDepot;
using city_models::kFire;
using city_models::kHospital;
using city_models::kHouse;
using city_models::kPolice;
using city_models::kPump;
using city_models::kSchool;
using city_models::kTower;
using city_models::kTurbine;
using city_models::office;
using city_models::shops;
const Model kParkOnItsGround = [](Mesh& m, const Vec3& c, LotRand r) { build_park(m, c.x, c.y + 0.6f, c.z, r); };

// What one building draws: a construction site of the given plan, a
// finished model with its vertex count and the height of its highest point
// above the ground (the model's own figure less the 0.6 by which its base
// lies below the ground), or nothing.
struct Choice {
  const char* name;
  uint8_t kind, level;
  float progress;
  bool site;
  SitePlan plan;
  Model model;  // empty for nothing
  std::size_t vertices;
  float top;
};

Choice site(const char* name, uint8_t kind, uint8_t level, float progress, float hx, float hz, float target) {
  return {name, kind, level, progress, true, {hx, hz, target}, nullptr, 0, 0};
}
Choice finished(const char* name, uint8_t kind, uint8_t level, Model model, std::size_t vertices, float top,
                float progress = 1.0f) {
  return {name, kind, level, progress, false, {}, std::move(model), vertices, top};
}
Choice nothing(const char* name, uint8_t kind, uint8_t level, float progress) {
  return {name, kind, level, progress, false, {}, nullptr, 0, 0};
}

constexpr uint8_t kHomes = kind_of(BuildingKind::Homes), kShops = kind_of(BuildingKind::Shops),
                  kOffice = kind_of(BuildingKind::OfficeTower), kFactory = kind_of(BuildingKind::Factory);

// clang-format off
const Choice kChoices[] = {
    site("homes 1, half built", kHomes, 1, 0.5f, 3.2f, 3.2f, 5),
    site("homes 2, half built", kHomes, 2, 0.5f, 3.2f, 3.2f, 10.5f),
    site("homes 3, half built", kHomes, 3, 0.5f, 3.2f, 3.2f, 21),
    site("homes 0, half built", kHomes, 0, 0.5f, 3.2f, 3.2f, 21),
    finished("house", kHomes, 1, kHouse, 360, 7.48f),
    finished("apartment block", kHomes, 2, kBlock, 870, 12.08f),
    finished("apartment tower", kHomes, 3, kTower, 1992, 26.53f),
    finished("homes 0 as a tower", kHomes, 0, kTower, 1992, 26.53f),
    finished("homes 255 as a tower", kHomes, 255, kTower, 1992, 26.53f, 7.5f),
    site("shops 1, just begun", kShops, 1, 0.0f, 3.2f, 3.2f, 6.5f),
    site("shops 2, half built", kShops, 2, 0.5f, 3.2f, 3.2f, 13),
    site("shops 2, all but done", kShops, 2, 0.999f, 3.2f, 3.2f, 13),
    site("shops 3, half built", kShops, 3, 0.5f, 3.2f, 3.2f, 21),
    site("shops 0, half built", kShops, 0, 0.5f, 3.2f, 3.2f, 21),
    finished("shops 1", kShops, 1, shops(1), 306, 7.3f),
    finished("shops 2", kShops, 2, shops(2), 336, 13.8f),
    finished("shops 3", kShops, 3, shops(3), 366, 15.0f),
    finished("shops 0", kShops, 0, shops(0), 306, 13.8f),
    site("office 1, half built", kOffice, 1, 0.5f, 3.2f, 3.2f, 21),
    site("office 2, half built", kOffice, 2, 0.5f, 3.2f, 3.2f, 39),
    site("office 3, half built", kOffice, 3, 0.5f, 3.2f, 3.2f, 63),
    site("office 0, half built", kOffice, 0, 0.5f, 3.2f, 3.2f, 63),
    finished("office 1", kOffice, 1, office(1), 606, 21.2f),
    finished("office 2", kOffice, 2, office(2), 1020, 39.4f),
    finished("office 3", kOffice, 3, office(3), 1014, 71.48f),
    finished("office 0", kOffice, 0, office(0), 1014, 71.48f),
    site("factory 0, half built", kFactory, 0, 0.5f, 3.52f, 2.88f, 9),
    site("factory 1, half built", kFactory, 1, 0.5f, 3.52f, 2.88f, 15),
    site("factory 3, half built", kFactory, 3, 0.5f, 3.52f, 2.88f, 27),
    site("factory 255, half built", kFactory, 255, 0.5f, 3.52f, 2.88f, 1539),
    finished("factory 0", kFactory, 0, factory(0), 264, 21.68f),
    finished("factory 1", kFactory, 1, factory(1), 264, 23.68f),
    finished("factory 2", kFactory, 2, factory(2), 444, 25.68f),
    finished("factory 3", kFactory, 3, factory(3), 846, 31.68f),
    finished("factory 4", kFactory, 4, factory(4), 846, 31.68f),
    finished("factory 255", kFactory, 255, factory(255), 846, 531.68f),
    site("police, half built", kind_of(BuildingKind::PoliceStation), 1, 0.5f, 2.88f, 2.88f, 14),
    site("park, half built", kind_of(BuildingKind::Park), 3, 0.5f, 2.88f, 2.88f, 14),
    site("solar farm, just begun", kind_of(BuildingKind::SolarFarm), 0, 0.0f, 2.88f, 2.88f, 14),
    site("water pump, all but done", kind_of(BuildingKind::WaterPump), 1, 0.999f, 2.88f, 2.88f, 14),
    finished("police station", kind_of(BuildingKind::PoliceStation), 1, kPolice, 282, 11.4f),
    finished("fire station", kind_of(BuildingKind::FireStation), 2, kFire, 468, 15.38f),
    finished("hospital", kind_of(BuildingKind::Hospital), 0, kHospital, 570, 14.68f),
    finished("school", kind_of(BuildingKind::School), 3, kSchool, 648, 19.4f),
    finished("park", kind_of(BuildingKind::Park), 1, kParkOnItsGround, 0, kTopOfTheModel),
    finished("bus depot", kind_of(BuildingKind::BusDepot), 1, kDepot, 666, 8.0f),
    finished("gas power plant", kind_of(BuildingKind::GasPowerPlant), 1, kGasPlant, 2790, 25.0f),
    finished("solar farm", kind_of(BuildingKind::SolarFarm), 1, kSolarFarm, 462, 3.0f),
    finished("wind turbine", kind_of(BuildingKind::WindTurbine), 1, kTurbine, 624, kTopOfTheModel),
    finished("water pump", kind_of(BuildingKind::WaterPump), 1, kPump, 390, 14.8f),
    site("kind 14, half built", 14, 1, 0.5f, 2.88f, 2.88f, 14),
    site("kind 254, just begun", 254, 0, 0.0f, 2.88f, 2.88f, 14),
    nothing("kind 14, finished", 14, 1, 1.0f),
    nothing("kind 200, finished", 200, 2, 1.0f),
    nothing("abandoned, just begun", 255, 1, 0.0f),
    nothing("abandoned, half built", 255, 1, 0.5f),
    nothing("abandoned, finished", 255, 3, 1.0f),
};
// clang-format on

TEST(BuildStructures, ChoosesTheModelByKindLevelAndProgress) {
  const Vec3 c{(kTileX + 0.5f) * 8, kGround - 0.6f, (kTileZ + 0.5f) * 8};
  const LotRand rand{position_hash(kTileX, kTileZ, kLotSeed)};
  for (const Choice& k : kChoices) {
    SCOPED_TRACE(k.name);
    City city = city_with_ground();
    city.buildings.push_back(building(k.kind, k.level, k.progress));
    const Mesh mesh = structures_of(city);
    Mesh expected;
    float top = k.top;
    if (k.site) {
      build_construction_site(expected, c, k.plan, k.progress, rand);
      top = k.plan.target_height + 9 + 2 * rand.value + 0.1f + 0.28f - 0.6f;  // the crane's warning light
    } else if (k.model) {
      k.model(expected, c, rand);
      if (k.vertices != 0) {
        EXPECT_EQ(mesh.size(), k.vertices);
      }
    }
    ASSERT_TRUE(same_bytes(mesh, expected));
    if (k.site || k.model) {
      ASSERT_FALSE(mesh.empty());
    }
    if (!mesh.empty() && top != kTopOfTheModel) {
      EXPECT_NEAR(mesh_test::mesh_bounds(mesh).max.y - kGround, top, 1e-3f * (1 + top / 100));
    }
  }
}

TEST(BuildStructures, EmptyCityGivesAnEmptyList) {
  Mesh out(5);
  build_structures(make_flat_city(), out);
  EXPECT_TRUE(out.empty());
}

// Shelters come first, tile by tile in row order, each in its tile's corner
// of least x and z and 0.1 below its own mean height, whatever road the
// tile or its neighbours hold; then the buildings in list order.
TEST(BuildStructures, SheltersInRowOrderThenBuildingsInListOrder) {
  City city = city_with_ground();
  const int stops[3][2] = {{90, 5}, {3, 5}, {kTileX + 1, kTileZ}};  // the last shares two corners with the tile
  for (const auto& s : stops) tile_at(city, s[0], s[1]).busStop = 1;
  tile_at(city, 3, 5).road = RoadKind::Avenue;
  city.heights[corner_index(4, 4)] = 40;  // a neighbour's corner
  city.buildings.push_back(building(kind_of(BuildingKind::School), 1, 1.0f, 50, 60));
  city.buildings.push_back(building(kHomes, 2, 0.25f, 7, 70));
  city.buildings.push_back(building(255, 1, 1.0f, 8, 70));
  city.buildings.push_back(building(kShops, 1, 1.0f, 9, 70));

  Mesh expected;
  add_bus_shelter(expected, {8 * 3 + 1, 10 - 0.1f, 8 * 5 + 1});  // row 5, column 3
  add_bus_shelter(expected, {8 * 90 + 1, 10 - 0.1f, 8 * 5 + 1});
  add_bus_shelter(expected, {8 * (kTileX + 1) + 1, (11 + 10 + 13 + 10) / 4.0f - 0.1f, 8 * kTileZ + 1});
  build_school(expected, 50.5f * 8, 10 - 0.6f, 60.5f * 8);
  build_construction_site(expected, {7.5f * 8, 10 - 0.6f, 70.5f * 8}, {3.2f, 3.2f, 10.5f}, 0.25f,
                          LotRand{position_hash(7, 70, kLotSeed)});
  build_shops(expected, 9.5f * 8, 10 - 0.6f, 70.5f * 8, 3.2f, 3.2f, LotRand{position_hash(9, 70, kLotSeed)}, 1);
  const Mesh mesh = structures_of(city);
  EXPECT_TRUE(same_bytes(mesh, expected));
  EXPECT_TRUE(vec3_near(mesh[0].position, {8 * 3 + 1 + 2.4f, 9.9f, 8 * 5 + 1}, kTolerance));
}

// A building whose tile lies outside the map (possible only from a damaged
// list) is skipped; the others are drawn as usual.
TEST(BuildStructures, SkipsBuildingsOffTheMap) {
  City city = make_flat_city();
  const int off_map[][2] = {{-1, 0}, {0, -1}, {96, 5}, {5, 96}, {32767, -32768}, {-32768, 32767}};
  for (const auto& p : off_map) {
    city.buildings.push_back(building(kHomes, 1, 1.0f, p[0], p[1]));
    city.buildings.push_back(building(kFactory, 2, 0.5f, p[0], p[1]));
  }
  EXPECT_TRUE(structures_of(city).empty());
  city.buildings.push_back(building(kHomes, 1, 1.0f, 95, 95));
  Mesh expected;
  build_house(expected, 95.5f * 8, 10 - 0.6f, 95.5f * 8, 3.2f, 3.2f, LotRand{position_hash(95, 95, kLotSeed)});
  EXPECT_TRUE(same_bytes(structures_of(city), expected));
}

// ---------------------------------------------------------------------------
// A city holding every kind at every level and stage.

constexpr uint8_t kEveryLevel[] = {0, 1, 2, 3, 4, 255};
constexpr float kEveryStage[] = {0.0f, 0.5f, 1.0f};

// Kinds 0 to 13, two kinds without a model and the abandoned mark, each at
// every level and stage on a tile of its own, with bus stops along a
// diagonal, on uneven ground.
City every_structure_city() {
  City city = make_flat_city();
  for (int row = 0; row < kCornerSize; ++row)
    for (int column = 0; column < kCornerSize; ++column)
      city.heights[corner_index(column, row)] = 10 + 0.5f * static_cast<float>((7 * column + 3 * row) % 5);
  std::vector<uint8_t> kinds;
  for (int kind = 0; kind < kBuildingKindCount; ++kind) kinds.push_back(static_cast<uint8_t>(kind));
  kinds.insert(kinds.end(), {14, 200, 255});
  int tile = 0;
  for (uint8_t kind : kinds)
    for (uint8_t level : kEveryLevel)
      for (float stage : kEveryStage) {
        const int x = 2 * (tile % 40), z = 2 * (tile / 40);
        city.buildings.push_back(building(kind, level, stage, x, z));
        tile_at(city, x, z).building = tile++;
      }
  for (int i = 0; i < kMapSize; i += 7) tile_at(city, i, kMapSize - 1 - i).busStop = 1;
  return city;
}

TEST(BuildStructures, EveryKindLevelAndStageKeepsTheInvariants) {
  const City city = every_structure_city();
  const Mesh mesh = structures_of(city);
  ASSERT_GT(mesh.size(), 100000u);
  EXPECT_TRUE(mesh_test::mesh_invariants_hold(mesh, kStructureMaterials));
  // Everything stands on the map, within a blade's or a crane jib's reach
  // of its tile.
  const mesh_test::MeshBounds b = mesh_test::mesh_bounds(mesh);
  EXPECT_GT(b.min.x, -16.0f);
  EXPECT_GT(b.min.z, -16.0f);
  EXPECT_LT(b.max.x, 768.0f + 16.0f);
  EXPECT_LT(b.max.z, 768.0f + 16.0f);
  EXPECT_GT(b.min.y, 9.0f);
}

TEST(BuildStructures, RebuildsAreByteIdenticalAndKeepTheStorage) {
  const City city = every_structure_city();
  Mesh out;
  build_structures(city, out);
  const Mesh first = out;
  build_structures(city, out);
  EXPECT_TRUE(same_bytes(out, first));

  // A smaller city rebuilt into the same list: the storage stays, and the
  // list holds exactly what a fresh list would.
  City smaller = city;
  smaller.buildings.resize(40);
  const MeshVertex* storage = out.data();
  const std::size_t capacity = out.capacity();
  build_structures(smaller, out);
  EXPECT_EQ(out.data(), storage);
  EXPECT_EQ(out.capacity(), capacity);
  EXPECT_LT(out.size(), first.size());
  EXPECT_TRUE(same_bytes(out, structures_of(smaller)));
}

}  // namespace
