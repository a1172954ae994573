#include "render/structures/job_buildings.h"

#include <cstdint>

#include "render/structures/parts.h"

namespace {

constexpr MaterialId kPlain = MaterialId::Plain;
constexpr PartShape kBox = PartShape::Box;

// Seed of the shop awning pick, which hashes the world position.
constexpr uint32_t kShopAwningSeed = 0xB54A1E2Fu;

constexpr Vec3 kShopBodyTint{0.90f, 0.88f, 0.84f};
constexpr Vec3 kShopWindowColour{0.55f, 0.70f, 0.80f};
constexpr Vec3 kLobbyColour{0.78f, 0.80f, 0.82f};
constexpr Vec3 kEntranceColour{0.55f, 0.70f, 0.80f};
constexpr Vec3 kOfficeMullionColour{0.78f, 0.80f, 0.84f};
constexpr Vec3 kPlantRoomColour{0.52f, 0.54f, 0.58f};
constexpr Vec3 kAntennaColour{0.70f, 0.72f, 0.76f};
constexpr Vec3 kShedWallColour{0.70f, 0.66f, 0.60f};
constexpr Vec3 kShedRoofColour{0.40f, 0.42f, 0.45f};
constexpr Vec3 kAnnexColour{0.45f, 0.46f, 0.50f};
constexpr Vec3 kFactoryDoorColour{0.20f, 0.20f, 0.22f};
constexpr Vec3 kYardColour{0.56f, 0.56f, 0.55f};
constexpr Vec3 kChimneyColour{0.50f, 0.46f, 0.44f};
constexpr Vec3 kStackColour{0.46f, 0.44f, 0.42f};
constexpr Vec3 kGantryBeamColour{0.50f, 0.50f, 0.52f};

// Shorthand for the extent c - half to c + half on one axis.
constexpr Span around(float c, float half) { return {c - half, c + half}; }

// kAwningColours[int(h * 3.999) mod 4], h hashed from the world x and z
// truncated towards zero: neighbours with the same facade can differ.
Vec3 shop_awning_colour(float x, float z) {
  const float h = position_hash(static_cast<int>(x), static_cast<int>(z), kShopAwningSeed);
  return kAwningColours[palette_pick(h, 3.999f, 4)];
}

// The i-th of the shop window's four mullions stands at its ends (i = 0 and
// 3) and at its thirds.
float shop_mullion_x(float hx, int i) { return (-hx + 0.6f) + static_cast<float>(i) * (2.0f * hx - 1.2f) / 3.0f; }

// n fins per face on the block of half-sizes hx, hz around o, from o.y + y0
// to o.y + y1.
void add_block_mullions(std::vector<MeshVertex>& out, const Vec3& o, float hx, float hz, float y0, float y1, int n) {
  add_facade_mullions(out, o.x - hx, o.x + hx, o.z - hz, o.z + hz, o.y + y0, o.y + y1, n, kOfficeMullionColour);
}

// The office glass tint and the glow of its lit windows, both rising with
// the hash value.
struct OfficeGlass {
  Vec3 colour;
  float emissive;
};
OfficeGlass office_glass(LotRand rand) {
  const float r = rand.value;
  return {{0.42f + 0.1f * r, 0.56f + 0.06f * r, 0.68f}, 0.85f + 0.15f * r};
}

// Level 1: a lobby storey, then a glass block to 20 under a roof with a
// rooftop unit and two warning lights on opposite corners.
void add_office_low(std::vector<MeshVertex>& out, const Vec3& o, float hx, float hz, const OfficeGlass& glass) {
  // clang-format off
  const BoxPart body[] = {
      // lobby, entrance, entrance canopy, glass block
      {kBox, {-hx, hx}, {0, 3}, {-hz, hz}, kLobbyColour, MaterialId::Wall, 0.8f},
      {kBox, {-0.6f * hx, 0.6f * hx}, {0, 2.6f}, {hz, hz + 0.1f}, kEntranceColour, MaterialId::Glass, 0.8f},
      {kBox, {-0.8f * hx, 0.8f * hx}, {2.9f, 3.2f}, {hz, hz + 0.7f}, kMetalColour, kPlain, 0},
      {kBox, {-hx, hx}, {3, 20}, {-hz, hz}, glass.colour, MaterialId::Glass, glass.emissive},
  };
  const BoxPart roof[] = {
      {kBox, {-hx - 0.2f, hx + 0.2f}, {20, 20.6f}, {-hz - 0.2f, hz + 0.2f}, kMetalColour, MaterialId::Roof, 0},
  };
  // clang-format on
  add_box_parts(out, o, body);
  add_block_mullions(out, o, hx, hz, 3, 20, 3);
  add_box_parts(out, o, roof);
  add_rooftop_unit(out, o.x - 0.3f * hx, o.y + 20.6f, o.z, 2.2f, 1.2f, 1.8f);
  add_warning_light(out, o + Vec3{-hx, 20.6f, -hz});
  add_warning_light(out, o + Vec3{hx, 20.6f, hz});
}

// A glass podium with four fins per face under a slimmer glass tower with
// three; the tower's half-sizes are `tower_scale` times the lot's.
struct SteppedTower {
  float podium_top;
  float tower_scale;
  float tower_top;
};
constexpr SteppedTower kMidRise{14, 0.66f, 38};
constexpr SteppedTower kHighRise{30, 0.7f, 62};

void add_stepped_tower(std::vector<MeshVertex>& out, const Vec3& o, float hx, float hz, const OfficeGlass& glass,
                       const SteppedTower& plan) {
  const float tx = plan.tower_scale * hx, tz = plan.tower_scale * hz;
  const BoxPart podium[] = {
      {kBox, {-hx, hx}, {0, plan.podium_top}, {-hz, hz}, glass.colour, MaterialId::Glass, glass.emissive},
  };
  const BoxPart tower[] = {
      {kBox, {-tx, tx}, {plan.podium_top, plan.tower_top}, {-tz, tz}, glass.colour, MaterialId::Glass, glass.emissive},
  };
  add_box_parts(out, o, podium);
  add_block_mullions(out, o, hx, hz, 0, plan.podium_top, 4);
  add_box_parts(out, o, tower);
  add_block_mullions(out, o, tx, tz, plan.podium_top, plan.tower_top, 3);
}

// Level 2: the tower to 38, its roof, a plant room and two warning lights on
// opposite corners of the tower.
void add_office_mid(std::vector<MeshVertex>& out, const Vec3& o, float hx, float hz, const OfficeGlass& glass) {
  const float tx = kMidRise.tower_scale * hx, tz = kMidRise.tower_scale * hz;
  // clang-format off
  const BoxPart roof[] = {
      // roof, plant room
      {kBox, {-tx - 0.2f, tx + 0.2f}, {38, 38.6f}, {-tz - 0.2f, tz + 0.2f}, kMetalColour, MaterialId::Roof, 0},
      {kBox, {-1, 1}, {38.6f, 40}, {-0.6f, 0.6f}, kPlantRoomColour, kPlain, 0},
  };
  // clang-format on
  add_stepped_tower(out, o, hx, hz, glass, kMidRise);
  add_box_parts(out, o, roof);
  add_warning_light(out, o + Vec3{-tx, 38.6f, -tz});
  add_warning_light(out, o + Vec3{tx, 38.6f, tz});
}

// Every other level: the tower to 62, its roof and an antenna with a warning
// light on its tip.
void add_office_high(std::vector<MeshVertex>& out, const Vec3& o, float hx, float hz, const OfficeGlass& glass) {
  const float tx = kHighRise.tower_scale * hx, tz = kHighRise.tower_scale * hz;
  const BoxPart roof[] = {
      {kBox, {-tx, tx}, {62, 62.8f}, {-tz, tz}, kMetalColour, MaterialId::Roof, 0},
  };
  add_stepped_tower(out, o, hx, hz, glass, kHighRise);
  add_box_parts(out, o, roof);
  add_cylinder(out, o + Vec3{0, 62.8f, 0}, 0.35f, 9, 0.05f, 6, kAntennaColour, kPlain, 0);  // antenna
  add_warning_light(out, o + Vec3{0, 71.8f, 0});
}

// A silo: a straight drum of `sides` faces, then a cone cap of its radius.
void add_silo(std::vector<MeshVertex>& out, const Vec3& base, float radius, float height, float cap_height, int sides,
              const Vec3& colour, const Vec3& cap_colour) {
  add_cylinder(out, base, radius, height, radius, sides, colour, kPlain, 0);
  add_cylinder(out, base + Vec3{0, height, 0}, radius, cap_height, 0, sides, cap_colour, MaterialId::Roof, 0);
}

// Level 3 and above: a second silo, a tall stack with its light, and a
// gantry whose two legs stand at diagonally opposite corners of its beam.
void add_factory_heavy_plant(std::vector<MeshVertex>& out, const Vec3& o, float hx, float hz) {
  add_silo(out, o + Vec3{0.55f * hx, 0, 0.8f * hz}, 1.6f, 8, 1, 14, {0.78f, 0.80f, 0.84f}, {0.55f, 0.56f, 0.60f});
  add_cylinder(out, o + Vec3{-0.85f * hx, 4, -0.7f * hz}, 0.9f, 28, 0.6f, 8, kStackColour, kPlain, 0);  // stack
  add_warning_light(out, o + Vec3{-0.85f * hx, 32, -0.7f * hz});
  // clang-format off
  const BoxPart gantry[] = {
      // beam, leg 1, leg 2
      {kBox, {-0.6f * hx, 0.6f * hx}, {9, 9.4f}, {-0.2f * hz, 0.1f * hz}, kGantryBeamColour, kPlain, 0},
      {kBox, {-0.6f * hx, -0.6f * hx + 0.3f}, {0, 9}, {-0.2f * hz, -0.2f * hz + 0.3f}, kMetalColour, kPlain, 0},
      {kBox, {0.6f * hx - 0.3f, 0.6f * hx}, {0, 9}, {0.1f * hz - 0.3f, 0.1f * hz}, kMetalColour, kPlain, 0},
  };
  // clang-format on
  add_box_parts(out, o, gantry);
}

}  // namespace

