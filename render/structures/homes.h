// Finished models of the Homes zone built here: the detached house of level
// 1 and the 21-high apartment tower of every level other than 1 and 2. Both
// take the building centre (x, y, z), its y 0.6 below the tile's mean
// height, the half-sizes of the lot (3.2 and 3.2 in the city) and the
// per-building hash value. They append to the caller's list and keep no
// state; windows are drawn by the wall shader, not modelled.
#pragma once

#include <vector>

#include "engine/mesh_builder.h"
#include "render/structures/palettes.h"

// A gabled house with a lower annex and garage on its +x side, a porch on
// the +z front, a lawn over the whole tile, a driveway and a hedge. The
// facade follows `rand`; the roof colour is picked by the world position
// (x, z), so neighbours with the same hash can differ. 360 vertices; the
// chimney cap, 8.08 above y, is the highest point.
void build_house(std::vector<MeshVertex>& out, float x, float y, float z, float half_width, float half_depth,
                 LotRand rand);

// A 21-high block with front pilasters, cornice, parapet, rooftop machines,
// a water tank, a stair house and a mast with a warning light, balconies on
// storeys 2 to 6 of the +z front and a glazed lobby. The same at every
// level; only `rand` (facade and lit windows) varies it. With half-sizes
// 3.2 it is 1992 vertices, the mast light reaching 27.13 above y.
void build_apartment_tower(std::vector<MeshVertex>& out, float x, float y, float z, float half_width, float half_depth,
                           LotRand rand);
