// Logo picture: the painted layers, the road polyline and its nearest-point
// search, the supersampled render and its texture upload.
#include "engine/logo.h"

#include "engine/gl_loader.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

constexpr LogoBuilding kLogoBackRow[kLogoBackRowCount] = {
    // x0, x1, top; index
    {0, 30, 170},     // 0
    {28, 58, 152},    // 1
    {56, 84, 180},    // 2
    {82, 106, 160},   // 3
    {150, 178, 166},  // 4
    {176, 202, 146},  // 5
    {200, 230, 178},  // 6
    {226, 256, 160},  // 7
};

constexpr LogoBuilding kLogoFrontRow[kLogoFrontRowCount] = {
    // x0, x1, top; index (the window seed is 7 + index)
    {8, 40, 186},     // 0
    {38, 66, 142},    // 1
    {64, 96, 198},    // 2
    {94, 116, 172},   // 3
    {112, 146, 98},   // 4
    {142, 166, 140},  // 5
    {164, 192, 188},  // 6
    {190, 218, 150},  // 7
    {214, 248, 176},  // 8
};

// A capital T drawn as one road: the bar from left to right, back along its
// right half to the middle, then down the stem; each segment a straight line
// with evenly spaced control points. Where the road runs twice, the nearest
// point may fall on either pass. The bar is 186 units long (6 more than a
// multiple of 12), so the way back meets the dash pattern of the way out and
// the doubled half shows one clean set of dashes whichever pass wins.
const float kLogoRoadCurve[kLogoRoadSegments][4][2] = {
    {{35.0f, 58.5f}, {97.0f, 58.5f}, {159.0f, 58.5f}, {221.0f, 58.5f}},       // bar
    {{221.0f, 58.5f}, {190.0f, 58.5f}, {159.0f, 58.5f}, {128.0f, 58.5f}},     // back to the middle
    {{128.0f, 58.5f}, {128.0f, 118.5f}, {128.0f, 178.5f}, {128.0f, 238.5f}},  // stem
};

