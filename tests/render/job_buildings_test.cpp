#include "render/structures/job_buildings.h"

#include <gtest/gtest.h>

#include <vector>

#include "render/mesh_invariants.h"
#include "render/city_models.h"
#include "render/model_cases.h"

namespace {

using mesh_test::box_spans;
using model_test::build;
using model_test::Mesh;
using model_test::ModelCase;

constexpr float kTolerance = model_test::kTolerance;
constexpr int kPlainId = static_cast<int>(MaterialId::Plain);

// The models as the city builds them: shops and offices on 3.2 by 3.2 lots,
// factories on 3.52 by 2.88.
using city_models::factory;
using city_models::office;
using city_models::shops;

// The awning pick worked out from its rule: kAwningColours[int(h * 3.999)
// mod 4] with h hashed from the world x and z.
Vec3 expected_awning(float x, float z) {
  const float h = position_hash(static_cast<int>(x), static_cast<int>(z), 0xB54A1E2Fu);
  return kAwningColours[static_cast<int>(h * 3.999f) % 4];
}

const mesh_test::MaterialSet kShopMaterials = {MaterialId::Wall, MaterialId::Glass, MaterialId::Plain};
const mesh_test::MaterialSet kOfficeMaterials = {MaterialId::Wall, MaterialId::Glass, MaterialId::Plain,
                                                 MaterialId::Roof};
const mesh_test::MaterialSet kFactoryMaterials = {MaterialId::Wall, MaterialId::Roof, MaterialId::Plain,
                                                  MaterialId::Terrain};

// Counts (box 30, quad 6, cylinder side with cap 9, cone side 6):
// shops: body, slab, rooftop unit 36, window, 4 mullions, awning, sign; the
// ledge from level 2 and the roof sign above level 2 add a box each.
// Offices: level 1 four boxes, 3 x 120 fins, roof, rooftop unit, two lights;
// level 2 podium, 4 x 120 fins, tower, 3 x 120 fins, roof, plant room, two
// lights; others the same with a 6-sided antenna instead of the plant room
// and one light.
// Factory: two gabled bodies of 48, annex, door, yard quad, 8-sided chimney,
// light; from level 2 a 12-sided silo and cap; above level 2 a 14-sided silo
// and cap, 8-sided stack, light and three gantry boxes.
// Footprints: the shops' roof slab and awning (to hz + 0.8 = 4); the offices'
// roof overhang, front canopy and fins 0.14 out; the factory's yard (1.1 hx),
// and above level 2 the stack (-0.85 hx - 0.9, -0.7 hz - 0.9) and the second
// silo's face nearest +z (0.8 hz + 1.6 sin(3/14 turn)).
const model_test::Footprint kShopFoot{-3.4f, 3.4f, -3.4f, 4.0f};
const model_test::Footprint kOfficeLowFoot{-3.4f, 3.4f, -3.4f, 3.9f};
const model_test::Footprint kOfficeFoot{-3.34f, 3.34f, -3.34f, 3.34f};
const model_test::Footprint kFactoryFoot{-3.872f, 3.872f, -2.592f, 3.8f};
const model_test::Footprint kHeavyFactoryFoot{-3.892f, 3.872f, -2.916f, 3.863885f};
const Vec3 kLotCorner{3.2f, 0, -3.2f};
const Vec3 kShedCorner{0.704f, 0, -2.592f};

// clang-format off
const ModelCase kModelCases[] = {
    {"shops, level 0", shops(0), 0.3f, 306, 14.4f, kShopFoot, false, kLotCorner, kShopMaterials, kPlainId},
    {"shops, level 1", shops(1), 0.3f, 306, 7.9f, kShopFoot, false, kLotCorner, kShopMaterials, kPlainId},
    {"shops, level 2", shops(2), 0.3f, 336, 14.4f, kShopFoot, false, kLotCorner, kShopMaterials, kPlainId},
    {"shops, level 3", shops(3), 0.3f, 366, 15.6f, kShopFoot, false, kLotCorner, kShopMaterials, kPlainId},
    {"shops, level 4", shops(4), 1.0f, 366, 15.6f, kShopFoot, false, kLotCorner, kShopMaterials, kPlainId},
    {"shops, level 255", shops(255), 0.0f, 366, 15.6f, kShopFoot, false, kLotCorner, kShopMaterials, kPlainId},
    {"office, level 0", office(0), 0.6f, 1014, 72.08f, kOfficeFoot, false, kLotCorner, kOfficeMaterials, -1},
    {"office, level 1", office(1), 0.6f, 606, 21.8f, kOfficeLowFoot, false, kLotCorner, kOfficeMaterials, -1},
    {"office, level 2", office(2), 0.6f, 1020, 40.0f, kOfficeFoot, false, kLotCorner, kOfficeMaterials, -1},
    {"office, level 3", office(3), 0.0f, 1014, 72.08f, kOfficeFoot, false, kLotCorner, kOfficeMaterials, -1},
    {"office, level 4", office(4), 1.0f, 1014, 72.08f, kOfficeFoot, false, kLotCorner, kOfficeMaterials, -1},
    {"office, level 255", office(255), 0.6f, 1014, 72.08f, kOfficeFoot, false, kLotCorner, kOfficeMaterials, -1},
    {"factory, level 0", factory(0), 0.4f, 264, 22.28f, kFactoryFoot, false, kShedCorner, kFactoryMaterials, -1},
    {"factory, level 1", factory(1), 0.4f, 264, 24.28f, kFactoryFoot, false, kShedCorner, kFactoryMaterials, -1},
    {"factory, level 2", factory(2), 0.4f, 444, 26.28f, kFactoryFoot, false, kShedCorner, kFactoryMaterials, -1},
    {"factory, level 3", factory(3), 0.4f, 846, 32.28f, kHeavyFactoryFoot, false, kShedCorner, kFactoryMaterials, -1},
    {"factory, level 4", factory(4), 0.0f, 846, 32.28f, kHeavyFactoryFoot, false, kShedCorner, kFactoryMaterials, -1},
    {"factory, level 5", factory(5), 1.0f, 846, 32.28f, kHeavyFactoryFoot, false, kShedCorner, kFactoryMaterials, -1},
    {"factory, level 6", factory(6), 0.4f, 846, 34.28f, kHeavyFactoryFoot, false, kShedCorner, kFactoryMaterials, -1},
    {"factory, level 255", factory(255), 0.4f, 846, 532.28f, kHeavyFactoryFoot, false, kShedCorner, kFactoryMaterials, -1},
};
// clang-format on

TEST(JobBuildingModels, CountTopFootprintFirstVertexAndInvariants) { model_test::expect_figures_of_rows(kModelCases); }

TEST(JobBuildingModels, DeterministicAppendOnlyAndMovedOnlyByTheCentre) {
  model_test::expect_rows_deterministic_and_translated(kModelCases);
}

// Offsets into the shops' list: the slab and rooftop unit after the body,
// then the shop front's boxes, then ledge and roof sign.
constexpr std::size_t kShopFront = 2 * 30 + 36;
constexpr std::size_t kShopExtras = kShopFront + 7 * 30;

TEST(Shops, BodyWindowMullionsAwningAndSign) {
  const float rand = 0.7f;  // facade entry 3
  const Mesh mesh = build(shops(1), {0, 0, 0}, rand);
  EXPECT_EQ(mesh[0].color, mix(kFacadeColours[3], {0.90f, 0.88f, 0.84f}, 0.5f));
  EXPECT_NEAR(mesh[0].data[1], 0.7f + 0.25f * rand, 1e-6f);
  EXPECT_TRUE(box_spans(mesh, 0, 0, {-3.2f, 0, -3.2f}, {3.2f, 6.5f, 3.2f}));
  EXPECT_TRUE(box_spans(mesh, 0, 1, {-3.4f, 6.5f, -3.4f}, {3.4f, 6.9f, 3.4f}));           // roof slab
  EXPECT_TRUE(box_spans(mesh, 60, 0, {-2.08f, 6.9f, -1.56f}, {-0.48f, 7.9f, -0.36f}));    // rooftop unit
  EXPECT_TRUE(box_spans(mesh, kShopFront, 0, {-2.6f, 0.8f, 3.2f}, {2.6f, 3.8f, 3.35f}));  // window
  EXPECT_EQ(mesh[kShopFront].data[0], 5.0f);                                              // Glass
  // The four mullions stand at the window's ends and thirds.
  const float mullions[4] = {-2.6f, -0.866667f, 0.866667f, 2.6f};
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(
        box_spans(mesh, kShopFront, 1 + i, {mullions[i] - 0.07f, 0.8f, 3.2f}, {mullions[i] + 0.07f, 3.8f, 3.4f}));
  }
  const Vec3 awning = expected_awning(0, 0);
  EXPECT_TRUE(box_spans(mesh, kShopFront, 5, {-3.4f, 4.2f, 3.2f}, {3.4f, 4.7f, 4.0f}));
  EXPECT_EQ(mesh[kShopFront + 5 * 30].color, awning);
  EXPECT_TRUE(box_spans(mesh, kShopFront, 6, {-2.56f, 4.8f, 3.2f}, {2.56f, 5.7f, 3.4f}));  // sign
  EXPECT_EQ(mesh[kShopFront + 6 * 30].color, mix(awning, kWhite, 0.25f));
  EXPECT_EQ(mesh[kShopFront + 6 * 30].data[1], 0.45f);
}

