/*
 * Checks the builders that append triangles to a vertex list, from one vertex up to boxes and
 * frustums. The tests compare position, normal, colour, material, emissive and uv against corner
 * lists written out by hand, and use winding to check which way triangles face. Boxes run
 * counter-clockwise seen from outside and frustums clockwise, so the two expect opposite signs.
 * Several tests start with a list that already has vertices, because the builders append and must
 * leave the earlier ones alone.
 */
#include "engine/mesh_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Positive when the triangle runs counter-clockwise seen from the side that
// `outward` points to.
float winding(const MeshVertex* v, const Vec3& outward) {
  // The cross product of two edges points to the side from which the corners run
  // counter-clockwise; its dot product with outward gives the sign.
  return dot(cross(v[1].position - v[0].position, v[2].position - v[0].position), outward);
}

// Each argument is copied once, so an expression with side effects runs once. The do-while makes
// the macro a single statement, usable under an if or for without braces.
#define EXPECT_VEC3_EQ(actual, expected)          \
  do {                                            \
    const Vec3 a_ = (actual), e_ = (expected);    \
    EXPECT_FLOAT_EQ(a_.x, e_.x) << #actual " .x"; \
    EXPECT_FLOAT_EQ(a_.y, e_.y) << #actual " .y"; \
    EXPECT_FLOAT_EQ(a_.z, e_.z) << #actual " .z"; \
  } while (0)

// data carries the material id as a float, then the emissive strength, then a slot that must stay
// 0.
void expect_surface(const MeshVertex& v, const Vec3& color, float material, float emissive) {
  EXPECT_VEC3_EQ(v.color, color);
  EXPECT_EQ(v.data[0], material);
  EXPECT_EQ(v.data[1], emissive);
  EXPECT_EQ(v.data[2], 0.0f);
}

void expect_uv(const MeshVertex& v, float u, float w) {
  EXPECT_EQ(v.uv[0], u);
  EXPECT_EQ(v.uv[1], w);
}

// Quarters are exact in binary, so no rounding gets into the colour comparisons.
const Vec3 kColor = {0.25f, 0.5f, 0.75f};

TEST(MeshAddVertex, StoresEveryFieldAsGivenAndAppends) {
  std::vector<MeshVertex> out;
  // Its material 2 and normal differ from those of the second vertex, so an overwritten first
  // entry would be noticed.
  const MeshVertex first = {{9, 9, 9}, {0, 1, 0}, {1, 1, 1}, {2, 0, 0}, {0, 0}};
  mesh_push(out, first);
  // The normal is stored unchanged, never normalised.
  mesh_add_vertex(out, {1, 2, 3}, {0, 2, 0}, kColor, 0.5f, MaterialId::Glass, 0.25f, 4.0f);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_VEC3_EQ(out[0].position, first.position);
  EXPECT_EQ(out[0].data[0], 2.0f);
  EXPECT_VEC3_EQ(out[1].position, (Vec3{1, 2, 3}));
  EXPECT_VEC3_EQ(out[1].normal, (Vec3{0, 2, 0}));
  expect_surface(out[1], kColor, 5.0f, 0.5f);
  expect_uv(out[1], 0.25f, 4.0f);
}

TEST(MeshAddTriangle, AppendsCornersInOrderWithTheirUv) {
  std::vector<MeshVertex> out(1);  // builders never clear the list
  const Vec3 a{0, 0, 0}, b{1, 0, 0}, c{1, 1, 0}, n{0, 0, 1};
  mesh_add_triangle(out, a, b, c, n, kColor, 0.75f, MaterialId::Road);
  ASSERT_EQ(out.size(), 4u);
  // The new corners start at index 1, behind the vertex that was already in the list.
  const Vec3 corners[3] = {a, b, c};
  const float uvs[3][2] = {{0, 0}, {1, 0}, {1, 1}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_VEC3_EQ(out[1 + i].position, corners[i]);
    EXPECT_VEC3_EQ(out[1 + i].normal, n);
    expect_surface(out[1 + i], kColor, 3.0f, 0.75f);
    expect_uv(out[1 + i], uvs[i][0], uvs[i][1]);
  }
}

TEST(MeshAddQuad, IsTrianglesAbcAndAcdWithCornerUv) {
  std::vector<MeshVertex> out;
  const Vec3 a{0, 0, 0}, b{2, 0, 0}, c{2, 0, 2}, d{0, 0, 2};
  const Vec3 n{0, -1, 0};  // used as given, even where it disagrees with the corners
  mesh_add_quad(out, a, b, c, d, n, kColor, 0.0f, MaterialId::Plain);
  ASSERT_EQ(out.size(), 6u);
  // Corners a and c appear twice because the list has no index buffer; both copies must carry the
  // same uv.
  const Vec3 corners[6] = {a, b, c, a, c, d};
  const float uvs[6][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}};
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_VEC3_EQ(out[i].position, corners[i]);
    EXPECT_VEC3_EQ(out[i].normal, n);
    expect_surface(out[i], kColor, 7.0f, 0.0f);
    expect_uv(out[i], uvs[i][0], uvs[i][1]);
  }
}

