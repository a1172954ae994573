#include "render/structures/sites.h"

#include <algorithm>

#include "render/structures/parts.h"

namespace {

constexpr Vec3 kSiteConcreteColour{0.66f, 0.65f, 0.62f};
constexpr Vec3 kTimberColour{0.58f, 0.44f, 0.27f};
constexpr Vec3 kCraneColour{0.95f, 0.80f, 0.15f};
constexpr Vec3 kCounterweightColour{0.25f, 0.25f, 0.27f};
constexpr Vec3 kLoadColour{0.62f, 0.46f, 0.30f};
constexpr Vec3 kSiteFenceColour{0.98f, 0.45f, 0.10f};

constexpr float kMastHalf = 0.35f;    // the mast's legs stand at +-0.35 around its centre
constexpr float kLatticeStep = 4.0f;  // height of one lattice section

// Signs of a corner on x and z.
struct Corner {
  float x, z;
};
// Column stubs and scaffold poles: (-x, -z), (-x, +z), (+x, -z), (+x, +z).
constexpr Corner kSiteCorners[4] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
// The mast's legs, and its lattice corners A, B, C, D, go round the mast.
constexpr Corner kMastCorners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};

// Four square posts of half-size `half` centred at (centre.x +- ox,
// centre.z +- oz) in the given corner order, from centre.y + y0 to
// centre.y + y1.
void add_posts(std::vector<MeshVertex>& out, const Vec3& centre, float ox, float oz, float half, float y0, float y1,
               const Corner (&order)[4], const Vec3& colour) {
  for (const Corner& k : order) {
    const float px = centre.x + k.x * ox, pz = centre.z + k.z * oz;
    mesh_add_box(out, {px - half, centre.y + y0, pz - half}, {px + half, centre.y + y1, pz + half}, colour,
                 MaterialId::Plain, 0.0f);
  }
}

// Timber rings around the core every `spacing` while below the core's top
// less 0.6 (the heights accumulate), then one heavier ring just under the top.
void add_scaffold_floors(std::vector<MeshVertex>& out, const Vec3& c, const SitePlan& plan, float core_top,
                         float spacing) {
  for (float y = spacing; y < core_top - 0.6f; y += spacing) {
    add_frame_ring(out, c.x, c.z, plan.half_width, plan.half_depth, c.y + y, 0.2f, kTimberColour);
  }
  add_frame_ring(out, c.x, c.z, plan.half_width, plan.half_depth, c.y + core_top - 0.3f, 0.3f, kTimberColour);
}

// Sections 4 high from y -0.5 while the section stays below the crane top;
// per section two crossed braces on each face: A to B, B to A, B to C, ...
void add_mast_lattice(std::vector<MeshVertex>& out, const Vec3& mast, float crane_top) {
  for (float y0 = -0.5f; y0 + kLatticeStep <= crane_top; y0 += kLatticeStep) {
    for (int face = 0; face < 4; ++face) {
      const Corner p = kMastCorners[face], q = kMastCorners[(face + 1) % 4];
      const Vec3 p0{mast.x + p.x * kMastHalf, mast.y + y0, mast.z + p.z * kMastHalf};
      const Vec3 q0{mast.x + q.x * kMastHalf, mast.y + y0, mast.z + q.z * kMastHalf};
      const Vec3 rise{0.0f, kLatticeStep, 0.0f};
      add_beam(out, p0, q0 + rise, kCraneColour);
      add_beam(out, q0, p0 + rise, kCraneColour);
    }
  }
}

}  // namespace

void build_construction_site(std::vector<MeshVertex>& out, const Vec3& c, const SitePlan& plan, float progress,
                             LotRand rand) {
  const float hx = plan.half_width, hz = plan.half_depth, target = plan.target_height;
  const float b = std::max(target * progress, 0.5f);         // core top
  const float spacing = std::max(target / 8.0f, 3.2f);       // scaffold floors
  const float t = target + 9.0f + 2.0f * rand.value;         // crane top
  const Vec3 mast{c.x + 0.85f * hx, c.y, c.z - 0.85f * hz};  // inside the core's footprint
  const float f = std::min(std::max(hx, hz) + 0.5f, 3.9f);   // fence half-size

  mesh_add_box(out, {c.x - hx, c.y - 0.4f, c.z - hz}, {c.x + hx, c.y + b, c.z + hz}, kSiteConcreteColour,
               MaterialId::Plain, 0.0f);
  add_posts(out, c, hx - 0.3f, hz - 0.3f, 0.08f, b, b + 1.1f, kSiteCorners, kMetalColour);  // column stubs
  add_scaffold_floors(out, c, plan, b, spacing);
  add_posts(out, c, hx + 0.5f, hz + 0.5f, 0.1f, -0.5f, target, kSiteCorners, kMetalColour);  // scaffold poles
  add_posts(out, mast, kMastHalf, kMastHalf, 0.08f, -0.5f, t, kMastCorners, kCraneColour);   // mast legs
  add_mast_lattice(out, mast, t);

  // Offsets from the mast centre at the site's base height.
  const BoxPart crane[] = {
      // jib, lower chord, counterweight, cab, trolley, cable, load
      {PartShape::Box, {-2.4f, 5.6f}, {t - 0.9f, t - 0.55f}, {-0.2f, 0.2f}, kCraneColour, MaterialId::Plain, 0},
      {PartShape::Box, {-2.4f, 5.6f}, {t - 2.0f, t - 1.75f}, {-0.12f, 0.12f}, kCraneColour, MaterialId::Plain, 0},
      {PartShape::Box, {-2.2f, -1.2f}, {t - 2.3f, t - 1.0f}, {-0.4f, 0.4f}, kCounterweightColour, MaterialId::Plain, 0},
      {PartShape::Box, {-0.6f, 0.6f}, {t - 2.4f, t - 1.0f}, {-0.6f, 0.6f}, kCraneColour, MaterialId::Plain, 0},
      {PartShape::Box, {3.05f, 3.75f}, {t - 1.4f, t - 0.95f}, {-0.25f, 0.25f}, kMetalColour, MaterialId::Plain, 0},
      {PartShape::Box, {3.37f, 3.43f}, {b + 2.2f, t - 1.5f}, {-0.03f, 0.03f}, kMetalColour, MaterialId::Plain, 0},
      {PartShape::Box, {2.9f, 3.9f}, {b + 1.5f, b + 2.2f}, {-0.5f, 0.5f}, kLoadColour, MaterialId::Plain, 0},
  };
  add_box_parts(out, mast, crane);
  add_warning_light(out, {mast.x, c.y + t + 0.1f, mast.z});

  add_railing_x(out, c.x - f, c.x + f, c.y, c.z - f, 1.4f, kSiteFenceColour);
  add_railing_x(out, c.x - f, c.x + f, c.y, c.z + f, 1.4f, kSiteFenceColour);
  add_railing_z(out, c.x - f, c.y, c.z - f, c.z + f, kSiteFenceColour);
  add_railing_z(out, c.x + f, c.y, c.z - f, c.z + f, kSiteFenceColour);
}
