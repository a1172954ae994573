/*
 * Turns positions, sizes and colours into vertices for small building parts, from fences and lamps
 * to tanks and struts, and appends them to the caller's list. Simple parts are built straight from
 * boxes, quads, triangles and frustums of the mesh builder, while larger ones call smaller ones: a
 * balcony adds a railing, a tank stacks cylinders. The two table functions at the end walk rows in
 * order, shift each by the model's origin and hand it to the matching builder. Nothing is kept
 * between calls, so the vertex order follows the call order alone.
 */
#include "render/structures/parts.h"

#include <algorithm>
#include <cmath>

#include "render/structures/palettes.h"

namespace {

constexpr Vec3 kUp{0.0f, 1.0f, 0.0f};
constexpr Vec3 kFront{0.0f, 0.0f, 1.0f};
constexpr Vec3 kFlagColour{0.85f, 0.20f, 0.20f};
constexpr Vec3 kFlagBandColour{0.95f, 0.95f, 0.95f};
constexpr Vec3 kBenchWoodColour{0.55f, 0.38f, 0.22f};
constexpr Vec3 kRooftopUnitColour{0.74f, 0.75f, 0.77f};
constexpr Vec3 kGrilleColour{0.16f, 0.17f, 0.19f};
constexpr Vec3 kLampPostColour{0.22f, 0.22f, 0.24f};
constexpr Vec3 kLampHeadColour{1.0f, 0.92f, 0.70f};
constexpr Vec3 kBalconyRailColour{0.20f, 0.20f, 0.22f};
constexpr Vec3 kTankDrumColour{0.56f, 0.42f, 0.28f};
constexpr Vec3 kTankRoofColour{0.40f, 0.30f, 0.20f};
constexpr Vec3 kTankBandColour{0.45f, 0.46f, 0.48f};

constexpr float kFenceThickness = 0.22f;
constexpr float kPostSpacing = 0.9f;
// Half the width of a railing post and of its top rail. The 0.05 inset in add_balcony equals it,
// which keeps the railing's outer face flush with the slab edge; change both together.
constexpr float kPostHalf = 0.05f;
constexpr float kRailHeight = 0.06f;
constexpr float kRailingZHeight = 1.4f;
constexpr float kFinHalfWidth = 0.08f;
constexpr float kFinDepth = 0.14f;
constexpr float kFrameOutset = 0.5f;
constexpr float kBeamHalfWidth = 0.05f;
constexpr float kWarningLightHalf = 0.14f;
constexpr float kWarningLightHeight = 0.28f;

// Fixes the material to Plain and the emissive to 0, so callers pass just extents and colour.
// `min` must be the lower corner on each axis.
void plain_box(std::vector<MeshVertex>& out, const Vec3& min, const Vec3& max, const Vec3& colour) {
  mesh_add_box(out, min, max, colour, MaterialId::Plain, 0.0f);
}

// The unit vector along v; the up vector for a vector of length 1e-8 or less.
Vec3 normalise_or_up(const Vec3& v) {
  const float n = length(v);
  // The length test keeps the division away from zero, so degenerate input gives a finite normal
  // instead of NaN.
  return n > 1e-8f ? Vec3{v.x / n, v.y / n, v.z / n} : kUp;
}

// Posts of a railing of the given length: one every 0.9 or less, both ends
// included, at least two. The ceiling is taken in single precision.
int railing_posts(float run) { return std::max(static_cast<int>(std::ceil(run / kPostSpacing)) + 1, 2); }

// A point of a railing given along its run and across it.
Vec3 railing_point(bool along_x, float along, float y, float across) {
  // Both corners of a box go through the same mapping, so swapping the axes never mixes up its min
  // and max corners.
  return along_x ? Vec3{along, y, across} : Vec3{across, y, along};
}

// Posts from a0 to a1 at `across`, from y to y + height, then the top rail.
void add_railing(std::vector<MeshVertex>& out, bool along_x, float a0, float a1, float y, float across, float height,
                 const Vec3& colour) {
  // A run of 3.2 gives ceil(3.56) + 1 = 5 posts, 0.8 apart. A run of 0 still gives 2, so the
  // division by posts - 1 below never divides by zero. a0 must not exceed a1, or the rail's
  // corners come out reversed.
  const int posts = railing_posts(a1 - a0);
  const float top = y + height;
  for (int k = 0; k < posts; ++k) {
    // Posts are centred on these points, so the end posts reach 0.05 beyond a0 and a1 while the
    // rail stops exactly there.
    const float p = a0 + static_cast<float>(k) * (a1 - a0) / static_cast<float>(posts - 1);
    plain_box(out, railing_point(along_x, p - kPostHalf, y, across - kPostHalf),
              railing_point(along_x, p + kPostHalf, top, across + kPostHalf), colour);
  }
  // The rail fills the top 0.06 of the posts' height rather than sitting on them, so the total
  // height stays `height`.
  plain_box(out, railing_point(along_x, a0, top - kRailHeight, across - kPostHalf),
            railing_point(along_x, a1, top, across + kPostHalf), colour);
}

}  // namespace

