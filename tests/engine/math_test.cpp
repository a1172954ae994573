/*
 * Checks the matrix and vector helpers against values worked out by hand and against identities
 * such as inverse times matrix. Views come from mat4_look_at and are then transformed, multiplied
 * with a projection or inverted, so a mistake in look-at can show up in several tests.
 */
#include "engine/math.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Storage is column by column: row 2, column 3 is m[14].
float element(const Mat4& a, int row, int column) { return a.m[4 * column + row]; }

void expect_matrix_near(const Mat4& actual, const Mat4& expected, float tolerance) {
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(actual.m[i], expected.m[i], tolerance) << "element " << i;
}

TEST(Mat4, LookAtMapsTheEyeToTheOriginAndTheTargetDownMinusZ) {
  const Vec3 eye{384.0f + 100.0f, 150.0f, 384.0f - 60.0f}, target{384.0f, 12.0f, 384.0f};
  const Mat4 view = mat4_look_at(eye, target, {0.0f, 1.0f, 0.0f});
  const Vec4 e = mat4_transform(view, {eye.x, eye.y, eye.z, 1.0f});
  EXPECT_NEAR(e.x, 0.0f, 1e-3f);
  EXPECT_NEAR(e.y, 0.0f, 1e-3f);
  EXPECT_NEAR(e.z, 0.0f, 1e-3f);
  const Vec4 t = mat4_transform(view, {target.x, target.y, target.z, 1.0f});
  EXPECT_NEAR(t.x, 0.0f, 1e-3f);
  EXPECT_NEAR(t.y, 0.0f, 1e-3f);
  // The camera looks down -z, so the target lands at minus its distance from the eye.
  EXPECT_NEAR(t.z, -length(target - eye), 1e-3f);
}

TEST(Mat4, PerspectiveAndOrthographicEntries) {
  // With near 2 and far 4000, entry (2, 2) is 4002 / -3998 and entry (2, 3) is 16000 / -3998. The
  // aspect ratio divides the x scale alone.
  const Mat4 p = mat4_perspective(2.3652222f, 16.0f / 9.0f, 2.0f, 4000.0f);
  EXPECT_FLOAT_EQ(element(p, 0, 0), 2.3652222f * 9.0f / 16.0f);
  EXPECT_FLOAT_EQ(element(p, 1, 1), 2.3652222f);
  EXPECT_NEAR(element(p, 2, 2), -1.0010005f, 1e-6f);
  EXPECT_NEAR(element(p, 2, 3), -4.0020008f, 1e-5f);
  EXPECT_EQ(element(p, 3, 2), -1.0f);
  EXPECT_EQ(element(p, 3, 3), 0.0f);

  const Mat4 o = mat4_orthographic(-260.0f, 260.0f, -260.0f, 260.0f, 1.0f, 1400.0f);
  EXPECT_FLOAT_EQ(element(o, 0, 0), 2.0f / 520.0f);
  EXPECT_FLOAT_EQ(element(o, 2, 2), -2.0f / 1399.0f);
  EXPECT_FLOAT_EQ(element(o, 2, 3), -1401.0f / 1399.0f);
  EXPECT_EQ(element(o, 3, 3), 1.0f);
}

TEST(Mat4, InverseOfARigidViewAndOfAProjection) {
  const Mat4 view = mat4_look_at({500.0f, 120.0f, 300.0f}, {384.0f, 0.0f, 384.0f}, {0.0f, 1.0f, 0.0f});
  expect_matrix_near(mat4_multiply(mat4_inverse(view), view), mat4_identity(), 1e-4f);
  const Mat4 view_proj = mat4_multiply(mat4_perspective(2.3652222f, 1.5f, 2.0f, 4000.0f), view);
  // Looser than for the view alone, as the projection mixes very different magnitudes and loses
  // more digits.
  expect_matrix_near(mat4_multiply(view_proj, mat4_inverse(view_proj)), mat4_identity(), 1e-3f);
}

// A rigid view [R | t] has the inverse [R^T | -R^T t], worked out here
// from the rows of R directly.
TEST(Mat4, InverseOfARigidViewIsItsTransposedRotationAndBackTranslation) {
  const Mat4 view = mat4_look_at({384.0f + 110.0f, 160.0f, 384.0f + 125.0f}, {384.0f, 9.0f, 384.0f}, {0.0f, 1.0f, 0.0f});
  Mat4 expected = mat4_identity();
  for (int r = 0; r < 3; ++r) {
    float back = 0.0f;
    for (int c = 0; c < 3; ++c) {
      expected.m[4 * r + c] = element(view, r, c);  // row c, column r of the inverse
      // Builds -R^T t: the dot product of column r of the rotation with the translation, negated.
      back -= element(view, c, r) * element(view, c, 3);
    }
    expected.m[12 + r] = back;
  }
  expect_matrix_near(mat4_inverse(view), expected, 1e-4f);  // a few ulps of the 500-unit translation
}

TEST(Mat4, NearlySingularMatrixGivesTheIdentity) {
  Mat4 tiny{};
  // 5 * i walks the diagonal. The matrix could be inverted on paper, so this pins that a small
  // determinant, not just zero, yields the identity.
  for (int i = 0; i < 4; ++i) tiny.m[5 * i] = 1e-4f;  // det 1e-16
  expect_matrix_near(mat4_inverse(tiny), mat4_identity(), 0.0f);
  expect_matrix_near(mat4_inverse(Mat4{}), mat4_identity(), 0.0f);
}

TEST(Vec3, NormalizeKeepsAZeroVectorFinite) {
  // Dividing by the zero length would give NaN; the vector must come back as zeros.
  const Vec3 n = normalize({0.0f, 0.0f, 0.0f});
  EXPECT_EQ(n, (Vec3{0.0f, 0.0f, 0.0f}));
  EXPECT_FLOAT_EQ(length(normalize({3.0f, 4.0f, 12.0f})), 1.0f);
}

}  // namespace
