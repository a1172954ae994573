// Checks shared by the tests of every mesh builder of the world renderer:
// the invariants any built vertex list keeps, its bounds, and comparisons of
// two builds (byte-identical, or equal up to a translation).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "engine/mesh_builder.h"

namespace mesh_test {

using MaterialSet = std::initializer_list<MaterialId>;

inline bool finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
inline bool in_unit_range(float f) { return f >= 0.0f && f <= 1.0f; }
inline bool near(const Vec3& a, const Vec3& b, float tolerance) {
  return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance && std::fabs(a.z - b.z) <= tolerance;
}
inline bool uv_is(const MeshVertex& v, float u, float w) { return v.uv[0] == u && v.uv[1] == w; }

// Vertices of the primitive that starts at i: 6 for a quad (uv (0, 0),
// (1, 0), (1, 1), (0, 0), (1, 1), (0, 1), its fourth corner the first and its
// fifth the third), 3 for a triangle (uv (0, 0), (1, 0), (1, 1)), 0 when
// neither starts there.
inline std::size_t primitive_at(const std::vector<MeshVertex>& mesh, std::size_t i) {
  if (i + 3 > mesh.size()) return 0;
  const MeshVertex* v = &mesh[i];
  if (!uv_is(v[0], 0, 0) || !uv_is(v[1], 1, 0) || !uv_is(v[2], 1, 1)) return 0;
  if (i + 6 <= mesh.size() && uv_is(v[3], 0, 0) && uv_is(v[4], 1, 1) && uv_is(v[5], 0, 1)) {
    return v[3].position == v[0].position && v[4].position == v[2].position ? 6 : 0;
  }
  return 3;
}

// Every vertex of one primitive shares its normal, colour and data.
inline bool uniform_surface(const MeshVertex* v, std::size_t n) {
  for (std::size_t k = 1; k < n; ++k) {
    if (v[k].normal != v[0].normal || v[k].color != v[0].color) return false;
    if (std::memcmp(v[k].data, v[0].data, sizeof v[0].data) != 0) return false;
  }
  return true;
}

inline bool material_allowed(float stored, MaterialSet allowed) {
  return std::any_of(allowed.begin(), allowed.end(),
                     [stored](MaterialId m) { return stored == static_cast<float>(static_cast<int>(m)); });
}

// Every float finite; unit normals (within 1e-4); colours and emissive in
// 0..1; data[2] 0; a material out of `allowed`. Holds for every list, also
// for smooth surfaces whose corners differ in normal and colour (terrain,
// roads).
inline ::testing::AssertionResult vertex_invariants_hold(const std::vector<MeshVertex>& mesh, MaterialSet allowed) {
  for (std::size_t i = 0; i < mesh.size(); ++i) {
    const MeshVertex& v = mesh[i];
    auto fail = [i]() { return ::testing::AssertionFailure() << "vertex " << i << ": "; };
    if (!finite(v.position) || !finite(v.normal) || !finite(v.color)) return fail() << "not finite";
    if (std::fabs(length(v.normal) - 1.0f) > 1e-4f) return fail() << "normal length " << length(v.normal);
    if (!in_unit_range(v.color.x) || !in_unit_range(v.color.y) || !in_unit_range(v.color.z)) {
      return fail() << "colour (" << v.color.x << ", " << v.color.y << ", " << v.color.z << ")";
    }
    if (!in_unit_range(v.data[1])) return fail() << "emissive " << v.data[1];
    if (v.data[2] != 0.0f) return fail() << "data[2] " << v.data[2];
    if (!material_allowed(v.data[0], allowed)) return fail() << "material " << v.data[0];
    if (!std::isfinite(v.uv[0]) || !std::isfinite(v.uv[1])) return fail() << "uv not finite";
  }
  return ::testing::AssertionSuccess();
}

// The vertex invariants, and the list made of whole quads and triangles as
// the engine's builders write them.
inline ::testing::AssertionResult mesh_invariants_hold(const std::vector<MeshVertex>& mesh, MaterialSet allowed) {
  const ::testing::AssertionResult vertices = vertex_invariants_hold(mesh, allowed);
  if (!vertices) return vertices;
  for (std::size_t i = 0; i < mesh.size();) {
    const std::size_t n = primitive_at(mesh, i);
    if (n == 0) return ::testing::AssertionFailure() << "no quad or triangle starts at vertex " << i;
    if (!uniform_surface(&mesh[i], n)) {
      return ::testing::AssertionFailure() << "the primitive at vertex " << i << " mixes normals, colours or data";
    }
    i += n;
  }
  return ::testing::AssertionSuccess();
}

struct MeshBounds {
  Vec3 min, max;
};

// The axis-aligned bounds of the positions of `count` vertices from `first`
// (all of them by default); the range must not be empty. The bounds of the
// k-th box of a list of boxes are mesh_bounds(mesh, 30 * k, 30).
inline MeshBounds mesh_bounds(const std::vector<MeshVertex>& mesh, std::size_t first = 0,
                              std::size_t count = static_cast<std::size_t>(-1)) {
  MeshBounds b{mesh.at(first).position, mesh.at(first).position};
  const std::size_t end = count > mesh.size() - first ? mesh.size() : first + count;
  for (std::size_t i = first; i < end; ++i) {
    const Vec3& p = mesh[i].position;
    b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y), std::min(b.min.z, p.z)};
    b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y), std::max(b.max.z, p.z)};
  }
  return b;
}

