#include "game/camera.h"

#include <algorithm>
#include <cmath>

#include "engine/math.h"

namespace {

constexpr float kPanRate = 0.9f;          // x distance, units per second
constexpr float kEdgeMargin = 10.0f;      // pixels
constexpr float kTurnRate = 1.8f;         // rad per second
constexpr float kDragYawRate = 0.005f;    // rad per pixel
constexpr float kDragPitchRate = 0.003f;  // rad per pixel
constexpr float kDragPanRate = 0.0022f;   // x distance, units per pixel
constexpr float kWheelZoom = 0.88f;       // distance factor per wheel step
constexpr float kFallbackAspect = 1.6f;
constexpr float kFootprintShrink = 0.95f;
constexpr float kFootprintLow = 16.0f;
constexpr float kFootprintHigh = 752.0f;
constexpr int kFootprintRays = 7;
constexpr float kFocal = 2.3652222f;  // 1 / tan(0.4)
constexpr float kNearPlane = 2.0f;
constexpr float kFarPlane = 4000.0f;
constexpr int kPickSamples = 934;
constexpr float kPickStep = 1.5f;
constexpr int kPickBisections = 10;
constexpr float kMapExtent = kMapSize * kTileWorldSize;  // 768 world units per side

// The new city's camera, which a value that is not finite falls back to.
constexpr float kHomeYaw = 0.8f;
constexpr float kHomeDistance = 190.0f;
constexpr float kHomeTarget = 384.0f;

struct Orbit {
  float target_x, target_z, yaw, pitch, distance;
};

// The App's camera with every value that is not finite replaced.
Orbit finite_orbit(const App& app) {
  Orbit orbit{app.cameraTarget[0], app.cameraTarget[2], app.cameraYaw, app.cameraPitch, app.cameraDistance};
  if (!std::isfinite(orbit.target_x) || !std::isfinite(orbit.target_z)) {
    orbit.target_x = kHomeTarget;
    orbit.target_z = kHomeTarget;
  }
  if (!std::isfinite(orbit.yaw)) orbit.yaw = kHomeYaw;
  if (!std::isfinite(orbit.pitch)) orbit.pitch = kPitchMin;
  if (!std::isfinite(orbit.distance)) orbit.distance = kHomeDistance;
  return orbit;
}

void store_orbit(App& app, const Orbit& orbit) {
  app.cameraTarget[0] = orbit.target_x;
  app.cameraTarget[1] = 0.0f;
  app.cameraTarget[2] = orbit.target_z;
  app.cameraYaw = orbit.yaw;
  app.cameraPitch = orbit.pitch;
  app.cameraDistance = orbit.distance;
}

// From the target to the eye.
Vec3 eye_offset(float yaw, float pitch, float distance) {
  return Vec3{std::sin(yaw) * std::cos(pitch), std::sin(pitch), std::cos(yaw) * std::cos(pitch)} * distance;
}

float framebuffer_aspect(const InputState& input) {
  if (input.framebufferH <= 0) return kFallbackAspect;
  return static_cast<float>(input.framebufferW) / static_cast<float>(input.framebufferH);
}

bool held(const InputState& input, KeySlot a, KeySlot b) { return key_down(input, a) || key_down(input, b); }

// Edge scroll adds to the keys, so both together pan at double speed. It
// needs the pointer known to be over the window: the starting (0, 0), or
// the spot where the pointer left the window, would pan the view on its
// own.
void add_edge_scroll(const InputState& input, float& forward, float& right) {
  if (input.rightDown || input.middleDown || !input.pointerSeen) return;
  const float x = input.pointer.mouseX;
  const float y = input.pointer.mouseY;
  const float w = static_cast<float>(input.framebufferW);
  const float h = static_cast<float>(input.framebufferH);
  if (!(x >= 0.0f && y >= 0.0f && x < w && y < h)) return;
  if (x < kEdgeMargin) right -= 1.0f;
  if (x > w - kEdgeMargin) right += 1.0f;
  if (y < kEdgeMargin) forward += 1.0f;
  if (y > h - kEdgeMargin) forward -= 1.0f;
}

// The ground box that the view's 7 x 7 rays meet, relative to the target.
struct Footprint {
  float min_x = 1e9f, max_x = -1e9f, min_z = 1e9f, max_z = -1e9f;
  bool complete = false;  // every ray met the ground
};

Footprint ground_footprint(float yaw, float pitch, float distance, float aspect) {
  const Vec3 eye = eye_offset(yaw, pitch, distance);
  const Vec3 forward = normalize(-eye);
  const Vec3 right = normalize(cross(forward, Vec3{0.0f, 1.0f, 0.0f}));
  const Vec3 up = cross(right, forward);
  Footprint box;
  const float last = static_cast<float>(kFootprintRays - 1);
  for (int i = 0; i < kFootprintRays; ++i) {
    for (int j = 0; j < kFootprintRays; ++j) {
      const float v = (2.0f * static_cast<float>(i) / last - 1.0f) * kTanHalfFov;
      const float h = (2.0f * static_cast<float>(j) / last - 1.0f) * aspect * kTanHalfFov;
      const Vec3 ray = forward + right * h + up * v;
      if (length(ray) < 1e-8f) return box;
      const Vec3 dir = normalize(ray);
      if (dir.y >= -0.0001f) return box;  // not clearly downward: the pass fails
      const float t = -eye.y / dir.y;
      const float x = eye.x + dir.x * t;
      const float z = eye.z + dir.z * t;
      box.min_x = std::min(box.min_x, x);
      box.max_x = std::max(box.max_x, x);
      box.min_z = std::min(box.min_z, z);
      box.max_z = std::max(box.max_z, z);
    }
  }
  box.complete = true;
  return box;
}

bool footprint_fits(const Footprint& box) {
  return box.complete && box.max_x - box.min_x <= kFootprintLimit && box.max_z - box.min_z <= kFootprintLimit;
}

// The lower bound is applied first, so a footprint wider than the map ends
// at the upper one.
float keep_on_map(float target, float low, float high) {
  return std::min(std::max(target, kFootprintLow - low), kFootprintHigh - high);
}

Vec3 ray_point(const Vec3& origin, const Vec3& dir, float t) { return origin + dir * t; }

bool on_map(const Vec3& p) { return p.x >= 0.0f && p.x < kMapExtent && p.z >= 0.0f && p.z < kMapExtent; }

bool below_ground(const City& city, const Vec3& p) { return p.y < terrain_height_at(city, p.x, p.z); }

// The point's cell on one axis; far off-map values stay off the map.
int cell_of(float coordinate) {
  const float cell = std::floor(coordinate / kTileWorldSize);
  return static_cast<int>(std::clamp(cell, -1.0f, static_cast<float>(kMapSize)));
}

Vec3 unproject(const Mat4& inverse, float nx, float ny, float depth) {
  const Vec4 p = mat4_transform(inverse, Vec4{nx, ny, depth, 1.0f});
  return Vec3{p.x / p.w, p.y / p.w, p.z / p.w};
}

bool shows_city_weather(const App& app) {
  return app.screen == AppScreen::Game || app.screen == AppScreen::GameOver ||
         (app.screen == AppScreen::Settings && app.settingsReturn == AppScreen::Game);
}

}  // namespace

