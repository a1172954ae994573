// The structures mesh of the scene: one list of triangles holding a small
// shelter on every bus-stop tile and one model per building, a construction
// site while the building is unfinished and the model of its kind and level
// once it is built. The models come from the builders beside this file; the
// bus shelter, the apartment block of level-2 homes, the gas power plant and
// the solar farm are built here. Nothing is animated and windows are not
// geometry (the wall shader draws them on Wall and Glass faces).
#pragma once

#include <vector>

#include "city/city.h"
#include "engine/mesh_builder.h"
#include "render/structures/palettes.h"

// Empties `out` (its size becomes 0, its capacity stays) and fills it from
// the city: first a shelter for every tile whose bus-stop byte is set, row
// by row and within a row by column; then the buildings in list order.
// Abandoned buildings, and buildings whose tile lies outside the map, draw
// nothing. A building with progress below 1 is a construction site sized by
// its kind and level; at 1 or more it is its finished model. Levels other
// than 1 and 2 (level 0 included) take a zone's highest model; kinds without
// a model (14 to 254, only from a save file) are a site while unfinished
// and nothing once finished.
//
// Deterministic: the same city always gives the same bytes. Allocates only
// when the city needs more vertices than the list has ever held (never per
// building), keeps no state, reads the city only. The caller owns and
// uploads the list.
void build_structures(const City& city, std::vector<MeshVertex>& out);

// A bus shelter whose corner of least x and z is `o` (its y the base of the
// slab): slab, roof, glass back pane on the -z side, bench, sign pole and
// lit sign. 246 vertices, 3.8 high.
void add_bus_shelter(std::vector<MeshVertex>& out, const Vec3& o);

// Homes of level 2: a 10-high block with a cornice, parapet and water tank,
// a door and two balconies on the +z front, on the building centre (x, y,
// z). The facade follows `rand`, and so does how brightly its windows glow.
// 870 vertices; the water tank reaches 12.68 above y.
void build_apartment_block(std::vector<MeshVertex>& out, float x, float y, float z, LotRand rand);

// Three storage tanks joined by pipes, a control box, two chimneys with
// glowing rings and a railing fence round the lot, on the building centre.
// 2790 vertices; the chimney rings reach 25.6 above y.
void build_gas_power_plant(std::vector<MeshVertex>& out, float x, float y, float z);

// Three rows of four tilted panels on posts, facing -z, and an inverter
// box, on the building centre. 462 vertices; the panels' top edges are 3.6
// above y.
void build_solar_farm(std::vector<MeshVertex>& out, float x, float y, float z);