TEST(Shops, LedgeFromLevelTwoAndRoofSignAboveIt) {
  const Mesh two = build(shops(2), {0, 0, 0}, 0.2f);
  EXPECT_TRUE(box_spans(two, kShopExtras, 0, {-3.2f, 8.2f, 3.2f}, {3.2f, 8.5f, 3.7f}));
  const Mesh three = build(shops(3), {0, 0, 0}, 0.2f);
  EXPECT_TRUE(box_spans(three, kShopExtras, 1, {-1.92f, 13.4f, 0.1f}, {1.92f, 15.6f, 1.3f}));
  EXPECT_EQ(three[kShopExtras + 30].color, expected_awning(0, 0));
  EXPECT_EQ(three[kShopExtras + 30].data[1], 0.5f);
  // Level 0 has the 13-high body but neither extra.
  const Mesh zero = build(shops(0), {0, 0, 0}, 0.2f);
  EXPECT_TRUE(box_spans(zero, 0, 0, {-3.2f, 0, -3.2f}, {3.2f, 13, 3.2f}));
  EXPECT_EQ(zero.size(), kShopExtras);
}

TEST(Shops, AwningFollowsThePositionAndFacadeTheRand) {
  const Vec3 first{36, 1, 44};
  const Mesh a = build(shops(3), first, 0.3f);
  const std::size_t awning = kShopFront + 5 * 30;
  EXPECT_EQ(a[awning].color, expected_awning(first.x, first.z));
  bool found = false;
  for (int tx = 0; tx < 96 && !found; ++tx) {
    const Vec3 other{(static_cast<float>(tx) + 0.5f) * 8, 1, 44};
    if (expected_awning(other.x, other.z) == expected_awning(first.x, first.z)) continue;
    found = true;
    const Mesh b = build(shops(3), other, 0.3f);
    EXPECT_EQ(b[awning].color, expected_awning(other.x, other.z));
    EXPECT_EQ(b[kShopExtras + 30].color, b[awning].color);  // the roof sign
    EXPECT_EQ(b[0].color, a[0].color);                      // the facade stays
  }
  EXPECT_TRUE(found);
}

