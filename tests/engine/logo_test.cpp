/*
 * Compares the logo renderer byte for byte with a slow second renderer written here, then checks
 * single properties of the picture and of the helpers behind it. reference::render walks the
 * pixels, drops samples outside the rounded square, sends the rest through sample, which paints
 * the layers back to front, and averages them into RGBA bytes. Because the comparison is exact,
 * the order of the layers, of the float operations and of the summing is part of what is tested.
 * The buildings, window lights and road points come from engine/logo.h here too, so they have
 * tests of their own.
 */
#include "engine/logo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// The picture painted the plain way: every layer of every sample, and the
// road's nearest point by testing all 120 segments. The renderer skips work
// that cannot change a byte; this is what it must still match exactly.
namespace reference {

struct Rgb {
  float r, g, b;
};

float smooth(float e) {
  e = std::clamp(e, 0.0f, 1.0f);
  return e * e * (3.0f - 2.0f * e);
}

// A weight of exactly 0 adds zero and keeps a positive colour bit for bit. Rewriting this as c *
// (1 - k) + target * k would round differently and could break the byte comparison.
void mix(Rgb& c, const Rgb& target, float k) {
  c.r = c.r + (target.r - c.r) * k;
  c.g = c.g + (target.g - c.g) * k;
  c.b = c.b + (target.b - c.b) * k;
}

// Half-open on the right and at the bottom: a sample on an edge shared by two buildings belongs to
// the right-hand one, and y = 204 already belongs to the ground.
bool contains(const LogoBuilding& b, float x, float y) { return b.x0 <= x && x < b.x1 && b.top <= y && y < 204.0f; }

// Measures the distance to the inner square 52..204 and accepts up to 52 units, since 52 * 52 =
// 2704. The point (0, 128) is exactly 52 away and counts as inside; (0, 0) gives 5408 and is
// outside.
bool inside_mask(float x, float y) {
  const float cx = std::clamp(x, 52.0f, 204.0f), cy = std::clamp(y, 52.0f, 204.0f);
  return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= 2704.0f;
}

struct Nearest {
  // Squared distance, starting so large that the first segment tested replaces it.
  float d2 = 1e30f;
  float along = 0.0f;
};

Nearest nearest_road_point(float x, float y) {
  const std::vector<LogoRoadPoint>& road = logo_road_polyline();
  Nearest best;
  // Written as k + 1 < size so that an empty list runs no step; size() - 1 would wrap around for
  // an unsigned zero.
  for (size_t k = 0; k + 1 < road.size(); ++k) {
    const LogoRoadPoint& p = road[k];
    const LogoRoadPoint& q = road[k + 1];
    const float qx = q.x - p.x, qy = q.y - p.y;
    const float len2 = qx * qx + qy * qy;
    // t is the position of the closest point along the segment, held to its ends. A segment of
    // zero length uses its start, because 0 / 0 would give NaN.
    const float t = len2 == 0.0f ? 0.0f : std::clamp(((x - p.x) * qx + (y - p.y) * qy) / len2, 0.0f, 1.0f);
    const float cx = p.x + t * qx, cy = p.y + t * qy;
    const float d2 = (x - cx) * (x - cx) + (y - cy) * (y - cy);
    // Strictly less, so of two equally near segments the earlier one is kept. That choice matters
    // because along later decides whether a dash is painted.
    if (d2 < best.d2) {
      best.d2 = d2;
      best.along = p.along + (q.along - p.along) * t;
    }
  }
  return best;
}

// Counts the samples farther than 28 units from the road, where the road
// must leave the colour bit for bit as it was, and those where it did not.
struct FarCheck {
  long far = 0;
  long changed = 0;
};

// The layers overwrite or blend into c in a fixed order: gradient, glow, disc, back row, front
// row, a thin strip, ground, road. Moving one changes what covers what.
Rgb sample(float x, float y, FarCheck* check) {
  const float t = std::clamp(y / 204.0f, 0.0f, 1.0f);
  const float p = std::pow(t, 1.7f);
  // p runs from 0 at y = 0 to 1 at y = 204, taking the colour from (0.05, 0.07, 0.17) to (0.98,
  // 0.56, 0.32).
  Rgb c = {0.05f + 0.93f * p, 0.07f + 0.49f * p, 0.17f + 0.15f * p};
  const float d = std::sqrt((x - 128.0f) * (x - 128.0f) + (y - 178.0f) * (y - 178.0f));
  // Full strength up to 56 units from (128, 178) and gone at 120. At d = 88 smooth gives 0.5,
  // squared 0.25, so the blend weight is 0.1375.
  const float glow = smooth((120.0f - d) / 64.0f);
  mix(c, {1.0f, 0.72f, 0.36f}, 0.55f * (glow * glow));
  const float q = std::clamp(d / 56.0f, 0.0f, 1.0f);
  // The disc is solid up to d = 55, half blended at 56 and gone at 57, which softens its rim over
  // two units.
  mix(c, {1.0f, 0.93f - 0.29f * q, 0.66f - 0.36f * q}, smooth((57.0f - d) / 2.0f));
  for (const LogoBuilding& b : kLogoBackRow) {
    if (contains(b, x, y)) {
      c = logo_window_lit(b.x0, b.top, x, y, 91) ? Rgb{0.98f, 0.80f, 0.46f} : Rgb{0.11f, 0.13f, 0.25f};
    }
  }
  for (int m = 0; m < kLogoFrontRowCount; ++m) {
    // Later buildings paint over earlier ones, and each front building has its own window seed, 7
    // + m, while the whole back row shares 91.
    const LogoBuilding& b = kLogoFrontRow[m];
    if (!contains(b, x, y)) continue;
    c = logo_window_lit(b.x0, b.top, x, y, static_cast<uint32_t>(7 + m)) ? Rgb{1.0f, 0.84f, 0.50f}
                                                                         : Rgb{0.08f, 0.09f, 0.18f};
    // Comes after the window choice so that the roof edge also replaces a lit window.
    if (y - b.top < 1.6f) c = {0.04f, 0.05f, 0.11f};
  }
  if (std::fabs(x - 129.0f) < 1.1f && 80.0f <= y && y < 98.0f) c = {0.80f, 0.84f, 0.92f};
  if (y >= 204.0f) {
    // Darkens over the 50 units below y = 204 and stays constant after that; y = 229 gives f = 0.5
    // and the colour (0.05, 0.06, 0.11).
    const float f = std::clamp((y - 204.0f) / 50.0f, 0.0f, 1.0f);
    c = {0.07f - 0.04f * f, 0.08f - 0.04f * f, 0.14f - 0.06f * f};
  }
  const Rgb before = c;
  const Nearest road = nearest_road_point(x, y);
  const float dist = std::sqrt(road.d2);
  // The halo has weight 0.5 up to 13 units from the road's middle line and 0 from 28 on; at 20.5
  // it is 0.25.
  mix(c, {1.0f, 0.78f, 0.38f}, 0.5f * smooth((28.0f - dist) / 15.0f));
  // The negative divisor turns the ramp round: about 1 up to 11.1 units, 0.5 at 12 and 0 from
  // 12.9. Rounding it to -1.8 would change the weights slightly.
  const float m = smooth((dist - 12.9f) / -1.7999992f);
  mix(c, {0.12f, 0.13f, 0.21f}, m);
  // Dashes are 12 units painted and 12 bare, measured along the road: along = 30 leaves 6 and is
  // painted, 40 leaves 16 and is not. They are full within 0.9 units of the middle line and gone
  // at 2.
  if (std::fmod(road.along, 24.0f) < 12.0f) mix(c, {1.0f, 0.94f, 0.74f}, m * smooth((dist - 2.0f) / -1.1f));
  // Beyond 28 units all the road weights are exactly 0. memcmp compares the bits themselves, so
  // even a change in the last place is counted.
  if (dist > 28.0f) {
    ++check->far;
    if (std::memcmp(&before, &c, sizeof c) != 0) ++check->changed;
  }
  return c;
}

uint8_t to_byte(float v) {
  // Written as a negated comparison so that NaN also ends up as 0; converting NaN to an integer
  // would be undefined.
  if (!(v > 0.0f)) return 0;
  if (v >= 255.0f) return 255;
  return static_cast<uint8_t>(v);
}

// Samples sit at the middle of equal cells within a pixel, scaled to the 256-unit picture. At n =
// 256 and s = 4 the offsets are 0.125, 0.375, 0.625 and 0.875.
float sample_coord(int pixel, int i, int s, int n) {
  return (static_cast<float>(pixel) + (static_cast<float>(i) + 0.5f) / static_cast<float>(s)) * 256.0f /
         static_cast<float>(n);
}

int samples_per_axis(int n) { return n < 128 ? 3 : 4; }

std::vector<uint8_t> render(int n, FarCheck* check) {
  const int s = samples_per_axis(n);
  std::vector<uint8_t> out(static_cast<size_t>(n) * static_cast<size_t>(n) * 4, 0);
  for (int py = 0; py < n; ++py) {
    for (int px = 0; px < n; ++px) {
      Rgb sum = {0.0f, 0.0f, 0.0f};
      int count = 0;
      for (int j = 0; j < s; ++j) {
        for (int i = 0; i < s; ++i) {
          // Rows outside, columns inside: float sums depend on their order, so swapping the loops
          // could change a byte.
          const float x = sample_coord(px, i, s, n), y = sample_coord(py, j, s, n);
          if (!inside_mask(x, y)) continue;
          const Rgb c = sample(x, y, check);
          sum.r += c.r;
          sum.g += c.g;
          sum.b += c.b;
          ++count;
        }
      }
      // Leaves the pixel at the zeros it was created with and avoids dividing by a count of 0.
      if (count == 0) continue;
      uint8_t* pixel = &out[(static_cast<size_t>(py) * static_cast<size_t>(n) + static_cast<size_t>(px)) * 4];
      const float share = static_cast<float>(count);
      // Divides by the samples inside the mask, not by s * s, so edge pixels keep their full
      // colour and alpha alone carries the coverage. Adding 0.5 makes the cut in to_byte round to
      // nearest.
      pixel[0] = to_byte(sum.r / share * 255.0f + 0.5f);
      pixel[1] = to_byte(sum.g / share * 255.0f + 0.5f);
      pixel[2] = to_byte(sum.b / share * 255.0f + 0.5f);
      pixel[3] = static_cast<uint8_t>(count * 255 / (s * s));
    }
  }
  return out;
}

}  // namespace reference

