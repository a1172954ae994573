// Structure part builders: the small kit of parts that every building model
// is assembled from (flat rectangles, a flag, a bench, parapets, rooftop
// machines, street lamps, gabled bodies, railings, balconies, facade fins,
// scaffold rings, cylinders and cones, tanks and struts), the warning light,
// and the table form in which models list their boxes.
//
// Contract shared by every builder here:
// - The first argument is the caller's vertex list; a builder only appends
//   to it (never clears or reads it) and allocates nothing but the list's own
//   growth. It holds no state: the same arguments always append the same
//   vertices in the same order.
// - Scalars are world units, y up; points and colours are Vec3, colours RGB
//   0 to 1. Coordinates below are offsets from the builder's (x, y, z)
//   arguments unless written as absolute.
// - A "box" is mesh_add_box from a min to a max corner: five faces (+X, -X,
//   top, +Z, -Z), 30 vertices, no bottom face. A quad is 6 vertices, a
//   triangle 3.
// - Unless a builder says otherwise its parts are MaterialId::Plain with
//   emissive 0. Emissive on Wall and Glass sets how brightly their lit
//   windows glow at night; on Plain it makes the part glow.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/math.h"
#include "engine/mesh_builder.h"

// One quad (x0, y, z0), (x1, y, z0), (x1, y, z1), (x0, y, z1), normal up,
// emissive 0. 6 vertices.
void add_flat_rect(std::vector<MeshVertex>& out, float x0, float x1, float z0, float z1, float y, const Vec3& colour,
                   MaterialId material);

// A red flag 3 wide and 2 high hanging below its top-left corner (x, y, z),
// facing +z, then a white band over its first unit drawn after it in the
// same plane. 12 vertices.
void add_flag(std::vector<MeshVertex>& out, float x, float y, float z);

// A park bench centred on the ground at (x, y, z), its back on the -z side:
// seat and back (wood), then two legs (kMetalColour). 4 boxes, 120 vertices;
// the top of the back is y + 0.95.
void add_bench(std::vector<MeshVertex>& out, float x, float y, float z);

// Four boxes 0.22 thick along the inside of the rectangle x0..x1, z0..z1,
// from y to y + height: the +z, -z, -x, then +x edge. 120 vertices.
void add_fence_ring(std::vector<MeshVertex>& out, float x0, float x1, float z0, float z1, float y, float height,
                    const Vec3& colour);

// A grey machine box centred on its base (x, y, z), width along x, height
// along y, depth along z, then a dark grille quad 0.01 in front of its +z
// face. 36 vertices.
void add_rooftop_unit(std::vector<MeshVertex>& out, float x, float y, float z, float width, float height, float depth);

// A post 3 high at its foot (x, y, z), then a lamp head on top with emissive
// 1, reaching y + 3.25. 60 vertices.
void add_street_lamp(std::vector<MeshVertex>& out, float x, float y, float z);

// Walls from min to max (a Wall box with the given emissive), then a gabled
// roof whose ridge runs along x at mid depth, roof_height above the walls:
// front (-z) and back slope quads (Roof, emissive 0), then the -x and +x
// gable triangles (Wall, the given emissive). No overhang. 48 vertices.
void add_gabled_body(std::vector<MeshVertex>& out, const Vec3& min, const Vec3& max, float roof_height,
                     const Vec3& wall_colour, const Vec3& roof_colour, float emissive);

// A railing along x at depth z: posts 0.1 square from y to y + height,
// max(ceil((x1 - x0) / 0.9) + 1, 2) of them spread evenly from x0 to x1,
// then a top rail 0.06 high and 0.1 deep ending at y + height. 30 vertices
// per post plus 30.
void add_railing_x(std::vector<MeshVertex>& out, float x0, float x1, float y, float z, float height,
                   const Vec3& colour);

// The same railing along z at x, its height fixed at 1.4.
void add_railing_z(std::vector<MeshVertex>& out, float x, float y, float z0, float z1, const Vec3& colour);

// A slab 0.22 thick from (x0, y, z) to (x1, y + 0.22, z + depth), then a dark
// railing 0.9 high along its outer edge, 0.05 inside it.
void add_balcony(std::vector<MeshVertex>& out, float x0, float x1, float z, float y, float depth, const Vec3& colour);

// n fins per face on the four faces of the block x0..x1, z0..z1, from y0 to
// y1: 0.16 wide, standing 0.14 out, at the fractions (k + 0.5) / n of each
// face; per k the +z, -z, -x, then +x fin. 120 vertices per k; nothing when
// n is below 1.
void add_facade_mullions(std::vector<MeshVertex>& out, float x0, float x1, float z0, float z1, float y0, float y1,
                         int n, const Vec3& colour);