// Expected corners of one face in the order a, b, c, d, which the box must split into a-b-c and
// a-c-d.
struct BoxFace {
  const char* name;
  Vec3 normal, a, b, c, d;
};

TEST(MeshAddBox, AppendsFiveOutwardFacesAndNoBottom) {
  const float x0 = 1, y0 = 2, z0 = 3, x1 = 4, y1 = 6, z1 = 5;
  const BoxFace faces[5] = {
      {"+X", {1, 0, 0}, {x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1}},
      {"-X", {-1, 0, 0}, {x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0}, {x0, y0, z0}},
      {"top", {0, 1, 0}, {x0, y1, z0}, {x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0}},
      {"+Z", {0, 0, 1}, {x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}},
      {"-Z", {0, 0, -1}, {x1, y0, z0}, {x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0}},
  };
  std::vector<MeshVertex> out;
  // Material comes before emissive in this builder.
  mesh_add_box(out, {x0, y0, z0}, {x1, y1, z1}, kColor, MaterialId::Wall, 0.4f);
  ASSERT_EQ(out.size(), 30u);
  for (int f = 0; f < 5; ++f) {
    SCOPED_TRACE(faces[f].name);
    // Six vertices per face, so face f starts at 6 * f and the order of the faces is fixed as
    // well.
    const MeshVertex* v = &out[6 * f];
    const Vec3 corners[6] = {faces[f].a, faces[f].b, faces[f].c, faces[f].a, faces[f].c, faces[f].d};
    for (int i = 0; i < 6; ++i) {
      EXPECT_VEC3_EQ(v[i].position, corners[i]);
      EXPECT_VEC3_EQ(v[i].normal, faces[f].normal);
      expect_surface(v[i], kColor, 1.0f, 0.4f);
    }
    // The last vertex is corner d, whose uv is (0, 1).
    expect_uv(v[5], 0.0f, 1.0f);
    // Both triangles are checked: a quad with two corners swapped could have one half facing
    // inwards.
    EXPECT_GT(winding(v, faces[f].normal), 0.0f);
    EXPECT_GT(winding(v + 3, faces[f].normal), 0.0f);
  }
}

TEST(MeshAddBox, DegenerateBoxStillAppendsEveryFace) {
  std::vector<MeshVertex> out;
  // Min and max are the same point, so the normals cannot have been worked out from the corners.
  mesh_add_box(out, {5, 5, 5}, {5, 5, 5}, kColor, MaterialId::Roof, 0.0f);
  ASSERT_EQ(out.size(), 30u);
  for (const MeshVertex& v : out) EXPECT_VEC3_EQ(v.position, (Vec3{5, 5, 5}));
}

struct FrustumCountCase {
  int segments;
  float top_radius;
  size_t vertices;
};

TEST(MeshAddFrustum, AppendsSixPerSegmentPlusThreeWithATop) {
  // A segment has 6 side vertices plus 3 for its part of the cap: 6 segments give 54, or 36 when
  // the top radius is 0. Zero or negative segment counts add nothing.
  const FrustumCountCase cases[] = {
      {6, 1.0f, 54}, {6, 0.0f, 36}, {0, 1.0f, 0}, {-3, 1.0f, 0}, {1, 0.5f, 9}, {32, 2.0f, 288},
  };
  for (const FrustumCountCase& c : cases) {
    // Starts with two vertices so that a builder that clears the list gives the wrong total.
    std::vector<MeshVertex> out(2);
    mesh_add_frustum(out, {0, 0, 0}, 2.0f, 3.0f, c.top_radius, c.segments, kColor, MaterialId::Terrain);
    EXPECT_EQ(out.size(), 2 + c.vertices) << c.segments << " segments, top " << c.top_radius;
  }
}

struct FrustumShape {
  const char* name;
  float bottom, height, top;
  int segments;
};