void build_shops(std::vector<MeshVertex>& out, float x, float y, float z, float half_width, float half_depth,
                 LotRand rand, int level) {
  const float hx = half_width, hz = half_depth;
  const Vec3 o{x, y, z};
  const float top = level == 1 ? 6.5f : 13.0f;  // of the body
  const Vec3 body = mix(facade_colour(rand), kShopBodyTint, 0.5f);
  const Vec3 awning = shop_awning_colour(x, z);
  const float m0 = shop_mullion_x(hx, 0), m1 = shop_mullion_x(hx, 1);
  const float m2 = shop_mullion_x(hx, 2), m3 = shop_mullion_x(hx, 3);

  // clang-format off
  const BoxPart shell[] = {
      // body, roof slab
      {kBox, {-hx, hx}, {0, top}, {-hz, hz}, body, MaterialId::Wall, 0.7f + 0.25f * rand.value},
      {kBox, {-hx - 0.2f, hx + 0.2f}, {top, top + 0.4f}, {-hz - 0.2f, hz + 0.2f}, kConcreteColour, kPlain, 0},
  };
  const BoxPart front[] = {
      // shop window, its four mullions, awning, shop sign
      {kBox, {-hx + 0.6f, hx - 0.6f}, {0.8f, 3.8f}, {hz, hz + 0.15f}, kShopWindowColour, MaterialId::Glass, 0.8f},
      {kBox, around(m0, 0.07f), {0.8f, 3.8f}, {hz, hz + 0.2f}, kConcreteColour, kPlain, 0},
      {kBox, around(m1, 0.07f), {0.8f, 3.8f}, {hz, hz + 0.2f}, kConcreteColour, kPlain, 0},
      {kBox, around(m2, 0.07f), {0.8f, 3.8f}, {hz, hz + 0.2f}, kConcreteColour, kPlain, 0},
      {kBox, around(m3, 0.07f), {0.8f, 3.8f}, {hz, hz + 0.2f}, kConcreteColour, kPlain, 0},
      {kBox, {-hx - 0.2f, hx + 0.2f}, {4.2f, 4.7f}, {hz, hz + 0.8f}, awning, kPlain, 0},
      {kBox, {-0.8f * hx, 0.8f * hx}, {4.8f, 5.7f}, {hz, hz + 0.2f}, mix(awning, kWhite, 0.25f), kPlain, 0.45f},
  };
  const BoxPart ledge[] = {
      {kBox, {-hx, hx}, {8.2f, 8.5f}, {hz, hz + 0.5f}, kConcreteColour, kPlain, 0},
  };
  const BoxPart roof_sign[] = {
      {kBox, {-0.6f * hx, 0.6f * hx}, {top + 0.4f, top + 2.6f}, {0.1f, 1.3f}, awning, kPlain, 0.5f},
  };
  // clang-format on
  add_box_parts(out, o, shell);
  add_rooftop_unit(out, x - 0.4f * hx, y + top + 0.4f, z - 0.3f * hz, 1.6f, 1.0f, 1.2f);
  add_box_parts(out, o, front);
  if (level > 1) add_box_parts(out, o, ledge);
  if (level > 1 && level != 2) add_box_parts(out, o, roof_sign);
}