void camera_update(App& app, const InputState& input, float dt) {
  Orbit orbit = finite_orbit(app);
  const float s = std::sin(orbit.yaw);
  const float c = std::cos(orbit.yaw);
  const float speed = kPanRate * orbit.distance * dt;

  float forward = held(input, KeySlot::W, KeySlot::Up) ? 1.0f : 0.0f;
  if (held(input, KeySlot::S, KeySlot::Down)) forward -= 1.0f;
  float right = held(input, KeySlot::D, KeySlot::Right) ? 1.0f : 0.0f;
  if (held(input, KeySlot::A, KeySlot::Left)) right -= 1.0f;
  add_edge_scroll(input, forward, right);
  orbit.target_x += (c * right - s * forward) * speed;
  orbit.target_z += (-s * right - c * forward) * speed;

  if (key_down(input, KeySlot::Q)) orbit.yaw -= kTurnRate * dt;
  if (key_down(input, KeySlot::E)) orbit.yaw += kTurnRate * dt;

  const float dx = input.pointer.mouseX - app.previousInput.pointer.mouseX;
  const float dy = input.pointer.mouseY - app.previousInput.pointer.mouseY;
  if (input.rightDown) {
    orbit.yaw -= kDragYawRate * dx;
    orbit.pitch += kDragPitchRate * dy;
  }
  if (input.middleDown) {
    const float k = kDragPanRate * orbit.distance;
    orbit.target_x += (-c * dx + s * dy) * k;
    orbit.target_z += (s * dx + c * dy) * k;
  }
  if (input.wheel != 0.0f) orbit.distance *= std::pow(kWheelZoom, input.wheel);

  store_orbit(app, orbit);
  camera_constrain(app, framebuffer_aspect(input));
}

