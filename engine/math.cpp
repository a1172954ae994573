/*
 * Builds, multiplies, applies and inverts 4 x 4 matrices that act on column vectors. Elements are
 * reached by row and column through at(), apart from the diagonal in mat4_identity, so the
 * formulas do not depend on the storage order. The builders start from a zero or identity matrix
 * and fill in only the entries that differ. Results come back by value, so an argument may also be
 * the destination.
 */
#include "engine/math.h"

namespace {

float& at(Mat4& a, int row, int column) { return a.m[4 * column + row]; }
float at(const Mat4& a, int row, int column) { return a.m[4 * column + row]; }

Mat4 zero_matrix() { return Mat4{}; }

}  // namespace

Mat4 mat4_identity() {
  Mat4 r = zero_matrix();
  r.m[0] = r.m[5] = r.m[10] = r.m[15] = 1.0f;
  return r;
}

Mat4 mat4_multiply(const Mat4& a, const Mat4& b) {
  Mat4 r = zero_matrix();
  for (int c = 0; c < 4; ++c) {
    for (int row = 0; row < 4; ++row) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) sum += at(a, row, k) * at(b, k, c);
      at(r, row, c) = sum;
    }
  }
  return r;
}

// The result keeps its w undivided, also after a perspective matrix. An input w of 1 applies the
// translation column, 0 leaves it out.
Vec4 mat4_transform(const Mat4& a, const Vec4& v) {
  const float in[4] = {v.x, v.y, v.z, v.w};
  float out[4];
  for (int row = 0; row < 4; ++row) {
    float sum = 0.0f;
    for (int k = 0; k < 4; ++k) sum += at(a, row, k) * in[k];
    out[row] = sum;
  }
  return {out[0], out[1], out[2], out[3]};
}

// `up` must not be parallel to the view direction, or s and u become zero and the matrix has no
// inverse.
Mat4 mat4_look_at(const Vec3& eye, const Vec3& target, const Vec3& up) {
  const Vec3 f = normalize(target - eye);
  const Vec3 s = normalize(cross(f, up));
  const Vec3 u = cross(s, f);
  Mat4 r = mat4_identity();
  const Vec3 rows[3] = {s, u, -f};
  for (int row = 0; row < 3; ++row) {
    at(r, row, 0) = rows[row].x;
    at(r, row, 1) = rows[row].y;
    at(r, row, 2) = rows[row].z;
    // Moves the eye to the origin: with eye (0, 0, 5) and target (0, 0, 0), row 2 gets -5 here.
    at(r, row, 3) = -dot(rows[row], eye);
  }
  return r;
}

Mat4 mat4_perspective(float focal, float aspect, float near_plane, float far_plane) {
  Mat4 r = zero_matrix();
  at(r, 0, 0) = focal / aspect;
  at(r, 1, 1) = focal;
  // With near 1 and far 3 the depth entries are -2 and -3: z = -1 gives -1 / 1 = -1, and z = -3
  // gives 3 / 3 = 1.
  at(r, 2, 2) = (far_plane + near_plane) / (near_plane - far_plane);
  at(r, 2, 3) = 2.0f * far_plane * near_plane / (near_plane - far_plane);
  at(r, 3, 2) = -1.0f;
  return r;
}

Mat4 mat4_orthographic(float left, float right, float bottom, float top, float near_plane, float far_plane) {
  Mat4 r = mat4_identity();
  at(r, 0, 0) = 2.0f / (right - left);
  at(r, 1, 1) = 2.0f / (top - bottom);
  at(r, 2, 2) = -2.0f / (far_plane - near_plane);
  at(r, 0, 3) = -(right + left) / (right - left);
  at(r, 1, 3) = -(top + bottom) / (top - bottom);
  at(r, 2, 3) = -(far_plane + near_plane) / (far_plane - near_plane);
  return r;
}

// The 3 x 3 minor of `a` without `row` and `column`, by the rule of Sarrus.
static float minor3(const Mat4& a, int row, int column) {
  // The remaining indices in rising order: row 1 leaves {0, 2, 3}. An index outside 0 to 3 would
  // leave four and overrun the arrays.
  int rows[3], columns[3];
  for (int i = 0, n = 0; i < 4; ++i)
    if (i != row) rows[n++] = i;
  for (int i = 0, n = 0; i < 4; ++i)
    if (i != column) columns[n++] = i;
  auto e = [&](int i, int j) { return at(a, rows[i], columns[j]); };
  return e(0, 0) * (e(1, 1) * e(2, 2) - e(1, 2) * e(2, 1)) - e(0, 1) * (e(1, 0) * e(2, 2) - e(1, 2) * e(2, 0)) +
         e(0, 2) * (e(1, 0) * e(2, 1) - e(1, 1) * e(2, 0));
}

Mat4 mat4_inverse(const Mat4& a) {
  Mat4 cofactors = zero_matrix();
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 4; ++column) {
      const float sign = ((row + column) & 1) ? -1.0f : 1.0f;
      at(cofactors, row, column) = sign * minor3(a, row, column);
    }
  }
  // Expansion along the first row.
  float det = 0.0f;
  for (int column = 0; column < 4; ++column) det += at(a, 0, column) * at(cofactors, 0, column);
  if (std::fabs(det) < 1e-12f) return mat4_identity();
  const float inv_det = 1.0f / det;
  Mat4 r = zero_matrix();
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 4; ++column) at(r, row, column) = at(cofactors, column, row) * inv_det;
  return r;
}
