#include "render/vehicles.h"

#include <cmath>

const Vec3 kCarColours[kCarColourCount] = {
    {0.85f, 0.15f, 0.13f},  // red
    {0.92f, 0.92f, 0.94f},  // white
    {0.12f, 0.14f, 0.18f},  // black
    {0.20f, 0.42f, 0.78f},  // blue
    {0.55f, 0.56f, 0.60f},  // grey
    {0.95f, 0.78f, 0.15f},  // yellow
    {0.25f, 0.62f, 0.35f},  // green
};

namespace {

// One box of a vehicle model, in the vehicle's frame.
struct VehicleBox {
  float half_length, half_width, y0, y1;
  Vec3 colour;
  MaterialId material;
};

// Rows: half length, half width, bottom and top above the vehicle's
// position, colour, material; in drawing order, the body first.
const VehicleBox kBusBoxes[] = {
    {2.4f, 1.25f, 0.85f, 3.05f, {0.96f, 0.74f, 0.16f}, MaterialId::Plain},   // body
    {2.25f, 1.28f, 1.45f, 2.45f, {0.55f, 0.70f, 0.82f}, MaterialId::Glass},  // windows
    {2.3f, 1.2f, 3.05f, 3.18f, {0.90f, 0.90f, 0.92f}, MaterialId::Plain},    // roof
};
const VehicleBox kCarBoxes[] = {
    {1.35f, 0.62f, 0.25f, 0.9f, {0.0f, 0.0f, 0.0f}, MaterialId::Plain},     // body, coloured from kCarColours
    {0.74f, 0.56f, 0.9f, 1.38f, {0.20f, 0.24f, 0.30f}, MaterialId::Glass},  // cabin
};

// Where the four lights sit: head lights `forward` ahead, tail lights as far
// behind, each pair `side` to the right and left, at `height`.
struct VehicleLights {
  float forward, side, height;
};
const VehicleLights kBusLights = {2.42f, 0.8f, 0.7f};
const VehicleLights kCarLights = {1.36f, 0.42f, 0.52f};

const Vec3 kHeadLightColour = {1.0f, 0.96f, 0.78f};
const Vec3 kTailLightColour = {0.95f, 0.10f, 0.08f};
constexpr float kHeadLightGlow = 1.0f;
constexpr float kTailLightGlow = 0.8f;
constexpr float kLaneOffset = 1.9f;  // from the tile centre line to the lane
constexpr float kRideHeight = 0.2f;  // above the terrain

// pos + along f + across s in the ground plane, with f = (fx, 0, fz) and the
// right-hand side s = (-fz, 0, fx).
Vec3 offset_in_frame(const Vec3& pos, float fx, float fz, float along, float across) {
  return {pos.x + along * fx - across * fz, pos.y, pos.z + along * fz + across * fx};
}

Vec3 tile_centre(int x, int y) {
  return {(static_cast<float>(x) + 0.5f) * kTileWorldSize, 0.0f, (static_cast<float>(y) + 0.5f) * kTileWorldSize};
}

void add_vehicle_box(std::vector<MeshVertex>& out, const Vec3& pos, float fx, float fz, const VehicleBox& box,
                     const Vec3& colour) {
  add_oriented_box(out, pos, fx, fz, box.half_length, box.half_width, box.y0, box.y1, colour, box.material, 0.0f);
}

void add_vehicle(std::vector<MeshVertex>& out, const Car& car, const City& city) {
  const Vec3 from = tile_centre(car.fromX, car.fromY);
  const Vec3 to = tile_centre(car.toX, car.toY);
  const float dx = to.x - from.x;
  const float dz = to.z - from.z;
  const float len = std::sqrt(dx * dx + dz * dz);
  float fx = 1.0f;
  float fz = 0.0f;
  if (len >= 0.001f) {  // a car between two tiles; one on a single tile faces +x
    fx = dx / len;
    fz = dz / len;
  }
  const Vec3 on_centre_line = {from.x + dx * car.progress, 0.0f, from.z + dz * car.progress};
  Vec3 pos = offset_in_frame(on_centre_line, fx, fz, 0.0f, kLaneOffset * static_cast<float>(car.lane));
  pos.y = terrain_height_at(city, pos.x, pos.z) + kRideHeight;

  if (car.isBus) {
    for (const VehicleBox& box : kBusBoxes) add_vehicle_box(out, pos, fx, fz, box, box.colour);
  } else {
    add_vehicle_box(out, pos, fx, fz, kCarBoxes[0], kCarColours[car.colour % kCarColourCount]);
    add_vehicle_box(out, pos, fx, fz, kCarBoxes[1], kCarBoxes[1].colour);
  }
  const VehicleLights& lights = car.isBus ? kBusLights : kCarLights;
  const float f = lights.forward;
  const float s = lights.side;
  const float h = lights.height;
  add_vehicle_light(out, pos, fx, fz, f, s, h, kHeadLightColour, kHeadLightGlow);
  add_vehicle_light(out, pos, fx, fz, f, -s, h, kHeadLightColour, kHeadLightGlow);
  add_vehicle_light(out, pos, fx, fz, -f, s, h, kTailLightColour, kTailLightGlow);
  add_vehicle_light(out, pos, fx, fz, -f, -s, h, kTailLightColour, kTailLightGlow);
}

}  // namespace

