#include "render/lighting.h"

#include "engine/math.h"

#include <algorithm>
#include <cmath>

namespace {

void store(const Vec3& c, float out[3]) {
  out[0] = c.x;
  out[1] = c.y;
  out[2] = c.z;
}

// Zenith, horizon and ambient ground colours.
struct SkyColors {
  Vec3 sky, fog, ground;
};
const SkyColors kNightSky = {{0.025f, 0.035f, 0.085f}, {0.09f, 0.10f, 0.17f}, {0.04f, 0.05f, 0.09f}};
const SkyColors kDaySky = {{0.26f, 0.48f, 0.84f}, {0.74f, 0.85f, 0.93f}, {0.30f, 0.27f, 0.22f}};
const Vec3 kSunsetTint = {1.0f, 0.58f, 0.32f};
const Vec3 kNightLight = {0.22f, 0.27f, 0.42f};
const Vec3 kRainGrey = {0.50f, 0.52f, 0.55f};

}  // namespace

LightingState compute_lighting(float hour, int32_t rain) {
  LightingState out{};
  // The sun rises at 6, is highest at 12 and sets at 18.
  const float theta = (hour - 6.0f) / 24.0f * 6.2831855f;
  const float s = std::sin(theta);
  const float c = std::cos(theta);

  // The z component keeps the sun off the vertical: the length is never 0.
  const float dx = 0.8f * c, dy = s, dz = 0.35f;
  const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
  out.sunDir[0] = dx / length;
  out.sunDir[1] = dy / length;
  out.sunDir[2] = dz / length;

  const float daylight = (s + 0.12f) / 0.35f;
  SkyColors colors;
  if (daylight < 0.0f) {
    colors = kNightSky;
    out.night = 1.0f;
  } else if (daylight > 1.0f) {
    colors = kDaySky;
    out.night = 0.0f;
  } else {
    colors = {lerp(kNightSky.sky, kDaySky.sky, daylight), lerp(kNightSky.fog, kDaySky.fog, daylight),
              lerp(kNightSky.ground, kDaySky.ground, daylight)};
    out.night = 1.0f - daylight;
  }

  // Positive only while the sun is within about 11.5 degrees of the horizon.
  const float glow = 1.0f - 5.0f * std::fabs(s);
  Vec3 warm = {1.0f, 0.96f, 0.88f};
  out.sunGlow = 0.2f;
  if (glow >= 0.0f) {
    colors.fog = lerp(colors.fog, kSunsetTint, 0.7f * glow);
    out.sunGlow = 0.2f + 0.8f * glow;
    warm = {1.0f, 0.96f - 0.4f * glow, 0.88f - 0.6f * glow};
  }

  // Night light below the horizon, full warm sunlight from s = 0.4 up.
  const float sunHeight = std::min(std::max(2.5f * s, 0.0f), 1.0f);
  store(lerp(kNightLight, warm * 1.1f, sunHeight), out.sunCol);
  out.fogDen = 0.0009f;

  if (rain != 0) {
    out.fogDen = 0.0016f;
    out.sunGlow = 0.3f * out.sunGlow;
    colors.sky = lerp(colors.sky * 0.7f, kRainGrey, 0.25f);
    colors.fog = lerp(colors.fog, kRainGrey, 0.35f);
  }
  store(colors.sky, out.skyCol);
  store(colors.fog, out.fogCol);
  store(colors.ground, out.groundCol);
  return out;
}