void add_flat_rect(std::vector<MeshVertex>& out, float x0, float x1, float z0, float z1, float y, const Vec3& colour,
                   MaterialId material) {
  mesh_add_quad(out, {x0, y, z0}, {x1, y, z0}, {x1, y, z1}, {x0, y, z1}, kUp, colour, 0.0f, material);
}

void add_flag(std::vector<MeshVertex>& out, float x, float y, float z) {
  const Vec3 o{x, y, z};
  mesh_add_quad(out, o + Vec3{0, -2, 0}, o + Vec3{3, -2, 0}, o + Vec3{3, 0, 0}, o, kFront, kFlagColour, 0.0f,
                MaterialId::Plain);
  // Coplanar with the flag and drawn after it, so it shows on top.
  mesh_add_quad(out, o + Vec3{0, -2, 0}, o + Vec3{1, -2, 0}, o + Vec3{1, 0, 0}, o, kFront, kFlagBandColour, 0.0f,
                MaterialId::Plain);
}

void add_bench(std::vector<MeshVertex>& out, float x, float y, float z) {
  // The parts touch without gaps: the legs end at 0.4, where the seat begins, and the back starts
  // at 0.5, the seat's top.
  const BoxPart parts[] = {
      // seat, back, left leg, right leg
      {PartShape::Box, {-0.8f, 0.8f}, {0.4f, 0.5f}, {-0.25f, 0.25f}, kBenchWoodColour, MaterialId::Plain, 0.0f},
      {PartShape::Box, {-0.8f, 0.8f}, {0.5f, 0.95f}, {-0.27f, -0.2f}, kBenchWoodColour, MaterialId::Plain, 0.0f},
      {PartShape::Box, {-0.7f, -0.6f}, {0.0f, 0.4f}, {-0.2f, 0.2f}, kMetalColour, MaterialId::Plain, 0.0f},
      {PartShape::Box, {0.6f, 0.7f}, {0.0f, 0.4f}, {-0.2f, 0.2f}, kMetalColour, MaterialId::Plain, 0.0f},
  };
  add_box_parts(out, {x, y, z}, parts);
}

void add_fence_ring(std::vector<MeshVertex>& out, float x0, float x1, float z0, float z1, float y, float height,
                    const Vec3& colour) {
  // The thickness goes inwards, so the outer faces stay on the given rectangle. Each box runs the
  // full length of its edge, so neighbours overlap in the corners and leave no notch.
  const float t = kFenceThickness, y1 = y + height;
  plain_box(out, {x0, y, z1 - t}, {x1, y1, z1}, colour);  // +z edge
  plain_box(out, {x0, y, z0}, {x1, y1, z0 + t}, colour);  // -z edge
  plain_box(out, {x0, y, z0}, {x0 + t, y1, z1}, colour);  // -x edge
  plain_box(out, {x1 - t, y, z0}, {x1, y1, z1}, colour);  // +x edge
}