std::vector<uint8_t> render(int n) {
  std::vector<uint8_t> out;
  logo_image_render(n, &out);
  return out;
}

// Row by row, four bytes per pixel: px = 3, py = 2 at n = 256 is byte 2060. The pointer lasts as
// long as the image, so do not pass a temporary and keep the result.
const uint8_t* pixel_at(const std::vector<uint8_t>& image, int n, int px, int py) {
  return &image[(static_cast<size_t>(py) * static_cast<size_t>(n) + static_cast<size_t>(px)) * 4];
}

// The first pixel where two images differ, for a readable failure.
::testing::AssertionResult same_pixels(const std::vector<uint8_t>& actual, const std::vector<uint8_t>& expected,
                                       int n) {
  // Checked first because the loop indexes both images by the length of actual.
  if (actual.size() != expected.size()) {
    return ::testing::AssertionFailure() << "size " << actual.size() << ", expected " << expected.size();
  }
  for (size_t k = 0; k < actual.size(); ++k) {
    if (actual[k] != expected[k]) {
      const size_t pixel = k / 4;
      return ::testing::AssertionFailure()
             << "pixel (" << pixel % static_cast<size_t>(n) << ", " << pixel / static_cast<size_t>(n) << ") channel "
             << k % 4 << ": " << int(actual[k]) << ", expected " << int(expected[k]);
    }
  }
  return ::testing::AssertionSuccess();
}

