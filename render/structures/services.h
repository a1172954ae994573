// Finished models of the six service buildings the player places: police
// station, fire station, hospital, school, park and bus depot. Each but the
// park is one fixed model, the same at every level and position apart from
// the translation; the park varies through its five trees, with its world
// position and the per-building hash value. Entrances, signs and emblems
// face +z; windows are drawn by the wall shader, not modelled. The builders
// append to the caller's list, allocate nothing else and keep no state.
//
// All but the park take the building centre (x, y, z), its y 0.6 below the
// tile's mean height, so that y + 0.6 is ground level. Highest points below
// are above y.
#pragma once

#include <vector>

#include "engine/mesh_builder.h"
#include "render/structures/palettes.h"

// A white block with a blue band, a sign, a glass door under a canopy, a red
// and a blue roof light, and a flag on a pole at the back; the flag reaches
// past the tile's +x edge. 282 vertices; the top of the flag pole, 12, is
// the highest point.
void build_police_station(std::vector<MeshVertex>& out, float x, float y, float z);

// A red block with a light band, two framed garage doors, a hose tower with
// a pointed roof and a warning light above it, and a second warning light on
// the roof. 468 vertices; the tower light reaches 15.98.
void build_fire_station(std::vector<MeshVertex>& out, float x, float y, float z);

// A 12-high white block with a helipad, a red cross on the front, a glazed
// entrance under a red canopy on two posts, a rooftop unit and a lift house
// with a warning light. 570 vertices; the lift light reaches 15.28.
void build_hospital(std::vector<MeshVertex>& out, float x, float y, float z);

// A lawn over the tile with a paved yard behind, a brick-coloured block with
// a clock tower and spire, a glass door, a flag pole whose flag reaches past
// the tile's +x edge, a short railing in front and a swing set in the yard.
// 648 vertices; the tip of the spire, 20, is the highest point.
void build_school(std::vector<MeshVertex>& out, float x, float y, float z);

// A hall with three slatted doors on its +z front, a lit yellow band, a
// rooftop unit, a parked yellow bus and a stop sign. 666 vertices; the
// rooftop unit reaches 8.6.
void build_bus_depot(std::vector<MeshVertex>& out, float x, float y, float z);

// Lawns, a path across, a pond with a curb and a fountain, two flower beds,
// a bench, two lamps and five trees. Here y is ground level (the building
// centre's y + 0.6). The trees are placed by hashing the world position
// (x, z) and sized by `rand`: a larger rand grows larger trees, whose crowns
// can reach past the tile's edges. A tree that would stand in the pond is
// moved to its side, never dropped. 576 vertices plus per tree 30 for the
// trunk and 48 for a cone crown or 90 for a rounded one.
void build_park(std::vector<MeshVertex>& out, float x, float y, float z, LotRand rand);

