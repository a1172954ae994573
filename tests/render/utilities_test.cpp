#include "render/structures/utilities.h"

#include <gtest/gtest.h>

#include <cstddef>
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

using city_models::kPump;
using city_models::kTurbine;

// Pump: four boxes, a 14-sided tank with caps and its cone roof, two pipes;
// the cone (radius 1.9 at (0.352, -0.352)) reaches furthest towards -z at its
// side corner 10 of 14, the door lamp towards +z, the pipes towards +x.
// Turbine: foundation, 12-sided tower with caps, door, 12-sided platform,
// eight posts, nacelle, hub, light and three blade quads; the blades reach
// 10.392 + 0.05 to either side, beyond the tile.
// clang-format off
const ModelCase kModelCases[] = {
    {"water pump", kPump, 0.0f, 4 * 30 + 14 * 9 + 14 * 6 + 2 * 30, 15.4f,
     {-1.86f, 3.66f, -2.204363f, 2.0f}, false, {1.76f, 0, -1.76f},
     {MaterialId::Wall, MaterialId::Roof, MaterialId::Plain}, -1},
    {"wind turbine, rand 0", kTurbine, 0.0f, 30 + 12 * 9 + 30 + 12 * 9 + 8 * 30 + 3 * 30 + 3 * 6, 40.0f,
     {-1.2f, 1.8f, -10.442304f, 10.442304f}, true, {1.2f, 0, -1.2f}, {MaterialId::Plain}, -1},
    {"wind turbine, rand 0.5", kTurbine, 0.5f, 624, 34.086603f,
     {-1.2f, 1.8f, -10.442304f, 10.442304f}, true, {1.2f, 0, -1.2f}, {MaterialId::Plain}, -1},
    {"wind turbine, rand 1", kTurbine, 1.0f, 624, 40.0f,
     {-1.2f, 1.8f, -10.442304f, 10.442304f}, true, {1.2f, 0, -1.2f}, {MaterialId::Plain}, -1},
};
// clang-format on

TEST(UtilityModels, CountTopFootprintFirstVertexAndInvariants) { model_test::expect_figures_of_rows(kModelCases); }

TEST(UtilityModels, DeterministicAppendOnlyAndMovedOnlyByTheCentre) {
  model_test::expect_rows_deterministic_and_translated(kModelCases);
}

TEST(WaterPump, HouseTankAndPipes) {
  const Mesh mesh = build(kPump, {0, 0, 0}, 0.0f);
  EXPECT_TRUE(box_spans(mesh, 0, 0, {-1.76f, 0, -1.76f}, {1.76f, 3.6f, 1.76f}));
  EXPECT_EQ(mesh[0].data[0], 1.0f);  // Wall
  EXPECT_EQ(mesh[0].data[1], 0.7f);
  EXPECT_TRUE(box_spans(mesh, 0, 1, {-1.86f, 3.6f, -1.86f}, {1.86f, 4, 1.86f}));
  EXPECT_TRUE(box_spans(mesh, 0, 3, {-0.14f, 2.9f, 1.72f}, {0.14f, 3.18f, 2}));  // door lamp
  EXPECT_EQ(mesh[90].data[1], 1.0f);
  // The tank stands on the roof and overhangs the house (1.952 > 1.76).
  const mesh_test::MeshBounds tank = mesh_test::mesh_bounds(mesh, 120, 126);
  EXPECT_NEAR(tank.min.y, 4, kTolerance);
  EXPECT_NEAR(tank.max.y, 14, kTolerance);
  EXPECT_NEAR(tank.max.x, 1.952f, kTolerance);
  const mesh_test::MeshBounds roof = mesh_test::mesh_bounds(mesh, 246, 84);
  EXPECT_NEAR(roof.max.x, 2.252f, kTolerance);
  EXPECT_TRUE(mesh_test::vec3_near(mesh[248].position, {0.352f, 15.4f, -0.352f}, kTolerance));  // cone tip
  EXPECT_EQ(mesh[246].data[0], 2.0f);                                                           // Roof
  EXPECT_TRUE(box_spans(mesh, 330, 0, {1.76f, 1.4f, -0.5f}, {3.66f, 1.7f, -0.2f}));
  EXPECT_TRUE(box_spans(mesh, 330, 1, {1.76f, 1.0f, 0.2f}, {3.66f, 1.3f, 0.5f}));
}

