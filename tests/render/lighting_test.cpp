/*
 * Checks compute_lighting, which turns an hour and a rain flag into a LightingState, in two ways.
 * A table pins the full record at chosen hours to four-place figures, and the other tests sweep
 * many hours for properties that need no reference figures: unit sun direction, a steady full day,
 * the limited reach of rain, daily repetition and continuity. The last two view the record as a
 * flat float array, so that each field is compared without being named.
 */
#include "render/lighting.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>

namespace {

// Expected values are given to four places.
constexpr float kTolerance = 6e-5f;

struct Triple {
  float x, y, z;
};

// Requires LightingState to be exactly 18 packed floats: five triples, then night, fogDen and
// sunGlow. The copy takes its size from the record but the array's is fixed, so a new field means
// changing 18 here and in the loops below.
std::array<float, 18> as_floats(const LightingState& l) {
  std::array<float, 18> f;
  std::memcpy(f.data(), &l, sizeof l);
  return f;
}

void expect_triple(const float actual[3], const Triple& expected, const char* field) {
  EXPECT_NEAR(actual[0], expected.x, kTolerance) << field << "[0]";
  EXPECT_NEAR(actual[1], expected.y, kTolerance) << field << "[1]";
  EXPECT_NEAR(actual[2], expected.z, kTolerance) << field << "[2]";
}

// The two ends of the daily cycle. In the dry twilight rows, sky and ground are blends weighted by
// 1 - night: at sunrise the sky's red is 0.025 + 0.235 * 0.3429 = 0.1056. Fog is not such a plain
// blend, as its red there, 0.7939, exceeds even the day value.
const Triple kDaySky = {0.26f, 0.48f, 0.84f};
const Triple kDayFog = {0.74f, 0.85f, 0.93f};
const Triple kDayGround = {0.30f, 0.27f, 0.22f};
const Triple kNightSky = {0.025f, 0.035f, 0.085f};
const Triple kNightFog = {0.09f, 0.10f, 0.17f};
const Triple kNightGround = {0.04f, 0.05f, 0.09f};

struct LightingCase {
  const char* name;
  float hour;
  int32_t rain;
  Triple sunDir, sunCol, skyCol, fogCol, groundCol;
  float night, fogDen, sunGlow;
};

const LightingCase kLightingCases[] = {
    {"noon", 12.0f, 0, {0.0f, 0.9439f, 0.3304f}, {1.1f, 1.056f, 0.968f}, kDaySky, kDayFog, kDayGround,
     0.0f, 0.0009f, 0.2f},
    {"noon in rain", 12.0f, 1, {0.0f, 0.9439f, 0.3304f}, {1.1f, 1.056f, 0.968f},
     {0.2615f, 0.3820f, 0.5785f}, {0.6560f, 0.7345f, 0.7970f}, kDayGround, 0.0f, 0.0016f, 0.06f},
    {"midnight", 0.0f, 0, {0.0f, -0.9439f, 0.3304f}, {0.22f, 0.27f, 0.42f}, kNightSky, kNightFog,
     kNightGround, 1.0f, 0.0009f, 0.2f},
    {"sunrise", 6.0f, 0, {0.9162f, 0.0f, 0.4008f}, {0.22f, 0.27f, 0.42f}, {0.1056f, 0.1876f, 0.3439f},
     {0.7939f, 0.5131f, 0.3532f}, {0.1291f, 0.1254f, 0.1346f}, 0.6571f, 0.0009f, 1.0f},
    {"sunset mirrors sunrise", 18.0f, 0, {-0.9162f, 0.0f, 0.4008f}, {0.22f, 0.27f, 0.42f},
     {0.1056f, 0.1876f, 0.3439f}, {0.7939f, 0.5131f, 0.3532f}, {0.1291f, 0.1254f, 0.1346f}, 0.6571f,
     0.0009f, 1.0f},
    {"dusk of the title screen", 17.6f, 0, {-0.9088f, 0.1194f, 0.3998f}, {0.4500f, 0.4205f, 0.4809f},
     {0.1758f, 0.3205f, 0.5693f}, {0.6717f, 0.5808f, 0.5448f},
     {0.04f + 0.26f * 0.6415f, 0.05f + 0.22f * 0.6415f, 0.09f + 0.13f * 0.6415f}, 0.3585f, 0.0009f,
     0.5819f},
};

TEST(ComputeLighting, MatchesTheReferenceHours) {
  for (const LightingCase& c : kLightingCases) {
    SCOPED_TRACE(c.name);
    const LightingState l = compute_lighting(c.hour, c.rain);
    expect_triple(l.sunDir, c.sunDir, "sunDir");
    expect_triple(l.sunCol, c.sunCol, "sunCol");
    expect_triple(l.skyCol, c.skyCol, "skyCol");
    expect_triple(l.fogCol, c.fogCol, "fogCol");
    expect_triple(l.groundCol, c.groundCol, "groundCol");
    EXPECT_NEAR(l.night, c.night, kTolerance);
    // Fog density is so small that kTolerance would be about 7% of 0.0009, hence the tighter
    // bound.
    EXPECT_NEAR(l.fogDen, c.fogDen, 1e-7f);
    EXPECT_NEAR(l.sunGlow, c.sunGlow, kTolerance);
  }
}

TEST(ComputeLighting, SunDirectionIsAlwaysUnitLength) {
  // Quarter hours are exact in binary, so the sweep lands on both ends and also covers hours
  // outside 0 to 24.
  for (float hour = -30.0f; hour <= 30.0f; hour += 0.25f) {
    const LightingState l = compute_lighting(hour, 0);
    const float* d = l.sunDir;
    EXPECT_NEAR(std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]), 1.0f, 1e-6f) << hour;
  }
}