// Four beams of section board x board from y to y + board whose outer faces
// lie 0.5 outside the rectangle cx +- hx, cz +- hz: the +z, -z, -x, then +x
// beam. 120 vertices.
void add_frame_ring(std::vector<MeshVertex>& out, float cx, float cz, float hx, float hz, float y, float board,
                    const Vec3& colour);

// A vertical frustum on `base` (the centre of its bottom) from radius r0 up
// to r1 at base.y + height, in `sides` flat-shaded side quads; when r1 > 0
// each side quad is followed by its top-cap triangle. No bottom disc; r1 = 0
// is a pointed cone. 6 or 9 vertices per side; nothing when sides is below
// 1. The side normal is normalise(height cos am, r0 - r1, height sin am) at
// the side's middle angle am; height must not be 0 when r0 = r1.
void add_cylinder(std::vector<MeshVertex>& out, const Vec3& base, float r0, float height, float r1, int sides,
                  const Vec3& colour, MaterialId material, float emissive);

// A wooden water tank on the centre of its bottom: a 10-sided drum widening
// to 1.03 radius, then a pointed Roof cone 0.6 radius high. 150 vertices;
// the tip is at y + height + 0.6 radius.
void add_water_tank(std::vector<MeshVertex>& out, float x, float y, float z, float radius, float height);

// A 16-sided storage tank on the centre of its bottom: the body, a grey band
// 0.3 high at a fixed 1.0 above the base, then a cone cap 0.45 radius high.
// 384 vertices.
void add_storage_tank(std::vector<MeshVertex>& out, float x, float y, float z, float radius, float height,
                      const Vec3& colour);

// A thin strut from a to b: two crossed quads 0.1 wide. 12 vertices. The
// first is offset along s = normalise(d x z) (or d x x when d runs along z)
// and faces -t with t = normalise(s x d); the second is offset along t and
// faces s. A zero-length strut gets the up vector for s and t.
void add_beam(std::vector<MeshVertex>& out, const Vec3& a, const Vec3& b, const Vec3& colour);

// A warning light at (x, y, z): one box 0.28 square and 0.28 high centred on
// that point and standing on it, kWarningLightColour, emissive 1. 30
// vertices.
void add_warning_light(std::vector<MeshVertex>& out, const Vec3& at);

// Model tables. A fixed model lists its boxes and flat rectangles as rows
// that read like the model's own parts list: one row per component, its
// extents per axis as offsets from the model's origin.
enum class PartShape {
  Box,       // mesh_add_box from (x.from, y.from, z.from) to (x.to, y.to, z.to)
  FlatRect,  // add_flat_rect over x and z at height y.from (y.to is not read; emissive is 0)
};

struct Span {
  float from, to;
};

struct BoxPart {
  PartShape shape;
  Span x, y, z;
  Vec3 colour;
  MaterialId material;
  float emissive;
};

// Appends the rows in order, each offset by `origin`.
void add_box_parts(std::vector<MeshVertex>& out, const Vec3& origin, const BoxPart* parts, std::size_t count);
template <std::size_t N>
void add_box_parts(std::vector<MeshVertex>& out, const Vec3& origin, const BoxPart (&parts)[N]) {
  add_box_parts(out, origin, parts, N);
}

// Mixed model tables. A fixed model that is more than boxes (cylinders,
// quads, flags, lamps, railings, tanks) lists every part as one row of a
// single table, in the order the parts are drawn, each row made by one of
// the `part::` functions below so that it reads like the model's parts list.
enum class PartKind {
  Box,           // mesh_add_box from at[0] to at[1]
  FlatRect,      // add_flat_rect over x at[0].x..at[1].x, z at[0].z..at[1].z, at height at[0].y
  Quad,          // mesh_add_quad at[0], at[1], at[2], at[3] with `normal`
  Cylinder,      // add_cylinder on base at[0]: radius size[0] at the base to size[2] at the top, height size[1]
  Flag,          // add_flag hanging from at[0]
  Bench,         // add_bench centred on at[0]
  StreetLamp,    // add_street_lamp at its foot at[0]
  WarningLight,  // add_warning_light on at[0]
  RooftopUnit,   // add_rooftop_unit on at[0]: width, height, depth in size
  RailingX,      // add_railing_x from at[0].x to at[1].x at height at[0].y, depth at[0].z; height size[0]
  RailingZ,      // add_railing_z from at[0].z to at[1].z at x at[0].x, height at[0].y
  FenceRing,     // add_fence_ring over at[0].x..at[1].x, at[0].z..at[1].z from at[0].y; height size[0]
  WaterTank,     // add_water_tank on at[0]: radius size[0], height size[1]
  StorageTank,   // add_storage_tank on at[0]: radius size[0], height size[1]
  Balcony,       // add_balcony over at[0].x..at[1].x on the face z = at[0].z, floor at[0].y; depth size[0]
};

