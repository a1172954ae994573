#include "render/structures/homes.h"

#include <gtest/gtest.h>

#include <vector>

#include "render/mesh_invariants.h"
#include "render/city_models.h"
#include "render/model_cases.h"

namespace {

using model_test::build;
using model_test::Mesh;
using model_test::ModelCase;

constexpr float kTolerance = model_test::kTolerance;

using city_models::kHouse;
using city_models::kTower;

// The house's roof pick, worked out from its rule: kRoofColours[int(h *
// 2.999) mod 3] with h hashed from 7 x and 7 z.
Vec3 expected_roof(float x, float z) {
  const float h = position_hash(static_cast<int>(7 * x), static_cast<int>(7 * z), 0x91C35F65u);
  return kRoofColours[static_cast<int>(h * 2.999f) % 3];
}

const mesh_test::MaterialSet kHouseMaterials = {MaterialId::Wall, MaterialId::Roof, MaterialId::Plain,
                                                MaterialId::Terrain};
const mesh_test::MaterialSet kTowerMaterials = {MaterialId::Wall, MaterialId::Roof, MaterialId::Plain,
                                                MaterialId::Glass};
// The house's roof colour follows the world position.
constexpr int kRoofId = static_cast<int>(MaterialId::Roof);

// House: gabled body 48, nine boxes, lawn and driveway quads, the hedge box;
// its lawn covers the whole tile. Tower: five shell boxes, parapet 120, two
// rooftop units of 36, water tank 150, stair house and mast, light, five
// balconies of 30 + 7 posts + rail (reaching past the tile's front edge),
// lobby glass and canopy.
// clang-format off
const ModelCase kModelCases[] = {
    {"house", kHouse, 0.0f, 48 + 9 * 30 + 2 * 6 + 30, 8.08f,
     {-4, 4, -4, 4}, false, {2.72f, 0, -3.2f}, kHouseMaterials, kRoofId},
    {"house, rand 1", kHouse, 1.0f, 360, 8.08f,
     {-4, 4, -4, 4}, false, {2.72f, 0, -3.2f}, kHouseMaterials, kRoofId},
    {"apartment tower", kTower, 0.5f, 5 * 30 + 120 + 2 * 36 + 150 + 2 * 30 + 30 + 5 * (30 + 7 * 30 + 30) + 2 * 30, 27.13f,
     {-3.6f, 3.6f, -3.6f, 4.3f}, true, {3.2f, 0, -3.2f}, kTowerMaterials, -1},
};
// clang-format on

TEST(HomeModels, CountTopFootprintFirstVertexAndInvariants) { model_test::expect_figures_of_rows(kModelCases); }

TEST(HomeModels, DeterministicAppendOnlyAndMovedOnlyByTheCentre) {
  model_test::expect_rows_deterministic_and_translated(kModelCases);
}

TEST(House, FacadeAndGlowFollowRand) {
  struct Case {
    float rand;
    int facade;
    float emissive;
  };
  const Case cases[] = {{0.0f, 0, 0.6f}, {1.0f, 4, 0.9f}, {0.5f, 2, 0.75f}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.rand);
    const Mesh mesh = build(kHouse, {44, 1, 60}, k.rand);
    EXPECT_EQ(mesh[0].color, kFacadeColours[k.facade]);
    EXPECT_NEAR(mesh[0].data[1], k.emissive, 1e-6f);
    EXPECT_EQ(mesh[0].data[0], 1.0f);  // Wall
    // The annex (the third box after the gabled body) glows half as much.
    const MeshVertex& annex = mesh[48 + 2 * 30];
    EXPECT_NEAR(annex.data[1], 0.5f * k.emissive, 1e-6f);
    EXPECT_EQ(annex.color, mix(kFacadeColours[k.facade], kWhite, 0.2f));
  }
}

TEST(House, RoofColourIsPickedByTheWorldPosition) {
  // Slopes (after the walls) and the annex roof carry the picked colour.
  const Vec3 first{44, 1, 60};
  const Mesh a = build(kHouse, first, 0.3f);
  EXPECT_EQ(a[30].color, expected_roof(first.x, first.z));
  EXPECT_EQ(a[48 + 3 * 30].color, expected_roof(first.x, first.z));
  // Some other tile with the same rand gets another roof.
  bool found = false;
  for (int tx = 0; tx < 96 && !found; ++tx) {
    const Vec3 other{(static_cast<float>(tx) + 0.5f) * 8, 1, 60};
    if (expected_roof(other.x, other.z) == expected_roof(first.x, first.z)) continue;
    found = true;
    const Mesh b = build(kHouse, other, 0.3f);
    EXPECT_EQ(b[30].color, expected_roof(other.x, other.z));
    EXPECT_NE(b[30].color, a[30].color);
    EXPECT_EQ(b[0].color, a[0].color);  // the facade stays
  }
  EXPECT_TRUE(found);
}

