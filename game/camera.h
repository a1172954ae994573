// The orbit camera of the playing screen: a target on the ground, a yaw, a
// pitch and a distance, kept in the App. camera_update turns keys, pointer
// and wheel into motion, camera_constrain keeps the zoom sensible and the
// ground in view inside the map, make_frame_view builds the view that the
// world renderer draws from, and pick_cell finds the map cell under the
// pointer by marching a ray over the terrain.
//
// Every camera value stays finite: a pitch that is not a number becomes the
// lowest pitch, and a yaw, distance or target that is not finite becomes the
// new city's (0.8, 190, the map's centre).
#pragma once

#include "game/app.h"
#include "game/input.h"
#include "render/renderer.h"

constexpr float kPitchMin = 0.52f;
constexpr float kPitchMax = 1.35f;
constexpr float kDistanceMin = 40.0f;
constexpr float kDistanceMax = 420.0f;
constexpr float kTanHalfFov = 0.42279324f;  // tan(0.4): half of the vertical field of view
constexpr float kFootprintLimit = 736.0f;   // widest ground footprint on each axis
constexpr int kFootprintPasses = 60;        // distance shrink passes at most

// One frame of camera controls: W A S D and the arrows pan at 0.9 x distance
// per second, the pointer at the window's edge pans too once the pointer is
// known, Q and E turn, a right drag turns and tilts, a middle drag pans, the
// wheel zooms by 0.88 per step; then camera_constrain with the framebuffer's
// aspect (1.6 when its height is not positive).
void camera_update(App& app, const InputState& input, float dt);

// Clamps pitch and distance, shrinks the distance by 5 % a pass (60 at
// most, not below 40) until the 7 x 7 rays of the view meet the ground
// within 736 units on each axis, then moves the target so that footprint
// lies inside 16 to 752; for a footprint wider than that the upper bound
// wins.
void camera_constrain(App& app, float aspect);

// The view of this frame: the framebuffer as viewport (at least 1 x 1), the
// eye orbiting the target lifted to the terrain, a 0.8 rad perspective from
// 2 to 4000 units, the city's hour and rain on the playing screens (also
// under the settings opened from the game) and the title's fixed evening on
// the others, `time`, and the shadow-map size of the settings.
FrameView make_frame_view(const App& app, const InputState& input, float time);

// The map cell under the pointer: the pointer's ray is marched in 934 steps
// of 1.5 units over the terrain, its first crossing below the ground refined
// by 10 bisections. True, with the cell in `cell_x` and `cell_z`, only when
// that point lies on a cell of the map; a pointer over the sky or off the
// map gives false.
bool pick_cell(const App& app, const InputState& input, int& cell_x, int& cell_z);