namespace {

struct Rgb {
  float r, g, b;
};

constexpr float kCanvasSize = 256.0f;
constexpr float kGroundTop = 204.0f;  // buildings stand on it
constexpr float kMaskLow = 52.0f;     // the rounded square: corner radius 52
constexpr float kMaskHigh = 204.0f;
constexpr float kMaskRadius2 = 2704.0f;
constexpr float kRoofEdge = 1.6f;

constexpr Rgb kSunGlow = {1.0f, 0.72f, 0.36f};
constexpr Rgb kBackBody = {0.11f, 0.13f, 0.25f};
constexpr Rgb kBackWindow = {0.98f, 0.80f, 0.46f};
constexpr Rgb kFrontBody = {0.08f, 0.09f, 0.18f};
constexpr Rgb kFrontWindow = {1.0f, 0.84f, 0.50f};
constexpr Rgb kRoofColor = {0.04f, 0.05f, 0.11f};
constexpr Rgb kSpireColor = {0.80f, 0.84f, 0.92f};
constexpr Rgb kRoadGlow = {1.0f, 0.78f, 0.38f};
constexpr Rgb kAsphalt = {0.12f, 0.13f, 0.21f};
constexpr Rgb kDash = {1.0f, 0.94f, 0.74f};
constexpr uint32_t kBackRowSeed = 91;
constexpr uint32_t kFrontRowSeed = 7;  // plus the building's index

// Window cells: 6 x 7 units, the first 2 and 2.2 units of each are frame.
constexpr float kWindowWidth = 6.0f;
constexpr float kWindowHeight = 7.0f;
constexpr float kWindowFrameX = 2.0f;
constexpr float kWindowFrameY = 2.2f;

// Beyond the glow's reach every road term mixes by exactly 0.
constexpr float kRoadReach = 28.0f;
// Widening of every pruning bound. Distances on the 256-unit canvas are
// rounded by about 1e-4 unit in float; this margin is far above that, so a
// segment is left out only when its exact test could not win, not even by a
// tie.
constexpr float kRoadMargin = 0.0625f;

float to_float(int v) { return static_cast<float>(v); }

// As std::clamp for numbers, in fewer instructions.
float clamp_to(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }
float clamp01(float v) { return clamp_to(v, 0.0f, 1.0f); }

float smooth(float e) {
  e = clamp01(e);
  return e * e * (3.0f - 2.0f * e);
}

void mix(Rgb& c, const Rgb& target, float k) {
  c.r = c.r + (target.r - c.r) * k;
  c.g = c.g + (target.g - c.g) * k;
  c.b = c.b + (target.b - c.b) * k;
}

// Where a building point lies along one axis of the window grid.
struct WindowAxis {
  bool in_window = false;  // past the frame of its cell
  uint32_t cell = 0;
};

WindowAxis window_axis(float d, float period, float frame) {
  if (!(std::fmod(d, period) > frame)) return {};
  // d is above the frame here; a far-off point takes the last cell index
  // rather than overflow the conversion.
  constexpr float kLastCell = 4294967040.0f;  // the largest float below 2^32
  return {true, static_cast<uint32_t>(std::min(d / period, kLastCell))};
}

bool window_cell_lit(uint32_t cx, uint32_t cy, uint32_t seed) {
  uint32_t h = cy * 0x27D4EB2Fu + seed * 0x85EBCA77u + cx * 0x165667B1u;
  h ^= h >> 13;
  h *= 0x4BF19F61u;
  h ^= h >> 16;
  return h % 3u == 0u;
}

bool window_lit(const WindowAxis& x, const WindowAxis& y, uint32_t seed) {
  return x.in_window && y.in_window && window_cell_lit(x.cell, y.cell, seed);
}

// The most buildings of one row whose spans share a point.
template <int N>
constexpr int most_overlapping(const LogoBuilding (&row)[N]) {
  int most = 0;
  for (const LogoBuilding& at : row) {
    int n = 0;
    for (const LogoBuilding& b : row) n += b.x0 <= at.x0 && at.x0 < b.x1;
    most = n > most ? n : most;
  }
  return most;
}

constexpr int kMaxOverlap = 2;

template <int N>
constexpr float highest_roof(const LogoBuilding (&row)[N]) {
  float top = kGroundTop;
  for (const LogoBuilding& b : row) top = b.top < top ? b.top : top;
  return top;
}

constexpr float kHighestRoof = std::min(highest_roof(kLogoBackRow), highest_roof(kLogoFrontRow));
static_assert(most_overlapping(kLogoBackRow) <= kMaxOverlap && most_overlapping(kLogoFrontRow) <= kMaxOverlap,
              "a sample column holds at most kMaxOverlap buildings of a row");

// One building of a row whose span holds a sample column.
struct ColumnBuilding {
  int index;
  float top;
  WindowAxis window;
};

// The buildings of one row whose spans hold a sample column, topmost (last
// painted) first.
struct ColumnSpans {
  int count = 0;
  ColumnBuilding spans[kMaxOverlap];
};

// A column of samples: its x and the buildings above it.
struct SampleColumn {
  float x;
  ColumnSpans front, back;
};

// A row of samples: its y and everything that depends on y alone.
struct SampleRow {
  float y;
  Rgb sky;
  Rgb ground;            // used when y is on the ground
  bool on_ground;        // y >= 204
  bool spire;            // y within the spire's height
  bool among_buildings;  // y at or below the highest roof
  bool within_mask;      // true when the whole row lies inside the mask
  WindowAxis front[kLogoFrontRowCount];
  WindowAxis back[kLogoBackRowCount];
};

ColumnSpans row_spans(const LogoBuilding* row, int count, float x) {
  ColumnSpans out;
  for (int m = count - 1; m >= 0; --m) {
    if (row[m].x0 <= x && x < row[m].x1) {
      out.spans[out.count++] = {m, row[m].top, window_axis(x - row[m].x0, kWindowWidth, kWindowFrameX)};
    }
  }
  return out;
}

SampleColumn sample_column(float x) {
  return {x, row_spans(kLogoFrontRow, kLogoFrontRowCount, x), row_spans(kLogoBackRow, kLogoBackRowCount, x)};
}

SampleRow sample_row(float y) {
  SampleRow row;
  row.y = y;
  const float p = std::pow(clamp01(y / kGroundTop), 1.7f);
  row.sky = {0.05f + 0.93f * p, 0.07f + 0.49f * p, 0.17f + 0.15f * p};
  const float f = clamp01((y - kGroundTop) / 50.0f);
  row.ground = {0.07f - 0.04f * f, 0.08f - 0.04f * f, 0.14f - 0.06f * f};
  // Between the corner arcs the mask spans the canvas: there inside_mask
  // sees dy = 0 and |dx| <= 52 for every x from 0 to 256.
  row.within_mask = kMaskLow <= y && y <= kMaskHigh;
  row.on_ground = y >= kGroundTop;
  row.spire = 80.0f <= y && y < 98.0f;
  row.among_buildings = y >= kHighestRoof;
  for (int m = 0; m < kLogoFrontRowCount; ++m) {
    row.front[m] = window_axis(y - kLogoFrontRow[m].top, kWindowHeight, kWindowFrameY);
  }
  for (int m = 0; m < kLogoBackRowCount; ++m) {
    row.back[m] = window_axis(y - kLogoBackRow[m].top, kWindowHeight, kWindowFrameY);
  }
  return row;
}

// The first of the column's buildings (topmost first) that reaches up to y.
const ColumnBuilding* standing_at(const ColumnSpans& column, float y) {
  for (int k = 0; k < column.count; ++k) {
    if (column.spans[k].top <= y) return &column.spans[k];
  }
  return nullptr;
}

// The colour of the topmost opaque layer at a sample: building rows, spire
// or ground. False where only the sky and the sun show. Each of these layers
// replaces the colour under it, so only the top one needs painting.
bool opaque_color(const SampleColumn& column, const SampleRow& row, Rgb* c) {
  const float x = column.x, y = row.y;
  if (row.on_ground) {
    *c = row.ground;
    return true;
  }
  if (row.spire && std::fabs(x - 129.0f) < 1.1f) {
    *c = kSpireColor;
    return true;
  }
  if (!row.among_buildings) return false;
  if (const ColumnBuilding* b = standing_at(column.front, y)) {
    const uint32_t seed = kFrontRowSeed + static_cast<uint32_t>(b->index);
    *c = window_lit(b->window, row.front[b->index], seed) ? kFrontWindow : kFrontBody;
    if (y - kLogoFrontRow[b->index].top < kRoofEdge) *c = kRoofColor;
    return true;
  }
  if (const ColumnBuilding* b = standing_at(column.back, y)) {
    *c = window_lit(b->window, row.back[b->index], kBackRowSeed) ? kBackWindow : kBackBody;
    return true;
  }
  return false;
}

// The glow and disc of the sun low behind the skyline, over the sky. Beyond
// the glow (d >= 120) and the disc (d >= 57) they mix by exactly 0, which
// leaves the colour as it is, so those mixes are skipped.
void paint_sun(Rgb& c, float x, float y) {
  const float dx = x - 128.0f, dy = y - 178.0f;
  const float d2 = dx * dx + dy * dy;
  if (d2 >= 120.0f * 120.0f) return;
  const float d = std::sqrt(d2);
  const float glow = smooth((120.0f - d) / 64.0f);
  mix(c, kSunGlow, 0.55f * (glow * glow));
  if (d2 >= 57.0f * 57.0f) return;
  const float q = clamp01(d / 56.0f);
  mix(c, {1.0f, 0.93f - 0.29f * q, 0.66f - 0.36f * q}, smooth((57.0f - d) / 2.0f));
}

bool inside_mask(float x, float y) {
  const float dx = x - clamp_to(x, kMaskLow, kMaskHigh);
  const float dy = y - clamp_to(y, kMaskLow, kMaskHigh);
  return dx * dx + dy * dy <= kMaskRadius2;
}

// One polyline segment from p to q, with what its nearest-point test needs.
struct RoadSegment {
  float px, py, dx, dy, len2;  // p, q - p, |q - p|^2
  float qx, qy;                // p + (q - p), the point where t = 1
  float along, dalong;         // p's road distance, q's minus p's
  float x0, y0, x1, y1;        // bounding box
};

std::vector<RoadSegment> road_segments(const std::vector<LogoRoadPoint>& points) {
  std::vector<RoadSegment> segments;
  for (size_t k = 0; k + 1 < points.size(); ++k) {
    const LogoRoadPoint& p = points[k];
    const LogoRoadPoint& q = points[k + 1];
    const float dx = q.x - p.x, dy = q.y - p.y;
    segments.push_back({p.x, p.y, dx, dy, dx * dx + dy * dy, p.x + dx, p.y + dy, p.along, q.along - p.along,
                        std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x), std::max(p.y, q.y)});
  }
  return segments;
}

