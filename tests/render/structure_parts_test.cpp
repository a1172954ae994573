/*
 * Calls the part builders with small sample figures and compares the meshes with numbers worked
 * out by hand. A table holds one sample call per row, and two tests walk it for counts, tops,
 * first vertices, invariants and append behaviour. The tests after that take single builders and
 * find each box, quad or side by its index, so they depend on the order in which a builder emits
 * its pieces as much as on the shapes. Models described by rows are compared byte for byte with
 * direct builder calls, and the last tests cover colour picks and building placement. No test
 * leaves a mesh behind for another, so they can run in any order.
 */
#include "render/structures/parts.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "render/mesh_invariants.h"
#include "render/structures/palettes.h"

namespace {

using mesh_test::mesh_bounds;
using Mesh = std::vector<MeshVertex>;

// An absolute tolerance. Expected values are written to about four places, while float spacing at
// the heights used here, up to about 12, is near 1e-6, so rounding stays far below it.
constexpr float kTolerance = 1e-4f;
// The three channels differ, so a builder that swapped two of them would fail the exact colour
// checks.
const Vec3 kColour{0.3f, 0.6f, 0.9f};

// Both arguments are evaluated once, into locals, and the do/while makes the macro a single
// statement. A braced Vec3 has to be wrapped in parentheses at the call, because the preprocessor
// would otherwise split it at its commas.
#define EXPECT_VEC3_NEAR(actual, expected)                \
  do {                                                    \
    const Vec3 a_ = (actual), e_ = (expected);            \
    EXPECT_NEAR(a_.x, e_.x, kTolerance) << #actual " .x"; \
    EXPECT_NEAR(a_.y, e_.y, kTolerance) << #actual " .y"; \
    EXPECT_NEAR(a_.z, e_.z, kTolerance) << #actual " .z"; \
  } while (0)

// The builder starts from an empty list, so index 0 in the result is the first vertex it emitted
// and the size is its own count.
Mesh build(const std::function<void(Mesh&)>& builder) {
  Mesh out;
  builder(out);
  return out;
}

// The centre of a box's footprint and its height range.
struct BoxExtent {
  float cx, cz, y0, y1;
};
// The box index counts blocks of 30 vertices from the start of the mesh, so this only works where
// everything before the wanted box is also a box. Box 2, for example, is read from vertices 60 to
// 89.
BoxExtent box_extent(const Mesh& mesh, std::size_t box) {
  const mesh_test::MeshBounds b = mesh_bounds(mesh, 30 * box, 30);
  return {(b.min.x + b.max.x) / 2, (b.min.z + b.max.z) / 2, b.min.y, b.max.y};
}

struct PartCase {
  const char* name;
  // The arguments are fixed inside the lambda, which lets builders with different signatures share
  // one table.
  std::function<void(Mesh&)> builder;
  std::size_t vertices;
  float top;          // highest y
  Vec3 first_vertex;  // of the first box or quad
  // Handed to mesh_invariants_hold along with the mesh; a row whose part mixes materials, such as
  // walls and roof, has to list both.
  mesh_test::MaterialSet materials;
};

// Counts: a box is 30 vertices, a quad 6, a triangle 3; a railing has one
// post per 0.9 of its run plus one and a rail.
// clang-format off
const PartCase kPartCases[] = {
    {"flat rect", [](Mesh& m) { add_flat_rect(m, 0, 2, 0, 3, 1, kColour, MaterialId::Terrain); },
     6, 1, {0, 1, 0}, {MaterialId::Terrain}},
    {"flag", [](Mesh& m) { add_flag(m, 1, 5, 2); },
     12, 5, {1, 3, 2}, {MaterialId::Plain}},
    {"bench", [](Mesh& m) { add_bench(m, 1, 2, 3); },
     4 * 30, 2.95f, {1.8f, 2.4f, 2.75f}, {MaterialId::Plain}},
    {"fence ring", [](Mesh& m) { add_fence_ring(m, 0, 4, 0, 6, 1, 0.7f, kColour); },
     4 * 30, 1.7f, {4, 1, 5.78f}, {MaterialId::Plain}},
    {"rooftop unit", [](Mesh& m) { add_rooftop_unit(m, 1, 2, 3, 1.8f, 1, 1.3f); },
     30 + 6, 3, {1.9f, 2, 2.35f}, {MaterialId::Plain}},
    {"street lamp", [](Mesh& m) { add_street_lamp(m, 0, 1, 0); },
     2 * 30, 4.25f, {0.06f, 1, -0.06f}, {MaterialId::Plain}},
    {"gabled body", [](Mesh& m) { add_gabled_body(m, {-4, 0, -3}, {4, 5, 3}, 2, kColour, kWhite, 0.7f); },
     30 + 2 * 6 + 2 * 3, 7, {4, 0, -3}, {MaterialId::Wall, MaterialId::Roof}},
    {"railing x", [](Mesh& m) { add_railing_x(m, 0, 4.48f, 10, 5, 0.9f, kColour); },
     6 * 30 + 30, 10.9f, {0.05f, 10, 4.95f}, {MaterialId::Plain}},
    {"railing z", [](Mesh& m) { add_railing_z(m, 0, 1, 0, 1.8f, kColour); },
     3 * 30 + 30, 2.4f, {0.05f, 1, -0.05f}, {MaterialId::Plain}},
    {"balcony", [](Mesh& m) { add_balcony(m, 0, 4, 3, 6, 0.8f, kColour); },
     30 + 6 * 30 + 30, 7.12f, {4, 6, 3}, {MaterialId::Plain}},
    {"facade mullions", [](Mesh& m) { add_facade_mullions(m, 0, 6, 10, 14, 0, 9, 3, kColour); },
     3 * 4 * 30, 9, {1.08f, 0, 14}, {MaterialId::Plain}},
    {"frame ring", [](Mesh& m) { add_frame_ring(m, 10, 20, 1, 4, 2, 0.7f, kColour); },
     4 * 30, 2.7f, {11.5f, 2, 23.8f}, {MaterialId::Plain}},
    {"cylinder with caps", [](Mesh& m) { add_cylinder(m, {0, 0, 0}, 1, 2, 0.5f, 4, kColour, MaterialId::Glass, 0.4f); },
     4 * 9, 2, {1, 0, 0}, {MaterialId::Glass}},
    {"cone", [](Mesh& m) { add_cylinder(m, {0, 1, 0}, 1, 2, 0, 3, kColour, MaterialId::Roof, 0); },
     3 * 6, 3, {1, 1, 0}, {MaterialId::Roof}},
    {"water tank", [](Mesh& m) { add_water_tank(m, 0, 0, 0, 1, 2); },
     10 * 9 + 10 * 6, 2.6f, {1, 0, 0}, {MaterialId::Plain, MaterialId::Roof}},
    {"storage tank", [](Mesh& m) { add_storage_tank(m, 0, 0, 0, 1.7f, 9, kColour); },
     16 * 9 * 2 + 16 * 6, 9.765f, {1.7f, 0, 0}, {MaterialId::Plain}},
    {"beam along z", [](Mesh& m) { add_beam(m, {0, 0, 0}, {0, 0, 5}, kColour); },
     12, 0.05f, {0, 0.05f, 0}, {MaterialId::Plain}},
    {"slanted beam", [](Mesh& m) { add_beam(m, {0, 0, 0}, {0.7f, 4, 0}, kColour); },
     12, 4.008619f, {0.049252f, -0.008619f, 0}, {MaterialId::Plain}},
    {"zero-length beam", [](Mesh& m) { add_beam(m, {1, 1, 1}, {1, 1, 1}, kColour); },
     12, 1.05f, {1, 1.05f, 1}, {MaterialId::Plain}},
    {"warning light", [](Mesh& m) { add_warning_light(m, {1, 2, 3}); },
     30, 2.28f, {1.14f, 2, 2.86f}, {MaterialId::Plain}},
};
// clang-format on

TEST(PartBuilders, CountTopFirstVertexAndInvariants) {
  // Beams are the least obvious rows. The slanted one has length 4.0608, so its sideways offset of
  // 0.05 splits into 0.05 * 4 / 4.0608 = 0.049252 in x and 0.05 * 0.7 / 4.0608 = 0.008619 in y.
  // That is why its top is 4.008619 and not 4. The zero-length beam still gives 12 vertices,
  // offset along +y.
  for (const PartCase& c : kPartCases) {
    SCOPED_TRACE(c.name);
    const Mesh mesh = build(c.builder);
    // Fatal, since mesh[0] is read below. It ends the whole test, so later rows are not run once a
    // count is wrong.
    ASSERT_EQ(mesh.size(), c.vertices);
    EXPECT_NEAR(mesh_bounds(mesh).max.y, c.top, kTolerance);
    EXPECT_VEC3_NEAR(mesh[0].position, c.first_vertex);
    EXPECT_TRUE(mesh_test::mesh_invariants_hold(mesh, c.materials));
  }
}

// Each builder may only add to the end of the list it is given, and its output may depend on
// nothing but its arguments.
TEST(PartBuilders, AppendOnlyAndDeterministic) {
  for (const PartCase& c : kPartCases) {
    SCOPED_TRACE(c.name);
    const Mesh fresh = build(c.builder);
    // Comparing bytes is stricter than comparing values: it also tells 0 from -0 and would show a
    // field left unset.
    EXPECT_TRUE(mesh_test::same_bytes(fresh, build(c.builder)));
    Mesh appended(3);
    // A position other than the default makes it visible if a builder clears or rewrites what was
    // there before.
    appended[1].position = {7, 8, 9};
    // A full copy, because appending may move the vector's storage and would leave pointers or
    // iterators dangling.
    const Mesh prefix = appended;
    c.builder(appended);
    // Checked first because the ranges below are cut at begin() + 3.
    ASSERT_EQ(appended.size(), 3 + fresh.size());
    EXPECT_TRUE(mesh_test::same_bytes(Mesh(appended.begin(), appended.begin() + 3), prefix));
    // Equal to the mesh built from empty, so a builder must not work from the absolute index of
    // its vertices.
    EXPECT_TRUE(mesh_test::same_bytes(Mesh(appended.begin() + 3, appended.end()), fresh));
  }
}

// A count of zero or less is valid input that yields no vertices. This holds for the fins per side
// here and for the sides of a cylinder below.
TEST(PartBuilders, CountsBelowOneAppendNothing) {
  EXPECT_TRUE(build([](Mesh& m) { add_facade_mullions(m, 0, 6, 10, 14, 0, 9, 0, kColour); }).empty());
  EXPECT_TRUE(build([](Mesh& m) { add_facade_mullions(m, 0, 6, 10, 14, 0, 9, -2, kColour); }).empty());
  EXPECT_TRUE(build([](Mesh& m) { add_cylinder(m, {0, 0, 0}, 1, 2, 1, 0, kColour, MaterialId::Plain, 0); }).empty());
  EXPECT_TRUE(build([](Mesh& m) { add_cylinder(m, {0, 0, 0}, 1, 2, 1, -3, kColour, MaterialId::Plain, 0); }).empty());
}

TEST(RailingX, PostsSpreadEvenlyWithTheRailOnTop) {
  const Mesh mesh = build([](Mesh& m) { add_railing_x(m, 0, 4.48f, 10, 5, 0.9f, kColour); });
  // The run of 4.48 divided by 0.9 is 4.98, rounded up to 5 gaps, so there are 6 posts at a step
  // of 4.48 / 5 = 0.896. The spacing shrinks to fit the run and is not held at 0.9.
  const float centres[] = {0, 0.896f, 1.792f, 2.688f, 3.584f, 4.48f};
  for (std::size_t k = 0; k < 6; ++k) {
    // Posts are 0.1 square and centred on their positions, so the two end posts stick out 0.05
    // beyond the run.
    EXPECT_TRUE(mesh_test::box_spans(mesh, 0, k, {centres[k] - 0.05f, 10, 4.95f}, {centres[k] + 0.05f, 10.9f, 5.05f}));
  }
  // The rail comes after the posts, as box 6. It fills the top 0.06 of the height and stops
  // exactly at the ends of the run, without the posts' overhang.
  EXPECT_TRUE(mesh_test::box_spans(mesh, 0, 6, {0, 10.84f, 4.95f}, {4.48f, 10.9f, 5.05f}));
}

TEST(RailingX, PostCountTakesTheSinglePrecisionCeiling) {
  struct Case {
    float run;
    std::size_t posts;
  };
  // Gaps are the run over 0.9 rounded up, with at least one, and posts are one more. 1.8f is
  // exactly twice 0.9f, so it gives 2 gaps and 3 posts, while 1.81 goes just past and gives 3 gaps
  // and 4 posts. Zero and negative runs fall back to one gap, hence 2 posts.
  const Case cases[] = {{4.48f, 6}, {1.8f, 3}, {1.81f, 4}, {0.9f, 2}, {0.0f, 2}, {-3.0f, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.run);
    // Starting at 1 makes the run differ from the end coordinate, so the count has to come from
    // the difference of the two.
    const Mesh x = build([&c](Mesh& m) { add_railing_x(m, 1, 1 + c.run, 0, 0, 1, kColour); });
    const Mesh z = build([&c](Mesh& m) { add_railing_z(m, 0, 0, 1, 1 + c.run, kColour); });
    EXPECT_EQ(x.size(), 30 * c.posts + 30);
    EXPECT_EQ(z.size(), 30 * c.posts + 30);
  }
}

TEST(RailingX, ZeroRunGivesTwoCoincidentPostsAndAFlatRail) {
  const Mesh mesh = build([](Mesh& m) { add_railing_x(m, 2, 2, 0, 0, 1, kColour); });
  ASSERT_EQ(mesh.size(), 90u);
  // Both posts sit at x = 2, so their vertices match byte for byte. The builder keeps both instead
  // of merging them.
  EXPECT_TRUE(mesh_test::same_bytes(Mesh(mesh.begin(), mesh.begin() + 30), Mesh(mesh.begin() + 30, mesh.begin() + 60)));
  const mesh_test::MeshBounds rail = mesh_bounds(mesh, 60, 30);
  // An exact comparison holds because both ends of the rail are the same number; the box keeps its
  // 30 vertices though it has no length.
  EXPECT_EQ(rail.min.x, rail.max.x);
}

// This builder takes no height argument, unlike the one for x, so the top follows from the base
// alone: 1 + 1.4 = 2.4.
TEST(RailingZ, RunsAlongZAtAFixedHeightOfOnePointFour) {
  const Mesh mesh = build([](Mesh& m) { add_railing_z(m, 3, 1, 0, 1.8f, kColour); });
  ASSERT_EQ(mesh.size(), 4u * 30);
  const float centres[] = {0, 0.9f, 1.8f};
  for (std::size_t k = 0; k < 3; ++k) {
    const BoxExtent e = box_extent(mesh, k);
    EXPECT_NEAR(e.cx, 3, kTolerance);
    EXPECT_NEAR(e.cz, centres[k], kTolerance);
    EXPECT_NEAR(e.y0, 1, kTolerance);
    EXPECT_NEAR(e.y1, 2.4f, kTolerance);
  }
  // Three posts of 30 vertices come first, so the rail starts at vertex 90.
  const mesh_test::MeshBounds rail = mesh_bounds(mesh, 90, 30);
  EXPECT_VEC3_NEAR(rail.min, (Vec3{2.95f, 2.34f, 0}));
  EXPECT_VEC3_NEAR(rail.max, (Vec3{3.05f, 2.4f, 1.8f}));
}

// The arguments after the x range are the wall's z, the slab's underside y and the depth. The slab
// reaches from z = 3 to 3 + 0.8 and is 0.22 thick.
TEST(Balcony, SlabThenARailingAlongTheOuterEdge) {
  const Mesh mesh = build([](Mesh& m) { add_balcony(m, 0, 4, 3, 6, 0.8f, kColour); });
  const mesh_test::MeshBounds slab = mesh_bounds(mesh, 0, 30);
  EXPECT_VEC3_NEAR(slab.min, (Vec3{0, 6, 3}));
  EXPECT_VEC3_NEAR(slab.max, (Vec3{4, 6.22f, 3.8f}));
  EXPECT_EQ(mesh[0].color, kColour);
  for (std::size_t k = 0; k < 6; ++k) {
    SCOPED_TRACE(k);
    // Box 0 is the slab, so post k is box 1 + k. A run of 4 gives 5 gaps of 0.8, by the same rule
    // as a plain railing.
    const BoxExtent e = box_extent(mesh, 1 + k);
    EXPECT_NEAR(e.cx, 0.8f * static_cast<float>(k), kTolerance);
    // The posts are centred 0.05 inside the outer edge at 3.8, which puts their outer faces flush
    // with the slab.
    EXPECT_NEAR(e.cz, 3.75f, kTolerance);
    EXPECT_NEAR(e.y0, 6.22f, kTolerance);
    EXPECT_NEAR(e.y1, 7.12f, kTolerance);
    // The railing has its own dark colour; the caller's colour goes to the slab.
    EXPECT_EQ(mesh[30 * (1 + k)].color, (Vec3{0.20f, 0.20f, 0.22f}));
  }
  const BoxExtent rail = box_extent(mesh, 7);
  EXPECT_NEAR(rail.y0, 7.06f, kTolerance);
  EXPECT_NEAR(rail.y1, 7.12f, kTolerance);
}

TEST(GabledBody, WallsThenSlopesThenGables) {
  const Mesh mesh = build([](Mesh& m) { add_gabled_body(m, {-4, 0, -3}, {4, 5, 3}, 2, kColour, kWhite, 0.7f); });
  // 30 vertices of walls, two roof quads of 6 and two gable triangles of 3, in that order. The
  // index ranges below rely on it.
  ASSERT_EQ(mesh.size(), 48u);
  for (std::size_t i = 0; i < 30; ++i) {
    EXPECT_EQ(mesh[i].data[0], 1.0f);  // Wall
    EXPECT_EQ(mesh[i].data[1], 0.7f);
  }
  // Front slope: eaves at y 5 on z -3, ridge at y 7 on z 0.
  EXPECT_VEC3_NEAR(mesh[30].position, (Vec3{-4, 5, -3}));
  EXPECT_VEC3_NEAR(mesh[32].position, (Vec3{4, 7, 0}));
  // The roof rises 2 over a half depth of 3, so the normal is (0, 3, -2) divided by the square
  // root of 13.
  EXPECT_VEC3_NEAR(mesh[30].normal, (Vec3{0, 0.8321f, -0.5547f}));
  // The back slope starts at the ridge and ends at the eaves, the reverse of the front one.
  EXPECT_VEC3_NEAR(mesh[36].position, (Vec3{-4, 7, 0}));
  EXPECT_VEC3_NEAR(mesh[38].position, (Vec3{4, 5, 3}));
  EXPECT_VEC3_NEAR(mesh[36].normal, (Vec3{0, 0.8321f, 0.5547f}));
  for (std::size_t i = 30; i < 42; ++i) {
    EXPECT_EQ(mesh[i].color, kWhite);
    EXPECT_EQ(mesh[i].data[0], 2.0f);  // Roof
    // The value of 0.7 passed in reaches the walls and gables only; the roof gets 0.
    EXPECT_EQ(mesh[i].data[1], 0.0f);
  }
  const Vec3 gable_tips[2] = {{-4, 7, 0}, {4, 7, 0}};
  const Vec3 gable_normals[2] = {{-1, 0, 0}, {1, 0, 0}};
  for (std::size_t g = 0; g < 2; ++g) {
    // The gables start at vertex 42, the -x one first, and the third vertex of each is the tip on
    // the ridge.
    const MeshVertex* t = &mesh[42 + 3 * g];
    EXPECT_VEC3_NEAR(t[2].position, gable_tips[g]);
    EXPECT_EQ(t[0].normal, gable_normals[g]);
    EXPECT_EQ(t[0].color, kColour);
    EXPECT_EQ(t[0].data[0], 1.0f);
    EXPECT_EQ(t[0].data[1], 0.7f);
  }
}

TEST(Cylinder, EachSideIsFollowedByItsCap) {
  const Mesh mesh = build([](Mesh& m) { add_cylinder(m, {0, 0, 0}, 1, 2, 0.5f, 4, kColour, MaterialId::Glass, 0.4f); });
  ASSERT_EQ(mesh.size(), 36u);
  // The normal points at 45 degrees, halfway across the first quarter turn. The radius shrinks by
  // 0.5 over a height of 2, so y is 0.5 / 2.0616 = 0.2425, and the remaining 0.9701 splits evenly
  // into 0.686 for x and z.
  EXPECT_VEC3_NEAR(mesh[0].normal, (Vec3{0.686f, 0.2425f, 0.686f}));
  EXPECT_VEC3_NEAR(mesh[0].position, (Vec3{1, 0, 0}));
  // The second corner lies on +z, so the sides run from +x towards +z.
  EXPECT_VEC3_NEAR(mesh[2].position, (Vec3{0, 2, 0.5f}));
  // The cap triangle of the first side: top centre, then its two top corners.
  EXPECT_VEC3_NEAR(mesh[6].position, (Vec3{0, 2, 0}));
  EXPECT_VEC3_NEAR(mesh[7].position, (Vec3{0.5f, 2, 0}));
  EXPECT_VEC3_NEAR(mesh[8].position, (Vec3{0, 2, 0.5f}));
  EXPECT_EQ(mesh[6].normal, (Vec3{0, 1, 0}));
  for (const MeshVertex& v : mesh) {
    EXPECT_EQ(v.data[1], 0.4f);
    EXPECT_EQ(v.color, kColour);
  }
}

TEST(Cylinder, ConeHasSidesOnlyMeetingAtTheApex) {
  const Mesh mesh = build([](Mesh& m) { add_cylinder(m, {0, 1, 0}, 1, 2, 0, 3, kColour, MaterialId::Roof, 0); });
  // With a top radius of 0 no cap is emitted, leaving 6 vertices for each of the 3 sides.
  ASSERT_EQ(mesh.size(), 18u);
  for (std::size_t side = 0; side < 3; ++side) {
    // Both top corners of a side fall on the axis, at the base height of 1 plus 2.
    EXPECT_VEC3_NEAR(mesh[6 * side + 2].position, (Vec3{0, 3, 0}));
    EXPECT_VEC3_NEAR(mesh[6 * side + 5].position, (Vec3{0, 3, 0}));
    EXPECT_GT(mesh[6 * side].normal.y, 0.0f);  // a narrowing side tilts up
  }
}

TEST(StorageTank, BandAtAFixedHeightAboveTheBase) {
  const Mesh mesh = build([](Mesh& m) { add_storage_tank(m, 2, 3, 4, 1, 9, kColour); });
  // The drum and the band are both capped 16-sided cylinders of 144 vertices, so the band is the
  // second block. It spans 1 to 1.3 above the base at 3, whatever the tank's height, and stands
  // out 0.04 from the radius of 1.
  const mesh_test::MeshBounds band = mesh_bounds(mesh, 16 * 9, 16 * 9);
  EXPECT_NEAR(band.min.y, 4, kTolerance);
  EXPECT_NEAR(band.max.y, 4.3f, kTolerance);
  EXPECT_NEAR(band.max.x, 3.04f, kTolerance);
  EXPECT_EQ(mesh[16 * 9].color, (Vec3{0.45f, 0.46f, 0.48f}));
  // The top is the base 3, the height 9 and a cone of 0.45 times the radius; the table's row with
  // radius 1.7 gives 9 + 0.765.
  EXPECT_NEAR(mesh_bounds(mesh).max.y, 12.45f, kTolerance);
}

TEST(WaterTank, WoodenDrumUnderARoofCone) {
  const Mesh mesh = build([](Mesh& m) { add_water_tank(m, 0, 0, 0, 1, 2); });
  const mesh_test::MeshBounds drum = mesh_bounds(mesh, 0, 90);
  EXPECT_NEAR(drum.max.y, 2, kTolerance);
  // Vertex 2 is the top corner at the end of the first of ten sides, hence the tenth of a full
  // turn.
  EXPECT_NEAR(mesh[2].position.x, 1.03f * std::cos(6.2831855f / 10), kTolerance);  // widens to 1.03
  EXPECT_EQ(mesh[0].data[0], 7.0f);
  EXPECT_EQ(mesh[90].data[0], 2.0f);
  // The cone starts at vertex 90, after ten capped sides of 9. Its base radius of 1.05 overhangs
  // the drum's top of 1.03.
  EXPECT_NEAR(mesh[90].position.x, 1.05f, kTolerance);
  EXPECT_EQ(mesh[90].color, (Vec3{0.40f, 0.30f, 0.20f}));
}

TEST(Beam, OffsetsAndNormalsOfTheTwoQuads) {
  struct Case {
    const char* name;
    // The far end; the near end is the origin in both cases.
    Vec3 b;
    // Unit directions, scaled by 0.05 where they are compared. In both cases the first normal is
    // minus the second offset, and the second normal is the first offset.
    Vec3 first_offset, first_normal, second_offset, second_normal;
  };
  const Case cases[] = {
      {"along z takes the fallback axis", {0, 0, 5}, {0, 1, 0}, {-1, 0, 0}, {1, 0, 0}, {0, 1, 0}},
      {"along y", {0, 10, 0}, {1, 0, 0}, {0, 0, -1}, {0, 0, 1}, {1, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Mesh mesh = build([&c](Mesh& m) { add_beam(m, {0, 0, 0}, c.b, kColour); });
    ASSERT_EQ(mesh.size(), 12u);
    // Quad a + 0.05s, b + 0.05s, b - 0.05s, a - 0.05s; then a - 0.05t, b - 0.05t, b + 0.05t, a + 0.05t.
    EXPECT_VEC3_NEAR(mesh[0].position, c.first_offset * 0.05f);
    EXPECT_VEC3_NEAR(mesh[1].position, c.b + c.first_offset * 0.05f);
    // Index 5 is the fourth corner of a quad, as the two triangles repeat the first and third
    // corners.
    EXPECT_VEC3_NEAR(mesh[5].position, c.first_offset * -0.05f);
    EXPECT_VEC3_NEAR(mesh[0].normal, c.first_normal);
    EXPECT_VEC3_NEAR(mesh[6].position, c.second_offset * -0.05f);
    EXPECT_VEC3_NEAR(mesh[8].position, c.b + c.second_offset * 0.05f);
    EXPECT_VEC3_NEAR(mesh[6].normal, c.second_normal);
  }
}

// The arguments are a centre and half sizes, so the rectangle is x 9 to 11 and z 16 to 24. The
// bars are 0.7 wide and start 0.5 outside it, so they also reach 0.2 inwards.
TEST(FrameRing, OuterFacesHalfAUnitOutsideTheRectangle) {
  const Mesh mesh = build([](Mesh& m) { add_frame_ring(m, 10, 20, 1, 4, 2, 0.7f, kColour); });
  EXPECT_TRUE(mesh_test::box_spans(mesh, 0, 0, {8.5f, 2, 23.8f}, {11.5f, 2.7f, 24.5f}));   // +z
  EXPECT_TRUE(mesh_test::box_spans(mesh, 0, 1, {8.5f, 2, 15.5f}, {11.5f, 2.7f, 16.2f}));   // -z
  EXPECT_TRUE(mesh_test::box_spans(mesh, 0, 2, {8.5f, 2, 15.5f}, {9.2f, 2.7f, 24.5f}));    // -x
  EXPECT_TRUE(mesh_test::box_spans(mesh, 0, 3, {10.8f, 2, 15.5f}, {11.5f, 2.7f, 24.5f}));  // +x
}

// Each wall is 0.22 thick and runs the full length of its edge, so the boxes overlap at the
// corners.
TEST(FenceRing, FourEdgesInsideTheRectangleInOrder) {
  const Mesh mesh = build([](Mesh& m) { add_fence_ring(m, 0, 4, 0, 6, 1, 0.7f, kColour); });
  EXPECT_TRUE(mesh_test::box_spans(mesh, 0, 0, {0, 1, 5.78f}, {4, 1.7f, 6}));  // +z
  EXPECT_TRUE(mesh_test::box_spans(mesh, 0, 1, {0, 1, 0}, {4, 1.7f, 0.22f}));  // -z
  EXPECT_TRUE(mesh_test::box_spans(mesh, 0, 2, {0, 1, 0}, {0.22f, 1.7f, 6}));  // -x
  EXPECT_TRUE(mesh_test::box_spans(mesh, 0, 3, {3.78f, 1, 0}, {4, 1.7f, 6}));  // +x
}

TEST(FacadeMullions, FinsAtTheMiddlesOfEqualShares) {
  const Mesh mesh = build([](Mesh& m) { add_facade_mullions(m, 0, 6, 10, 14, 0, 9, 3, kColour); });
  // Fin k sits at (k + 0.5) shares. The width of 6 gives shares of 2, and the depth of 4 gives
  // shares of 4 / 3 counted from 10.
  const float xs[3] = {1, 3, 5};
  const float zs[3] = {10.6667f, 12, 13.3333f};
  for (std::size_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    // Fins are emitted in groups of four, one for each side, before k moves on.
    const BoxExtent front = box_extent(mesh, 4 * k), back = box_extent(mesh, 4 * k + 1);
    const BoxExtent left = box_extent(mesh, 4 * k + 2), right = box_extent(mesh, 4 * k + 3);
    EXPECT_NEAR(front.cx, xs[k], kTolerance);
    // A fin projects 0.14 from the wall, so its centre lies 0.07 outside it.
    EXPECT_NEAR(front.cz, 14.07f, kTolerance);
    EXPECT_NEAR(back.cx, xs[k], kTolerance);
    EXPECT_NEAR(back.cz, 9.93f, kTolerance);
    EXPECT_NEAR(left.cx, -0.07f, kTolerance);
    EXPECT_NEAR(left.cz, zs[k], kTolerance);
    EXPECT_NEAR(right.cx, 6.07f, kTolerance);
    EXPECT_NEAR(right.cz, zs[k], kTolerance);
  }
}

TEST(Flag, BandLiesInTheFlagsPlaneAndIsDrawnAfterIt) {
  const Mesh mesh = build([](Mesh& m) { add_flag(m, 1, 5, 2); });
  ASSERT_EQ(mesh.size(), 12u);
  for (std::size_t i = 0; i < 12; ++i) {
    // Both quads have exactly the same z, so depth cannot tell them apart and the white band has
    // to follow the red cloth in the list.
    EXPECT_EQ(mesh[i].position.z, 2.0f);
    EXPECT_EQ(mesh[i].normal, (Vec3{0, 0, 1}));
  }
  EXPECT_EQ(mesh[0].color, (Vec3{0.85f, 0.20f, 0.20f}));
  EXPECT_EQ(mesh[6].color, (Vec3{0.95f, 0.95f, 0.95f}));
  EXPECT_NEAR(mesh_bounds(mesh, 0, 6).max.x, 4, kTolerance);
  EXPECT_NEAR(mesh_bounds(mesh, 6, 6).max.x, 2, kTolerance);
}

TEST(Glowing, LampHeadsAndWarningLightsGlowAndNothingElse) {
  const Mesh lamp = build([](Mesh& m) { add_street_lamp(m, 0, 0, 0); });
  EXPECT_EQ(lamp[0].data[1], 0.0f);
  // The pole is the first box and the head the second; data[1] holds the glow.
  EXPECT_EQ(lamp[30].data[1], 1.0f);
  EXPECT_EQ(lamp[30].color, (Vec3{1.0f, 0.92f, 0.70f}));
  const Mesh light = build([](Mesh& m) { add_warning_light(m, {0, 0, 0}); });
  for (const MeshVertex& v : light) {
    EXPECT_EQ(v.data[1], 1.0f);
    EXPECT_EQ(v.color, kWarningLightColour);
  }
}

TEST(BoxParts, RowsInOrderOffsetByTheOrigin) {
  // A row gives one range per axis. A flat rect takes its height from the start of the y range, so
  // the 99 has no effect, nor does the 0.9, since add_flat_rect has no such argument.
  const BoxPart rows[] = {
      {PartShape::Box, {0, 1}, {0, 2}, {0, 3}, kColour, MaterialId::Wall, 0.5f},
      {PartShape::FlatRect, {-1, 1}, {0.7f, 99}, {-2, 2}, kWhite, MaterialId::Terrain, 0.9f},
  };
  const Mesh mesh = build([&rows](Mesh& m) { add_box_parts(m, {10, 20, 30}, rows); });
  Mesh expected;
  mesh_add_box(expected, {10, 20, 30}, {11, 22, 33}, kColour, MaterialId::Wall, 0.5f);
  add_flat_rect(expected, 9, 11, 28, 32, 20.7f, kWhite, MaterialId::Terrain);
  EXPECT_TRUE(mesh_test::same_bytes(mesh, expected));
}

// Every kind of mixed row draws what its part builder draws, at the origin
// plus the row's offsets, in the order of the rows.
TEST(ModelParts, EachKindIsItsBuilderOffsetByTheOrigin) {
  // Offsets and origin are added in float and compared as bytes, so each sum must round to the
  // literal used below, as 20 + 0.7f does to 20.7f.
  const ModelPart rows[] = {
      part::box({0, 1}, {0, 2}, {0, 3}, kColour, MaterialId::Wall, 0.5f),
      part::flat_rect({-1, 1}, 0.7f, {-2, 2}, kWhite, MaterialId::Terrain),
      part::quad({0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, kColour, MaterialId::Glass, 0.25f),
      part::cylinder({1, 2, 3}, {0.8f, 0.5f}, 4, 6, kColour, MaterialId::Roof, 0.75f),
      part::flag({1, 9, 2}),
      part::bench({0.5f, 0, -1}),
      part::street_lamp({-3, 0.2f, 3}),
      part::warning_light({0, 5, 0}),
      part::rooftop_unit({1, 6, -1}, 1.8f, 1.1f, 1.3f),
      part::railing_x({-2, 2}, 0.6f, 3, 1.2f, kColour),
      part::railing_z(-3, 0.6f, {-1, 2}, kWhite),
      part::fence_ring({-3, 3}, {-2, 2}, 10, 0.9f, kColour),
      part::water_tank({1, 10, -1}, 0.8f, 1.6f),
      part::storage_tank({-2, 0, 1}, 1.7f, 9, kWhite),
      part::balcony({-2, 2}, 3.2f, 3.3f, 0.8f, kColour),
  };
  const Vec3 o{10, 20, 30};
  // One comparison covers all rows, so the direct calls below have to stay in the order of the
  // rows.
  const Mesh mesh = build([&](Mesh& m) { add_model_parts(m, o, rows); });
  Mesh expected;
  mesh_add_box(expected, o, o + Vec3{1, 2, 3}, kColour, MaterialId::Wall, 0.5f);
  add_flat_rect(expected, 9, 11, 28, 32, 20.7f, kWhite, MaterialId::Terrain);
  mesh_add_quad(expected, o, o + Vec3{1, 0, 0}, o + Vec3{1, 1, 0}, o + Vec3{0, 1, 0}, {0, 0, 1}, kColour, 0.25f,
                MaterialId::Glass);
  // The row pairs the bottom and top radius, while the builder takes the height between them.
  add_cylinder(expected, o + Vec3{1, 2, 3}, 0.8f, 4, 0.5f, 6, kColour, MaterialId::Roof, 0.75f);
  add_flag(expected, 11, 29, 32);
  add_bench(expected, 10.5f, 20, 29);
  add_street_lamp(expected, 7, 20.2f, 33);
  add_warning_light(expected, {10, 25, 30});
  add_rooftop_unit(expected, 11, 26, 29, 1.8f, 1.1f, 1.3f);
  add_railing_x(expected, 8, 12, 20.6f, 33, 1.2f, kColour);
  add_railing_z(expected, 7, 20.6f, 29, 32, kWhite);
  add_fence_ring(expected, 7, 13, 28, 32, 30, 0.9f, kColour);
  add_water_tank(expected, 11, 30, 29, 0.8f, 1.6f);
  add_storage_tank(expected, 8, 20, 31, 1.7f, 9, kWhite);
  // The row gives z before y: 3.2 becomes 33.2 and 3.3 becomes 23.3.
  add_balcony(expected, 8, 12, 33.2f, 23.3f, 0.8f, kColour);
  EXPECT_TRUE(mesh_test::same_bytes(mesh, expected));
}

TEST(Palettes, FacadePickTruncatesAndStaysInTheTable) {
  EXPECT_EQ(facade_colour(LotRand{0.0f}), kFacadeColours[0]);
  // The top of the range must give the last entry, not one past it. A factor just under the count
  // does this, as with 2.999 for 3 entries below.
  EXPECT_EQ(facade_colour(LotRand{1.0f}), kFacadeColours[4]);
  EXPECT_EQ(facade_colour(LotRand{0.2001f}), kFacadeColours[1]);
  EXPECT_EQ(facade_colour(LotRand{-0.5f}), kFacadeColours[0]);
  // Converting NaN to an integer is undefined in C++, so it has to be settled before the cast; the
  // first entry is expected.
  EXPECT_EQ(facade_colour(LotRand{std::nanf("")}), kFacadeColours[0]);
  EXPECT_EQ(palette_pick(1.0f, 2.999f, 3), 2);
  EXPECT_EQ(palette_pick(0.5f, 3.999f, 4), 1);
}

TEST(Palettes, BuildingCentreAndLotRand) {
  City city;
  // A new City has no heights of its own here, so the whole corner grid is filled before two
  // corners of the tile are raised.
  city.heights.assign(kCornerSize * kCornerSize, 0.0f);
  city.heights[corner_index(5, 7)] = 2;
  city.heights[corner_index(6, 8)] = 4;
  Building b;
  b.x = 5;
  b.y = 7;
  const Vec3 c = building_centre(city, b);
  // Tiles are 8 wide, so tile (5, 7) has its centre at 5.5 * 8 = 44 and 7.5 * 8 = 60. The height
  // is the mean of four corners, (2 + 4 + 0 + 0) / 4 = 1.5, lowered by 0.6.
  EXPECT_EQ(c, (Vec3{44, 1.5f - 0.6f, 60}));
  // The value depends on the tile position and a fixed salt only, so a building keeps it between
  // rebuilds.
  EXPECT_EQ(lot_rand(b).value, position_hash(5, 7, 0x9D9AF453u));
  EXPECT_EQ(mix(Vec3{0, 0.5f, 1}, kWhite, 0.5f), (Vec3{0.5f, 0.75f, 1}));
}

}  // namespace
