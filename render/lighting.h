// Day and night lighting: the sun, sky, fog and ambient colours for an hour
// of the day and the rain flag. A pure function of its inputs, computed once
// per frame and fed to every pass; continuous in the hour and periodic over
// 24 hours.
#pragma once

#include <cstdint>

struct LightingState {
  float sunDir[3];     // unit vector towards the sun; y < 0 while it is down
  float sunCol[3];     // sun or night light colour; may exceed 1
  float skyCol[3];     // zenith, and the sky half of the hemisphere ambient
  float fogCol[3];     // horizon, fog and clear colour
  float groundCol[3];  // ground half of the hemisphere ambient
  float night;         // 0 by full day, 1 by full night
  float fogDen;        // exponential-squared fog density per world unit
  float sunGlow;       // strength of the glow around the sun in the sky
};
static_assert(sizeof(LightingState) == 18 * sizeof(float), "LightingState is 18 floats");

// `hour` is any hour of day (the result repeats every 24); non-zero `rain`
// means that it is raining.
LightingState compute_lighting(float hour, int32_t rain);