// The nearest road point found so far: squared distance and road distance.
struct RoadHit {
  float d2 = 1e30f;
  float along = 0.0f;
};

void keep_nearer(float ex, float ey, float along, RoadHit* hit) {
  const float d2 = ex * ex + ey * ey;
  if (d2 < hit->d2) {
    hit->d2 = d2;
    hit->along = along;
  }
}

// The exact test of one segment; only a strictly nearer point replaces the
// hit, so of equally near segments the earlier one stays. The nearest point
// is p + t (q - p) with t the projection dot / len2 clamped to 0..1 (0 for
// a segment of no length), worked out in full only strictly between: the
// quotient of dot <= 0 clamps to 0 (or to -0, which gives the same point
// and road distance) and that of dot >= len2 to 1, where the point and its
// road distance are p and p's, or qx, qy and along + dalong.
inline void test_segment(const RoadSegment& s, float x, float y, RoadHit* hit) {
  const float dot = (x - s.px) * s.dx + (y - s.py) * s.dy;
  if (dot <= 0.0f) {
    keep_nearer(x - s.px, y - s.py, s.along, hit);
  } else if (dot >= s.len2) {
    keep_nearer(x - s.qx, y - s.qy, s.along + s.dalong, hit);
  } else {
    const float t = dot / s.len2;
    keep_nearer(x - (s.px + t * s.dx), y - (s.py + t * s.dy), s.along + s.dalong * t, hit);
  }
}