struct WindowCase {
  const char* name;
  float x0, top, x, y;
  uint32_t seed;
  bool lit;
};

TEST(LogoWindowLit, FrameAndHashDecide) {
  const float kNan = std::numeric_limits<float>::quiet_NaN();
  // Seed 0 makes the corner cell's hash 0 and so lights it, which means the two cases on the
  // frame's edge can be dark only because of the frame. The far cases give a column near 5e11,
  // more than 32 bits hold, and pin a fixed answer there.
  const WindowCase cases[] = {
      {"first cell, seed 91: hash 0xAD9F9D15 divisible by 3", 0, 170, 3.5f, 173.5f, 91, true},
      {"second cell across: hash not divisible", 0, 170, 9.5f, 173.5f, 91, false},
      {"fourth cell across", 0, 170, 21.5f, 173.5f, 91, true},
      {"a cell one down and across", 28, 152, 37, 163, 91, false},
      {"seed 0 at the corner cell: hash 0", 0, 0, 3, 3, 0, true},
      {"the same cell with the front row's seed 11", 112, 98, 115, 101, 11, false},
      {"x inside the frame (dx mod 6 = 1)", 0, 170, 13, 173.5f, 91, false},
      {"x on the frame's edge (dx mod 6 = 2)", 0, 170, 2, 173.5f, 0, false},
      {"y on the frame's edge (dy mod 7 = 2.2)", 0, 0, 3, 2.2f, 0, false},
      {"y inside the frame (dy mod 7 = 2)", 0, 0, 3, 9, 0, false},
      {"left of the building", 10, 0, 5, 3, 0, false},
      {"NaN", 0, 0, kNan, 3, 0, false},
      {"far off: the last cell index, seed 0", 0, 0, 3e12f, 3, 0, true},
      {"far off: the last cell index, seed 1", 0, 0, 3e12f, 3, 1, false},
  };
  for (const WindowCase& c : cases) {
    EXPECT_EQ(logo_window_lit(c.x0, c.top, c.x, c.y, c.seed), c.lit) << c.name;
  }
}