void add_oriented_box(std::vector<MeshVertex>& out, const Vec3& pos, float fx, float fz, float half_length,
                      float half_width, float y0, float y1, const Vec3& colour, MaterialId material, float emissive) {
  const Vec3 f = {fx, 0.0f, fz};
  const Vec3 s = {-fz, 0.0f, fx};
  const Vec3 up = {0.0f, 1.0f, 0.0f};
  // A corner at `along` on f, `across` on s and height y above pos.
  const auto corner = [&](float along, float across, float y) {
    Vec3 c = offset_in_frame(pos, fx, fz, along, across);
    c.y += y;
    return c;
  };
  const float l = half_length;
  const float w = half_width;
  mesh_add_quad(out, corner(l, -w, y0), corner(l, w, y0), corner(l, w, y1), corner(l, -w, y1), f, colour, emissive,
                material);
  mesh_add_quad(out, corner(-l, w, y0), corner(-l, -w, y0), corner(-l, -w, y1), corner(-l, w, y1), -f, colour, emissive,
                material);
  mesh_add_quad(out, corner(-l, w, y0), corner(l, w, y0), corner(l, w, y1), corner(-l, w, y1), s, colour, emissive,
                material);
  mesh_add_quad(out, corner(l, -w, y0), corner(-l, -w, y0), corner(-l, -w, y1), corner(l, -w, y1), -s, colour, emissive,
                material);
  mesh_add_quad(out, corner(-l, -w, y1), corner(l, -w, y1), corner(l, w, y1), corner(-l, w, y1), up, colour, emissive,
                material);
}

void add_vehicle_light(std::vector<MeshVertex>& out, const Vec3& pos, float fx, float fz, float forward, float side,
                       float height, const Vec3& colour, float emissive) {
  const Vec3 centre = offset_in_frame(pos, fx, fz, forward, side);
  add_oriented_box(out, centre, fx, fz, 0.08f, 0.28f, height - 0.12f, height + 0.12f, colour, MaterialId::Plain,
                   emissive);
}

void build_vehicle_mesh(const Traffic& traffic, const City& city, std::vector<MeshVertex>& out) {
  size_t needed = out.size();
  for (const Car& car : traffic.cars)
    if (!car.dead) needed += static_cast<size_t>(car.isBus ? kBusVertexCount : kCarVertexCount);
  out.reserve(needed);
  for (const Car& car : traffic.cars)
    if (!car.dead) add_vehicle(out, car, city);
}