TEST(WindTurbine, TowerPlatformPostsAndNacelle) {
  const Mesh mesh = build(kTurbine, {0, 0, 0}, 0.0f);
  const mesh_test::MeshBounds tower = mesh_test::mesh_bounds(mesh, 30, 108);
  EXPECT_TRUE(mesh_test::vec3_near(tower.min, {-0.9f, 0, -0.9f}, kTolerance));
  EXPECT_NEAR(tower.max.y, 28, kTolerance);
  EXPECT_TRUE(box_spans(mesh, 138, 0, {-0.2f, 0.9f, 0.6f}, {0.2f, 2.8f, 0.95f}));  // door
  const mesh_test::MeshBounds platform = mesh_test::mesh_bounds(mesh, 168, 108);
  EXPECT_TRUE(mesh_test::vec3_near(platform.min, {-1.2f, 14, -1.2f}, kTolerance));
  EXPECT_TRUE(mesh_test::vec3_near(platform.max, {1.2f, 14.18f, 1.2f}, kTolerance));
  const std::size_t posts = 276;
  EXPECT_TRUE(box_spans(mesh, posts, 0, {1.11f, 14.18f, -0.04f}, {1.19f, 15.2f, 0.04f}));
  EXPECT_TRUE(box_spans(mesh, posts, 2, {-0.04f, 14.18f, 1.11f}, {0.04f, 15.2f, 1.19f}));
  EXPECT_TRUE(box_spans(mesh, posts, 5, {-0.853173f, 14.18f, -0.853173f}, {-0.773173f, 15.2f, -0.773173f}));
  const std::size_t nacelle = posts + 8 * 30;
  EXPECT_TRUE(box_spans(mesh, nacelle, 0, {-0.8f, 27, -1.4f}, {1.2f, 29.2f, 1.4f}));
  EXPECT_TRUE(box_spans(mesh, nacelle, 1, {1.2f, 27.6f, -0.4f}, {1.8f, 28.6f, 0.4f}));  // hub
  EXPECT_TRUE(box_spans(mesh, nacelle, 2, {-0.44f, 29.2f, -0.14f}, {-0.16f, 29.48f, 0.14f}));
  EXPECT_EQ(mesh[nacelle + 60].color, kWarningLightColour);
}

// A blade's quad is root + 0.45 p, tip + 0.1 p, tip - 0.1 p, root - 0.45 p,
// written as the triangles (a, b, c) and (a, c, d): its tip is the middle of
// vertices 1 and 2, its root the middle of vertices 0 and 5.
TEST(WindTurbine, BladeTipsFollowRand) {
  struct Case {
    float rand;
    float tips[3][2];  // (y, z) of each blade's tip
  };
  const Case cases[] = {
      {0.0f, {{40, 0}, {22, 10.392305f}, {22, -10.392305f}}},
      {0.5f, {{16, 0}, {34, -10.392305f}, {34, 10.392305f}}},
  };
  const Vec3 c{100, 2.4f, 200};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.rand);
    const Mesh mesh = build(kTurbine, c, k.rand);
    for (std::size_t blade = 0; blade < 3; ++blade) {
      SCOPED_TRACE(blade);
      const MeshVertex* v = &mesh[mesh.size() - 18 + 6 * blade];
      const Vec3 tip = (v[1].position + v[2].position) * 0.5f - c;
      const Vec3 root = (v[0].position + v[5].position) * 0.5f - c;
      EXPECT_TRUE(mesh_test::vec3_near(tip, {1.8f, k.tips[blade][0], k.tips[blade][1]}, 1e-3f));
      EXPECT_TRUE(mesh_test::vec3_near(root, {1.8f, 28, 0}, 1e-4f));
      EXPECT_NEAR(length(v[1].position - v[2].position), 0.2f, 1e-4f);  // tapered tip
      EXPECT_NEAR(length(v[0].position - v[5].position), 0.9f, 1e-4f);  // wide root
      EXPECT_EQ(v[0].normal, (Vec3{-1, 0, 0}));
      EXPECT_EQ(v[0].color, (Vec3{0.92f, 0.93f, 0.95f}));
    }
  }
}

}  // namespace