void add_rooftop_unit(std::vector<MeshVertex>& out, float x, float y, float z, float width, float height, float depth) {
  const float hw = width / 2.0f, hd = depth / 2.0f;
  plain_box(out, {x - hw, y, z - hd}, {x + hw, y + height, z + hd}, kRooftopUnitColour);
  // The grille covers 64% of the width and the middle 60% of the height: a unit 2 wide and 1.4
  // high gets one from x - 0.64 to x + 0.64 and from y + 0.28 to y + 1.12. The 0.01 gap keeps it
  // from flickering against the box face in the same plane.
  const float gx = 0.32f * width, gy0 = y + 0.2f * height, gy1 = y + 0.8f * height, gz = z + hd + 0.01f;
  mesh_add_quad(out, {x - gx, gy0, gz}, {x + gx, gy0, gz}, {x + gx, gy1, gz}, {x - gx, gy1, gz}, kFront, kGrilleColour,
                0.0f, MaterialId::Plain);
}

void add_street_lamp(std::vector<MeshVertex>& out, float x, float y, float z) {
  const BoxPart parts[] = {
      // post, head
      {PartShape::Box, {-0.06f, 0.06f}, {0.0f, 3.0f}, {-0.06f, 0.06f}, kLampPostColour, MaterialId::Plain, 0.0f},
      {PartShape::Box, {-0.22f, 0.22f}, {3.0f, 3.25f}, {-0.22f, 0.22f}, kLampHeadColour, MaterialId::Plain, 1.0f},
  };
  add_box_parts(out, {x, y, z}, parts);
}

void add_gabled_body(std::vector<MeshVertex>& out, const Vec3& min, const Vec3& max, float roof_height,
                     const Vec3& wall_colour, const Vec3& roof_colour, float emissive) {
  const float x0 = min.x, y1 = max.y, z0 = min.z;
  const float x1 = max.x, z1 = max.z;
  const float zm = (z0 + z1) / 2.0f, yr = y1 + roof_height, hd = (z1 - z0) / 2.0f;
  // The walls' top face stays hidden under the roof.
  mesh_add_box(out, min, max, wall_colour, MaterialId::Wall, emissive);
  // The slope runs along (0, roof_height, hd), and (0, hd, -roof_height) is at right angles to it.
  // With hd 3 and roof_height 4 the normal is (0, 0.6, -0.8); a roof_height of 0 gives straight
  // up.
  mesh_add_quad(out, {x0, y1, z0}, {x1, y1, z0}, {x1, yr, zm}, {x0, yr, zm}, normalise_or_up({0.0f, hd, -roof_height}),
                roof_colour, 0.0f, MaterialId::Roof);
  mesh_add_quad(out, {x0, yr, zm}, {x1, yr, zm}, {x1, y1, z1}, {x0, y1, z1}, normalise_or_up({0.0f, hd, roof_height}),
                roof_colour, 0.0f, MaterialId::Roof);
  // The gables take the walls' colour, material and emissive, so they read as a continuation of
  // the wall below.
  mesh_add_triangle(out, {x0, y1, z0}, {x0, y1, z1}, {x0, yr, zm}, {-1.0f, 0.0f, 0.0f}, wall_colour, emissive,
                    MaterialId::Wall);
  mesh_add_triangle(out, {x1, y1, z1}, {x1, y1, z0}, {x1, yr, zm}, {1.0f, 0.0f, 0.0f}, wall_colour, emissive,
                    MaterialId::Wall);
}

void add_railing_x(std::vector<MeshVertex>& out, float x0, float x1, float y, float z, float height,
                   const Vec3& colour) {
  add_railing(out, true, x0, x1, y, z, height, colour);
}

void add_railing_z(std::vector<MeshVertex>& out, float x, float y, float z0, float z1, const Vec3& colour) {
  // x becomes the fixed position across the run, and z0 to z1 the run itself.
  add_railing(out, false, z0, z1, y, x, kRailingZHeight, colour);
}

void add_balcony(std::vector<MeshVertex>& out, float x0, float x1, float z, float y, float depth, const Vec3& colour) {
  const float floor_top = y + 0.22f;
  plain_box(out, {x0, y, z}, {x1, floor_top, z + depth}, colour);
  // The posts stand on the slab's top, so the rail ends 1.12 above y. The two short sides get no
  // railing.
  add_railing_x(out, x0, x1, floor_top, z + depth - 0.05f, 0.9f, kBalconyRailColour);
}

