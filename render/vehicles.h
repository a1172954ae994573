// Vehicle meshes: the live cars and buses of the traffic as one vertex list,
// rebuilt every frame. A vehicle is a few boxes oriented along its direction
// of travel, placed between the centres of the tile it comes from and the
// tile it goes to, shifted sideways into its lane and set on the terrain.
// Head and tail lights are small emissive boxes that glow at night.
#pragma once

#include <vector>

#include "city/city.h"
#include "engine/math.h"
#include "engine/mesh_builder.h"
#include "render/traffic.h"

constexpr int kCarColourCount = 7;
// Body colours of cars; a car uses the entry at its colour index modulo 7.
extern const Vec3 kCarColours[kCarColourCount];

// Vertices of one vehicle (6 boxes for a car, 7 for a bus, 30 each).
constexpr int kCarVertexCount = 180;
constexpr int kBusVertexCount = 210;

// A box centred on `pos` in x and z, reaching +-half_length along the
// forward direction f = (fx, 0, fz) (unit) and +-half_width along the side
// s = (-fz, 0, fx), the right-hand side of travel; from pos.y + y0 to
// pos.y + y1. Five quads (front, back, right, left, top), no bottom.
void add_oriented_box(std::vector<MeshVertex>& out, const Vec3& pos, float fx, float fz, float half_length,
                      float half_width, float y0, float y1, const Vec3& colour, MaterialId material, float emissive);

// A light: a small Plain box centred `forward` along f and `side` along s
// from pos, 0.24 high around `height`.
void add_vehicle_light(std::vector<MeshVertex>& out, const Vec3& pos, float fx, float fz, float forward, float side,
                       float height, const Vec3& colour, float emissive);

// Appends every live vehicle in the order of the car list; dead cars are
// skipped. Reserves what it appends, so a caller that clears and keeps the
// list between frames allocates only when the traffic grows.
void build_vehicle_mesh(const Traffic& traffic, const City& city, std::vector<MeshVertex>& out);
