// A table form for the tests of the finished building models: one row per
// model (and level) with its vertex count, highest point, footprint and
// first vertex, and the checks every row must pass: those figures, the
// shared mesh invariants, two builds byte-identical, append-only, and a
// second position giving only a translated copy.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <vector>

#include "render/mesh_invariants.h"
#include "render/structures/palettes.h"

namespace model_test {

using Mesh = std::vector<MeshVertex>;
// A model builder bound to everything but its centre and hash value.
using Model = std::function<void(Mesh&, const Vec3& centre, LotRand rand)>;

inline constexpr float kTolerance = 2e-4f;
// Half the side of a tile: a model reaching further leaves its lot.
inline constexpr float kLotHalf = 4.0f;

// Horizontal extents of a model relative to its centre.
struct Footprint {
  float x0, x1, z0, z1;
};

struct ModelCase {
  const char* name;
  Model model;
  float rand;
  std::size_t vertices;
  float top;  // highest point above the centre
  Footprint footprint;
  bool leaves_lot;    // some part reaches past the tile's edges
  Vec3 first_vertex;  // relative to the centre
  mesh_test::MaterialSet materials;
  int free_colour_material;  // whose colour the world position picks; -1 for none
};

inline Mesh build(const Model& model, const Vec3& c, float rand) {
  Mesh out;
  model(out, c, LotRand{rand});
  return out;
}

// Where the rows are built: a lot centre off the origin and above the ground.
inline const Vec3 kRowCentre{36, 1.4f, 44};

// Count, top, footprint and its overhang flag, first vertex and invariants
// of a row built at c.
inline void expect_figures(const ModelCase& m, const Vec3& c) {
  const Mesh mesh = build(m.model, c, m.rand);
  ASSERT_EQ(mesh.size(), m.vertices);
  const mesh_test::MeshBounds b = mesh_test::mesh_bounds(mesh);
  EXPECT_NEAR(b.max.y - c.y, m.top, kTolerance);
  EXPECT_NEAR(b.min.x - c.x, m.footprint.x0, kTolerance);
  EXPECT_NEAR(b.max.x - c.x, m.footprint.x1, kTolerance);
  EXPECT_NEAR(b.min.z - c.z, m.footprint.z0, kTolerance);
  EXPECT_NEAR(b.max.z - c.z, m.footprint.z1, kTolerance);
  const bool leaves =
      b.min.x < c.x - kLotHalf || b.max.x > c.x + kLotHalf || b.min.z < c.z - kLotHalf || b.max.z > c.z + kLotHalf;
  EXPECT_EQ(leaves, m.leaves_lot);
  EXPECT_TRUE(mesh_test::vec3_near(mesh[0].position - c, m.first_vertex, kTolerance));
  EXPECT_TRUE(mesh_test::mesh_invariants_hold(mesh, m.materials));
}

// Two builds are byte-identical, a build into a used list only appends, and
// the same row at another centre is the same mesh translated.
inline void expect_deterministic_and_translated(const ModelCase& m) {
  const Vec3 here = kRowCentre, there{612, 9.15f, 316};
  const Mesh a = build(m.model, here, m.rand);
  EXPECT_TRUE(mesh_test::same_bytes(a, build(m.model, here, m.rand)));
  Mesh appended(3);
  appended[1].position = {7, 8, 9};
  const Mesh prefix = appended;
  m.model(appended, here, LotRand{m.rand});
  EXPECT_TRUE(mesh_test::same_bytes(Mesh(appended.begin(), appended.begin() + 3), prefix));
  EXPECT_TRUE(mesh_test::same_bytes(Mesh(appended.begin() + 3, appended.end()), a));
  EXPECT_TRUE(
      mesh_test::translated_copy(a, build(m.model, there, m.rand), there - here, 1e-3f, m.free_colour_material));
}

// Both checks on every row of a table, each row traced by its name.
template <std::size_t N>
void expect_figures_of_rows(const ModelCase (&rows)[N]) {
  for (const ModelCase& m : rows) {
    SCOPED_TRACE(m.name);
    expect_figures(m, kRowCentre);
  }
}
template <std::size_t N>
void expect_rows_deterministic_and_translated(const ModelCase (&rows)[N]) {
  for (const ModelCase& m : rows) {
    SCOPED_TRACE(m.name);
    expect_deterministic_and_translated(m);
  }
}

}  // namespace model_test
