// Logo picture: the square logo both programs show, a rounded square with a
// dusk sky, a low sun, two rows of buildings with lit windows, a spire, dark
// ground and a glowing road whose curve draws a capital T. It is painted
// procedurally with supersampling into RGBA bytes and uploaded once as a GL
// texture; nothing of it is stored on disk.
//
// The canvas is 256 x 256 units, x to the right and y downwards; an image of
// N x N pixels maps pixel (px, py) to the canvas square from (px, py) * 256/N
// to (px + 1, py + 1) * 256/N.
#pragma once

#include <cstdint>
#include <vector>

// A building covers x0 <= x < x1 and top <= y < 204 (canvas units).
struct LogoBuilding {
  float x0, x1, top;
};

// A point of the road polyline and the road distance from its first point.
struct LogoRoadPoint {
  float x, y, along;
};

constexpr int kLogoBackRowCount = 8;
constexpr int kLogoFrontRowCount = 9;
constexpr int kLogoRoadSegments = 3;
constexpr int kLogoRoadSteps = 40;  // polyline steps per curve segment
constexpr int kLogoRoadPointCount = kLogoRoadSegments * kLogoRoadSteps + 1;

extern const LogoBuilding kLogoBackRow[kLogoBackRowCount];
extern const LogoBuilding kLogoFrontRow[kLogoFrontRowCount];
// The road: three cubic Bezier segments of four control points (x, y), each
// starting where the previous one ends.
extern const float kLogoRoadCurve[kLogoRoadSegments][4][2];

// The road sampled as 121 points (41 per segment, the shared joints once),
// built on the first call and kept, unchanged, until the process ends.
const std::vector<LogoRoadPoint>& logo_road_polyline();

// Whether the point (x, y) of a building whose top-left corner is (x0, top)
// lies in a lit window: windows are cells of 6 x 7 units inside a frame of
// 2 and 2.2 units, lit by a hash of the cell and `seed`.
bool logo_window_lit(float x0, float top, float x, float y, uint32_t seed);

// Paints the picture at N = max(n, 8) pixels into `out`, resized to
// N * N * 4 bytes (R, G, B, A per pixel, rows from the top, alpha not
// premultiplied). Pixels outside the rounded square stay (0, 0, 0, 0); edge
// pixels get the share of their samples inside it as alpha.
void logo_image_render(int n, std::vector<uint8_t>* out);

// Paints the picture at N = max(size, 16) pixels and uploads it as a
// GL_RGBA8 texture with linear filters, clamped to its edge; returns the
// texture, which the caller deletes, and writes N to `width` and `height`
// when they are not null. Leaves no texture bound. Context current.
uint32_t create_logo_texture(int size, int* width, int* height);