void camera_constrain(App& app, float aspect) {
  Orbit orbit = finite_orbit(app);
  // Written so that a pitch that is not above the minimum takes it.
  orbit.pitch = orbit.pitch > kPitchMin ? std::min(orbit.pitch, kPitchMax) : kPitchMin;
  orbit.distance = std::clamp(orbit.distance, kDistanceMin, kDistanceMax);

  Footprint box;
  for (int pass = 0; pass < kFootprintPasses; ++pass) {
    box = ground_footprint(orbit.yaw, orbit.pitch, orbit.distance, aspect);
    if (footprint_fits(box)) break;
    orbit.distance = std::max(orbit.distance * kFootprintShrink, kDistanceMin);
  }
  orbit.target_x = keep_on_map(orbit.target_x, box.min_x, box.max_x);
  orbit.target_z = keep_on_map(orbit.target_z, box.min_z, box.max_z);
  store_orbit(app, orbit);
}

FrameView make_frame_view(const App& app, const InputState& input, float time) {
  const Orbit orbit = finite_orbit(app);
  FrameView view{};
  view.viewportW = std::max(input.framebufferW, 1);
  view.viewportH = std::max(input.framebufferH, 1);
  const float aspect = static_cast<float>(view.viewportW) / static_cast<float>(view.viewportH);

  const Vec3 look_at{orbit.target_x, terrain_height_at(app.city, orbit.target_x, orbit.target_z), orbit.target_z};
  const Vec3 eye = look_at + eye_offset(orbit.yaw, orbit.pitch, orbit.distance);
  const Mat4 camera = mat4_look_at(eye, look_at, Vec3{0.0f, 1.0f, 0.0f});
  const Mat4 projection = mat4_perspective(kFocal, aspect, kNearPlane, kFarPlane);
  view.viewProj = mat4_multiply(projection, camera);
  view.eye = eye;
  view.lookAt = look_at;

  // The title and the settings over it show a fixed evening without rain.
  const bool city_weather = shows_city_weather(app);
  view.hour = city_weather ? app.city.hour : app.titleHour;
  view.rain = city_weather ? app.city.raining : 0;
  view.time = time;
  view.shadowMapSize = shadow_map_size(app.settings);
  return view;
}

bool pick_cell(const App& app, const InputState& input, int& cell_x, int& cell_z) {
  if (input.framebufferW < 1 || input.framebufferH < 1) return false;
  const float nx = 2.0f * input.pointer.mouseX / static_cast<float>(input.framebufferW) - 1.0f;
  const float ny = 1.0f - 2.0f * input.pointer.mouseY / static_cast<float>(input.framebufferH);
  const Mat4 inverse = mat4_inverse(make_frame_view(app, input, 0.0f).viewProj);
  const Vec3 origin = unproject(inverse, nx, ny, -1.0f);
  const Vec3 dir = normalize(unproject(inverse, nx, ny, 1.0f) - origin);
  if (!(length(dir) > 0.0f) || !std::isfinite(origin.x + origin.y + origin.z)) return false;

  // March until a sample on the map lies under the ground right after one
  // that did not; samples off the map are passed over.
  bool above = true;
  bool hit = false;
  float before = 0.0f;
  float t = 0.0f;
  for (int i = 0; i < kPickSamples && !hit; ++i) {
    t = static_cast<float>(i) * kPickStep;
    const Vec3 p = ray_point(origin, dir, t);
    if (on_map(p)) {
      const float ground = terrain_height_at(app.city, p.x, p.z);
      hit = above && ground > p.y;
      above = p.y >= ground;
    }
    if (!hit) before = t;
  }
  if (!hit) return false;

  float lo = before;
  float hi = t;
  for (int i = 0; i < kPickBisections; ++i) {
    const float mid = (lo + hi) * 0.5f;
    if (below_ground(app.city, ray_point(origin, dir, mid))) {
      hi = mid;
    } else {
      lo = mid;
    }
  }
  const Vec3 p = ray_point(origin, dir, hi);
  cell_x = cell_of(p.x);
  cell_z = cell_of(p.z);
  return cell_x >= 0 && cell_x < kMapSize && cell_z >= 0 && cell_z < kMapSize;
}