// The k-th box of a run of boxes starting at vertex `first` spans min to max,
// within `tolerance`.
inline ::testing::AssertionResult box_spans(const std::vector<MeshVertex>& mesh, std::size_t first, std::size_t k,
                                            const Vec3& min, const Vec3& max, float tolerance = 1e-4f) {
  if (first + 30 * (k + 1) > mesh.size()) return ::testing::AssertionFailure() << "no box " << k;
  const MeshBounds b = mesh_bounds(mesh, first + 30 * k, 30);
  if (near(b.min, min, tolerance) && near(b.max, max, tolerance)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "box " << k << " spans (" << b.min.x << ", " << b.min.y << ", " << b.min.z
                                       << ") to (" << b.max.x << ", " << b.max.y << ", " << b.max.z << ")";
}

// Use as EXPECT_TRUE(vec3_near(actual, expected, tolerance)); the failure
// message shows both vectors.
inline ::testing::AssertionResult vec3_near(const Vec3& actual, const Vec3& expected, float tolerance) {
  if (near(actual, expected, tolerance)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not within "
                                       << tolerance << " of (" << expected.x << ", " << expected.y << ", " << expected.z
                                       << ")";
}

inline std::size_t count_colour(const std::vector<MeshVertex>& mesh, const Vec3& colour) {
  return static_cast<std::size_t>(
      std::count_if(mesh.begin(), mesh.end(), [&colour](const MeshVertex& v) { return v.color == colour; }));
}

inline bool same_bytes(const std::vector<MeshVertex>& a, const std::vector<MeshVertex>& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(MeshVertex)) == 0);
}

// `moved` is `base` shifted by `offset`: positions and normals within
// `tolerance` (some normals are worked out from absolute corners), every
// other field identical, except the colour of vertices whose material is
// `free_colour_material` (a part whose colour the position picks); pass a
// negative id for none.
inline ::testing::AssertionResult translated_copy(const std::vector<MeshVertex>& base,
                                                  const std::vector<MeshVertex>& moved, const Vec3& offset,
                                                  float tolerance, int free_colour_material = -1) {
  if (base.size() != moved.size()) {
    return ::testing::AssertionFailure() << "sizes " << base.size() << " and " << moved.size();
  }
  for (std::size_t i = 0; i < base.size(); ++i) {
    const MeshVertex &a = base[i], &b = moved[i];
    if (!near(b.position, a.position + offset, tolerance)) {
      return ::testing::AssertionFailure() << "vertex " << i << " is not translated";
    }
    const bool colour_free = a.data[0] == static_cast<float>(free_colour_material);
    if (!near(a.normal, b.normal, tolerance) || (!colour_free && a.color != b.color) ||
        std::memcmp(a.data, b.data, sizeof a.data) != 0 || std::memcmp(a.uv, b.uv, sizeof a.uv) != 0) {
      return ::testing::AssertionFailure() << "vertex " << i << " differs beyond its position";
    }
  }
  return ::testing::AssertionSuccess();
}

}  // namespace mesh_test