TEST(OfficeTower, GlassFollowsRand) {
  struct Case {
    float rand;
    Vec3 glass;
    float emissive;
  };
  const Case cases[] = {{0.0f, {0.42f, 0.56f, 0.68f}, 0.85f}, {1.0f, {0.52f, 0.62f, 0.68f}, 1.0f}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.rand);
    const Mesh low = build(office(1), {0, 0, 0}, k.rand);
    const MeshVertex& block = low[3 * 30];
    EXPECT_TRUE(mesh_test::vec3_near(block.color, k.glass, 1e-6f));
    EXPECT_NEAR(block.data[1], k.emissive, 1e-6f);
    EXPECT_EQ(block.data[0], 5.0f);  // Glass
    const Mesh high = build(office(3), {0, 0, 0}, k.rand);
    EXPECT_EQ(high[0].color, block.color);
    EXPECT_EQ(high[0].data[1], block.data[1]);
  }
}

TEST(OfficeTower, LevelOneLobbyFinsRoofAndLights) {
  const Mesh mesh = build(office(1), {0, 0, 0}, 0.5f);
  EXPECT_TRUE(box_spans(mesh, 0, 0, {-3.2f, 0, -3.2f}, {3.2f, 3, 3.2f}));         // lobby
  EXPECT_EQ(mesh[0].data[0], 1.0f);                                               // Wall
  EXPECT_TRUE(box_spans(mesh, 0, 2, {-2.56f, 2.9f, 3.2f}, {2.56f, 3.2f, 3.9f}));  // canopy
  // Fins at the face thirds, from the lobby's top to the glass block's.
  EXPECT_TRUE(box_spans(mesh, 120, 0, {-2.21333f, 3, 3.2f}, {-2.05333f, 20, 3.34f}));
  const std::size_t roof = 120 + 360;
  EXPECT_TRUE(box_spans(mesh, roof, 0, {-3.4f, 20, -3.4f}, {3.4f, 20.6f, 3.4f}));
  EXPECT_EQ(mesh[roof].data[0], 2.0f);  // Roof
  EXPECT_TRUE(box_spans(mesh, roof + 30 + 36, 0, {-3.34f, 20.6f, -3.34f}, {-3.06f, 20.88f, -3.06f}));
  EXPECT_TRUE(box_spans(mesh, roof + 30 + 36, 1, {3.06f, 20.6f, 3.06f}, {3.34f, 20.88f, 3.34f}));
  EXPECT_EQ(mesh.back().color, kWarningLightColour);
}

