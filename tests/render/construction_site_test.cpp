/*
 * Checks the geometry that build_construction_site writes for a half-built lot, by comparing
 * vertex counts, box extents, colours and bytes with figures worked out by hand. The vertex list
 * has a fixed order: core, four stubs, timber rings, poles, mast legs, lattice, crane boxes,
 * warning light, fence. Most tests find a part by adding up the sizes of the parts before it, 30
 * vertices to a box, so a change of order or count shifts every later offset. The number of rings
 * grows with the progress, so offsets past the rings hold for one progress only.
 */
#include "render/structures/sites.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "render/mesh_invariants.h"

namespace {

using Mesh = std::vector<MeshVertex>;

constexpr float kTolerance = 2e-4f;
// Colours are compared exactly and identify the parts, so they must equal the builder's values.
// The load is nearly timber but differs enough not to be taken for a ring.
const Vec3 kTimber{0.58f, 0.44f, 0.27f};
const Vec3 kCraneYellow{0.95f, 0.80f, 0.15f};
const Vec3 kLoad{0.62f, 0.46f, 0.30f};
const Vec3 kFenceOrange{0.98f, 0.45f, 0.10f};
const Vec3 kConcrete{0.66f, 0.65f, 0.62f};

// Starts from an empty list, so the offsets in the tests count from zero.
Mesh build_site(const Vec3& c, const SitePlan& plan, float progress, float rand) {
  Mesh out;
  build_construction_site(out, c, plan, progress, LotRand{rand});
  return out;
}

// Heights above c.y of the bottoms of the timber rings, in order.
std::vector<float> ring_heights(const Mesh& mesh, float cy) {
  std::vector<float> heights;
  // Adding on the left keeps the unsigned arithmetic from wrapping when the mesh has fewer than
  // 120 vertices.
  for (std::size_t i = 0; i + 120 <= mesh.size(); ++i) {
    if (mesh[i].color != kTimber) continue;
    heights.push_back(mesh_test::mesh_bounds(mesh, i, 120).min.y - cy);
    // With the loop's own increment this steps over the whole ring of four boxes, giving one
    // height per ring.
    i += 119;
  }
  return heights;
}

struct SiteCase {
  const char* name;
  SitePlan plan;
  float progress, rand;
  // In these rows the spacing is the larger of 3.2 and an eighth of the target height: 63 gives
  // 7.875, while 21 gives 3.2 rather than 2.625.
  std::vector<float> floors;  // heights of the scaffold floors, without the top ring
  // Lies 0.3 below the core's top: 21 * 0.5 = 10.5 gives 10.2.
  float last_ring;            // height of the heavier ring under the core's top
  // Target height plus 9 plus twice the random value: 21 + 9 + 0.6 = 30.6.
  float crane_top;
  // One per full 4 units of crane height, so 30.6 gives 7.
  std::size_t sections;  // of the mast lattice
  // The larger half-size plus 0.5, except that the factory has 3.9 instead of 4.02.
  float fence;           // half-size of the fence square
};

const SiteCase kSiteCases[] = {
    {"a low core has only the top ring", {3.2f, 3.2f, 5}, 0.05f, 0.5f, {}, 0.2f, 15, 3, 3.7f},
    {"half-built shops of level 3", {3.2f, 3.2f, 21}, 0.5f, 0.3f, {3.2f, 6.4f, 9.6f}, 10.2f, 30.6f, 7, 3.7f},
    {"nearly finished office tower",
     {3.2f, 3.2f, 63},
     0.95f,
     0.0f,
     {7.875f, 15.75f, 23.625f, 31.5f, 39.375f, 47.25f, 55.125f},
     59.55f,
     72,
     18,
     3.7f},
    {"factory of level 2", {3.52f, 2.88f, 21}, 0.3f, 1.0f, {3.2f}, 6.0f, 32, 8, 3.9f},
    {"placed building on its first day", {2.88f, 2.88f, 14}, 0.0f, 0.75f, {}, 0.2f, 24.5f, 6, 3.38f},
};

// Posts of one side of the fence, as the railing counts them.
std::size_t fence_posts(float half) { return std::max<std::size_t>(std::ceil(2 * half / 0.9f) + 1, 2); }

TEST(ConstructionSite, CountsFloorsLatticeAndHeights) {
  const Vec3 c{100, 3, 200};
  for (const SiteCase& s : kSiteCases) {
    SCOPED_TRACE(s.name);
    const Mesh mesh = build_site(c, s.plan, s.progress, s.rand);
    const std::size_t rings = s.floors.size() + 1;
    // Four railings, each with its posts and one rail. A half-size of 3.7 gives ceil(8.22) + 1 =
    // 10 posts, so 4 * 330 = 1320 vertices.
    const std::size_t fence = 4 * (30 * fence_posts(s.fence) + 30);
    // core, stubs, rings, poles, mast legs, lattice, seven crane boxes, light, fence
    EXPECT_EQ(mesh.size(), 30 + 120 + 120 * rings + 120 + 120 + 96 * s.sections + 7 * 30 + 30 + fence);
    EXPECT_TRUE(mesh_test::mesh_invariants_hold(mesh, {MaterialId::Plain}));

    std::vector<float> expected = s.floors;
    expected.push_back(s.last_ring);
    const std::vector<float> heights = ring_heights(mesh, c.y);
    ASSERT_EQ(heights.size(), expected.size());
    for (std::size_t k = 0; k < heights.size(); ++k) EXPECT_NEAR(heights[k], expected[k], kTolerance) << k;

    // Legs, lattice struts, jib, lower chord and cab are crane yellow.
    EXPECT_EQ(mesh_test::count_colour(mesh, kCraneYellow), 120 + 96 * s.sections + 3 * 30);
    EXPECT_NEAR(mesh_test::mesh_bounds(mesh).max.y - c.y, s.crane_top + 0.1f + 0.28f, kTolerance);

    // The core is never lower than 0.5, so a site shows on its first day: 5 * 0.05 = 0.25 becomes
    // 0.5.
    const float core_top = std::max(s.plan.target_height * s.progress, 0.5f);
    EXPECT_TRUE(mesh_test::box_spans(mesh, 0, 0, {c.x - s.plan.half_width, c.y - 0.4f, c.z - s.plan.half_depth},
                                     {c.x + s.plan.half_width, c.y + core_top, c.z + s.plan.half_depth}));
    EXPECT_EQ(mesh[0].color, kConcrete);

    // The fence is written last, so it can be cut from the end without knowing the ring count.
    Mesh fence_part(mesh.end() - static_cast<std::ptrdiff_t>(fence), mesh.end());
    EXPECT_EQ(mesh_test::count_colour(fence_part, kFenceOrange), fence);
    const mesh_test::MeshBounds f = mesh_test::mesh_bounds(fence_part);
    // The posts stand centred on the fence line and reach 0.05 beyond it.
    EXPECT_NEAR(f.max.x - c.x, s.fence + 0.05f, kTolerance);
    EXPECT_NEAR(c.z - f.min.z, s.fence + 0.05f, kTolerance);
    EXPECT_NEAR(f.min.y, c.y, kTolerance);
    EXPECT_NEAR(f.max.y, c.y + 1.4f, kTolerance);
  }
}

TEST(ConstructionSite, StubsThenPolesInTheirCornerOrder) {
  const Vec3 c{0, 0, 0};
  const Mesh mesh = build_site(c, {3.2f, 3.2f, 21}, 0.5f, 0.3f);
  const float sx[4] = {-1, -1, 1, 1}, sz[4] = {-1, 1, -1, 1};
  for (std::size_t k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    // Stubs stand 0.3 inside the core's edge and rise 1.1 from its top at 10.5.
    const float x = 2.9f * sx[k], z = 2.9f * sz[k];
    EXPECT_TRUE(mesh_test::box_spans(mesh, 30, k, {x - 0.08f, 10.5f, z - 0.08f}, {x + 0.08f, 11.6f, z + 0.08f}));
    // Poles stand 0.5 outside the core and reach the target height of 21, not the current 10.5.
    const float px = 3.7f * sx[k], pz = 3.7f * sz[k];
    // After the core, the stubs and four timber rings.
    EXPECT_TRUE(
        mesh_test::box_spans(mesh, 150 + 4 * 120, k, {px - 0.1f, -0.5f, pz - 0.1f}, {px + 0.1f, 21, pz + 0.1f}));
  }
}

TEST(ConstructionSite, CraneStandsOnItsMastCentre) {
  const Vec3 c{10, 2, 20};
  const SitePlan plan{3.52f, 2.88f, 21};
  const Mesh mesh = build_site(c, plan, 0.5f, 0.5f);
  const Vec3 m{c.x + 0.85f * 3.52f, c.y, c.z - 0.85f * 2.88f};
  // Crane height: 21 + 9 + 2 * 0.5.
  const float t = 31;
  // Legs go round the mast: (-, -), (+, -), (+, +), (-, +); after core, stubs, 4 rings and poles.
  const std::size_t legs = 30 + 120 + 4 * 120 + 120;
  const float lx[4] = {-0.35f, 0.35f, 0.35f, -0.35f}, lz[4] = {-0.35f, -0.35f, 0.35f, 0.35f};
  for (std::size_t k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    EXPECT_TRUE(mesh_test::box_spans(mesh, legs, k, {m.x + lx[k] - 0.08f, c.y - 0.5f, m.z + lz[k] - 0.08f},
                                     {m.x + lx[k] + 0.08f, c.y + t, m.z + lz[k] + 0.08f}));
  }
  // The first strut runs from corner A at -0.5 to corner B at 3.5.
  const std::size_t lattice = legs + 120;
  // A strut has 12 vertices and eight make a section. The tolerance is wider here because the
  // bounds include the strut's thickness.
  const mesh_test::MeshBounds strut = mesh_test::mesh_bounds(mesh, lattice, 12);
  EXPECT_NEAR(strut.min.y, c.y - 0.5f, 0.06f);
  EXPECT_NEAR(strut.max.y, c.y + 3.5f, 0.06f);
  EXPECT_NEAR(strut.max.x, m.x + 0.35f, 0.06f);
  const std::size_t crane = lattice + 96 * 7;
  // The core's top, 21 * 0.5; the load hangs 1.5 above it, so it rises with the building.
  const float b = 10.5f;
  EXPECT_TRUE(mesh_test::box_spans(mesh, crane, 0, {m.x - 2.4f, c.y + t - 0.9f, m.z - 0.2f},
                                   {m.x + 5.6f, c.y + t - 0.55f, m.z + 0.2f}));  // jib
  EXPECT_TRUE(mesh_test::box_spans(mesh, crane, 5, {m.x + 3.37f, c.y + b + 2.2f, m.z - 0.03f},
                                   {m.x + 3.43f, c.y + t - 1.5f, m.z + 0.03f}));  // cable
  EXPECT_TRUE(mesh_test::box_spans(mesh, crane, 6, {m.x + 2.9f, c.y + b + 1.5f, m.z - 0.5f},
                                   {m.x + 3.9f, c.y + b + 2.2f, m.z + 0.5f}));  // load
  EXPECT_EQ(mesh[crane + 6 * 30].color, kLoad);
  EXPECT_TRUE(mesh_test::box_spans(mesh, crane, 7, {m.x - 0.14f, c.y + t + 0.1f, m.z - 0.14f},
                                   {m.x + 0.14f, c.y + t + 0.38f, m.z + 0.14f}));  // warning light
  for (std::size_t i = 0; i < mesh.size(); ++i) {
    const bool light = i >= crane + 7 * 30 && i < crane + 8 * 30;
    EXPECT_EQ(mesh[i].data[1], light ? 1.0f : 0.0f) << i;
  }
}

// Only the core, its stubs, the floors, the cable and the load follow the
// progress: the poles and the crane stand at full height from the first day.
TEST(ConstructionSite, PolesAndCraneDoNotFollowTheProgress) {
  // A target of 39 and a random value of 0.4 give a crane of 48.8, hence the 12 lattice sections
  // below.
  const SitePlan plan{3.2f, 3.2f, 39};
  const Mesh early = build_site({0, 0, 0}, plan, 0.0f, 0.4f);
  const Mesh late = build_site({0, 0, 0}, plan, 0.9f, 0.4f);
  EXPECT_EQ(mesh_test::mesh_bounds(early).max.y, mesh_test::mesh_bounds(late).max.y);
  auto skip_floors = [](const Mesh& m) {
    // Skips the core and stubs, then every ring: one in the early mesh, eight in the late one.
    // What remains has equal length in both and can be compared byte for byte.
    std::size_t i = 150;
    while (m[i].color == kTimber) i += 120;
    return Mesh(m.begin() + static_cast<std::ptrdiff_t>(i), m.end());
  };
  const Mesh a = skip_floors(early), b = skip_floors(late);
  ASSERT_EQ(a.size(), b.size());
  // Counted from the start of the trimmed lists. The first five crane boxes (150 vertices) stay
  // fixed, the next two are the cable and load, and the light and fence follow.
  const std::size_t crane = 4 * 30 + 4 * 30 + 96 * 12;  // poles, legs, 12 lattice sections
  EXPECT_TRUE(
      mesh_test::same_bytes(Mesh(a.begin(), a.begin() + crane + 150), Mesh(b.begin(), b.begin() + crane + 150)));
  EXPECT_FALSE(mesh_test::same_bytes(Mesh(a.begin() + crane + 150, a.begin() + crane + 210),
                                     Mesh(b.begin() + crane + 150, b.begin() + crane + 210)));  // cable and load
  EXPECT_TRUE(mesh_test::same_bytes(Mesh(a.begin() + crane + 210, a.end()), Mesh(b.begin() + crane + 210, b.end())));
}

TEST(ConstructionSite, DeterministicAndMovedOnlyByItsCentre) {
  const SitePlan plan{3.2f, 3.2f, 21};
  const Mesh here = build_site({4, 0.5f, 4}, plan, 0.37f, 0.61f);
  EXPECT_TRUE(mesh_test::same_bytes(here, build_site({4, 0.5f, 4}, plan, 0.37f, 0.61f)));
  // Compared with a tolerance, not by bytes, because floats near 604 are spaced about 0.00006
  // apart and round differently from those near 4.
  const Mesh there = build_site({604, 12.5f, 404}, plan, 0.37f, 0.61f);
  EXPECT_TRUE(mesh_test::translated_copy(here, there, {600, 12, 400}, 1e-3f));
}

TEST(ConstructionSite, AppendsToTheCallersList) {
  // Five vertices already in the list must survive, with the site placed after them.
  Mesh out(5);
  build_construction_site(out, {0, 0, 0}, {3.2f, 3.2f, 21}, 0.5f, LotRand{0.3f});
  const Mesh alone = build_site({0, 0, 0}, {3.2f, 3.2f, 21}, 0.5f, 0.3f);
  ASSERT_EQ(out.size(), 5 + alone.size());
  EXPECT_TRUE(mesh_test::same_bytes(Mesh(out.begin() + 5, out.end()), alone));
}

}  // namespace
