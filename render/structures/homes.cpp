/*
 * Turns a building centre, two half-sizes and a hash value into triangles appended to the caller's
 * list, either as a house or as a tower. Most of each model is a table of boxes whose extents are
 * offsets from the centre, which add_box_parts shifts into the world; the other helpers are handed
 * world coordinates. Measures multiplied by a half-size follow the lot, while bare numbers stay
 * fixed whatever its size. Nothing is remembered between calls, and the order of the calls sets
 * the order of the vertices.
 */
#include "render/structures/homes.h"

#include "render/structures/parts.h"

namespace {

// Seed of the house roof pick, which hashes the world position.
constexpr uint32_t kHouseRoofSeed = 0x91C35F65u;

constexpr Vec3 kBrickColour{0.55f, 0.30f, 0.24f};
constexpr Vec3 kChimneyCapColour{0.35f, 0.35f, 0.37f};
constexpr Vec3 kGarageDoorColour{0.22f, 0.22f, 0.25f};
constexpr Vec3 kDoorColour{0.30f, 0.20f, 0.14f};
constexpr Vec3 kLawnColour{0.42f, 0.66f, 0.32f};
constexpr Vec3 kDrivewayColour{0.70f, 0.70f, 0.68f};
constexpr Vec3 kHedgeColour{0.20f, 0.46f, 0.22f};
constexpr Vec3 kTowerTint{0.90f, 0.90f, 0.88f};
constexpr Vec3 kTowerRoofColour{0.40f, 0.40f, 0.42f};
constexpr Vec3 kStairHouseColour{0.78f, 0.76f, 0.74f};
constexpr Vec3 kMastColour{0.80f, 0.82f, 0.86f};
constexpr Vec3 kLobbyGlassColour{0.40f, 0.48f, 0.55f};
constexpr Vec3 kCanopyColour{0.30f, 0.32f, 0.36f};

// kRoofColours[int(h * 2.999) mod 3], h hashed from 7 times the world x and z
// truncated towards zero.
Vec3 house_roof_colour(float x, float z) {
  // The factor 7 is applied before truncation, so houses less than a unit apart can still hash
  // differently: x = 10.2 gives 71 and 10.4 gives 72, where plain truncation gives 10 for both.
  // The product must fit an int.
  const float h = position_hash(static_cast<int>(7.0f * x), static_cast<int>(7.0f * z), kHouseRoofSeed);
  // With 2.999 even h = 1 stays on entry 2; a factor of 3 would wrap it to entry 0.
  return kRoofColours[palette_pick(h, 2.999f, 3)];
}

}  // namespace

void build_house(std::vector<MeshVertex>& out, float x, float y, float z, float half_width, float half_depth,
                 LotRand rand) {
  // hx must exceed about 0.67, or the garage door's left edge, 0.85 hx + 0.15, passes its right
  // edge, hx + 0.05. It must also stay below 3.45 to keep the wall clear of the hedge, which does
  // not scale.
  const float hx = half_width, hz = half_depth;
  const Vec3 fac = facade_colour(rand);
  const Vec3 roof = house_roof_colour(x, z);
  // A hash value of 0.5 gives a glow of 0.75 for the main house and half that, 0.375, for the
  // annex.
  const float e = 0.6f + 0.3f * rand.value;
  const float cx = 0.35f * hx, cz = -0.4f * hz;  // chimney
  const float px = 0.1f * hx;                    // front door and porch
  constexpr MaterialId kPlain = MaterialId::Plain;

  // The body stops at 0.85 hx to leave room for the annex, which starts on that same plane: at hx
  // = 3.2 the body ends at 2.72 and the annex runs on to 3.4. The annex, its roof, the garage door
  // and the driveway repeat the 0.85, so they must change together.
  add_gabled_body(out, {x - hx, y, z - hz}, {x + 0.85f * hx, y + 4.8f, z + hz}, 2.8f, fac, roof, e);  // main house
  // clang-format off
  const BoxPart parts[] = {
      // chimney, chimney cap
      {PartShape::Box, {cx - 0.35f, cx + 0.35f}, {5.3f, 7.88f}, {cz - 0.35f, cz + 0.35f}, mix(fac, kBrickColour, 0.6f), kPlain, 0},
      {PartShape::Box, {cx - 0.45f, cx + 0.45f}, {7.88f, 8.08f}, {cz - 0.45f, cz + 0.45f}, kChimneyCapColour, kPlain, 0},
      // annex, annex roof, garage door
      {PartShape::Box, {0.85f * hx, hx + 0.2f}, {0, 3}, {-0.6f * hz, 0.2f * hz}, mix(fac, kWhite, 0.2f), MaterialId::Wall, 0.5f * e},
      {PartShape::Box, {0.85f * hx - 0.1f, hx + 0.3f}, {3, 3.3f}, {-0.7f * hz, 0.3f * hz}, roof, MaterialId::Roof, 0},
      {PartShape::Box, {0.85f * hx + 0.15f, hx + 0.05f}, {0.15f, 2.6f}, {0.2f * hz, 0.2f * hz + 0.08f}, kGarageDoorColour, kPlain, 0},
      // front door, porch roof, porch posts left and right
      {PartShape::Box, {px - 0.45f, px + 0.45f}, {0, 2.3f}, {hz, hz + 0.12f}, kDoorColour, kPlain, 0},
      {PartShape::Box, {px - 0.9f, px + 0.9f}, {2.5f, 2.7f}, {hz, hz + 0.75f}, kTrimColour, kPlain, 0},
      {PartShape::Box, {px - 0.85f, px - 0.71f}, {0, 2.5f}, {hz + 0.68f, hz + 0.75f}, kTrimColour, kPlain, 0},
      {PartShape::Box, {px + 0.71f, px + 0.85f}, {0, 2.5f}, {hz + 0.68f, hz + 0.75f}, kTrimColour, kPlain, 0},
      // lawn over the whole tile, 0.12 above the ground; driveway 0.04 above the lawn; hedge
      {PartShape::FlatRect, {-4, 4}, {0.72f, 0.72f}, {-4, 4}, kLawnColour, MaterialId::Terrain, 0},
      {PartShape::FlatRect, {0.85f * hx, hx + 0.2f}, {0.76f, 0.76f}, {0.2f * hz, 3.8f}, kDrivewayColour, kPlain, 0},
      {PartShape::Box, {-3.9f, -3.45f}, {0.6f, 1.4f}, {-2.6f, 2.2f}, kHedgeColour, MaterialId::Terrain, 0},
  };
  // clang-format on
  add_box_parts(out, {x, y, z}, parts);
}

