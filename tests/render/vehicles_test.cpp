/*
 * Checks the mesh built for cars and buses as plain vertex lists, without drawing anything. Most
 * tests build a small city, place hand-made cars in it, run the mesh builder and measure the
 * result box by box in the vehicle's own frame: along travel, across it, and up. The helpers rely
 * on a fixed layout, in which each box is 30 consecutive vertices and a vehicle is a run of boxes
 * starting with its body. The last test replaces the hand-made cars with simulated traffic and
 * checks that a second build reuses the list's storage.
 */
#include "render/vehicles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/city/city_fixtures.h"
#include "tests/render/mesh_invariants.h"

namespace {

using mesh_test::mesh_invariants_hold;
using mesh_test::vec3_near;

// Five faces of two triangles each, 5 * 6 = 30; a box has no underside. Box n therefore starts at
// vertex 30 * n, and its face k at 30 * n + 6 * k.
constexpr int kBoxVertices = 30;
constexpr float kTolerance = 1e-4f;

// A flat city whose ground lies at height 2.
City make_ground_city() {
  City city = make_flat_city();
  city.heights.assign(kCornerCount, 2.0f);
  return city;
}

// Progress is the fraction of the way from the first tile to the second. Lane 1 lies to the right
// of travel and -1 to the left. The colour must fit in 0 to 255 or the cast wraps it.
Car make_car(int from_x, int from_y, int to_x, int to_y, float progress, int lane, bool bus = false, int colour = 0) {
  Car car;
  car.fromX = static_cast<int16_t>(from_x);
  car.fromY = static_cast<int16_t>(from_y);
  car.toX = static_cast<int16_t>(to_x);
  car.toY = static_cast<int16_t>(to_y);
  car.progress = progress;
  car.lane = static_cast<int8_t>(lane);
  car.isBus = bus ? 1 : 0;
  car.colour = static_cast<uint8_t>(colour);
  return car;
}

// Starts from an empty list, so box 0 of the result is the first live vehicle's body. The builder
// itself appends to whatever the list holds.
std::vector<MeshVertex> build(const City& city, const std::vector<Car>& cars) {
  Traffic traffic;
  traffic.cars = cars;
  std::vector<MeshVertex> out;
  build_vehicle_mesh(traffic, city, out);
  return out;
}

// The extent of one box of the list in the vehicle frame at `pos` facing
// (fx, 0, fz): along f, along the right-hand side s, and height above pos.
struct FrameExtent {
  float along_min, along_max, across_min, across_max, y_min, y_max;
};

// Projects each vertex on the direction f = (fx, fz) and on its right-hand side s = (-fz, fx). The
// results are lengths in world units only if (fx, fz) has length 1. The caller must make sure that
// the box exists, since the indexing is unchecked.
FrameExtent box_extent(const std::vector<MeshVertex>& v, int box, const Vec3& pos, float fx, float fz) {
  // Each minimum starts huge and each maximum hugely negative, so the first vertex replaces them
  // all.
  FrameExtent e = {1e9f, -1e9f, 1e9f, -1e9f, 1e9f, -1e9f};
  for (int i = box * kBoxVertices; i < (box + 1) * kBoxVertices; ++i) {
    const Vec3 d = v[static_cast<size_t>(i)].position - pos;
    const float along = d.x * fx + d.z * fz;
    const float across = -d.x * fz + d.z * fx;
    e.along_min = std::min(e.along_min, along);
    e.along_max = std::max(e.along_max, along);
    e.across_min = std::min(e.across_min, across);
    e.across_max = std::max(e.across_max, across);
    e.y_min = std::min(e.y_min, d.y);
    e.y_max = std::max(e.y_max, d.y);
  }
  return e;
}

void expect_extent(const FrameExtent& e, float along0, float along1, float across0, float across1, float y0, float y1) {
  EXPECT_NEAR(e.along_min, along0, kTolerance);
  EXPECT_NEAR(e.along_max, along1, kTolerance);
  EXPECT_NEAR(e.across_min, across0, kTolerance);
  EXPECT_NEAR(e.across_max, across1, kTolerance);
  EXPECT_NEAR(e.y_min, y0, kTolerance);
  EXPECT_NEAR(e.y_max, y1, kTolerance);
}

// Whole quads with unit normals and the vehicles' materials, and every face
// of every box perpendicular to its normal, which points away from the box's
// centre.
void expect_outward_boxes(const std::vector<MeshVertex>& v) {
  EXPECT_TRUE(mesh_invariants_hold(v, {MaterialId::Plain, MaterialId::Glass}));
  // The loops below step by whole boxes, so a leftover part of a box would make them read past the
  // end.
  ASSERT_EQ(v.size() % kBoxVertices, 0u);
  for (size_t box = 0; box < v.size(); box += kBoxVertices) {
    Vec3 centre = {0.0f, 0.0f, 0.0f};
    // The mean of the vertices is pulled towards the top, because the top face has no counterpart
    // below. It still lies inside the box, which is all the outward test needs.
    for (size_t i = box; i < box + kBoxVertices; ++i) centre = centre + v[i].position * (1.0f / kBoxVertices);
    for (size_t quad = box; quad < box + kBoxVertices; quad += 6) {
      const Vec3& n = v[quad].normal;
      const Vec3 e1 = v[quad + 1].position - v[quad].position;
      const Vec3 e2 = v[quad + 2].position - v[quad].position;
      EXPECT_NEAR(dot(n, e1), 0.0f, 1e-3f);
      EXPECT_NEAR(dot(n, e2), 0.0f, 1e-3f);
      // Perpendicular alone would accept a normal flipped inwards; the sign of this product tells
      // the two apart.
      EXPECT_GT(dot(n, v[quad].position - centre), 0.0f);
      for (size_t i = quad; i < quad + 6; ++i) {
        EXPECT_TRUE(v[i].normal == n);
        EXPECT_TRUE(std::isfinite(v[i].position.x) && std::isfinite(v[i].position.y) && std::isfinite(v[i].position.z));
      }
    }
  }
}

TEST(OrientedBox, FiveOutwardFacesAlongAnyDirection) {
  struct Direction {
    float fx, fz;
  };
  // Each direction must have length 1; for the slanted one, 0.36 + 0.64 = 1.
  const Direction kDirections[] = {{1.0f, 0.0f}, {0.0f, 1.0f}, {-1.0f, 0.0f}, {0.6f, -0.8f}};
  const Vec3 pos = {10.0f, 3.0f, -4.0f};
  for (const Direction& d : kDirections) {
    std::vector<MeshVertex> out;
    // The sizes along and across are half sizes: 2 and 0.5 give a box 4 long and 1 wide. The
    // heights 0.25 and 1.5 are its bottom and top above pos.
    add_oriented_box(out, pos, d.fx, d.fz, 2.0f, 0.5f, 0.25f, 1.5f, {0.1f, 0.2f, 0.3f}, MaterialId::Glass, 0.4f);
    ASSERT_EQ(out.size(), 30u);
    expect_extent(box_extent(out, 0, pos, d.fx, d.fz), -2.0f, 2.0f, -0.5f, 0.5f, 0.25f, 1.5f);
    expect_outward_boxes(out);
    // Front, back, right, left, top.
    const Vec3 f = {d.fx, 0.0f, d.fz};
    // For the slanted direction (0.6, -0.8) this gives s = (0.8, 0, 0.6).
    const Vec3 s = {-d.fz, 0.0f, d.fx};
    const Vec3 kNormals[5] = {f, -f, s, -s, {0.0f, 1.0f, 0.0f}};
    for (int face = 0; face < 5; ++face)
      EXPECT_TRUE(vec3_near(out[static_cast<size_t>(6 * face)].normal, kNormals[face], kTolerance));
    for (const MeshVertex& vertex : out) {
      EXPECT_TRUE(vertex.color == (Vec3{0.1f, 0.2f, 0.3f}));
      EXPECT_EQ(vertex.data[0], static_cast<float>(MaterialId::Glass));
      EXPECT_EQ(vertex.data[1], 0.4f);
    }
  }
}

// Pins the sign of the side axis, and with it the order of the right and left faces. A mirrored
// axis would still give a box of the right size.
TEST(OrientedBox, TheRightHandSideOfTravelIsPlusSide) {
  // Facing +x with y up, the right-hand side is +z.
  std::vector<MeshVertex> out;
  add_oriented_box(out, {0.0f, 0.0f, 0.0f}, 1.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f, {1, 1, 1}, MaterialId::Plain, 0.0f);
  const MeshVertex& right = out[12];  // first vertex of the third face
  EXPECT_TRUE(vec3_near(right.normal, {0.0f, 0.0f, 1.0f}, kTolerance));
  EXPECT_TRUE(vec3_near(right.position, {-1.0f, 0.0f, 1.0f}, kTolerance));
}

// What each box of a vehicle is: the body, glass, roof, then the head and
// the tail lights.
struct PartRow {
  Vec3 colour;
  MaterialId material;
  float emissive;
};

const Vec3 kHead = {1.0f, 0.96f, 0.78f};
const Vec3 kTail = {0.95f, 0.10f, 0.08f};

// The caller asserts the vertex count first, because the vertices are indexed unchecked. Values
// are compared exactly, as they should be copied and not computed. The ASSERTs leave at the first
// mismatch, which avoids a failure for every vertex of a wrong box.
void expect_parts(const std::vector<MeshVertex>& v, size_t first_box, const std::vector<PartRow>& rows) {
  for (size_t box = 0; box < rows.size(); ++box) {
    SCOPED_TRACE(box);
    const PartRow& row = rows[box];
    for (size_t i = (first_box + box) * kBoxVertices; i < (first_box + box + 1) * kBoxVertices; ++i) {
      ASSERT_TRUE(v[i].color == row.colour);
      ASSERT_EQ(v[i].data[0], static_cast<float>(row.material));
      ASSERT_EQ(v[i].data[1], row.emissive);
      ASSERT_EQ(v[i].data[2], 0.0f);
    }
  }
}

TEST(VehicleMesh, BusHalfWayEastStandsInItsLane) {
  const City city = make_ground_city();
  const std::vector<MeshVertex> v = build(city, {make_car(10, 10, 11, 10, 0.5f, 1, true)});
  ASSERT_EQ(v.size(), static_cast<size_t>(kBusVertexCount));
  // Tiles are 8 wide, so the centre of tile 10 is at 84. Half way to tile 11 gives x = 84 + 4 =
  // 88, the right lane adds 1.9 to z, and the bus stands 0.2 above the ground at 2.
  const Vec3 pos = {88.0f, 2.2f, 85.9f};
  expect_extent(box_extent(v, 0, pos, 1.0f, 0.0f), -2.4f, 2.4f, -1.25f, 1.25f, 0.85f, 3.05f);    // body
  // The glass is 0.03 wider than the body on each side, so it shows outside the body's walls.
  expect_extent(box_extent(v, 1, pos, 1.0f, 0.0f), -2.25f, 2.25f, -1.28f, 1.28f, 1.45f, 2.45f);  // windows
  expect_extent(box_extent(v, 2, pos, 1.0f, 0.0f), -2.3f, 2.3f, -1.2f, 1.2f, 3.05f, 3.18f);      // roof
  // Body from x 85.6 to 90.4, its front face at the east end.
  EXPECT_NEAR(v[0].position.x, 90.4f, kTolerance);
  EXPECT_NEAR(v[6].position.x, 85.6f, kTolerance);
  EXPECT_TRUE(vec3_near(v[0].normal, {1.0f, 0.0f, 0.0f}, kTolerance));
  // Lights: head right, head left, tail right, tail left.
  const float kLights[4][2] = {{2.42f, 0.8f}, {2.42f, -0.8f}, {-2.42f, 0.8f}, {-2.42f, -0.8f}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const float a = kLights[i][0];
    const float s = kLights[i][1];
    // Each light is centred at 2.42 and reaches 2.50 along travel, 0.1 beyond the end of the body
    // at 2.4.
    expect_extent(box_extent(v, 3 + i, pos, 1.0f, 0.0f), a - 0.08f, a + 0.08f, s - 0.28f, s + 0.28f, 0.58f, 0.82f);
  }
  expect_parts(v, 0,
               {{{0.96f, 0.74f, 0.16f}, MaterialId::Plain, 0.0f},
                {{0.55f, 0.70f, 0.82f}, MaterialId::Glass, 0.0f},
                {{0.90f, 0.90f, 0.92f}, MaterialId::Plain, 0.0f},
                {kHead, MaterialId::Plain, 1.0f},
                {kHead, MaterialId::Plain, 1.0f},
                {kTail, MaterialId::Plain, 0.8f},
                {kTail, MaterialId::Plain, 0.8f}});
}

TEST(VehicleMesh, CarQuarterWaySouthInTheLeftLane) {
  const City city = make_ground_city();
  const std::vector<MeshVertex> v = build(city, {make_car(10, 10, 10, 11, 0.25f, -1, false, 9)});
  ASSERT_EQ(v.size(), static_cast<size_t>(kCarVertexCount));
  // Facing +z, the right-hand side is -x, so the left lane lies at x = 84 + 1.9 = 85.9. A quarter
  // of the way gives z = 84 + 2 = 86, and the front face is at 86 + 1.35 = 87.35.
  const Vec3 pos = {85.9f, 2.2f, 86.0f};
  expect_extent(box_extent(v, 0, pos, 0.0f, 1.0f), -1.35f, 1.35f, -0.62f, 0.62f, 0.25f, 0.9f);  // body
  expect_extent(box_extent(v, 1, pos, 0.0f, 1.0f), -0.74f, 0.74f, -0.56f, 0.56f, 0.9f, 1.38f);  // cabin
  EXPECT_TRUE(vec3_near(v[0].normal, {0.0f, 0.0f, 1.0f}, kTolerance));
  EXPECT_NEAR(v[0].position.z, 87.35f, kTolerance);
  const float kLights[4][2] = {{1.36f, 0.42f}, {1.36f, -0.42f}, {-1.36f, 0.42f}, {-1.36f, -0.42f}};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const float a = kLights[i][0];
    const float s = kLights[i][1];
    expect_extent(box_extent(v, 2 + i, pos, 0.0f, 1.0f), a - 0.08f, a + 0.08f, s - 0.28f, s + 0.28f, 0.40f, 0.64f);
  }
  // Colour index 9 takes entry 2 of the seven.
  expect_parts(v, 0,
               {{{0.12f, 0.14f, 0.18f}, MaterialId::Plain, 0.0f},
                {{0.20f, 0.24f, 0.30f}, MaterialId::Glass, 0.0f},
                {kHead, MaterialId::Plain, 1.0f},
                {kHead, MaterialId::Plain, 1.0f},
                {kTail, MaterialId::Plain, 0.8f},
                {kTail, MaterialId::Plain, 0.8f}});
}