TEST(OfficeTower, LevelTwoTowerPlantRoomAndLights) {
  const Mesh mesh = build(office(2), {0, 0, 0}, 0.5f);
  const std::size_t tower = 30 + 480;
  EXPECT_TRUE(box_spans(mesh, tower, 0, {-2.112f, 14, -2.112f}, {2.112f, 38, 2.112f}));
  const std::size_t roof = tower + 30 + 360;
  EXPECT_TRUE(box_spans(mesh, roof, 0, {-2.312f, 38, -2.312f}, {2.312f, 38.6f, 2.312f}));
  EXPECT_TRUE(box_spans(mesh, roof, 1, {-1, 38.6f, -0.6f}, {1, 40, 0.6f}));  // plant room
  EXPECT_TRUE(box_spans(mesh, roof, 2, {-2.252f, 38.6f, -2.252f}, {-1.972f, 38.88f, -1.972f}));
  EXPECT_TRUE(box_spans(mesh, roof, 3, {1.972f, 38.6f, 1.972f}, {2.252f, 38.88f, 2.252f}));
}

TEST(OfficeTower, HighLevelsTowerAntennaAndLight) {
  const Mesh mesh = build(office(0), {0, 0, 0}, 0.5f);
  const std::size_t tower = 30 + 480;
  EXPECT_TRUE(box_spans(mesh, tower, 0, {-2.24f, 30, -2.24f}, {2.24f, 62, 2.24f}));
  const std::size_t roof = tower + 30 + 360;
  EXPECT_TRUE(box_spans(mesh, roof, 0, {-2.24f, 62, -2.24f}, {2.24f, 62.8f, 2.24f}));
  // The antenna narrows from 0.35 to 0.05 between 62.8 and 71.8.
  const mesh_test::MeshBounds antenna = mesh_test::mesh_bounds(mesh, roof + 30, 54);
  EXPECT_TRUE(mesh_test::vec3_near(antenna.min, {-0.35f, 62.8f, -0.303109f}, kTolerance));
  EXPECT_TRUE(mesh_test::vec3_near(antenna.max, {0.35f, 71.8f, 0.303109f}, kTolerance));
  EXPECT_TRUE(box_spans(mesh, roof + 30 + 54, 0, {-0.14f, 71.8f, -0.14f}, {0.14f, 72.08f, 0.14f}));
}

