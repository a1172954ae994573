#include "render/structures/services.h"

#include <algorithm>
#include <cstdint>

#include "render/structures/parts.h"

namespace {

using part::bench;
using part::box;
using part::cylinder;
using part::flag;
using part::flat_rect;
using part::quad;
using part::railing_x;
using part::rooftop_unit;
using part::street_lamp;
using part::warning_light;

constexpr MaterialId kPlain = MaterialId::Plain;
constexpr MaterialId kWall = MaterialId::Wall;
constexpr MaterialId kRoof = MaterialId::Roof;
constexpr MaterialId kGlass = MaterialId::Glass;
constexpr MaterialId kTerrain = MaterialId::Terrain;

constexpr Vec3 kFront{0, 0, 1};
constexpr Vec3 kHospitalRed{0.86f, 0.12f, 0.14f};    // cross and canopy
constexpr Vec3 kClockHandColour{0.10f, 0.10f, 0.12f};
constexpr Vec3 kSwingSeatColour{0.25f, 0.30f, 0.55f};
constexpr Vec3 kBusYellow{0.96f, 0.74f, 0.18f};      // band, bus, roof sign, stop sign
constexpr Vec3 kBusGlassColour{0.15f, 0.20f, 0.26f};
constexpr Vec3 kDepotDoorColour{0.16f, 0.18f, 0.20f};
constexpr Vec3 kDepotSlatColour{0.30f, 0.32f, 0.35f};
constexpr Vec3 kCurbColour{0.76f, 0.75f, 0.71f};     // pond curb and fountain
constexpr Vec3 kTrunkColour{0.35f, 0.24f, 0.16f};

// Garage doors of the fire station and their trim: jambs 0.15 wide beside
// the leaf, a lintel across both jambs.
constexpr Span kGarageDoor1{-2.56f, -0.32f};
constexpr Span kGarageDoor2{0.48f, 2.72f};
constexpr Span left_jamb(Span door) { return {door.from - 0.15f, door.from}; }
constexpr Span right_jamb(Span door) { return {door.to, door.to + 0.15f}; }
constexpr Span lintel(Span door) { return {door.from - 0.15f, door.to + 0.15f}; }

// A bus depot door 1.344 wide centred on xd.
constexpr Span depot_door(float xd) { return {xd - 0.672f, xd + 0.672f}; }
constexpr float kDepotDoor1 = -1.848f, kDepotDoor2 = 0.0f, kDepotDoor3 = 1.848f;

// A swing of the school's swing set hanging at x.
constexpr Span swing_rope(float x) { return {x - 0.03f, x + 0.03f}; }
constexpr Span swing_seat(float x) { return {x - 0.3f, x + 0.3f}; }

// Offsets from the building centre; y 0.6 is ground level.
// clang-format off
constexpr ModelPart kPoliceStation[] = {
    box({-3.2f, 3.2f}, {0, 6.4f}, {-2.88f, 2.88f}, {0.92f, 0.94f, 0.96f}, kWall, 0.85f),      // block
    box({-3.2f, 3.2f}, {1.4f, 2.2f}, {2.88f, 3.0f}, {0.10f, 0.30f, 0.80f}, kPlain, 0),        // band
    box({-2.24f, 2.24f}, {4.4f, 5.4f}, {2.88f, 3.03f}, {0.10f, 0.18f, 0.40f}, kPlain, 0.5f),  // sign
    box({-0.9f, 0.9f}, {0, 2.6f}, {2.88f, 3.08f}, {0.30f, 0.36f, 0.44f}, kGlass, 0.7f),       // door
    box({-1.5f, 1.5f}, {2.9f, 3.2f}, {2.88f, 3.78f}, {0.20f, 0.22f, 0.26f}, kPlain, 0),       // canopy
    box({-3.3f, 3.3f}, {6.4f, 6.9f}, {-2.98f, 2.98f}, {0.40f, 0.42f, 0.46f}, kRoof, 0),       // roof
    box({-0.9f, -0.1f}, {6.9f, 7.3f}, {-0.4f, 0.2f}, {1.0f, 0.15f, 0.12f}, kPlain, 1),        // red roof light
    box({0.1f, 0.9f}, {6.9f, 7.3f}, {-0.4f, 0.2f}, {0.15f, 0.35f, 1.0f}, kPlain, 1),          // blue roof light
    box({2.16f, 2.32f}, {6.9f, 12}, {-2.096f, -1.936f}, kMetalColour, kPlain, 0),              // flag pole
    flag({2.32f, 12, -1.816f}),
};

constexpr ModelPart kFireStation[] = {
    box({-3.2f, 3.2f}, {0, 7}, {-2.88f, 2.88f}, {0.78f, 0.18f, 0.14f}, kWall, 0.8f),          // block
    box({-3.3f, 3.3f}, {7, 7.5f}, {-2.98f, 2.98f}, {0.36f, 0.36f, 0.38f}, kRoof, 0),          // roof
    box({-2.56f, 2.56f}, {4.4f, 5.2f}, {2.88f, 3.03f}, kTrimColour, kPlain, 0.5f),            // band
    // garage doors: the leaf, its left and right jambs and the lintel
    box(kGarageDoor1, {0, 3.8f}, {2.88f, 2.98f}, {0.14f, 0.14f, 0.16f}, kPlain, 0),
    box(left_jamb(kGarageDoor1), {0, 4}, {2.88f, 3.02f}, kTrimColour, kPlain, 0),
    box(right_jamb(kGarageDoor1), {0, 4}, {2.88f, 3.02f}, kTrimColour, kPlain, 0),
    box(lintel(kGarageDoor1), {3.8f, 4}, {2.88f, 3.02f}, kTrimColour, kPlain, 0),
    box(kGarageDoor2, {0, 3.8f}, {2.88f, 2.98f}, {0.14f, 0.14f, 0.16f}, kPlain, 0),
    box(left_jamb(kGarageDoor2), {0, 4}, {2.88f, 3.02f}, kTrimColour, kPlain, 0),
    box(right_jamb(kGarageDoor2), {0, 4}, {2.88f, 3.02f}, kTrimColour, kPlain, 0),
    box(lintel(kGarageDoor2), {3.8f, 4}, {2.88f, 3.02f}, kTrimColour, kPlain, 0),
    box({1.76f, 3.04f}, {0, 13}, {-1.584f, -0.432f}, {0.72f, 0.16f, 0.12f}, kPlain, 0),       // hose tower
    cylinder({2.4f, 13, -1.008f}, {0.45f, 0}, 2.6f, 8, {0.25f, 0.10f, 0.08f}, kRoof, 0),      // tower roof
    warning_light({2.4f, 15.7f, -1.008f}),                                                     // tower light
    warning_light({-1.92f, 7.5f, 1.728f}),                                                     // roof light
};

constexpr ModelPart kHospital[] = {
    box({-3.36f, 3.36f}, {0, 12}, {-3.2f, 3.2f}, {0.95f, 0.95f, 0.97f}, kWall, 0.85f),        // block
    box({-3.46f, 3.46f}, {12, 12.6f}, {-3.3f, 3.3f}, {0.70f, 0.72f, 0.75f}, kRoof, 0),        // roof
    cylinder({0, 12.6f, -0.9f}, {1.8f, 1.8f}, 0.25f, 16, {0.22f, 0.26f, 0.30f}, kRoof, 0),    // helipad
    box({-0.8f, -0.6f}, {12.85f, 12.89f}, {-1.5f, -0.3f}, kTrimColour, kPlain, 0),            // H, left bar
    box({0.6f, 0.8f}, {12.85f, 12.89f}, {-1.5f, -0.3f}, kTrimColour, kPlain, 0),              // H, right bar
    box({-0.8f, 0.8f}, {12.85f, 12.89f}, {-1.0f, -0.8f}, kTrimColour, kPlain, 0),             // H, cross bar
    box({-1.3f, 1.3f}, {7.5f, 8.5f}, {3.2f, 3.45f}, kHospitalRed, kPlain, 0.6f),              // cross, horizontal
    box({-0.5f, 0.5f}, {6.7f, 9.3f}, {3.2f, 3.45f}, kHospitalRed, kPlain, 0.6f),              // cross, vertical
    box({-1.2f, 1.2f}, {0, 3}, {3.2f, 3.35f}, {0.55f, 0.70f, 0.80f}, kGlass, 0.8f),           // entrance
    box({-1.8f, 1.8f}, {3.4f, 3.9f}, {3.2f, 3.9f}, kHospitalRed, kPlain, 0),                  // canopy
    box({-1.7f, -1.5f}, {0, 3.4f}, {3.8f, 3.9f}, kTrimColour, kPlain, 0),                     // canopy post, left
    box({1.5f, 1.7f}, {0, 3.4f}, {3.8f, 3.9f}, kTrimColour, kPlain, 0),                       // canopy post, right
    rooftop_unit({-2.016f, 12.6f, 1.6f}, 2, 1.2f, 1.4f),
    box({2.0f, 2.9f}, {12.6f, 15}, {-2.6f, -1.4f}, kTrimColour, kPlain, 0),                   // lift house
    warning_light({2.45f, 15, -2.0f}),                                                         // lift light
};

// The clock shows a fixed time: the minute hand points up, the hour hand to +x.
constexpr ModelPart kSchool[] = {
    flat_rect({-4, 4}, 0.72f, {-4, 4}, {0.40f, 0.64f, 0.32f}, kTerrain),                       // lawn
    flat_rect({-3.6f, 3.6f}, 0.76f, {-3.9f, -3.0f}, {0.86f, 0.78f, 0.58f}, kTerrain),          // yard
    box({-3.2f, 3.2f}, {0, 8}, {-2.72f, 2.72f}, {0.90f, 0.76f, 0.46f}, kWall, 0.8f),           // block
    box({-3.3f, 3.3f}, {8, 8.5f}, {-2.82f, 2.82f}, {0.42f, 0.30f, 0.24f}, kRoof, 0),           // roof
    box({-2.72f, -1.12f}, {0, 16}, {1.224f, 2.584f}, {0.92f, 0.80f, 0.52f}, kWall, 0.8f),      // clock tower
    cylinder({-1.92f, 16, 1.904f}, {1, 0}, 4, 8, {0.48f, 0.20f, 0.16f}, kRoof, 0),             // spire
    quad({-2.52f, 12, 2.604f}, {-1.32f, 12, 2.604f}, {-1.32f, 13.2f, 2.604f}, {-2.52f, 13.2f, 2.604f}, kFront,
         {0.97f, 0.97f, 0.95f}, kPlain, 0.5f),                                                 // clock face
    box({-1.96f, -1.88f}, {12.6f, 13.1f}, {2.604f, 2.644f}, kClockHandColour, kPlain, 0),      // minute hand
    box({-1.92f, -1.57f}, {12.56f, 12.64f}, {2.604f, 2.644f}, kClockHandColour, kPlain, 0),    // hour hand
    box({-0.7f, 0.7f}, {0, 2.6f}, {2.72f, 2.87f}, {0.30f, 0.36f, 0.44f}, kGlass, 0.7f),        // door
    box({1.52f, 1.68f}, {0, 9}, {2.94f, 3.1f}, kMetalColour, kPlain, 0),                       // flag pole
    flag({1.68f, 9, 3.22f}),
    railing_x({0.64f, 2.88f}, 0.6f, 3.02f, 1.2f, {0.45f, 0.45f, 0.45f}),
    box({-2.6f, -2.5f}, {0.6f, 2.8f}, {-3.45f, -3.35f}, kMetalColour, kPlain, 0),              // swing post, left
    box({2.5f, 2.6f}, {0.6f, 2.8f}, {-3.45f, -3.35f}, kMetalColour, kPlain, 0),                // swing post, right
    box({-2.7f, 2.7f}, {2.7f, 2.9f}, {-3.46f, -3.34f}, kMetalColour, kPlain, 0),               // swing top bar
    // swings at x = -1, then x = 1: the rope, then the seat
    box(swing_rope(-1), {1.6f, 2.8f}, {-3.43f, -3.37f}, kMetalColour, kPlain, 0),
    box(swing_seat(-1), {1.5f, 1.6f}, {-3.55f, -3.25f}, kSwingSeatColour, kPlain, 0),
    box(swing_rope(1), {1.6f, 2.8f}, {-3.43f, -3.37f}, kMetalColour, kPlain, 0),
    box(swing_seat(1), {1.5f, 1.6f}, {-3.55f, -3.25f}, kSwingSeatColour, kPlain, 0),
};

constexpr ModelPart kBusDepot[] = {
    box({-3.36f, 3.36f}, {0, 7}, {-2.304f, 1.728f}, {0.82f, 0.84f, 0.80f}, kWall, 0.6f),      // hall
    box({-3.46f, 3.46f}, {7, 7.5f}, {-2.592f, 2.016f}, {0.45f, 0.47f, 0.50f}, kRoof, 0),      // roof
    rooftop_unit({1.68f, 7.5f, -1.152f}, 1.8f, 1.1f, 1.3f),
    // three doors, each the leaf and then three slats
    box(depot_door(kDepotDoor1), {0, 4.2f}, {1.728f, 1.828f}, kDepotDoorColour, kPlain, 0),
    box(depot_door(kDepotDoor1), {1.1f, 1.18f}, {1.828f, 1.868f}, kDepotSlatColour, kPlain, 0),
    box(depot_door(kDepotDoor1), {2.2f, 2.28f}, {1.828f, 1.868f}, kDepotSlatColour, kPlain, 0),
    box(depot_door(kDepotDoor1), {3.3f, 3.38f}, {1.828f, 1.868f}, kDepotSlatColour, kPlain, 0),
    box(depot_door(kDepotDoor2), {0, 4.2f}, {1.728f, 1.828f}, kDepotDoorColour, kPlain, 0),
    box(depot_door(kDepotDoor2), {1.1f, 1.18f}, {1.828f, 1.868f}, kDepotSlatColour, kPlain, 0),
    box(depot_door(kDepotDoor2), {2.2f, 2.28f}, {1.828f, 1.868f}, kDepotSlatColour, kPlain, 0),
    box(depot_door(kDepotDoor2), {3.3f, 3.38f}, {1.828f, 1.868f}, kDepotSlatColour, kPlain, 0),
    box(depot_door(kDepotDoor3), {0, 4.2f}, {1.728f, 1.828f}, kDepotDoorColour, kPlain, 0),
    box(depot_door(kDepotDoor3), {1.1f, 1.18f}, {1.828f, 1.868f}, kDepotSlatColour, kPlain, 0),
    box(depot_door(kDepotDoor3), {2.2f, 2.28f}, {1.828f, 1.868f}, kDepotSlatColour, kPlain, 0),
    box(depot_door(kDepotDoor3), {3.3f, 3.38f}, {1.828f, 1.868f}, kDepotSlatColour, kPlain, 0),
    box({-2.856f, 2.856f}, {4.6f, 5.4f}, {1.728f, 1.878f}, kBusYellow, kPlain, 0.5f),          // band
    box({-2.8f, 2.8f}, {0.6f, 3.6f}, {1.978f, 3.578f}, kBusYellow, kPlain, 0),                 // bus body
    box({-2.6f, 2.6f}, {1.8f, 2.9f}, {3.578f, 3.628f}, kBusGlassColour, kPlain, 0),            // bus side windows
    box({2.8f, 2.85f}, {1.5f, 3.2f}, {2.178f, 3.378f}, kBusGlassColour, kPlain, 0),            // bus windscreen
    box({-1.4f, 1.4f}, {3.6f, 3.8f}, {2.478f, 2.778f}, kBusYellow, kPlain, 0.6f),              // bus roof sign
    box({-3.5f, -3.4f}, {0.6f, 3.2f}, {3.4f, 3.5f}, kMetalColour, kPlain, 0),                  // stop-sign pole
    box({-3.7f, -3.2f}, {3.2f, 3.8f}, {3.45f, 3.52f}, kBusYellow, kPlain, 0.4f),               // stop sign
};

// Offsets from the park's ground level; the five trees follow this table.
constexpr ModelPart kPark[] = {
    flat_rect({-4, 4}, 0.22f, {-4, 4}, {0.36f, 0.62f, 0.30f}, kTerrain),                       // outer lawn
    flat_rect({-3.5f, 3.5f}, 0.24f, {-3.5f, 3.5f}, {0.40f, 0.68f, 0.34f}, kTerrain),           // inner lawn
    flat_rect({-4, 4}, 0.25f, {-0.4f, 0.4f}, {0.72f, 0.70f, 0.66f}, kTerrain),                 // path
    flat_rect({-1.6f, 1.8f}, 0.27f, {-0.9f, 1.2f}, {0.20f, 0.44f, 0.58f}, kTerrain),           // pond
    box({-1.8f, 2.0f}, {0.22f, 0.4f}, {-1.1f, -0.9f}, kCurbColour, kPlain, 0),                 // curb, -z side
    box({-1.8f, 2.0f}, {0.22f, 0.4f}, {1.2f, 1.4f}, kCurbColour, kPlain, 0),                   // curb, +z side
    box({-1.8f, -1.6f}, {0.22f, 0.4f}, {-1.1f, 1.4f}, kCurbColour, kPlain, 0),                 // curb, -x side
    box({1.8f, 2.0f}, {0.22f, 0.4f}, {-1.1f, 1.4f}, kCurbColour, kPlain, 0),                   // curb, +x side
    cylinder({0.1f, 0.27f, 0.15f}, {0.45f, 0.35f}, 0.18f, 12, kCurbColour, kPlain, 0),         // fountain basin
    cylinder({0.1f, 0.42f, 0.15f}, {0.12f, 0.05f}, 0.9f, 8, kCurbColour, kPlain, 0),           // fountain spout
    flat_rect({-3.4f, -2.0f}, 0.26f, {1.2f, 2.6f}, {0.85f, 0.30f, 0.38f}, kTerrain),           // flower bed 1
    flat_rect({2.2f, 3.6f}, 0.26f, {-0.6f, 0.8f}, {0.92f, 0.78f, 0.25f}, kTerrain),            // flower bed 2
    bench({0.9f, 0.22f, -2.7f}),
    street_lamp({-3.4f, 0.22f, -3.4f}),
    street_lamp({3.4f, 0.22f, 3.4f}),
};
// clang-format on

constexpr int kParkTrees = 5;
constexpr uint32_t kParkTreeSeed = 0xB1A1B9F2u;
// Each tree draws four hash values, one from each of these steps added to
// its own hash start.
constexpr uint32_t kParkTreeDraws[4] = {0u, 0x3B35E8A6u, 0x766BD14Cu, 0xB1A1B9F2u};
constexpr float kParkTreeReach = 2.6f;  // how far from the centre a trunk may stand

// Tree i of a park at world position (x, z): four hash values from the
// park's position and the tree's number, then its offset (kept out of the
// pond and fountain and inside the lawn), size and crown.
void add_park_tree(std::vector<MeshVertex>& out, const Vec3& ground, int i, LotRand rand) {
  const uint32_t h = kParkTreeSeed + static_cast<uint32_t>(static_cast<int>(ground.x)) * kHashA +
                     static_cast<uint32_t>(static_cast<int>(ground.z)) * kHashB + static_cast<uint32_t>(i) * kHashC;
  float u[4];
  for (int k = 0; k < 4; ++k) u[k] = hash_unit(hash_u32(h + kParkTreeDraws[k]));

  float ox = (u[0] - 0.5f) * 6.4f, oz = (u[1] - 0.5f) * 6.4f;
  if (ox > -2.4f && ox < 2.6f && oz > -1.6f && oz < 2.0f) {
    ox = ox < 0.1f ? -kParkTreeReach : kParkTreeReach;  // moved beside the pond, never dropped
  } else {
    ox = std::clamp(ox, -kParkTreeReach, kParkTreeReach);
    oz = std::clamp(oz, -kParkTreeReach, kParkTreeReach);
  }
  const float s = 0.3f * u[2] + 0.8f + 0.5f * rand.value;
  const Vec3 crown_colour{0.16f + 0.05f * static_cast<float>(i), 0.40f, 0.18f};
  const bool cone = u[3] < 0.45f;
  const ModelPart tree[] = {
      box({ox - 0.2f, ox + 0.2f}, {0.22f, 0.22f + 1.6f * s}, {oz - 0.2f, oz + 0.2f}, kTrunkColour, kPlain, 0),
      cone ? cylinder({ox, 0.22f + 1.4f * s, oz}, {1.5f * s, 0}, 4.2f * s, 8, crown_colour, kTerrain, 0)
           : cylinder({ox, 0.22f + 1.6f * s, oz}, {1.5f * s, 0.4f * s}, 2.8f * s, 10, crown_colour, kTerrain, 0),
  };
  add_model_parts(out, ground, tree);
}

}  // namespace

void build_police_station(std::vector<MeshVertex>& out, float x, float y, float z) {
  add_model_parts(out, {x, y, z}, kPoliceStation);
}

void build_fire_station(std::vector<MeshVertex>& out, float x, float y, float z) {
  add_model_parts(out, {x, y, z}, kFireStation);
}

void build_hospital(std::vector<MeshVertex>& out, float x, float y, float z) {
  add_model_parts(out, {x, y, z}, kHospital);
}

void build_school(std::vector<MeshVertex>& out, float x, float y, float z) { add_model_parts(out, {x, y, z}, kSchool); }

void build_bus_depot(std::vector<MeshVertex>& out, float x, float y, float z) {
  add_model_parts(out, {x, y, z}, kBusDepot);
}

void build_park(std::vector<MeshVertex>& out, float x, float y, float z, LotRand rand) {
  const Vec3 ground{x, y, z};
  add_model_parts(out, ground, kPark);
  for (int i = 0; i < kParkTrees; ++i) add_park_tree(out, ground, i, rand);
}