TEST(House, PartsInTheirPlaces) {
  const Mesh mesh = build(kHouse, {0, 0, 0}, 0.0f);
  // The ridge of the main house is 2.8 above its 4.8 walls, at mid depth.
  EXPECT_NEAR(mesh[32].position.y, 7.6f, kTolerance);
  EXPECT_NEAR(mesh[32].position.z, 0, kTolerance);
  const std::size_t boxes = 48;
  EXPECT_TRUE(mesh_test::box_spans(mesh, boxes, 0, {0.77f, 5.3f, -1.63f}, {1.47f, 7.88f, -0.93f}));  // chimney
  EXPECT_EQ(mesh[boxes].color, mix(kFacadeColours[0], {0.55f, 0.30f, 0.24f}, 0.6f));
  EXPECT_TRUE(mesh_test::box_spans(mesh, boxes, 4, {2.87f, 0.15f, 0.64f}, {3.25f, 2.6f, 0.72f}));  // garage door
  EXPECT_TRUE(mesh_test::box_spans(mesh, boxes, 8, {1.03f, 0, 3.88f}, {1.17f, 2.5f, 3.95f}));      // right porch post
  // Lawn over the whole tile at 0.72, then the driveway at 0.76 up to z 3.8.
  const std::size_t lawn = boxes + 9 * 30;
  EXPECT_EQ(mesh[lawn].position, (Vec3{-4, 0.72f, -4}));
  EXPECT_EQ(mesh[lawn + 2].position, (Vec3{4, 0.72f, 4}));
  EXPECT_EQ(mesh[lawn].data[0], 0.0f);  // Terrain
  EXPECT_NEAR(mesh[lawn + 6].position.x, 2.72f, kTolerance);
  EXPECT_NEAR(mesh[lawn + 6].position.y, 0.76f, kTolerance);
  EXPECT_NEAR(mesh[lawn + 8].position.z, 3.8f, kTolerance);
  EXPECT_TRUE(mesh_test::box_spans(mesh, lawn + 12, 0, {-3.9f, 0.6f, -2.6f}, {-3.45f, 1.4f, 2.2f}));  // hedge
}

TEST(ApartmentTower, MastLightBalconiesAndLobby) {
  const float rand = 0.25f;
  const Mesh mesh = build(kTower, {0, 0, 0}, rand);
  EXPECT_EQ(mesh[0].color, mix(kFacadeColours[1], {0.90f, 0.90f, 0.88f}, 0.4f));
  EXPECT_NEAR(mesh[0].data[1], 0.75f + 0.2f * rand, 1e-6f);
  // The mast light sits at (0.7 hx, 26.85, -0.55 hz).
  const std::size_t light = 150 + 120 + 72 + 150 + 60;
  EXPECT_TRUE(mesh_test::box_spans(mesh, light, 0, {2.1f, 26.85f, -1.9f}, {2.38f, 27.13f, -1.62f}));
  EXPECT_EQ(mesh[light].color, kWarningLightColour);
  EXPECT_EQ(mesh[light].data[1], 1.0f);
  // Storeys 2 to 6 carry a balcony, its colour cycling through the palette.
  const float floors[5] = {6.4f, 9.6f, 12.8f, 16, 19.2f};
  const int colours[5] = {2, 0, 1, 2, 0};
  const std::size_t balconies = light + 30;
  for (std::size_t k = 0; k < 5; ++k) {
    SCOPED_TRACE(k);
    const std::size_t slab = balconies + 270 * k;
    EXPECT_TRUE(mesh_test::box_spans(mesh, slab, 0, {-2.56f, floors[k], 3.2f}, {2.56f, floors[k] + 0.22f, 4.3f}));
    EXPECT_EQ(mesh[slab].color, kBalconyColours[colours[k]]);
  }
  const std::size_t lobby = balconies + 5 * 270;
  EXPECT_TRUE(mesh_test::box_spans(mesh, lobby, 0, {-1.44f, 0, 3.2f}, {1.44f, 3, 3.28f}));
  EXPECT_EQ(mesh[lobby].data[0], 5.0f);  // Glass
  EXPECT_EQ(mesh[lobby].data[1], 0.8f);
  EXPECT_TRUE(mesh_test::box_spans(mesh, lobby, 1, {-1.92f, 3, 3.2f}, {1.92f, 3.3f, 3.9f}));  // canopy
}

}  // namespace