TEST(LogoWindowLit, ThirteenUnitsInIsAlwaysFrame) {
  for (const LogoBuilding& b : kLogoBackRow) {
    for (float y = b.top; y < 204.0f; y += 0.25f) {
      for (uint32_t seed = 0; seed < 100; ++seed) ASSERT_FALSE(logo_window_lit(b.x0, b.top, b.x0 + 13.0f, y, seed));
    }
  }
}

TEST(LogoRoad, OneJoinedCurveSampledOnceForTheProcess) {
  for (int k = 0; k + 1 < kLogoRoadSegments; ++k) {
    EXPECT_EQ(kLogoRoadCurve[k][3][0], kLogoRoadCurve[k + 1][0][0]) << "segment " << k;
    EXPECT_EQ(kLogoRoadCurve[k][3][1], kLogoRoadCurve[k + 1][0][1]) << "segment " << k;
  }
  const std::vector<LogoRoadPoint>& road = logo_road_polyline();
  ASSERT_EQ(road.size(), 121u);
  // The address and a full copy are taken before any rendering, to tell a rebuilt list from one
  // changed in place.
  const LogoRoadPoint* first_data = road.data();
  const std::vector<LogoRoadPoint> copy = road;
  EXPECT_EQ(road.front().x, kLogoRoadCurve[0][0][0]);
  EXPECT_EQ(road.front().y, kLogoRoadCurve[0][0][1]);
  EXPECT_EQ(road.front().along, 0.0f);
  // Each segment's own points end at its last control point.
  for (int k = 0; k < kLogoRoadSegments; ++k) {
    // Index 0 is the start, so segment k ends at 40 * (k + 1): 40, then 80, and so on.
    const LogoRoadPoint& end = road[static_cast<size_t>(40 * (k + 1))];
    EXPECT_FLOAT_EQ(end.x, kLogoRoadCurve[k][3][0]) << "segment " << k;
    EXPECT_FLOAT_EQ(end.y, kLogoRoadCurve[k][3][1]) << "segment " << k;
  }
  for (size_t k = 1; k < road.size(); ++k) {
    // Strictly rising distances also rule out a step of zero length.
    EXPECT_GT(road[k].along, road[k - 1].along) << k;
    EXPECT_TRUE(road[k].x >= 0 && road[k].x <= 256 && road[k].y >= 0 && road[k].y <= 256) << k;
  }
  render(64);
  render(256);
  // The same list, never rebuilt or changed by rendering.
  EXPECT_EQ(&logo_road_polyline(), &road);
  EXPECT_EQ(logo_road_polyline().data(), first_data);
  ASSERT_EQ(road.size(), copy.size());
  EXPECT_EQ(std::memcmp(road.data(), copy.data(), copy.size() * sizeof(LogoRoadPoint)), 0);
}

// The renderer against the plain reference, byte for byte, at the size the
// programs use, at the smaller sample grid, and at sizes whose tiles do not
// divide the image.
TEST(LogoImage, MatchesThePlainFullSearchByteForByte) {
  // 256 uses 16 samples per pixel; the other sizes are below 128 and use 9.
  for (const int n : {256, 64, 100, 37, 8}) {
    SCOPED_TRACE(n);
    reference::FarCheck check;
    EXPECT_TRUE(same_pixels(render(n), reference::render(n, &check), n));
    // Without this the next check would pass even if no sample had been far from the road.
    EXPECT_GT(check.far, 0);
    EXPECT_EQ(check.changed, 0) << "the road changed a colour more than 28 units from it";
  }
}

TEST(LogoImage, SizeIsAtLeastEightAndTheBufferIsReplacedWhole) {
  struct SizeCase {
    int n, size;
  };
  for (const SizeCase c : {SizeCase{-5, 8}, SizeCase{0, 8}, SizeCase{7, 8}, SizeCase{8, 8}, SizeCase{9, 9}}) {
    // 1000 bytes is more than either result needs (256 for size 8, 324 for size 9), so the buffer
    // must shrink and leftover 0xAB bytes would show.
    std::vector<uint8_t> out(1000, 0xAB);
    logo_image_render(c.n, &out);
    ASSERT_EQ(out.size(), static_cast<size_t>(c.size * c.size * 4)) << c.n;
    EXPECT_TRUE(same_pixels(out, render(c.size), c.size)) << c.n;
  }
}