// Glow, asphalt and centre dashes. The asphalt mixes by exactly 0 from 12.9
// units out and the dashes from 2, so those mixes are skipped there.
void paint_road(Rgb& c, const RoadHit& hit) {
  const float dist = std::sqrt(hit.d2);
  mix(c, kRoadGlow, 0.5f * smooth((kRoadReach - dist) / 15.0f));
  if (dist >= 12.9f) return;
  const float m = smooth((dist - 12.9f) / -1.7999992f);
  mix(c, kAsphalt, m);
  if (dist < 2.0f && std::fmod(hit.along, 24.0f) < 12.0f) mix(c, kDash, m * smooth((dist - 2.0f) / -1.1f));
}

// A rectangle of the canvas that holds every sample point of some pixels.
struct CanvasRect {
  float x0, y0, x1, y1;
};

inline float box_gap2(const CanvasRect& r, const RoadSegment& s) {
  const float gx = std::max(std::max(s.x0 - r.x1, r.x0 - s.x1), 0.0f);
  const float gy = std::max(std::max(s.y0 - r.y1, r.y0 - s.y1), 0.0f);
  return gx * gx + gy * gy;
}

// The farthest any point of `r` lies from segment `s`: the distance to a
// convex set is convex, so its maximum over a rectangle is at a corner.
float farthest_corner(const CanvasRect& r, const RoadSegment& s) {
  float d2 = 0.0f;
  for (const float x : {r.x0, r.x1}) {
    for (const float y : {r.y0, r.y1}) {
      RoadHit corner;
      test_segment(s, x, y, &corner);
      d2 = std::max(d2, corner.d2);
    }
  }
  return std::sqrt(d2);
}

// Segment indices in road order.
struct Candidates {
  int count = 0;
  uint8_t index[kLogoRoadPointCount - 1];
};

// Narrows `from` (holding every segment that can win for points of `r`) to
// those that still can, in the same order, so that testing the rest in road
// order finds the same point as testing all 120. The segment whose box lies
// nearest bounds how far the nearest road point of any point of `r` can be;
// a segment whose box lies farther than that (plus the margin) is farther
// than it from every point of `r`, so it neither wins nor ties; and one
// farther than the glow's reach would paint nothing if it won.
void narrow_candidates(const std::vector<RoadSegment>& segments, const Candidates& from, const CanvasRect& r,
                       Candidates* out) {
  out->count = 0;
  if (from.count == 0) return;
  float gaps[kLogoRoadPointCount - 1];
  int closest = 0;
  for (int n = 0; n < from.count; ++n) {
    gaps[n] = box_gap2(r, segments[from.index[n]]);
    if (gaps[n] < gaps[closest]) closest = n;
  }
  const float limit = std::min(farthest_corner(r, segments[from.index[closest]]), kRoadReach) + kRoadMargin;
  for (int n = 0; n < from.count; ++n) {
    if (gaps[n] <= limit * limit) out->index[out->count++] = from.index[n];
  }
}