TEST(Factory, ShedsYardChimneyAndLight) {
  const float rand = 0.5f;
  const Mesh mesh = build(factory(0), {0, 0, 0}, rand);
  // The two sheds overlap over x -0.704 to 0.704; ridges 2.6 above the walls.
  EXPECT_TRUE(box_spans(mesh, 0, 0, {-3.52f, 0, -2.592f}, {0.704f, 6, 0.288f}));
  EXPECT_TRUE(box_spans(mesh, 48, 0, {-0.704f, 0, -2.592f}, {3.52f, 6, 0.288f}));
  EXPECT_NEAR(mesh[32].position.y, 8.6f, kTolerance);
  EXPECT_NEAR(mesh[32].position.z, -1.152f, kTolerance);
  EXPECT_NEAR(mesh[0].data[1], 0.35f + 0.3f * rand, 1e-6f);
  EXPECT_TRUE(box_spans(mesh, 96, 0, {-1.408f, 0, 0.288f}, {1.408f, 3.2f, 1.152f}));  // annex
  EXPECT_TRUE(box_spans(mesh, 96, 1, {-1.056f, 0, 1.152f}, {1.056f, 2.8f, 1.232f}));  // door
  const std::size_t yard = 96 + 60;
  EXPECT_TRUE(mesh_test::vec3_near(mesh[yard].position, {-3.872f, 0.72f, 1.152f}, kTolerance));
  EXPECT_TRUE(mesh_test::vec3_near(mesh[yard + 2].position, {3.872f, 0.72f, 3.8f}, kTolerance));
  EXPECT_EQ(mesh[yard].data[0], 0.0f);  // Terrain
  // The chimney is 16 high on the sheds' 6, its light on top.
  const mesh_test::MeshBounds chimney = mesh_test::mesh_bounds(mesh, yard + 6, 72);
  EXPECT_NEAR(chimney.min.y, 6, kTolerance);
  EXPECT_NEAR(chimney.max.y, 22, kTolerance);
  EXPECT_NEAR(chimney.max.x, 2.812f, kTolerance);
  EXPECT_TRUE(box_spans(mesh, yard + 6 + 72, 0, {1.972f, 22, -1.58f}, {2.252f, 22.28f, -1.3f}));
}

TEST(Factory, SilosStackAndGantryWithTheLevel) {
  const Mesh two = build(factory(2), {0, 0, 0}, 0.5f);
  // Silo 1: 13 high, radius 1.7, at (-0.6 hx, 0.55 hz), its cone to 14.4.
  const mesh_test::MeshBounds silo = mesh_test::mesh_bounds(two, 264, 108 + 72);
  EXPECT_TRUE(mesh_test::vec3_near(silo.min, {-3.812f, 0, -0.116f}, 1e-3f));
  EXPECT_TRUE(mesh_test::vec3_near(silo.max, {-0.412f, 14.4f, 3.284f}, 1e-3f));
  EXPECT_EQ(two[264 + 108].data[0], 2.0f);  // Roof cap
  const Mesh four = build(factory(4), {0, 0, 0}, 0.5f);
  // A 24-high chimney at level 4; the full plant of level 3.
  EXPECT_TRUE(box_spans(four, 264 - 30, 0, {1.972f, 30, -1.58f}, {2.252f, 30.28f, -1.3f}));
  const std::size_t stack_light = 444 + 126 + 84 + 72;
  EXPECT_TRUE(box_spans(four, stack_light, 0, {-3.132f, 32, -2.156f}, {-2.852f, 32.28f, -1.876f}));
  // The gantry's legs stand at diagonally opposite corners of its beam.
  const std::size_t gantry = stack_light + 30;
  EXPECT_TRUE(box_spans(four, gantry, 0, {-2.112f, 9, -0.576f}, {2.112f, 9.4f, 0.288f}));
  EXPECT_TRUE(box_spans(four, gantry, 1, {-2.112f, 0, -0.576f}, {-1.812f, 9, -0.276f}));
  EXPECT_TRUE(box_spans(four, gantry, 2, {1.812f, 0, -0.012f}, {2.112f, 9, 0.288f}));
  EXPECT_EQ(four[gantry + 30].color, kMetalColour);
}

}  // namespace