TEST(VehicleMesh, EveryColourIndexTakesItsEntryModuloSeven) {
  const City city = make_ground_city();
  // Covers each value the 8-bit colour can hold; 255, for example, takes entry 3.
  for (int colour = 0; colour < 256; ++colour) {
    const std::vector<MeshVertex> v = build(city, {make_car(3, 4, 4, 4, 0.0f, 1, false, colour)});
    ASSERT_TRUE(v[0].color == kCarColours[colour % 7]) << colour;
  }
  // The loop compares with the table itself, so it would not notice changed entries; these two
  // lines fix the first and the last.
  EXPECT_TRUE(kCarColours[0] == (Vec3{0.85f, 0.15f, 0.13f}));
  EXPECT_TRUE(kCarColours[6] == (Vec3{0.25f, 0.62f, 0.35f}));
}

TEST(VehicleMesh, CarStandingOnOneTileFacesPlusX) {
  const City city = make_ground_city();
  for (const int lane : {1, -1}) {
    // Equal tiles give a direction of length zero, which cannot be normalised. The vehicle must
    // then face +x at the tile's centre, whatever its progress.
    const std::vector<MeshVertex> v = build(city, {make_car(10, 10, 10, 10, 0.5f, lane)});
    const Vec3 pos = {84.0f, 2.2f, 84.0f + 1.9f * static_cast<float>(lane)};
    expect_extent(box_extent(v, 0, pos, 1.0f, 0.0f), -1.35f, 1.35f, -0.62f, 0.62f, 0.25f, 0.9f);
    EXPECT_TRUE(vec3_near(v[0].normal, {1.0f, 0.0f, 0.0f}, kTolerance));
  }
}