uint8_t to_byte(float v) {
  if (!(v > 0.0f)) return 0;
  if (v >= 255.0f) return 255;
  return static_cast<uint8_t>(v);
}

// The picture at `size` pixels, `samples` per axis, with what depends on
// one sample column or one sample row alone worked out beforehand.
struct LogoPainter {
  int size = 0;
  int samples = 0;
  std::vector<SampleColumn> columns;  // every sample column, left to right
  std::vector<SampleRow> rows;        // every sample row, top to bottom
  std::vector<RoadSegment> segments;
  uint8_t* image = nullptr;
};

float sample_coord(const LogoPainter& painter, int pixel, int i) {
  return (to_float(pixel) + (to_float(i) + 0.5f) / to_float(painter.samples)) * kCanvasSize / to_float(painter.size);
}

// Pixels x0 <= px < x1, y0 <= py < y1.
struct PixelArea {
  int x0, y0, x1, y1;
};

// The rectangle that holds every sample of the area's pixels.
CanvasRect sample_rect(const LogoPainter& painter, const PixelArea& a) {
  const size_t s = static_cast<size_t>(painter.samples);
  return {painter.columns[static_cast<size_t>(a.x0) * s].x, painter.rows[static_cast<size_t>(a.y0) * s].y,
          painter.columns[static_cast<size_t>(a.x1) * s - 1].x, painter.rows[static_cast<size_t>(a.y1) * s - 1].y};
}

// The candidate segments of one pixel, side by side.
struct NearSegments {
  int count = 0;
  RoadSegment segments[kLogoRoadPointCount - 1];
};

// One sample: the opaque layer on top, or the sky and sun, then the road.
Rgb sample_color(const NearSegments& near, const SampleColumn& column, const SampleRow& row) {
  Rgb c;
  if (!opaque_color(column, row, &c)) {
    c = row.sky;
    paint_sun(c, column.x, row.y);
  }
  RoadHit hit;
  for (int n = 0; n < near.count; ++n) test_segment(near.segments[n], column.x, row.y, &hit);
  if (hit.d2 < kRoadReach * kRoadReach) paint_road(c, hit);
  return c;
}

// Sums the pixel's samples inside the mask, row by row, left to right.
void paint_pixel(const LogoPainter& painter, int px, int py, const Candidates& candidates) {
  const size_t s = static_cast<size_t>(painter.samples);
  NearSegments near;
  for (int n = 0; n < candidates.count; ++n) near.segments[near.count++] = painter.segments[candidates.index[n]];
  Rgb sum = {0.0f, 0.0f, 0.0f};
  int count = 0;
  const SampleColumn* columns = &painter.columns[static_cast<size_t>(px) * s];
  for (size_t j = 0; j < s; ++j) {
    const SampleRow& row = painter.rows[static_cast<size_t>(py) * s + j];
    for (size_t i = 0; i < s; ++i) {
      const SampleColumn& column = columns[i];
      if (!row.within_mask && !inside_mask(column.x, row.y)) continue;
      const Rgb c = sample_color(near, column, row);
      sum.r += c.r;
      sum.g += c.g;
      sum.b += c.b;
      ++count;
    }
  }
  if (count == 0) return;
  const float share = to_float(count);
  const size_t pixel = static_cast<size_t>(py) * static_cast<size_t>(painter.size) + static_cast<size_t>(px);
  uint8_t* out = painter.image + pixel * 4;
  out[0] = to_byte(sum.r / share * 255.0f + 0.5f);
  out[1] = to_byte(sum.g / share * 255.0f + 0.5f);
  out[2] = to_byte(sum.b / share * 255.0f + 0.5f);
  out[3] = static_cast<uint8_t>(count * 255 / static_cast<int>(s * s));
}

