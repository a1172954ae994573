// Finished models of two utilities: the water pump (a pump house carrying a
// tall water tank) and the wind turbine (a tapered tower with a platform, a
// nacelle and three blades). Both take the building centre (x, y, z), its y
// 0.6 below the tile's mean height. They append to the caller's list,
// allocate nothing else and keep no state. Nothing is animated: the rotor's
// angle is fixed per building by its hash value.
#pragma once

#include <vector>

#include "engine/mesh_builder.h"
#include "render/structures/palettes.h"

// The pump house with its door, door lamp and two pipes leaving the +x
// wall, and a 10-high tank on its roof that overhangs it, under a cone roof
// wider than the tank. The same for every pump apart from the translation.
// 390 vertices; the tip of the tank's roof, 15.4 above y, is the highest
// point.
void build_water_pump(std::vector<MeshVertex>& out, float x, float y, float z);

// Foundation, a 28-high tapered tower with a door, a railed platform half way
// up, the nacelle with its hub and warning light, then three blades 12 long
// in the plane x + 1.8 turning about the hub at y + 28. `rand` (0 to 1)
// turns the whole rotor by 2 pi rand: at 0 the first blade points straight
// up to y + 40. The blades reach 12 beyond the hub, far outside the tile.
// 624 vertices.
void build_wind_turbine(std::vector<MeshVertex>& out, float x, float y, float z, LotRand rand);
