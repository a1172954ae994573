// 3D vertex record and CPU mesh builders: the 56-byte vertex every world
// mesh is made of, the material ids the world shader tells surfaces apart
// by, and the small builders (vertex, triangle, quad, box, frustum) that
// append to a vertex list. The builders only append; they never clear or read
// the list. No GL here: the lists are uploaded by gpu.h.
#pragma once

#include <cstddef>
#include <type_traits>
#include <vector>

#include "engine/math.h"

// The packing is the vertex layout of GpuMesh: locations 0 to 4 at byte
// offsets 0, 12, 24, 36, 48; stride 56.
struct MeshVertex {
  Vec3 position;
  Vec3 normal;    // stored as given, never normalised here
  Vec3 color;
  float data[3];  // material id, emissive amount (0 to 1), 0
  float uv[2];
};
static_assert(sizeof(MeshVertex) == 56, "MeshVertex must stay 14 packed floats");
static_assert(std::is_standard_layout<MeshVertex>::value, "MeshVertex is uploaded as raw bytes");
static_assert(offsetof(MeshVertex, normal) == 12 && offsetof(MeshVertex, color) == 24 &&
                  offsetof(MeshVertex, data) == 36 && offsetof(MeshVertex, uv) == 48,
              "MeshVertex field offsets are the GPU vertex layout");

// Stored as a float in MeshVertex::data[0]. A distinct type, so that a
// material and an emissive amount can never be swapped silently.
enum class MaterialId : int {
  Terrain = 0,     // terrain and foliage
  Wall = 1,        // building walls (window grid on vertical faces)
  Roof = 2,        // roofs
  Road = 3,        // road surfaces; u along world x, v along world z
  WaterEdge = 4,   // water edge
  Glass = 5,       // glass facades
  SolarPanel = 6,  // solar panels; uv spans the panel
  Plain = 7,       // vehicles, poles, signs; lights when emissive
};

void mesh_push(std::vector<MeshVertex>& out, const MeshVertex& vertex);
void mesh_add_vertex(std::vector<MeshVertex>& out, const Vec3& position, const Vec3& normal, const Vec3& color,
                     float emissive, MaterialId material, float u, float v);
// Vertices a, b, c with uv (0, 0), (1, 0), (1, 1).
void mesh_add_triangle(std::vector<MeshVertex>& out, const Vec3& a, const Vec3& b, const Vec3& c,
                       const Vec3& normal, const Vec3& color, float emissive, MaterialId material);
// Triangles (a, b, c) and (a, c, d) with uv a (0, 0), b (1, 0), c (1, 1), d (0, 1).
void mesh_add_quad(std::vector<MeshVertex>& out, const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d,
                   const Vec3& normal, const Vec3& color, float emissive, MaterialId material);
// Five faces (+X, -X, top, +Z, -Z), 30 vertices; there is no bottom face.
// Note the order: material before emissive, unlike the other builders.
void mesh_add_box(std::vector<MeshVertex>& out, const Vec3& min, const Vec3& max, const Vec3& color,
                  MaterialId material, float emissive);
// A vertical frustum standing on base_center: one flat-shaded side quad per
// segment and, when top_radius > 0, one top-cap triangle per segment; never a
// bottom cap. Emissive is always 0. Nothing when segments <= 0.
void mesh_add_frustum(std::vector<MeshVertex>& out, const Vec3& base_center, float bottom_radius, float height,
                      float top_radius, int segments, const Vec3& color, MaterialId material);