TEST(VehicleMesh, StandsOnTheTerrainUnderItsLane) {
  // Ground sloping along z: height = 0.5 z / 8 at every corner row.
  City city = make_flat_city();
  for (int r = 0; r < kCornerSize; ++r)
    for (int c = 0; c < kCornerSize; ++c) city.heights[static_cast<size_t>(corner_index(c, r))] = 0.5f * r;
  const std::vector<MeshVertex> v = build(city, {make_car(10, 10, 11, 10, 0.0f, 1)});
  const float z = 85.9f;
  const Vec3 pos = {84.0f, terrain_height_at(city, 84.0f, z) + 0.2f, z};
  // Checks the expected height without the terrain function: 0.5 * 85.9 / 8 + 0.2 = 5.56875.
  // Sampling at the tile's centre, z = 84, would give 5.45, far outside the tolerance.
  EXPECT_NEAR(pos.y, 0.5f * z / 8.0f + 0.2f, kTolerance);
  expect_extent(box_extent(v, 0, pos, 1.0f, 0.0f), -1.35f, 1.35f, -0.62f, 0.62f, 0.25f, 0.9f);
}

TEST(VehicleMesh, AppendsLiveVehiclesInListOrderAndSkipsDeadOnes) {
  const City city = make_ground_city();
  Car dead = make_car(5, 5, 6, 5, 0.0f, 1, true);
  dead.dead = 1;
  Traffic traffic;
  // The dead bus sits between the live vehicles, so a skip that left a gap or ended the loop would
  // show.
  traffic.cars = {make_car(1, 1, 2, 1, 0.0f, 1), dead, make_car(7, 7, 7, 8, 0.0f, 1, true)};
  std::vector<MeshVertex> out(3);  // already holds something
  build_vehicle_mesh(traffic, city, out);
  ASSERT_EQ(out.size(), 3u + kCarVertexCount + kBusVertexCount);
  // The car's front is at x = 12 + 1.35 = 13.35. The bus heads south in the right lane, so its
  // body is centred at x = 60 - 1.9 = 58.1.
  EXPECT_LT(out[3].position.x, 30.0f);                    // the car first
  EXPECT_GT(out[3 + kCarVertexCount].position.x, 50.0f);  // then the bus
  EXPECT_TRUE(out[3 + kCarVertexCount].color == (Vec3{0.96f, 0.74f, 0.16f}));

  std::vector<MeshVertex> none;
  traffic.cars = {dead};
  build_vehicle_mesh(traffic, city, none);
  EXPECT_TRUE(none.empty());
  traffic.cars.clear();
  build_vehicle_mesh(traffic, city, none);
  EXPECT_TRUE(none.empty());
}

