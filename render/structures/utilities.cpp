#include "render/structures/utilities.h"

#include <cmath>

#include "render/structures/parts.h"

namespace {

constexpr MaterialId kPlain = MaterialId::Plain;
constexpr PartShape kBox = PartShape::Box;

constexpr float kTwoPi = 6.2831855f;
constexpr float kThirdTurn = 2.0943952f;

constexpr Vec3 kPumpHouseColour{0.66f, 0.74f, 0.80f};
constexpr Vec3 kPumpRoofColour{0.40f, 0.42f, 0.46f};
constexpr Vec3 kPumpDoorColour{0.22f, 0.26f, 0.30f};
constexpr Vec3 kDoorLampColour{1.0f, 0.85f, 0.5f};
constexpr Vec3 kTankColour{0.80f, 0.85f, 0.90f};
constexpr Vec3 kPumpBlueColour{0.30f, 0.44f, 0.60f};  // tank roof and pipes
constexpr Vec3 kTurbineWhite{0.92f, 0.93f, 0.95f};
constexpr Vec3 kFoundationColour{0.72f, 0.72f, 0.70f};
constexpr Vec3 kTurbineDoorColour{0.25f, 0.27f, 0.30f};
constexpr Vec3 kPlatformColour{0.55f, 0.56f, 0.58f};

constexpr float kHubHeight = 28.0f;  // of the blade roots
constexpr float kRotorPlane = 1.8f;  // x of the blades, the hub's front face
constexpr float kBladeLength = 12.0f;
constexpr float kBladeRootHalf = 0.45f;
constexpr float kBladeTipHalf = 0.1f;

// Eight railing posts around the platform, 1.15 from the tower's axis.
void add_platform_posts(std::vector<MeshVertex>& out, const Vec3& o) {
  for (int i = 0; i < 8; ++i) {
    const float a = static_cast<float>(i) * kTwoPi / 8.0f;
    const float px = o.x + 1.15f * std::cos(a), pz = o.z + 1.15f * std::sin(a);
    mesh_add_box(out, {px - 0.04f, o.y + 14.18f, pz - 0.04f}, {px + 0.04f, o.y + 15.2f, pz + 0.04f}, kMetalColour,
                 kPlain, 0);
  }
}

// Three flat blades in the plane x = o.x + 1.8, each tapering from its root
// at the hub to its tip 12 further out, a third of a turn apart; `rand`
// turns the rotor.
void add_blades(std::vector<MeshVertex>& out, const Vec3& o, LotRand rand) {
  const float bx = o.x + kRotorPlane;
  for (int k = 0; k < 3; ++k) {
    const float theta = kTwoPi * rand.value + static_cast<float>(k) * kThirdTurn;
    const float s = std::sin(theta), c = std::cos(theta);
    const Vec3 root{bx, o.y + kHubHeight, o.z};
    const Vec3 tip = root + Vec3{0, c, s} * kBladeLength;
    const Vec3 across{0, -s, c};
    mesh_add_quad(out, root + across * kBladeRootHalf, tip + across * kBladeTipHalf, tip - across * kBladeTipHalf,
                  root - across * kBladeRootHalf, {-1, 0, 0}, kTurbineWhite, 0, kPlain);
  }
}

}  // namespace

void build_water_pump(std::vector<MeshVertex>& out, float x, float y, float z) {
  const Vec3 o{x, y, z};
  // clang-format off
  const BoxPart house[] = {
      // pump house, roof, door, door lamp
      {kBox, {-1.76f, 1.76f}, {0, 3.6f}, {-1.76f, 1.76f}, kPumpHouseColour, MaterialId::Wall, 0.7f},
      {kBox, {-1.86f, 1.86f}, {3.6f, 4.0f}, {-1.86f, 1.86f}, kPumpRoofColour, MaterialId::Roof, 0},
      {kBox, {-0.4f, 0.4f}, {0, 2.4f}, {1.76f, 1.84f}, kPumpDoorColour, kPlain, 0},
      {kBox, {-0.14f, 0.14f}, {2.9f, 3.18f}, {1.72f, 2.0f}, kDoorLampColour, kPlain, 1},
  };
  const BoxPart pipes[] = {
      // upper and lower pipe, leaving the +x wall
      {kBox, {1.76f, 3.66f}, {1.4f, 1.7f}, {-0.5f, -0.2f}, kPumpBlueColour, kPlain, 0},
      {kBox, {1.76f, 3.66f}, {1.0f, 1.3f}, {0.2f, 0.5f}, kPumpBlueColour, kPlain, 0},
  };
  // clang-format on
  add_box_parts(out, o, house);
  // The tank stands on the roof off centre and overhangs the house; its cone
  // roof is wider than the tank.
  add_cylinder(out, o + Vec3{0.352f, 4, -0.352f}, 1.6f, 10, 1.6f, 14, kTankColour, kPlain, 0);
  add_cylinder(out, o + Vec3{0.352f, 14, -0.352f}, 1.9f, 1.4f, 0, 14, kPumpBlueColour, MaterialId::Roof, 0);
  add_box_parts(out, o, pipes);
}

void build_wind_turbine(std::vector<MeshVertex>& out, float x, float y, float z, LotRand rand) {
  const Vec3 o{x, y, z};
  // clang-format off
  const BoxPart foundation[] = {
      {kBox, {-1.2f, 1.2f}, {0, 0.9f}, {-1.2f, 1.2f}, kFoundationColour, kPlain, 0},
  };
  const BoxPart door[] = {
      {kBox, {-0.2f, 0.2f}, {0.9f, 2.8f}, {0.6f, 0.95f}, kTurbineDoorColour, kPlain, 0},
  };
  const BoxPart nacelle[] = {
      // nacelle, hub
      {kBox, {-0.8f, 1.2f}, {27, 29.2f}, {-1.4f, 1.4f}, kTurbineWhite, kPlain, 0},
      {kBox, {1.2f, 1.8f}, {27.6f, 28.6f}, {-0.4f, 0.4f}, kTurbineWhite, kPlain, 0},
  };
  // clang-format on
  add_box_parts(out, o, foundation);
  add_cylinder(out, o, 0.9f, 28, 0.42f, 12, kTurbineWhite, kPlain, 0);  // tower
  add_box_parts(out, o, door);
  add_cylinder(out, o + Vec3{0, 14, 0}, 1.2f, 0.18f, 1.2f, 12, kPlatformColour, kPlain, 0);  // platform
  add_platform_posts(out, o);
  add_box_parts(out, o, nacelle);
  add_warning_light(out, o + Vec3{-0.3f, 29.2f, 0});
  add_blades(out, o, rand);
}
