// Small vector and matrix maths for the 3D side of both programs: the Vec3
// that mesh builders, the renderer, the camera and picking share, and the
// column-major 4 x 4 matrix that OpenGL takes as a uniform. Plain f32 values
// and free functions, no hidden state; every function is exact in the sense
// that it does only the arithmetic its name says, in f32, in a fixed order,
// so results are the same on every build.
#pragma once

#include <cmath>

// A point in world units (y up), a direction or an RGB colour (0 to 1).
struct Vec3 {
  float x, y, z;
};

constexpr Vec3 operator+(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
constexpr Vec3 operator-(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
constexpr Vec3 operator-(const Vec3& a) { return {-a.x, -a.y, -a.z}; }
constexpr Vec3 operator*(const Vec3& a, float k) { return {a.x * k, a.y * k, a.z * k}; }
constexpr Vec3 operator*(float k, const Vec3& a) { return {a.x * k, a.y * k, a.z * k}; }
constexpr bool operator==(const Vec3& a, const Vec3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
constexpr bool operator!=(const Vec3& a, const Vec3& b) { return !(a == b); }

constexpr float dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
constexpr Vec3 cross(const Vec3& a, const Vec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float length(const Vec3& a) { return std::sqrt(dot(a, a)); }
// The unit vector along `a`; a zero vector stays zero instead of turning NaN.
inline Vec3 normalize(const Vec3& a) {
  const float n = length(a);
  return n > 0.0f ? Vec3{a.x / n, a.y / n, a.z / n} : Vec3{0.0f, 0.0f, 0.0f};
}
// a + (b - a) * t, per component.
constexpr Vec3 lerp(const Vec3& a, const Vec3& b, float t) {
  return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
}

// 16 floats in column-major order: the element of row r and column c is
// m[4 * c + r], the layout glUniformMatrix4fv takes with transpose false.
struct Mat4 {
  float m[16];
};

struct Vec4 {
  float x, y, z, w;
};

Mat4 mat4_identity();
// a x b (b is applied first).
Mat4 mat4_multiply(const Mat4& a, const Mat4& b);
Vec4 mat4_transform(const Mat4& a, const Vec4& v);
// The right-handed view matrix from `eye` towards `target` with `up`:
// f = normalize(target - eye), s = normalize(f x up), u = s x f; rows
// (s, -s.eye), (u, -u.eye), (-f, f.eye), (0, 0, 0, 1).
Mat4 mat4_look_at(const Vec3& eye, const Vec3& target, const Vec3& up);
// The OpenGL perspective matrix: `focal` = 1 / tan(fovy / 2) on y, focal /
// aspect on x, depth entries (far + near) / (near - far) and
// 2 far near / (near - far), and -1 in row 3 of column 2.
Mat4 mat4_perspective(float focal, float aspect, float near_plane, float far_plane);
// The OpenGL orthographic matrix of the box [left, right] x [bottom, top] x
// [-near, -far] in eye space.
Mat4 mat4_orthographic(float left, float right, float bottom, float top, float near_plane, float far_plane);
// The inverse by cofactors: the adjugate (the transposed matrix of the 16
// cofactors) times 1 / det, det from the same cofactors. A matrix with
// |det| < 1e-12 has no usable inverse: the identity is returned instead.
Mat4 mat4_inverse(const Mat4& a);