TEST(VehicleMesh, AFullTrafficIsWellFormedAndReusesItsList) {
  City city;
  city_generate(city, 7u);  // hilly ground
  lay_road(city, 0, 0, 95, 95);
  tile_at(city, 3, 3).busStop = 1;
  Traffic traffic;
  for (int i = 0; i < 400; ++i) traffic_update(traffic, city, 0.12f, 5000);
  ASSERT_EQ(traffic.cars.size(), static_cast<size_t>(kMaxVehicles));
  const int buses = traffic_count_buses(traffic);
  // Without a bus the size check below would cover cars alone.
  ASSERT_GT(buses, 0);

  std::vector<MeshVertex> out;
  build_vehicle_mesh(traffic, city, out);
  // Counts each listed vehicle, so it also requires that none of them is dead at this point.
  const size_t expected = static_cast<size_t>(buses * kBusVertexCount + (kMaxVehicles - buses) * kCarVertexCount);
  ASSERT_EQ(out.size(), expected);
  expect_outward_boxes(out);

  // The next frame's build fits in the same storage.
  const MeshVertex* storage = out.data();
  const size_t capacity = out.capacity();
  traffic_update(traffic, city, 0.016f, 5000);
  // Needed because the builder appends; clear() empties the list but keeps its capacity. An
  // unchanged data pointer then shows that the second build did not reallocate.
  out.clear();
  build_vehicle_mesh(traffic, city, out);
  EXPECT_EQ(out.data(), storage);
  EXPECT_EQ(out.capacity(), capacity);
}

}  // namespace