// Paints the area's pixels; `from` holds every segment that can be the
// nearest one, within the glow's reach, for a sample of the area. Narrows
// that to the area, then paints its quarters the same way, down to single
// pixels. Pixels are independent, so the order in which they are
// painted changes no byte.
void paint_area(const LogoPainter& painter, const PixelArea& area, const Candidates& from) {
  Candidates near;
  if (from.count > 1) {
    narrow_candidates(painter.segments, from, sample_rect(painter, area), &near);
  } else {
    near = from;  // one segment is tested as cheaply as it is bounded
  }
  if (area.x1 - area.x0 == 1 && area.y1 - area.y0 == 1) {
    paint_pixel(painter, area.x0, area.y0, near);
    return;
  }
  const int mx = (area.x0 + area.x1 + 1) / 2, my = (area.y0 + area.y1 + 1) / 2;
  const PixelArea quarters[4] = {
      {area.x0, area.y0, mx, my}, {mx, area.y0, area.x1, my}, {area.x0, my, mx, area.y1}, {mx, my, area.x1, area.y1}};
  for (const PixelArea& quarter : quarters) {
    if (quarter.x0 < quarter.x1 && quarter.y0 < quarter.y1) paint_area(painter, quarter, near);
  }
}

std::vector<LogoRoadPoint> build_road_polyline() {
  std::vector<LogoRoadPoint> points;
  points.reserve(kLogoRoadPointCount);
  for (int segment = 0; segment < kLogoRoadSegments; ++segment) {
    const float(*c)[2] = kLogoRoadCurve[segment];
    for (int i = segment == 0 ? 0 : 1; i <= kLogoRoadSteps; ++i) {
      const float t = to_float(i) / to_float(kLogoRoadSteps);
      const float u = 1.0f - t;
      const float w0 = u * u * u, w1 = 3.0f * u * u * t, w2 = 3.0f * u * t * t, w3 = t * t * t;
      LogoRoadPoint p{w0 * c[0][0] + w1 * c[1][0] + w2 * c[2][0] + w3 * c[3][0],
                      w0 * c[0][1] + w1 * c[1][1] + w2 * c[2][1] + w3 * c[3][1], 0.0f};
      if (!points.empty()) {
        const LogoRoadPoint& last = points.back();
        p.along = last.along + std::hypot(p.x - last.x, p.y - last.y);
      }
      points.push_back(p);
    }
  }
  return points;
}

}  // namespace

const std::vector<LogoRoadPoint>& logo_road_polyline() {
  static const std::vector<LogoRoadPoint> points = build_road_polyline();
  return points;
}

bool logo_window_lit(float x0, float top, float x, float y, uint32_t seed) {
  return window_lit(window_axis(x - x0, kWindowWidth, kWindowFrameX),
                    window_axis(y - top, kWindowHeight, kWindowFrameY), seed);
}

void logo_image_render(int n, std::vector<uint8_t>* out) {
  LogoPainter painter;
  painter.size = std::max(n, 8);
  painter.samples = painter.size < 128 ? 3 : 4;
  const size_t size = static_cast<size_t>(painter.size);
  out->assign(size * size * 4, 0);
  painter.image = out->data();
  for (int p = 0; p < painter.size; ++p) {
    for (int i = 0; i < painter.samples; ++i) {
      painter.columns.push_back(sample_column(sample_coord(painter, p, i)));
      painter.rows.push_back(sample_row(sample_coord(painter, p, i)));
    }
  }
  painter.segments = road_segments(logo_road_polyline());
  Candidates road;
  for (size_t k = 0; k < painter.segments.size(); ++k) road.index[road.count++] = static_cast<uint8_t>(k);
  paint_area(painter, {0, 0, painter.size, painter.size}, road);
}

uint32_t create_logo_texture(int size, int* width, int* height) {
  const int n = std::max(size, 16);
  std::vector<uint8_t> pixels;
  logo_image_render(n, &pixels);
  GLuint texture = 0;
  gl::glGenTextures(1, &texture);
  gl::glBindTexture(GL_TEXTURE_2D, texture);
  gl::glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, n, n, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  gl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  gl::glBindTexture(GL_TEXTURE_2D, 0);
  if (width) *width = n;
  if (height) *height = n;
  return texture;
}