// One row of a mixed model table. Points are offsets from the model's
// origin; the fields a kind does not name are not read.
struct ModelPart {
  PartKind kind;
  Vec3 at[4];
  Vec3 normal;
  float size[3];
  int sides;
  Vec3 colour;
  MaterialId material;
  float emissive;
};

namespace part {

constexpr ModelPart box(Span x, Span y, Span z, const Vec3& colour, MaterialId material, float emissive) {
  return {PartKind::Box, {{x.from, y.from, z.from}, {x.to, y.to, z.to}, {}, {}}, {}, {}, 0, colour, material, emissive};
}
constexpr ModelPart flat_rect(Span x, float y, Span z, const Vec3& colour, MaterialId material) {
  return {PartKind::FlatRect, {{x.from, y, z.from}, {x.to, y, z.to}, {}, {}}, {}, {}, 0, colour, material, 0.0f};
}
constexpr ModelPart quad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec3& normal,
                         const Vec3& colour, MaterialId material, float emissive) {
  return {PartKind::Quad, {a, b, c, d}, normal, {}, 0, colour, material, emissive};
}
// A frustum on `base` whose radius runs from radius.from at the base to
// radius.to at the top, `height` high, in `sides` sides.
constexpr ModelPart cylinder(const Vec3& base, Span radius, float height, int sides, const Vec3& colour,
                             MaterialId material, float emissive) {
  return {PartKind::Cylinder, {base, {}, {}, {}}, {}, {radius.from, height, radius.to}, sides, colour, material,
          emissive};
}
constexpr ModelPart at_point(PartKind kind, const Vec3& at) {
  return {kind, {at, {}, {}, {}}, {}, {}, 0, {}, MaterialId::Plain, 0.0f};
}
constexpr ModelPart flag(const Vec3& top_left) { return at_point(PartKind::Flag, top_left); }
constexpr ModelPart bench(const Vec3& centre) { return at_point(PartKind::Bench, centre); }
constexpr ModelPart street_lamp(const Vec3& foot) { return at_point(PartKind::StreetLamp, foot); }
constexpr ModelPart warning_light(const Vec3& at) { return at_point(PartKind::WarningLight, at); }
constexpr ModelPart rooftop_unit(const Vec3& base, float width, float height, float depth) {
  return {PartKind::RooftopUnit, {base, {}, {}, {}}, {}, {width, height, depth}, 0, {}, MaterialId::Plain, 0.0f};
}
constexpr ModelPart railing_x(Span x, float y, float z, float height, const Vec3& colour) {
  return {PartKind::RailingX, {{x.from, y, z}, {x.to, y, z}, {}, {}}, {}, {height, 0, 0}, 0, colour,
          MaterialId::Plain, 0.0f};
}
constexpr ModelPart railing_z(float x, float y, Span z, const Vec3& colour) {
  return {PartKind::RailingZ, {{x, y, z.from}, {x, y, z.to}, {}, {}}, {}, {}, 0, colour, MaterialId::Plain, 0.0f};
}
constexpr ModelPart fence_ring(Span x, Span z, float y, float height, const Vec3& colour) {
  return {PartKind::FenceRing, {{x.from, y, z.from}, {x.to, y, z.to}, {}, {}}, {}, {height, 0, 0}, 0, colour,
          MaterialId::Plain, 0.0f};
}
constexpr ModelPart water_tank(const Vec3& base, float radius, float height) {
  return {PartKind::WaterTank, {base, {}, {}, {}}, {}, {radius, height, 0}, 0, {}, MaterialId::Plain, 0.0f};
}
constexpr ModelPart storage_tank(const Vec3& base, float radius, float height, const Vec3& colour) {
  return {PartKind::StorageTank, {base, {}, {}, {}}, {}, {radius, height, 0}, 0, colour, MaterialId::Plain, 0.0f};
}
constexpr ModelPart balcony(Span x, float z, float y, float depth, const Vec3& colour) {
  return {PartKind::Balcony, {{x.from, y, z}, {x.to, y, z}, {}, {}}, {}, {depth, 0, 0}, 0, colour,
          MaterialId::Plain, 0.0f};
}

}  // namespace part

// Appends the rows in order, each offset by `origin`.
void add_model_parts(std::vector<MeshVertex>& out, const Vec3& origin, const ModelPart* parts, std::size_t count);
template <std::size_t N>
void add_model_parts(std::vector<MeshVertex>& out, const Vec3& origin, const ModelPart (&parts)[N]) {
  add_model_parts(out, origin, parts, N);
}
