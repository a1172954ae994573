// The construction site drawn in place of every building whose construction
// progress is below 1: a concrete core rising with the progress, steel column
// stubs on it, timber scaffold floors, four scaffold poles, a yellow tower
// crane with a lattice mast, jib, cab, trolley and a hanging load, and an
// orange site fence. One model for every kind; the caller picks its
// footprint and target height.
#pragma once

#include <vector>

#include "engine/math.h"
#include "engine/mesh_builder.h"
#include "render/structures/palettes.h"

// The site's size: half the core's extent along x and z, and the height the
// site is built for (the scaffold poles reach it from the first day, the
// crane stands 9 to 11 above it). Not the finished model's height.
struct SitePlan {
  float half_width;
  float half_depth;
  float target_height;
};

// Appends the site for a building centred at c (its y 0.6 below the tile's
// mean height) with construction progress `progress` (below 1 when called;
// the core is target_height * progress high, at least 0.5). `rand` varies
// only the crane's height. Every part is Plain; only the warning light on
// the crane glows. Appends only, allocates nothing else, keeps no state.
void build_construction_site(std::vector<MeshVertex>& out, const Vec3& c, const SitePlan& plan, float progress,
                             LotRand rand);