TEST(LogoImage, TwoRendersAreIdentical) {
  const std::vector<uint8_t> first = render(256);
  EXPECT_TRUE(same_pixels(render(256), first, 256));
}

// From 16 pixels up (the texture's smallest size) the corner pixels lie
// wholly outside the corner arcs.
TEST(LogoImage, CornersAreFullyTransparent) {
  // Size 16 is just large enough: its innermost corner sample lies at 13.33, and 2 * 38.67 * 38.67
  // is about 2990, above 2704. At size 8 the sample (16, 16) gives 2592 and is inside.
  for (const int n : {16, 64, 255, 256}) {
    const std::vector<uint8_t> image = render(n);
    for (const int px : {0, n - 1}) {
      for (const int py : {0, n - 1}) {
        const uint8_t* p = pixel_at(image, n, px, py);
        EXPECT_EQ(p[0] | p[1] | p[2] | p[3], 0) << n << " at " << px << ", " << py;
      }
    }
  }
}

// Alpha is the share of a pixel's samples inside the rounded square, in
// whole 255ths rounded down; pixels with none stay all zero.
TEST(LogoImage, AlphaIsTheCoverageOfTheRoundedSquare) {
  for (const int n : {256, 64}) {
    SCOPED_TRACE(n);
    const int s = reference::samples_per_axis(n);
    const std::vector<uint8_t> image = render(n);
    std::vector<bool> partial(static_cast<size_t>(s * s), false);
    for (int py = 0; py < n; ++py) {
      for (int px = 0; px < n; ++px) {
        int inside = 0;
        for (int j = 0; j < s; ++j) {
          for (int i = 0; i < s; ++i) {
            const float x = reference::sample_coord(px, i, s, n), y = reference::sample_coord(py, j, s, n);
            const float ex = x - std::clamp(x, 52.0f, 204.0f), ey = y - std::clamp(y, 52.0f, 204.0f);
            inside += ex * ex + ey * ey <= 52.0f * 52.0f;
          }
        }
        // Notes which partial counts turn up at all, so that the check after the loops can tell a
        // graded edge from one with just a few steps: at least 8 of 15 at size 256, 4 of 8 at 64.
        if (inside > 0 && inside < s * s) partial[static_cast<size_t>(inside)] = true;
        const uint8_t* p = pixel_at(image, n, px, py);
        ASSERT_EQ(p[3], inside * 255 / (s * s)) << px << ", " << py;
        if (inside == 0) {
          ASSERT_EQ(p[0] | p[1] | p[2], 0) << px << ", " << py;
        }
      }
    }
    // The edge holds most partial coverages.
    EXPECT_GE(std::count(partial.begin(), partial.end(), true), s * s / 2);
  }
}

// The top 1.6 units of a front-row building are roof edge, windows or not.
// At 256 pixels the pixel row at a roof's top holds only samples within
// 0.875 units of it; these spans lie clear of the road and of later
// buildings.
TEST(LogoImage, FrontRowRoofsShowTheirEdgeColour) {
  struct RoofSpan {
    int building, x_first, x_last;
  };
  const RoofSpan spans[] = {{0, 8, 37},    {1, 38, 63},   {2, 64, 93},  {3, 94, 99},
                            {6, 164, 189}, {7, 190, 213}, {8, 214, 247}};
  const std::vector<uint8_t> image = render(256);
  for (const RoofSpan& span : spans) {
    // At 256 pixels one pixel is one unit, so the roof's top coordinate is also its pixel row.
    const int py = static_cast<int>(kLogoFrontRow[span.building].top);
    for (int px = span.x_first; px <= span.x_last; ++px) {
      const uint8_t* p = pixel_at(image, 256, px, py);
      // 0.04 * 255 + 0.5 is 10.7 and is cut to 10; 0.05 and 0.11 give 13.25 and 28.55 in the same
      // way.
      EXPECT_EQ(p[0], 10) << span.building << " at " << px;  // 0.04
      EXPECT_EQ(p[1], 13) << span.building << " at " << px;  // 0.05
      EXPECT_EQ(p[2], 28) << span.building << " at " << px;  // 0.11
      EXPECT_EQ(p[3], 255) << span.building << " at " << px;
    }
  }
}

}  // namespace
