// Finished models of the three job zones: the shops building, the glass
// office tower and the factory. Each takes the building centre (x, y, z), its
// y 0.6 below the tile's mean height, the lot's half-sizes (3.2 by 3.2 for
// shops and offices, 3.52 by 2.88 for factories in the city), the building's
// level and its per-building hash value. Levels compare as signed ints:
// "above 1" and "not 2"; level 0 and levels above 3 take the level-3 model
// (shops of level 0 stay without ledge and roof sign). They append to the
// caller's list, allocate nothing else and keep no state; windows are drawn
// by the wall shader, not modelled.
#pragma once

#include <vector>

#include "engine/mesh_builder.h"
#include "render/structures/palettes.h"

// A shop block with a glazed shop front, its mullions, an awning and a sign
// on the +z side, a roof slab and a rooftop unit; 6.5 high at level 1, 13 at
// every other level, with a ledge from level 2 and a roof sign at level 3
// and above. The facade follows `rand`; the awning colour (and the signs
// tinted from it) follows the world position (x, z). With half-sizes 3.2:
// 306 vertices at levels 0 and 1, 336 at level 2, 366 at level 3; the
// highest point is the rooftop unit (7.9 above y at level 1, 14.4 at level 0
// and 2) or the roof sign (15.6).
void build_shops(std::vector<MeshVertex>& out, float x, float y, float z, float half_width, float half_depth,
                 LotRand rand, int level);

// A glass office block with facade fins: at level 1 a lobby storey, a 17-high
// glass block, a rooftop unit and two warning lights (606 vertices, top 21.8);
// at level 2 a 14-high podium and a slimmer tower to 38 with a plant room
// (1020 vertices, top 40); at every other level a 30-high podium, a tower to
// 62 and an antenna with its light (1014 vertices, top 72.08). `rand` tints
// the glass and sets how brightly its windows glow.
void build_office_tower(std::vector<MeshVertex>& out, float x, float y, float z, float half_width, float half_depth,
                        int level, LotRand rand);

// Two overlapping gabled sheds, an annex with a door, a paved yard on the +z
// side and a chimney 16 + 2 level high with its light; from level 2 a silo,
// and at level 3 and above a second silo, a tall stack with its light and a
// gantry. 264 vertices below level 2, 444 at level 2, 846 above; the highest
// point is the chimney light, 22.28 + 2 level above y, or the stack light at
// 32.28 where that is higher. `rand` sets how brightly the sheds' windows glow.
void build_factory(std::vector<MeshVertex>& out, float x, float y, float z, float half_width, float half_depth,
                   int level, LotRand rand);