void add_facade_mullions(std::vector<MeshVertex>& out, float x0, float x1, float z0, float z1, float y0, float y1,
                         int n, const Vec3& colour) {
  const float w = kFinHalfWidth, d = kFinDepth;
  for (int k = 0; k < n; ++k) {
    // Fins sit in the middle of n equal bays, never on a corner: n = 4 gives 0.125, 0.375, 0.625
    // and 0.875. The loop does not run for n of 0, so this never divides by zero.
    const float f = (static_cast<float>(k) + 0.5f) / static_cast<float>(n);
    const float px = x0 + f * (x1 - x0), pz = z0 + f * (z1 - z0);
    plain_box(out, {px - w, y0, z1}, {px + w, y1, z1 + d}, colour);  // +z face
    plain_box(out, {px - w, y0, z0 - d}, {px + w, y1, z0}, colour);  // -z face
    plain_box(out, {x0 - d, y0, pz - w}, {x0, y1, pz + w}, colour);  // -x face
    plain_box(out, {x1, y0, pz - w}, {x1 + d, y1, pz + w}, colour);  // +x face
  }
}

void add_frame_ring(std::vector<MeshVertex>& out, float cx, float cz, float hx, float hz, float y, float board,
                    const Vec3& colour) {
  // hx and hz are half-sizes. The beams grow inwards from this outer line, so a board of 0.2
  // leaves a gap of 0.3 to the rectangle.
  const float xa = cx - hx - kFrameOutset, xb = cx + hx + kFrameOutset;
  const float za = cz - hz - kFrameOutset, zb = cz + hz + kFrameOutset;
  const float y1 = y + board;
  plain_box(out, {xa, y, zb - board}, {xb, y1, zb}, colour);  // +z beam
  plain_box(out, {xa, y, za}, {xb, y1, za + board}, colour);  // -z beam
  plain_box(out, {xa, y, za}, {xa + board, y1, zb}, colour);  // -x beam
  plain_box(out, {xb - board, y, za}, {xb, y1, zb}, colour);  // +x beam
}

void add_cylinder(std::vector<MeshVertex>& out, const Vec3& base, float r0, float height, float r1, int sides,
                  const Vec3& colour, MaterialId material, float emissive) {
  // The frustum builder makes exactly these sides and caps, in this order,
  // with emissive 0; only the emissive amount is ours to set.
  const std::size_t first = out.size();
  mesh_add_frustum(out, base, r0, height, r1, sides, colour, material);
  // Starts at the old end of the list, so vertices added earlier keep their values. Indices stay
  // valid even if the append moved the list's storage.
  for (std::size_t i = first; i < out.size(); ++i) out[i].data[1] = emissive;
}

void add_water_tank(std::vector<MeshVertex>& out, float x, float y, float z, float radius, float height) {
  add_cylinder(out, {x, y, z}, radius, height, 1.03f * radius, 10, kTankDrumColour, MaterialId::Plain, 0.0f);
  // The cone starts at 1.05 radius against the drum's 1.03 at the top, which leaves a small eave.
  // For radius 1.5 and height 2 the tip is at y + 2.9.
  add_cylinder(out, {x, y + height, z}, 1.05f * radius, 0.6f * radius, 0.0f, 10, kTankRoofColour, MaterialId::Roof,
               0.0f);
}

void add_storage_tank(std::vector<MeshVertex>& out, float x, float y, float z, float radius, float height,
                      const Vec3& colour) {
  // Slightly wider than the body so that the band stands out from it: 2.08 for a radius of 2. The
  // band spans y + 1.0 to y + 1.3, so the body must be at least 1.3 high to carry it.
  const float band = 1.04f * radius;
  add_cylinder(out, {x, y, z}, radius, height, radius, 16, colour, MaterialId::Plain, 0.0f);
  add_cylinder(out, {x, y + 1.0f, z}, band, 0.3f, band, 16, kTankBandColour, MaterialId::Plain, 0.0f);
  add_cylinder(out, {x, y + height, z}, radius, 0.45f * radius, 0.0f, 16, colour, MaterialId::Plain, 0.0f);
}

