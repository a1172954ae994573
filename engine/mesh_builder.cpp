/*
 * Turns simple shapes into unindexed triangles: each triangle gets three complete vertices, so
 * faces that meet at an edge can keep their own normals and uv. The box and the frustum's sides
 * are made of mesh_add_quad, the frustum's cap of mesh_add_triangle. Those two take the normal as
 * given and do not derive it from the corner order. Repeated calls on one list collect several
 * shapes in it.
 */
#include "engine/mesh_builder.h"

#include <cmath>

void mesh_push(std::vector<MeshVertex>& out, const MeshVertex& vertex) { out.push_back(vertex); }

void mesh_add_vertex(std::vector<MeshVertex>& out, const Vec3& position, const Vec3& normal,
                     const Vec3& color, float emissive, MaterialId material, float u, float v) {
  out.push_back(MeshVertex{position, normal, color, {static_cast<float>(static_cast<int>(material)), emissive, 0.0f}, {u, v}});
}

void mesh_add_triangle(std::vector<MeshVertex>& out, const Vec3& a, const Vec3& b, const Vec3& c,
                       const Vec3& normal, const Vec3& color, float emissive, MaterialId material) {
  mesh_add_vertex(out, a, normal, color, emissive, material, 0.0f, 0.0f);
  mesh_add_vertex(out, b, normal, color, emissive, material, 1.0f, 0.0f);
  mesh_add_vertex(out, c, normal, color, emissive, material, 1.0f, 1.0f);
}

void mesh_add_quad(std::vector<MeshVertex>& out, const Vec3& a, const Vec3& b, const Vec3& c,
                   const Vec3& d, const Vec3& normal, const Vec3& color, float emissive, MaterialId material) {
  // Corner a and corner c appear twice with the same uv, because both triangles share the diagonal
  // a-c; the order must match `corners` below.
  static const float kUv[6][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
  const Vec3* corners[6] = {&a, &b, &c, &a, &c, &d};
  const float id = static_cast<float>(static_cast<int>(material));
  // One growth step for all six vertices, each then written in place.
  const size_t first = out.size();
  // The resize may move the storage, so `v` is taken after it, and the Vec3 arguments must not
  // refer to elements of `out`.
  out.resize(first + 6);
  MeshVertex* v = out.data() + first;
  for (int i = 0; i < 6; ++i) {
    v[i] = MeshVertex{*corners[i], normal, color, {id, emissive, 0.0f}, {kUv[i][0], kUv[i][1]}};
  }
}

void mesh_add_box(std::vector<MeshVertex>& out, const Vec3& min, const Vec3& max, const Vec3& color,
                  MaterialId material, float emissive) {
  // min must not exceed max on any axis: with one axis swapped, faces point into the box.
  const float x0 = min.x, y0 = min.y, z0 = min.z;
  const float x1 = max.x, y1 = max.y, z1 = max.z;
  struct Face {
    Vec3 normal, a, b, c, d;
  };
  // Counter-clockwise seen from outside.
  const Face faces[5] = {
      {{1, 0, 0}, {x1, y0, z0}, {x1, y1, z0}, {x1, y1, z1}, {x1, y0, z1}},    // +X
      {{-1, 0, 0}, {x0, y0, z1}, {x0, y1, z1}, {x0, y1, z0}, {x0, y0, z0}},   // -X
      {{0, 1, 0}, {x0, y1, z0}, {x0, y1, z1}, {x1, y1, z1}, {x1, y1, z0}},    // +Y (top)
      {{0, 0, 1}, {x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}},    // +Z
      {{0, 0, -1}, {x1, y0, z0}, {x0, y0, z0}, {x0, y1, z0}, {x1, y1, z0}},   // -Z
  };
  // The corner order also sets the uv: on the X faces u rises with y and v runs along z, while on
  // the Z faces u runs along x and v rises with y.
  for (const Face& f : faces) mesh_add_quad(out, f.a, f.b, f.c, f.d, f.normal, color, emissive, material);
}

void mesh_add_frustum(std::vector<MeshVertex>& out, const Vec3& base_center, float bottom_radius,
                      float height, float top_radius, int segments, const Vec3& color, MaterialId material) {
  if (segments <= 0) return;
  const float kTwoPi = 6.2831855f;
  const float bx = base_center.x, by = base_center.y, bz = base_center.z;
  const float dr = bottom_radius - top_radius;
  const float ty = by + height;
  const float n = static_cast<float>(segments);
  const Vec3 up{0.0f, 1.0f, 0.0f};
  // Each segment hands its end cosine and sine to the next, so neighbouring quads share identical
  // corners and no crack opens between them.
  float cos0 = 1.0f, sin0 = 0.0f;  // of a0 = 0
  for (int i = 0; i < segments; ++i) {
    const float a0 = (static_cast<float>(i) * kTwoPi) / n;
    const float a1 = (kTwoPi * static_cast<float>(i + 1)) / n;
    const float am = (a0 + a1) * 0.5f;
    const float cos1 = std::cos(a1), sin1 = std::sin(a1);
    const Vec3 b0{bx + bottom_radius * cos0, by, bz + bottom_radius * sin0};
    const Vec3 b1{bx + bottom_radius * cos1, by, bz + bottom_radius * sin1};
    const Vec3 t0{bx + top_radius * cos0, ty, bz + top_radius * sin0};
    const Vec3 t1{bx + top_radius * cos1, ty, bz + top_radius * sin1};
    // Flat for the whole segment; tilts upwards when the frustum narrows.
    const float nx = height * std::cos(am), ny = dr, nz = height * std::sin(am);
    // The normal is perpendicular to the slope: radii 3 and 0 with height 4 give length 5, so 0.8
    // outwards and 0.6 up. Height and dr must not both be zero, or this divides by zero.
    const float length = std::sqrt(nx * nx + ny * ny + nz * nz);
    const Vec3 side{nx / length, ny / length, nz / length};
    // With top_radius 0, t0 and t1 coincide, so the quad's second triangle has no area and the
    // first alone forms the side.
    mesh_add_quad(out, b0, b1, t1, t0, side, color, 0.0f, material);
    if (top_radius > 0.0f) mesh_add_triangle(out, Vec3{bx, ty, bz}, t0, t1, up, color, 0.0f, material);
    cos0 = cos1;
    sin0 = sin1;
  }
}