// Checks one frustum's geometry: corners on their rings, side normals of unit
// length that face out through the middle of their segment, closed seams,
// flat top caps, clockwise winding seen from outside, emissive 0.
TEST(MeshAddFrustum, BuildsSidesAndTopCapsAroundTheAxis) {
  // Three is the smallest count here: with two segments the middle of a base edge would lie on the
  // axis, and the angle taken from it below would mean nothing.
  const FrustumShape shapes[] = {
      {"narrowing", 3.0f, 5.0f, 1.0f, 6},
      {"cone", 2.0f, 4.0f, 0.0f, 5},
      {"cylinder", 1.5f, 10.0f, 1.5f, 8},
      {"widening", 1.0f, 2.0f, 2.0f, 3},
  };
  const Vec3 base{10.0f, 2.0f, -4.0f};
  for (const FrustumShape& s : shapes) {
    SCOPED_TRACE(s.name);
    std::vector<MeshVertex> out;
    mesh_add_frustum(out, base, s.bottom, s.height, s.top, s.segments, kColor, MaterialId::Terrain);
    const int per_segment = s.top > 0.0f ? 9 : 6;
    ASSERT_EQ(out.size(), static_cast<size_t>(per_segment * s.segments));
    const float top_y = base.y + s.height;
    for (int i = 0; i < s.segments; ++i) {
      SCOPED_TRACE(i);
      const MeshVertex* side = &out[per_segment * i];
      // The side is the quad b0, b1, t1, t0 split in two, stored as b0, b1, t1, b0, t1, t0; that
      // is why t0 is found at index 5.
      const Vec3 b0 = side[0].position, b1 = side[1].position, t1 = side[2].position, t0 = side[5].position;
      for (const Vec3& p : {b0, b1}) {
        EXPECT_FLOAT_EQ(p.y, base.y);
        EXPECT_NEAR(std::hypot(p.x - base.x, p.z - base.z), s.bottom, 1e-5f);
      }
      for (const Vec3& p : {t0, t1}) {
        EXPECT_FLOAT_EQ(p.y, top_y);
        EXPECT_NEAR(std::hypot(p.x - base.x, p.z - base.z), s.top, 1e-5f);
      }
      // The normal leans out through the segment's middle angle and up by
      // the narrowing: (h cos am, r0 - r1, h sin am), normalised.
      const float am = std::atan2((b0.z + b1.z) * 0.5f - base.z, (b0.x + b1.x) * 0.5f - base.x);
      // For the narrowing shape the height is 5 and the radii differ by 2, so the normal's y is 2
      // / sqrt(29), about 0.37. The widening shape gives -1 / sqrt(5), facing downwards.
      const Vec3 raw{s.height * std::cos(am), s.bottom - s.top, s.height * std::sin(am)};
      const Vec3 n = side[0].normal;
      EXPECT_NEAR(length(n), 1.0f, 1e-6f);
      EXPECT_NEAR(n.x, raw.x / length(raw), 1e-5f);
      EXPECT_NEAR(n.y, raw.y / length(raw), 1e-5f);
      EXPECT_NEAR(n.z, raw.z / length(raw), 1e-5f);
      for (int k = 0; k < per_segment; ++k) expect_surface(side[k], kColor, 0.0f, 0.0f);
      // One normal for the whole segment gives flat shading; all six vertices must carry it
      // exactly.
      for (int k = 1; k < 6; ++k) EXPECT_VEC3_EQ(side[k].normal, n);
      // Tests the first triangle, which has area in every shape. On a cone t0 and t1 meet in the
      // tip, so the second one is flat.
      EXPECT_LT(winding(side, n), 0.0f);
      // Neighbouring segments share their edge exactly.
      if (i + 1 < s.segments) EXPECT_VEC3_EQ(out[per_segment * (i + 1)].position, b1);
      if (s.top > 0.0f) {
        // The cap's three vertices follow the six of the side and form a fan piece from the centre
        // to t0 and t1.
        const MeshVertex* cap = side + 6;
        EXPECT_VEC3_EQ(cap[0].position, (Vec3{base.x, top_y, base.z}));
        EXPECT_VEC3_EQ(cap[1].position, t0);
        EXPECT_VEC3_EQ(cap[2].position, t1);
        for (int k = 0; k < 3; ++k) EXPECT_VEC3_EQ(cap[k].normal, (Vec3{0, 1, 0}));
        expect_uv(cap[2], 1.0f, 1.0f);
        EXPECT_LT(winding(cap, {0, 1, 0}), 0.0f);
      }
    }
    // The last segment closes on the first corner.
    const MeshVertex* last = &out[per_segment * (s.segments - 1)];
    // Near rather than equal, since the cosine and sine of a full turn need not round to those of
    // angle 0.
    EXPECT_NEAR(last[1].position.x, out[0].position.x, 1e-5f);
    EXPECT_NEAR(last[1].position.z, out[0].position.z, 1e-5f);
  }
}

TEST(MeshAddFrustum, CylinderSidesAreHorizontalWhateverTheHeight) {
  for (float height : {0.5f, 3.0f, 100.0f}) {
    std::vector<MeshVertex> out;
    mesh_add_frustum(out, {0, 0, 0}, 1.0f, height, 1.0f, 7, kColor, MaterialId::Terrain);
    // Steps by 9, one segment with its cap, to look at the first side vertex of each.
    for (size_t i = 0; i < out.size(); i += 9) {
      EXPECT_EQ(out[i].normal.y, 0.0f) << height;
      EXPECT_NEAR(length(out[i].normal), 1.0f, 1e-6f);
    }
  }
}

}  // namespace