TEST(ComputeLighting, EveryHourFromSevenToSeventeenIsFullDay) {
  for (int hour = 7; hour <= 17; ++hour) {
    SCOPED_TRACE(hour);
    const LightingState l = compute_lighting(static_cast<float>(hour), 0);
    expect_triple(l.skyCol, kDaySky, "skyCol");
    expect_triple(l.fogCol, kDayFog, "fogCol");
    expect_triple(l.groundCol, kDayGround, "groundCol");
    // Exact, unlike the table's check: night must reach 0 by hour 7 and stay there through 17,
    // with no remainder.
    EXPECT_EQ(l.night, 0.0f);
    EXPECT_FLOAT_EQ(l.sunGlow, 0.2f);
  }
}

TEST(ComputeLighting, RainLeavesSunAndGroundAlone) {
  for (float hour : {0.0f, 5.5f, 6.0f, 12.0f, 17.6f, 21.0f}) {
    SCOPED_TRACE(hour);
    const LightingState dry = compute_lighting(hour, 0);
    const LightingState wet = compute_lighting(hour, 7);  // any non-zero value is rain
    // Sky and fog colour are left out because rain does change them, as the table's rainy noon
    // shows.
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(wet.sunDir[i], dry.sunDir[i]);
      EXPECT_EQ(wet.sunCol[i], dry.sunCol[i]);
      EXPECT_EQ(wet.groundCol[i], dry.groundCol[i]);
    }
    EXPECT_EQ(wet.night, dry.night);
    EXPECT_FLOAT_EQ(wet.sunGlow, 0.3f * dry.sunGlow);
    EXPECT_FLOAT_EQ(wet.fogDen, 0.0016f);
  }
}

// The whole record repeats every 24 hours, negative hours included.
TEST(ComputeLighting, RepeatsEveryDay) {
  for (float hour : {-18.0f, -6.0f, -0.5f, 0.0f, 3.25f, 6.0f, 12.0f, 17.6f, 23.9f}) {
    SCOPED_TRACE(hour);
    const std::array<float, 18> a = as_floats(compute_lighting(hour, 0));
    const std::array<float, 18> b = as_floats(compute_lighting(hour + 24.0f, 0));
    // Not an exact comparison, since adding 24 can round the hour: 17.6 and 41.6 are stored with
    // different precision.
    for (int i = 0; i < 18; ++i) EXPECT_NEAR(a[i], b[i], 2e-5f) << "float " << i;
  }
}

// No jumps where the sky, glow and sun-colour branches meet.
TEST(ComputeLighting, ChangesContinuouslyWithTheHour) {
  // A power of two, so the repeated additions stay exact and the last step lands on 24.
  const float step = 1.0f / 1024.0f;
  std::array<float, 18> previous = as_floats(compute_lighting(0.0f, 0));
  for (float hour = step; hour <= 24.0f; hour += step) {
    const std::array<float, 18> next = as_floats(compute_lighting(hour, 0));
    // ASSERT ends the test at the first jump, which keeps one break from being reported over
    // thousands of steps.
    for (int i = 0; i < 18; ++i) ASSERT_NEAR(previous[i], next[i], 0.01f) << "hour " << hour << " float " << i;
    previous = next;
  }
}

}  // namespace