void build_office_tower(std::vector<MeshVertex>& out, float x, float y, float z, float half_width, float half_depth,
                        int level, LotRand rand) {
  const Vec3 o{x, y, z};
  const OfficeGlass glass = office_glass(rand);
  if (level == 1) {
    add_office_low(out, o, half_width, half_depth, glass);
  } else if (level == 2) {
    add_office_mid(out, o, half_width, half_depth, glass);
  } else {
    add_office_high(out, o, half_width, half_depth, glass);
  }
}

void build_factory(std::vector<MeshVertex>& out, float x, float y, float z, float half_width, float half_depth,
                   int level, LotRand rand) {
  const float hx = half_width, hz = half_depth;
  const Vec3 o{x, y, z};
  const float shed_emissive = 0.35f + 0.3f * rand.value;
  const float chimney = 16.0f + 2.0f * static_cast<float>(level);  // height

  // Two sheds overlapping over the middle 0.4 hx, their gables along x.
  add_gabled_body(out, o + Vec3{-hx, 0, -0.9f * hz}, o + Vec3{0.2f * hx, 6, 0.1f * hz}, 2.6f, kShedWallColour,
                  kShedRoofColour, shed_emissive);
  add_gabled_body(out, o + Vec3{-0.2f * hx, 0, -0.9f * hz}, o + Vec3{hx, 6, 0.1f * hz}, 2.6f, kShedWallColour,
                  kShedRoofColour, shed_emissive);
  // clang-format off
  const BoxPart front[] = {
      // annex, door, paved yard 0.12 above the ground
      {kBox, {-0.4f * hx, 0.4f * hx}, {0, 3.2f}, {0.1f * hz, 0.4f * hz}, kAnnexColour, kPlain, 0},
      {kBox, {-0.3f * hx, 0.3f * hx}, {0, 2.8f}, {0.4f * hz, 0.4f * hz + 0.08f}, kFactoryDoorColour, kPlain, 0},
      {PartShape::FlatRect, {-1.1f * hx, 1.1f * hx}, {0.72f, 0.72f}, {0.4f * hz, 3.8f}, kYardColour, MaterialId::Terrain, 0},
  };
  // clang-format on
  add_box_parts(out, o, front);
  add_cylinder(out, o + Vec3{0.6f * hx, 6, -0.5f * hz}, 0.7f, chimney, 0.55f, 8, kChimneyColour, kPlain, 0);
  add_warning_light(out, o + Vec3{0.6f * hx, 6 + chimney, -0.5f * hz});
  if (level > 1) {
    add_silo(out, o + Vec3{-0.6f * hx, 0, 0.55f * hz}, 1.7f, 13, 1.4f, 12, {0.80f, 0.82f, 0.84f},
             {0.55f, 0.56f, 0.58f});
  }
  if (level > 1 && level != 2) add_factory_heavy_plant(out, o, hx, hz);
}
