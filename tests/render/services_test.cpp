#include "render/structures/services.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <vector>

#include "render/mesh_invariants.h"
#include "render/city_models.h"
#include "render/model_cases.h"

namespace {

using mesh_test::box_spans;
using mesh_test::vec3_near;
using model_test::build;
using model_test::Mesh;
using model_test::ModelCase;

constexpr float kTolerance = model_test::kTolerance;

using city_models::kDepot;
using city_models::kFire;
using city_models::kHospital;
using city_models::kPark;
using city_models::kPolice;
using city_models::kSchool;

const mesh_test::MaterialSet kServiceMaterials = {MaterialId::Wall, MaterialId::Roof, MaterialId::Plain,
                                                  MaterialId::Glass, MaterialId::Terrain};

// Counts (box 30, quad 6, flag 12, rooftop unit 36, cone side 6, capped
// side 9, railing 30 per post plus 30):
// police: nine boxes and the flag; fire: three boxes, two garage doors of
// four boxes, the hose tower, its 8-sided cone roof and two lights;
// hospital: two boxes, a 16-sided capped helipad, nine boxes, the rooftop
// unit, the lift house and its light; school: two flat rects, three boxes,
// an 8-sided spire, the clock face, four boxes, the flag, a railing of four
// posts and seven swing-set boxes; depot: two boxes, the rooftop unit, three
// doors of four boxes and seven boxes.
// Highest points: the police flag pole (12), the fire station's tower light
// (15.7 + 0.28), the hospital's lift light (15 + 0.28), the school's spire
// (16 + 4), the depot's rooftop unit (7.5 + 1.1).
// Footprints and overhangs: the police flag (3 wide from x 2.32) and the
// school's (from x 1.68) reach past the tile's +x edge; the hospital's
// canopy, the depot's stop sign and bus windows, the roofs' rims.
// clang-format off
const ModelCase kModelCases[] = {
    {"police station", kPolice, 0.0f, 9 * 30 + 12, 12.0f,
     {-3.3f, 5.32f, -2.98f, 3.78f}, true, {3.2f, 0, -2.88f}, kServiceMaterials, -1},
    {"fire station", kFire, 0.0f, 3 * 30 + 2 * 4 * 30 + 30 + 8 * 6 + 2 * 30, 15.98f,
     {-3.3f, 3.3f, -2.98f, 3.03f}, false, {3.2f, 0, -2.88f}, kServiceMaterials, -1},
    {"hospital", kHospital, 0.0f, 2 * 30 + 16 * 9 + 9 * 30 + 36 + 2 * 30, 15.28f,
     {-3.46f, 3.46f, -3.3f, 3.9f}, false, {3.36f, 0, -3.2f}, kServiceMaterials, -1},
    {"school", kSchool, 0.0f, 2 * 6 + 3 * 30 + 8 * 6 + 6 + 4 * 30 + 12 + 5 * 30 + 7 * 30, 20.0f,
     {-4, 4.68f, -4, 4}, true, {-4, 0.72f, -4}, kServiceMaterials, -1},
    {"bus depot", kDepot, 0.0f, 2 * 30 + 36 + 3 * 4 * 30 + 7 * 30, 8.6f,
     {-3.7f, 3.46f, -2.592f, 3.628f}, false, {3.36f, 0, -2.304f}, kServiceMaterials, -1},
};
// clang-format on

TEST(ServiceModels, CountTopFootprintFirstVertexAndInvariants) { model_test::expect_figures_of_rows(kModelCases); }

// Every level and position gets the same model, apart from the translation.
TEST(ServiceModels, DeterministicAppendOnlyAndMovedOnlyByTheCentre) {
  model_test::expect_rows_deterministic_and_translated(kModelCases);
}

TEST(PoliceStation, LightsPoleAndFlag) {
  const Mesh mesh = build(kPolice, {0, 0, 0}, 0);
  EXPECT_EQ(mesh[0].data[0], 1.0f);  // Wall
  EXPECT_EQ(mesh[0].data[1], 0.85f);
  EXPECT_TRUE(box_spans(mesh, 0, 4, {-1.5f, 2.9f, 2.88f}, {1.5f, 3.2f, 3.78f}));  // canopy
  EXPECT_TRUE(box_spans(mesh, 0, 6, {-0.9f, 6.9f, -0.4f}, {-0.1f, 7.3f, 0.2f}));  // red light
  EXPECT_EQ(mesh[180].color, (Vec3{1.0f, 0.15f, 0.12f}));
  EXPECT_EQ(mesh[180].data[1], 1.0f);
  EXPECT_EQ(mesh[210].color, (Vec3{0.15f, 0.35f, 1.0f}));
  EXPECT_TRUE(box_spans(mesh, 0, 8, {2.16f, 6.9f, -2.096f}, {2.32f, 12, -1.936f}));  // flag pole
  // The flag hangs 2 below its top-left corner, 0.12 in front of the pole.
  EXPECT_TRUE(vec3_near(mesh[270].position, {2.32f, 10, -1.816f}, kTolerance));
  EXPECT_TRUE(vec3_near(mesh[272].position, {5.32f, 12, -1.816f}, kTolerance));
}

TEST(FireStation, GarageDoorsTowerAndLights) {
  const Mesh mesh = build(kFire, {0, 0, 0}, 0);
  EXPECT_TRUE(box_spans(mesh, 0, 3, {-2.56f, 0, 2.88f}, {-0.32f, 3.8f, 2.98f}));   // first leaf
  EXPECT_TRUE(box_spans(mesh, 0, 4, {-2.71f, 0, 2.88f}, {-2.56f, 4, 3.02f}));      // its left jamb
  EXPECT_TRUE(box_spans(mesh, 0, 5, {-0.32f, 0, 2.88f}, {-0.17f, 4, 3.02f}));      // its right jamb
  EXPECT_TRUE(box_spans(mesh, 0, 6, {-2.71f, 3.8f, 2.88f}, {-0.17f, 4, 3.02f}));   // its lintel
  EXPECT_TRUE(box_spans(mesh, 0, 10, {0.33f, 3.8f, 2.88f}, {2.87f, 4, 3.02f}));    // second lintel
  EXPECT_EQ(mesh[4 * 30].color, kTrimColour);
  EXPECT_TRUE(box_spans(mesh, 0, 11, {1.76f, 0, -1.584f}, {3.04f, 13, -0.432f}));  // hose tower
  // The pointed tower roof is a cone without caps; its tip is the third
  // vertex of each side.
  EXPECT_TRUE(vec3_near(mesh[360 + 2].position, {2.4f, 15.6f, -1.008f}, kTolerance));
  EXPECT_EQ(mesh[360].data[0], 2.0f);  // Roof
  EXPECT_TRUE(box_spans(mesh, 408, 0, {2.26f, 15.7f, -1.148f}, {2.54f, 15.98f, -0.868f}));
  EXPECT_TRUE(box_spans(mesh, 408, 1, {-2.06f, 7.5f, 1.588f}, {-1.78f, 7.78f, 1.868f}));
  EXPECT_EQ(mesh[438].color, kWarningLightColour);
}

TEST(Hospital, HelipadCrossAndLiftHouse) {
  const Mesh mesh = build(kHospital, {0, 0, 0}, 0);
  const mesh_test::MeshBounds pad = mesh_test::mesh_bounds(mesh, 60, 144);
  EXPECT_TRUE(vec3_near(pad.min, {-1.8f, 12.6f, -2.7f}, kTolerance));
  EXPECT_TRUE(vec3_near(pad.max, {1.8f, 12.85f, 0.9f}, kTolerance));
  const std::size_t h = 60 + 144;  // the H lies on the pad
  EXPECT_TRUE(box_spans(mesh, h, 0, {-0.8f, 12.85f, -1.5f}, {-0.6f, 12.89f, -0.3f}));
  EXPECT_TRUE(box_spans(mesh, h, 2, {-0.8f, 12.85f, -1.0f}, {0.8f, 12.89f, -0.8f}));
  EXPECT_TRUE(box_spans(mesh, h, 4, {-0.5f, 6.7f, 3.2f}, {0.5f, 9.3f, 3.45f}));  // cross, vertical
  EXPECT_EQ(mesh[h + 4 * 30].data[1], 0.6f);
  EXPECT_TRUE(box_spans(mesh, h, 5, {-1.2f, 0, 3.2f}, {1.2f, 3, 3.35f}));  // entrance
  EXPECT_EQ(mesh[h + 5 * 30].data[0], 5.0f);                              // Glass
  const mesh_test::MeshBounds unit = mesh_test::mesh_bounds(mesh, h + 9 * 30, 36);
  EXPECT_TRUE(vec3_near(unit.min, {-3.016f, 12.6f, 0.9f}, kTolerance));
  EXPECT_TRUE(vec3_near(unit.max, {-1.016f, 13.8f, 2.31f}, kTolerance));  // grille 0.01 in front
  EXPECT_TRUE(box_spans(mesh, h + 9 * 30 + 36, 0, {2.0f, 12.6f, -2.6f}, {2.9f, 15, -1.4f}));
  EXPECT_TRUE(box_spans(mesh, h + 9 * 30 + 36, 1, {2.31f, 15, -2.14f}, {2.59f, 15.28f, -1.86f}));
}

TEST(School, ClockTowerRailingAndSwings) {
  const Mesh mesh = build(kSchool, {0, 0, 0}, 0);
  EXPECT_EQ(mesh[0].data[0], 0.0f);  // the lawn is Terrain
  EXPECT_TRUE(vec3_near(mesh[6].position, {-3.6f, 0.76f, -3.9f}, kTolerance));  // yard
  EXPECT_TRUE(box_spans(mesh, 12, 2, {-2.72f, 0, 1.224f}, {-1.12f, 16, 2.584f}));  // clock tower
  EXPECT_TRUE(vec3_near(mesh[102 + 2].position, {-1.92f, 20, 1.904f}, kTolerance));  // spire tip
  // The clock face, then its hands: the minute hand points up, the hour
  // hand to +x.
  EXPECT_TRUE(vec3_near(mesh[150].position, {-2.52f, 12, 2.604f}, kTolerance));
  EXPECT_EQ(mesh[150].normal, (Vec3{0, 0, 1}));
  EXPECT_EQ(mesh[150].data[1], 0.5f);
  EXPECT_TRUE(box_spans(mesh, 156, 0, {-1.96f, 12.6f, 2.604f}, {-1.88f, 13.1f, 2.644f}));
  EXPECT_TRUE(box_spans(mesh, 156, 1, {-1.92f, 12.56f, 2.604f}, {-1.57f, 12.64f, 2.644f}));
  EXPECT_TRUE(vec3_near(mesh[276].position, {1.68f, 7, 3.22f}, kTolerance));  // flag
  // A railing of 2.24 gets four posts, at its ends and thirds, then the rail.
  const std::size_t railing = 288;
  EXPECT_TRUE(box_spans(mesh, railing, 0, {0.59f, 0.6f, 2.97f}, {0.69f, 1.8f, 3.07f}));
  EXPECT_TRUE(box_spans(mesh, railing, 1, {1.336667f, 0.6f, 2.97f}, {1.436667f, 1.8f, 3.07f}));
  EXPECT_TRUE(box_spans(mesh, railing, 3, {2.83f, 0.6f, 2.97f}, {2.93f, 1.8f, 3.07f}));
  EXPECT_TRUE(box_spans(mesh, railing, 4, {0.64f, 1.74f, 2.97f}, {2.88f, 1.8f, 3.07f}));
  EXPECT_EQ(mesh[railing].color, (Vec3{0.45f, 0.45f, 0.45f}));
  const std::size_t swings = railing + 5 * 30;
  EXPECT_TRUE(box_spans(mesh, swings, 2, {-2.7f, 2.7f, -3.46f}, {2.7f, 2.9f, -3.34f}));    // top bar
  EXPECT_TRUE(box_spans(mesh, swings, 3, {-1.03f, 1.6f, -3.43f}, {-0.97f, 2.8f, -3.37f}));  // rope
  EXPECT_TRUE(box_spans(mesh, swings, 6, {0.7f, 1.5f, -3.55f}, {1.3f, 1.6f, -3.25f}));      // seat
  EXPECT_EQ(mesh[swings + 6 * 30].color, (Vec3{0.25f, 0.30f, 0.55f}));
}

TEST(BusDepot, DoorsBandBusAndSign) {
  const Mesh mesh = build(kDepot, {0, 0, 0}, 0);
  EXPECT_EQ(mesh[0].data[1], 0.6f);
  const std::size_t doors = 96;
  const float centres[3] = {-1.848f, 0, 1.848f};
  for (std::size_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    const float xd = centres[k];
    const std::size_t door = doors + 120 * k;
    EXPECT_TRUE(box_spans(mesh, door, 0, {xd - 0.672f, 0, 1.728f}, {xd + 0.672f, 4.2f, 1.828f}));
    EXPECT_TRUE(box_spans(mesh, door, 1, {xd - 0.672f, 1.1f, 1.828f}, {xd + 0.672f, 1.18f, 1.868f}));
    EXPECT_TRUE(box_spans(mesh, door, 3, {xd - 0.672f, 3.3f, 1.828f}, {xd + 0.672f, 3.38f, 1.868f}));
  }
  const std::size_t band = doors + 360;
  EXPECT_TRUE(box_spans(mesh, band, 0, {-2.856f, 4.6f, 1.728f}, {2.856f, 5.4f, 1.878f}));
  EXPECT_EQ(mesh[band].data[1], 0.5f);
  EXPECT_TRUE(box_spans(mesh, band, 1, {-2.8f, 0.6f, 1.978f}, {2.8f, 3.6f, 3.578f}));  // bus body
  EXPECT_EQ(mesh[band + 30].color, (Vec3{0.96f, 0.74f, 0.18f}));
  EXPECT_TRUE(box_spans(mesh, band, 3, {2.8f, 1.5f, 2.178f}, {2.85f, 3.2f, 3.378f}));  // windscreen
  EXPECT_TRUE(box_spans(mesh, band, 6, {-3.7f, 3.2f, 3.45f}, {-3.2f, 3.8f, 3.52f}));   // stop sign
  EXPECT_EQ(mesh[band + 6 * 30].data[1], 0.4f);
}

// The park's fixed parts: four flat rects, four curb boxes, the 12-sided
// basin and 8-sided spout with caps, two beds, the bench and two lamps.
constexpr std::size_t kParkFixed = 4 * 6 + 4 * 30 + 12 * 9 + 8 * 9 + 2 * 6 + 120 + 2 * 60;
constexpr Vec3 kTrunkColour{0.35f, 0.24f, 0.16f};

// Trunks are the only boxes of this colour; per tree the trunk's centre
// and its height (1.6 size).
struct Trunk {
  float x, z, height;
};
std::vector<Trunk> trunks(const Mesh& mesh, const Vec3& ground) {
  std::vector<Trunk> out;
  for (std::size_t i = kParkFixed; i + 30 <= mesh.size(); ++i) {
    if (mesh[i].color != kTrunkColour) continue;
    const mesh_test::MeshBounds b = mesh_test::mesh_bounds(mesh, i, 30);
    out.push_back({(b.min.x + b.max.x) / 2 - ground.x, (b.min.z + b.max.z) / 2 - ground.z, b.max.y - b.min.y});
    i += 29;
  }
  return out;
}

TEST(Park, FirstTreeAtTheKnownPlace) {
  // At world position (100, 200) with rand 0.5 the first tree is pushed out
  // of the pond to x -2.6, stands at z 0.379 and has size 1.2341 with a cone
  // crown; two more are pushed aside, one is rounded.
  const Vec3 ground{100, 3, 200};
  const Mesh mesh = build(kPark, ground, 0.5f);
  ASSERT_EQ(mesh.size(), kParkFixed + 5 * 30 + 4 * 48 + 90);
  const float s = 1.2341f;
  EXPECT_TRUE(box_spans(mesh, kParkFixed, 0, ground + Vec3{-2.8f, 0.22f, 0.179f},
                        ground + Vec3{-2.4f, 0.22f + 1.6f * s, 0.579f}, 2e-3f));
  const std::size_t crown = kParkFixed + 30;
  const mesh_test::MeshBounds cone = mesh_test::mesh_bounds(mesh, crown, 48);
  EXPECT_TRUE(vec3_near(cone.min, ground + Vec3{-2.6f - 1.5f * s, 0.22f + 1.4f * s, 0.379f - 1.5f * s}, 2e-3f));
  EXPECT_TRUE(vec3_near(mesh[crown + 2].position, ground + Vec3{-2.6f, 0.22f + 5.6f * s, 0.379f}, 2e-3f));  // tip
  EXPECT_EQ(mesh[crown].color, (Vec3{0.16f, 0.40f, 0.18f}));
  EXPECT_EQ(mesh[crown].data[0], 0.0f);  // Terrain
  // The crown colour steps with the tree's number.
  EXPECT_EQ(mesh[crown + 48 + 30].color, (Vec3{0.16f + 0.05f, 0.40f, 0.18f}));
  // The rounded crown of tree 2 reaches 0.22 + 4.4 size, the cones 0.22 +
  // 5.6 size; the tallest (tree 1, size 1.2921) reaches past the tile's -z
  // edge.
  const mesh_test::MeshBounds all = mesh_test::mesh_bounds(mesh);
  EXPECT_NEAR(all.max.y - ground.y, 0.22f + 5.6f * 1.2921f, 2e-3f);
  EXPECT_LT(all.min.z - ground.z, -4.5f);
  EXPECT_TRUE(mesh_test::mesh_invariants_hold(mesh, {MaterialId::Terrain, MaterialId::Plain}));
}

TEST(Park, FixedPartsInTheirPlaces) {
  const Mesh mesh = build(kPark, {0, 0, 0}, 0.0f);
  EXPECT_TRUE(vec3_near(mesh[0].position, {-4, 0.22f, -4}, kTolerance));    // outer lawn
  EXPECT_TRUE(vec3_near(mesh[12].position, {-4, 0.25f, -0.4f}, kTolerance));  // path
  EXPECT_TRUE(vec3_near(mesh[18].position, {-1.6f, 0.27f, -0.9f}, kTolerance));  // pond
  EXPECT_EQ(mesh[18].color, (Vec3{0.20f, 0.44f, 0.58f}));
  EXPECT_TRUE(box_spans(mesh, 24, 2, {-1.8f, 0.22f, -1.1f}, {-1.6f, 0.4f, 1.4f}));  // curb, -x side
  const mesh_test::MeshBounds basin = mesh_test::mesh_bounds(mesh, 144, 108);
  EXPECT_TRUE(vec3_near(basin.min, {-0.35f, 0.27f, -0.3f}, kTolerance));
  EXPECT_NEAR(basin.max.y, 0.45f, kTolerance);
  const mesh_test::MeshBounds spout = mesh_test::mesh_bounds(mesh, 252, 72);
  EXPECT_NEAR(spout.max.y, 1.32f, kTolerance);
  EXPECT_TRUE(vec3_near(mesh[330].position, {2.2f, 0.26f, -0.6f}, kTolerance));  // flower bed 2
  EXPECT_TRUE(box_spans(mesh, 336, 0, {0.1f, 0.62f, -2.95f}, {1.7f, 0.72f, -2.45f}));  // bench seat
  EXPECT_TRUE(box_spans(mesh, 456, 1, {-3.62f, 3.22f, -3.62f}, {-3.18f, 3.47f, -3.18f}));  // lamp head
  EXPECT_TRUE(box_spans(mesh, 516, 1, {3.18f, 3.22f, 3.18f}, {3.62f, 3.47f, 3.62f}));
  EXPECT_EQ(mesh[516 + 30].data[1], 1.0f);
}

// Over parks on many tiles: always five trunks, none in the pond and
// fountain area, none further than 2.6 from the centre; sizes 0.8 to 1.1
// with rand 0 and 1.3 to 1.6 with rand 1.
TEST(Park, FiveTreesOutOfThePondSizedByRand) {
  for (int tz = 0; tz < 96; tz += 5) {
    for (int tx = 0; tx < 96; tx += 5) {
      const Vec3 ground{(static_cast<float>(tx) + 0.5f) * 8, 2, (static_cast<float>(tz) + 0.5f) * 8};
      for (float rand : {0.0f, 1.0f}) {
        SCOPED_TRACE(::testing::Message() << tx << ", " << tz << ", rand " << rand);
        const Mesh mesh = build(kPark, ground, rand);
        const std::vector<Trunk> found = trunks(mesh, ground);
        ASSERT_EQ(found.size(), 5u);
        for (const Trunk& t : found) {
          EXPECT_FALSE(t.x > -2.4f + 1e-4f && t.x < 2.6f - 1e-4f && t.z > -1.6f && t.z < 2.0f);
          EXPECT_LE(std::fabs(t.x), 2.6f + 1e-4f);
          EXPECT_LE(std::fabs(t.z), 2.6f + 1e-4f);
          const float size = t.height / 1.6f;
          EXPECT_GE(size, 0.8f + 0.5f * rand - 1e-4f);
          EXPECT_LE(size, 1.1f + 0.5f * rand + 1e-4f);
        }
      }
    }
  }
}

// The trees follow the world x and z only: a park raised or lowered is the
// same mesh moved up or down; on another tile the fixed parts move with it.
TEST(Park, MovedWithItsGround) {
  const Vec3 here{100, 3, 200};
  const Mesh a = build(kPark, here, 0.5f);
  EXPECT_TRUE(mesh_test::same_bytes(a, build(kPark, here, 0.5f)));
  EXPECT_TRUE(mesh_test::translated_copy(a, build(kPark, {100, 11.5f, 200}, 0.5f), {0, 8.5f, 0}, 1e-3f));
  const Mesh b = build(kPark, {300, 3, 124}, 0.5f);
  EXPECT_TRUE(mesh_test::translated_copy(Mesh(a.begin(), a.begin() + kParkFixed),
                                         Mesh(b.begin(), b.begin() + kParkFixed), {200, 0, -76}, 1e-3f));
}

}  // namespace