void build_apartment_tower(std::vector<MeshVertex>& out, float x, float y, float z, float half_width, float half_depth,
                           LotRand rand) {
  const float hx = half_width, hz = half_depth;
  const Vec3 o{x, y, z};
  const Vec3 body = mix(facade_colour(rand), kTowerTint, 0.4f);
  constexpr MaterialId kPlain = MaterialId::Plain;

  // clang-format off
  const BoxPart shell[] = {
      // body, pilasters left and right, cornice, roof
      {PartShape::Box, {-hx, hx}, {0, 21}, {-hz, hz}, body, MaterialId::Wall, 0.75f + 0.2f * rand.value},
      {PartShape::Box, {-hx - 0.1f, -hx + 0.35f}, {0, 21}, {hz, hz + 0.25f}, kConcreteColour, kPlain, 0},
      {PartShape::Box, {hx - 0.35f, hx + 0.1f}, {0, 21}, {hz, hz + 0.25f}, kConcreteColour, kPlain, 0},
      {PartShape::Box, {-hx - 0.4f, hx + 0.4f}, {21, 21.7f}, {-hz - 0.4f, hz + 0.4f}, kConcreteColour, kPlain, 0},
      {PartShape::Box, {-hx + 0.25f, hx - 0.25f}, {21.7f, 21.85f}, {-hz + 0.25f, hz - 0.25f}, kTowerRoofColour, MaterialId::Roof, 0},
  };
  // Both parts start at 21.85, the top of the roof slab and also the height in roof_y; a thicker
  // slab means changing all of them.
  const BoxPart rooftop[] = {
      // stair house, mast
      {PartShape::Box, {0.35f * hx, 0.95f * hx}, {21.85f, 24}, {0.1f * hz, 0.75f * hz}, kStairHouseColour, kPlain, 0},
      {PartShape::Box, {0.7f * hx - 0.08f, 0.7f * hx + 0.08f}, {21.85f, 26.85f}, {-0.55f * hz - 0.08f, -0.55f * hz + 0.08f}, kMastColour, kPlain, 0},
  };
  // The glass stands 0.08 proud of the body's front face, since two surfaces on the same plane
  // would flicker. Its glow is fixed and does not follow the hash value.
  const BoxPart lobby[] = {
      // lobby glass, lobby canopy
      {PartShape::Box, {-0.45f * hx, 0.45f * hx}, {0, 3}, {hz, hz + 0.08f}, kLobbyGlassColour, MaterialId::Glass, 0.8f},
      {PartShape::Box, {-0.6f * hx, 0.6f * hx}, {3, 3.3f}, {hz, hz + 0.7f}, kCanopyColour, kPlain, 0},
  };
  // clang-format on
  const float roof_y = y + 21.85f;

  add_box_parts(out, o, shell);
  // The 0.25 inset matches the roof slab's, so the parapet follows the slab's edge.
  add_fence_ring(out, x - hx + 0.25f, x + hx - 0.25f, z - hz + 0.25f, z + hz - 0.25f, roof_y, 0.7f,
                 kConcreteColour);  // parapet
  add_rooftop_unit(out, x - 0.5f * hx, roof_y, z - 0.5f * hz, 1.8f, 1.0f, 1.3f);
  add_rooftop_unit(out, x + 0.1f * hx, roof_y, z - 0.5f * hz, 1.8f, 1.0f, 1.3f);
  add_water_tank(out, x - 0.5f * hx, roof_y, z + 0.45f * hz, 1.0f, 2.0f);
  add_box_parts(out, o, rooftop);
  // Repeats the mast's centre and top from the table, so the two must move together.
  add_warning_light(out, {x + 0.7f * hx, y + 26.85f, z - 0.55f * hz});  // mast light
  // Balconies sit at 6.4, 9.6, 12.8, 16 and 19.2 above y. Storey 1 would cut into the lobby canopy
  // at 3 to 3.3, and storey 7, at 22.4, would be above the body's top of 21.
  for (int storey = 2; storey <= 6; ++storey) {                         // the lobby storey has none
    add_balcony(out, x - 0.8f * hx, x + 0.8f * hx, z + hz, y + 3.2f * static_cast<float>(storey), 1.1f,
                kBalconyColours[storey % 3]);
  }
  add_box_parts(out, o, lobby);
}