void add_beam(std::vector<MeshVertex>& out, const Vec3& a, const Vec3& b, const Vec3& colour) {
  const Vec3 d = b - a;
  // For an upright strut, d = (0, 4, 0), this gives s along +x and then t along +z.
  Vec3 s = cross(d, {0.0f, 0.0f, 1.0f});
  // The cross product with z vanishes for a strut along z and would leave no direction to widen
  // in; crossing with x gives one. The test is on the unnormalised length, so extremely short
  // struts come here too.
  if (length(s) < 0.0001f) s = cross(d, {1.0f, 0.0f, 0.0f});  // d runs along z
  s = normalise_or_up(s);
  const Vec3 t = normalise_or_up(cross(s, d));
  const Vec3 sw = s * kBeamHalfWidth, tw = t * kBeamHalfWidth;
  // Each quad is widened along one of the two directions and faces along the other, so the pair
  // forms a cross in section and keeps some width from any side. If a equals b, both quads shrink
  // to zero area.
  mesh_add_quad(out, a + sw, b + sw, b - sw, a - sw, -t, colour, 0.0f, MaterialId::Plain);
  mesh_add_quad(out, a - tw, b - tw, b + tw, a + tw, s, colour, 0.0f, MaterialId::Plain);
}

void add_warning_light(std::vector<MeshVertex>& out, const Vec3& at) {
  const float h = kWarningLightHalf;
  mesh_add_box(out, {at.x - h, at.y, at.z - h}, {at.x + h, at.y + kWarningLightHeight, at.z + h}, kWarningLightColour,
               MaterialId::Plain, 1.0f);
}

void add_box_parts(std::vector<MeshVertex>& out, const Vec3& origin, const BoxPart* parts, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const BoxPart& p = parts[i];
    const Vec3 min = origin + Vec3{p.x.from, p.y.from, p.z.from};
    const Vec3 max = origin + Vec3{p.x.to, p.y.to, p.z.to};
    if (p.shape == PartShape::FlatRect) {
      add_flat_rect(out, min.x, max.x, min.z, max.z, min.y, p.colour, p.material);
    } else {
      mesh_add_box(out, min, max, p.colour, p.material, p.emissive);
    }
  }
}

void add_model_parts(std::vector<MeshVertex>& out, const Vec3& origin, const ModelPart* parts, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const ModelPart& p = parts[i];
    // Both points are computed for every kind; single-point kinds leave at[1] zero, and their
    // cases do not use b.
    const Vec3 a = origin + p.at[0], b = origin + p.at[1];
    // There is no default case: a new PartKind needs its own case here, or its rows append
    // nothing.
    switch (p.kind) {
      case PartKind::Box: mesh_add_box(out, a, b, p.colour, p.material, p.emissive); break;
      case PartKind::FlatRect: add_flat_rect(out, a.x, b.x, a.z, b.z, a.y, p.colour, p.material); break;
      case PartKind::Quad:
        mesh_add_quad(out, a, b, origin + p.at[2], origin + p.at[3], p.normal, p.colour, p.emissive, p.material);
        break;
      case PartKind::Cylinder:
        add_cylinder(out, a, p.size[0], p.size[1], p.size[2], p.sides, p.colour, p.material, p.emissive);
        break;
      case PartKind::Flag: add_flag(out, a.x, a.y, a.z); break;
      case PartKind::Bench: add_bench(out, a.x, a.y, a.z); break;
      case PartKind::StreetLamp: add_street_lamp(out, a.x, a.y, a.z); break;
      case PartKind::WarningLight: add_warning_light(out, a); break;
      case PartKind::RooftopUnit: add_rooftop_unit(out, a.x, a.y, a.z, p.size[0], p.size[1], p.size[2]); break;
      case PartKind::RailingX: add_railing_x(out, a.x, b.x, a.y, a.z, p.size[0], p.colour); break;
      case PartKind::RailingZ: add_railing_z(out, a.x, a.y, a.z, b.z, p.colour); break;
      case PartKind::FenceRing: add_fence_ring(out, a.x, b.x, a.z, b.z, a.y, p.size[0], p.colour); break;
      case PartKind::WaterTank: add_water_tank(out, a.x, a.y, a.z, p.size[0], p.size[1]); break;
      case PartKind::StorageTank: add_storage_tank(out, a.x, a.y, a.z, p.size[0], p.size[1], p.colour); break;
      // add_balcony takes the face's z before the floor's y, unlike the calls above that pass a.y
      // first.
      case PartKind::Balcony: add_balcony(out, a.x, b.x, a.z, a.y, p.size[0], p.colour); break;
    }
  }
}
