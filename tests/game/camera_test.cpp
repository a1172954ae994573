#include "game/camera.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "city/generate.h"
#include "engine/math.h"

namespace {

constexpr float kNan = NAN;
constexpr float kInf = INFINITY;

// An App whose city has its heights (flat at 0 unless a test raises them)
// and whose camera looks at the map's centre; nothing else is started.
class CameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app_ = std::make_unique<App>();
    app_->city.heights.assign(kCornerCount, 0.0f);
    place(384.0f, 384.0f, 0.8f, 0.95f, 190.0f);
  }

  void place(float x, float z, float yaw, float pitch, float distance) {
    app_->cameraTarget[0] = x;
    app_->cameraTarget[1] = 0.0f;
    app_->cameraTarget[2] = z;
    app_->cameraYaw = yaw;
    app_->cameraPitch = pitch;
    app_->cameraDistance = distance;
  }

  App& app() { return *app_; }
  std::unique_ptr<App> app_;  // big: kept off the stack
};

InputState framebuffer(int w, int h) {
  InputState input;
  input.framebufferW = w;
  input.framebufferH = h;
  return input;
}

// Where the frame view's screen point (nx, ny) meets the plane y = 0, by
// unprojecting through the view-projection matrix: a path of its own, apart
// from the rays that camera_constrain casts.
struct GroundBox {
  float min_x = 1e9f, max_x = -1e9f, min_z = 1e9f, max_z = -1e9f;
};

GroundBox screen_on_ground(const App& app, const InputState& input) {
  const Mat4 inverse = mat4_inverse(make_frame_view(app, input, 0.0f).viewProj);
  GroundBox box;
  for (int i = 0; i <= 6; ++i) {
    for (int j = 0; j <= 6; ++j) {
      const float nx = static_cast<float>(j) / 3.0f - 1.0f;
      const float ny = static_cast<float>(i) / 3.0f - 1.0f;
      const Vec4 a = mat4_transform(inverse, {nx, ny, -1.0f, 1.0f});
      const Vec4 b = mat4_transform(inverse, {nx, ny, 1.0f, 1.0f});
      const Vec3 near_point{a.x / a.w, a.y / a.w, a.z / a.w};
      const Vec3 far_point{b.x / b.w, b.y / b.w, b.z / b.w};
      const Vec3 dir = far_point - near_point;
      const Vec3 hit = near_point + dir * (-near_point.y / dir.y);
      box.min_x = std::min(box.min_x, hit.x);
      box.max_x = std::max(box.max_x, hit.x);
      box.min_z = std::min(box.min_z, hit.z);
      box.max_z = std::max(box.max_z, hit.z);
    }
  }
  return box;
}

// The wheel and the pitch limits, NaN and the non-finite fall-backs.
TEST_F(CameraTest, ConstrainClampsPitchAndDistanceAndReplacesWhatIsNotFinite) {
  const struct {
    const char* what;
    float yaw, pitch, distance;
    float want_yaw, want_pitch, want_distance;
  } cases[] = {
      {"inside the limits", 0.8f, 0.95f, 190.0f, 0.8f, 0.95f, 190.0f},
      {"pitch at its limits", 0.8f, 0.52f, 40.0f, 0.8f, 0.52f, 40.0f},
      {"pitch at its top", 0.8f, 1.35f, 190.0f, 0.8f, 1.35f, 190.0f},
      {"pitch dragged to 1.5", 0.8f, 1.5f, 190.0f, 0.8f, 1.35f, 190.0f},
      {"pitch dragged to 0.3", 0.8f, 0.3f, 60.0f, 0.8f, 0.52f, 60.0f},
      {"pitch NaN", 0.8f, kNan, 60.0f, 0.8f, 0.52f, 60.0f},
      {"pitch infinite", 0.8f, kInf, 60.0f, 0.8f, 0.52f, 60.0f},
      {"zoomed in too far", 0.8f, 0.95f, 12.0f, 0.8f, 0.95f, 40.0f},
      {"zoomed out too far", 0.8f, 1.35f, 900.0f, 0.8f, 1.35f, 420.0f},
      {"distance NaN", 0.8f, 0.95f, kNan, 0.8f, 0.95f, 190.0f},
      {"distance infinite", 0.8f, 0.95f, -kInf, 0.8f, 0.95f, 190.0f},
      {"yaw NaN", kNan, 0.95f, 190.0f, 0.8f, 0.95f, 190.0f},
      {"yaw infinite", -kInf, 0.95f, 190.0f, 0.8f, 0.95f, 190.0f},
      {"yaw and pitch NaN", kNan, kNan, 60.0f, 0.8f, 0.52f, 60.0f},
  };
  for (const auto& c : cases) {
    place(384.0f, 384.0f, c.yaw, c.pitch, c.distance);
    camera_constrain(app(), 1.6f);
    EXPECT_EQ(app().cameraYaw, c.want_yaw) << c.what;
    EXPECT_EQ(app().cameraPitch, c.want_pitch) << c.what;
    EXPECT_EQ(app().cameraDistance, c.want_distance) << c.what;
    EXPECT_EQ(app().cameraTarget[0], 384.0f) << c.what;
    EXPECT_EQ(app().cameraTarget[2], 384.0f) << c.what;
  }
}

TEST_F(CameraTest, ConstrainReplacesATargetThatIsNotFinite) {
  const float bad[][2] = {{kNan, 100.0f}, {100.0f, kNan}, {kInf, 100.0f}, {100.0f, -kInf}};
  for (const auto& target : bad) {
    place(target[0], target[1], 0.8f, 0.95f, 190.0f);
    app().cameraTarget[1] = kNan;
    camera_constrain(app(), 1.6f);
    EXPECT_EQ(app().cameraTarget[0], 384.0f);
    EXPECT_EQ(app().cameraTarget[1], 0.0f);
    EXPECT_EQ(app().cameraTarget[2], 384.0f);
  }
}

// At the corners the target moves until the footprint's nearest edges are
// 16 units inside the map; within it, the target stays.
TEST_F(CameraTest, ConstrainKeepsTheFootprintOnTheMap) {
  const InputState input = framebuffer(1280, 720);
  const struct {
    float x, z;
  } corners[] = {{0.0f, 0.0f}, {768.0f, 0.0f}, {0.0f, 768.0f}, {768.0f, 768.0f}, {-5000.0f, 9000.0f}};
  for (float yaw : {0.0f, 0.8f, 2.5f, -1.9f}) {
    for (const auto& corner : corners) {
      place(corner.x, corner.z, yaw, 0.7f, 260.0f);
      camera_constrain(app(), 1280.0f / 720.0f);
      const GroundBox box = screen_on_ground(app(), input);
      const std::string where =
          "yaw " + std::to_string(yaw) + " corner " + std::to_string(corner.x) + ", " + std::to_string(corner.z);
      EXPECT_NEAR(corner.x < 384.0f ? box.min_x : box.max_x, corner.x < 384.0f ? 16.0f : 752.0f, 0.05f) << where;
      EXPECT_NEAR(corner.z < 384.0f ? box.min_z : box.max_z, corner.z < 384.0f ? 16.0f : 752.0f, 0.05f) << where;
    }
  }
  place(300.0f, 420.0f, 0.8f, 1.2f, 150.0f);
  camera_constrain(app(), 1280.0f / 720.0f);
  EXPECT_EQ(app().cameraTarget[0], 300.0f);
  EXPECT_EQ(app().cameraTarget[2], 420.0f);
}

// Up to an aspect of 4 the distance shrinks in steps of 5 % until the view
// fits 736 units on each axis, and not one step further.
TEST_F(CameraTest, ConstrainShrinksTheDistanceUntilTheFootprintFits) {
  const int widths[] = {720, 1280, 1920, 2160, 2880};  // aspects 1 to 4 over a height of 720
  for (int width : widths) {
    for (float yaw : {0.0f, 0.8f, 1.5707964f, 3.0f}) {
      const float aspect = static_cast<float>(width) / 720.0f;
      place(384.0f, 384.0f, yaw, 0.52f, 420.0f);
      camera_constrain(app(), aspect);
      const InputState input = framebuffer(width, 720);
      const GroundBox box = screen_on_ground(app(), input);
      const std::string where = "aspect " + std::to_string(aspect) + " yaw " + std::to_string(yaw);
      EXPECT_LE(box.max_x - box.min_x, 736.0f + 0.05f) << where;
      EXPECT_LE(box.max_z - box.min_z, 736.0f + 0.05f) << where;
      EXPECT_GE(box.min_x, 16.0f - 0.05f) << where;
      EXPECT_LE(box.max_x, 752.0f + 0.05f) << where;
      EXPECT_GE(box.min_z, 16.0f - 0.05f) << where;
      EXPECT_LE(box.max_z, 752.0f + 0.05f) << where;

      // The distance is 420 x 0.95^n, and one step less shrinking would not fit.
      const float steps = std::log(app().cameraDistance / 420.0f) / std::log(0.95f);
      EXPECT_NEAR(steps, std::round(steps), 1e-3f) << where;
      EXPECT_GT(steps, 0.5f) << where;  // a pitch of 0.52 from 420 never fits at once
      App wider;
      wider.city.heights.assign(kCornerCount, 0.0f);
      wider.cameraYaw = yaw;
      wider.cameraPitch = 0.52f;
      wider.cameraDistance = app().cameraDistance / 0.95f;
      wider.cameraTarget[0] = wider.cameraTarget[2] = 384.0f;
      const GroundBox previous = screen_on_ground(wider, input);
      EXPECT_GT(std::max(previous.max_x - previous.min_x, previous.max_z - previous.min_z), 736.0f - 0.05f) << where;
    }
  }
}

// A view ten times as wide as high never fits: the distance stops at 40 and
// the target takes the upper bound.
TEST_F(CameraTest, ConstrainStopsAtTheClosestDistanceOnAVeryWideView) {
  place(384.0f, 384.0f, 0.0f, 0.52f, 190.0f);
  camera_constrain(app(), 10.0f);
  EXPECT_EQ(app().cameraDistance, 40.0f);
  const GroundBox box = screen_on_ground(app(), framebuffer(7200, 720));
  EXPECT_GT(box.max_x - box.min_x, 736.0f);
  EXPECT_NEAR(box.max_x, 752.0f, 0.05f);
  EXPECT_EQ(app().cameraTarget[2], 384.0f);  // across the view it fits

  // From the farthest zoom it takes the 31 steps to 40 and no more than 60.
  place(384.0f, 384.0f, 0.0f, 0.52f, 420.0f);
  camera_constrain(app(), 10.0f);
  EXPECT_EQ(app().cameraDistance, 40.0f);
}

// Hand-computed view: yaw 0, pitch with sine 0.8 and cosine 0.6, distance
// 100 over a flat map, so the eye is 80 up and 60 back along +z.
TEST_F(CameraTest, FrameViewMatchesAHandComputedView) {
  place(384.0f, 384.0f, 0.0f, std::atan2(0.8f, 0.6f), 100.0f);
  const FrameView view = make_frame_view(app(), framebuffer(1280, 720), 12.5f);
  EXPECT_EQ(view.viewportW, 1280);
  EXPECT_EQ(view.viewportH, 720);
  EXPECT_NEAR(view.eye.x, 384.0f, 1e-4f);
  EXPECT_NEAR(view.eye.y, 80.0f, 1e-4f);
  EXPECT_NEAR(view.eye.z, 444.0f, 1e-4f);
  EXPECT_EQ(view.lookAt.x, 384.0f);
  EXPECT_EQ(view.lookAt.y, 0.0f);
  EXPECT_EQ(view.lookAt.z, 384.0f);
  EXPECT_EQ(view.time, 12.5f);

  // View rows (1, 0, 0, -384), (0, 0.6, -0.8, 307.2), (0, 0.8, 0.6, -330.4);
  // projection focal 2.3652222 over aspect 16/9 on x, depth -1.0010005 and
  // -4.0020008.
  const float ax = 2.3652222f * 720.0f / 1280.0f;
  const float fy = 2.3652222f;
  const float a = -1.0010005f;
  const float b = -4.0020008f;
  const float rows[4][4] = {
      {ax, 0.0f, 0.0f, -384.0f * ax},
      {0.0f, 0.6f * fy, -0.8f * fy, 307.2f * fy},
      {0.0f, 0.8f * a, 0.6f * a, -330.4f * a + b},
      {0.0f, -0.8f, -0.6f, 330.4f},
  };
  for (int r = 0; r < 4; ++r) {
    for (int c = 0; c < 4; ++c) {
      const float want = rows[r][c];
      EXPECT_NEAR(view.viewProj.m[4 * c + r], want, 2e-4f * std::max(1.0f, std::fabs(want)))
          << "row " << r << " column " << c;
    }
  }
}

TEST_F(CameraTest, FrameViewLooksAtTheTerrainUnderTheTarget) {
  app().city.heights.assign(kCornerCount, 12.0f);
  place(384.0f, 384.0f, 0.0f, std::atan2(0.8f, 0.6f), 100.0f);
  const FrameView view = make_frame_view(app(), framebuffer(1280, 720), 0.0f);
  EXPECT_EQ(view.lookAt.y, 12.0f);
  EXPECT_NEAR(view.eye.y, 92.0f, 1e-4f);
}

TEST_F(CameraTest, FrameViewOfAnEmptyFramebufferIsOnePixel) {
  const FrameView view = make_frame_view(app(), framebuffer(0, -3), 0.0f);
  EXPECT_EQ(view.viewportW, 1);
  EXPECT_EQ(view.viewportH, 1);
  for (float v : view.viewProj.m) EXPECT_TRUE(std::isfinite(v));
}

TEST_F(CameraTest, FrameViewNeverCarriesACameraThatIsNotFinite) {
  place(kNan, 384.0f, kInf, kNan, kNan);
  const FrameView view = make_frame_view(app(), framebuffer(1280, 720), 0.0f);
  for (float v : view.viewProj.m) EXPECT_TRUE(std::isfinite(v));
  EXPECT_TRUE(std::isfinite(view.eye.x) && std::isfinite(view.eye.y) && std::isfinite(view.eye.z));
  EXPECT_EQ(view.lookAt.x, 384.0f);
}

// The playing screens show the city's clock and weather; the title and the
// settings over it a fixed evening without rain.
TEST_F(CameraTest, FrameViewTakesHourAndRainByScreen) {
  app().city.hour = 13.25f;
  app().city.raining = 1;
  app().titleHour = 17.6f;
  app().settings.quality = 2;
  const struct {
    AppScreen screen, back;
    bool city_weather;
  } cases[] = {
      {AppScreen::Title, AppScreen::Title, false},   {AppScreen::Settings, AppScreen::Title, false},
      {AppScreen::Settings, AppScreen::Game, true},  {AppScreen::Game, AppScreen::Title, true},
      {AppScreen::GameOver, AppScreen::Title, true},
  };
  for (const auto& c : cases) {
    app().screen = c.screen;
    app().settingsReturn = c.back;
    const FrameView view = make_frame_view(app(), framebuffer(1280, 720), 0.0f);
    EXPECT_EQ(view.hour, c.city_weather ? 13.25f : 17.6f) << static_cast<int>(c.screen);
    EXPECT_EQ(view.rain, c.city_weather ? 1 : 0) << static_cast<int>(c.screen);
    EXPECT_EQ(view.shadowMapSize, 2048);
  }
}

// The pointer at a world point's projection on screen.
InputState pointer_at(const App& app, const Vec3& world, int w = 1280, int h = 720) {
  InputState input = framebuffer(w, h);
  const Vec4 clip = mat4_transform(make_frame_view(app, input, 0.0f).viewProj, {world.x, world.y, world.z, 1.0f});
  input.pointer.mouseX = (clip.x / clip.w + 1.0f) * 0.5f * static_cast<float>(w);
  input.pointer.mouseY = (1.0f - clip.y / clip.w) * 0.5f * static_cast<float>(h);
  return input;
}

struct View {
  float x, z, yaw, pitch, distance;
};

const View kViews[] = {
    {388.0f, 388.0f, 0.8f, 0.95f, 190.0f},  // targets on cell centres
    {124.0f, 604.0f, 0.0f, 1.35f, 40.0f},
    {500.0f, 204.0f, 2.4f, 0.6f, 300.0f},
    {700.0f, 700.0f, -1.2f, 1.1f, 120.0f},
};

// Tile centres spread over the view: each picks its own cell.
void expect_cells_under_their_projection(App& app, const View& v) {
  app.cameraTarget[0] = v.x;
  app.cameraTarget[2] = v.z;
  app.cameraYaw = v.yaw;
  app.cameraPitch = v.pitch;
  app.cameraDistance = v.distance;
  for (int dz = -3; dz <= 3; ++dz) {
    for (int dx = -3; dx <= 3; ++dx) {
      const int want_x = static_cast<int>(v.x / 8.0f) + dx;
      const int want_z = static_cast<int>(v.z / 8.0f) + dz;
      const float wx = static_cast<float>(want_x) * 8.0f + 4.0f;
      const float wz = static_cast<float>(want_z) * 8.0f + 4.0f;
      const InputState input = pointer_at(app, {wx, terrain_height_at(app.city, wx, wz), wz});
      int cell_x = -7, cell_z = -7;
      ASSERT_TRUE(pick_cell(app, input, cell_x, cell_z)) << wx << ", " << wz;
      EXPECT_EQ(cell_x, want_x) << wx << ", " << wz;
      EXPECT_EQ(cell_z, want_z) << wx << ", " << wz;
    }
  }
  // The screen centre looks at the target's own cell.
  InputState centre = framebuffer(1280, 720);
  centre.pointer.mouseX = 640.0f;
  centre.pointer.mouseY = 360.0f;
  int cell_x = -7, cell_z = -7;
  ASSERT_TRUE(pick_cell(app, centre, cell_x, cell_z));
  EXPECT_EQ(cell_x, static_cast<int>(v.x / 8.0f));
  EXPECT_EQ(cell_z, static_cast<int>(v.z / 8.0f));
}

TEST_F(CameraTest, PickFindsTheCellUnderThePointerOnAFlatCity) {
  for (const View& v : kViews) expect_cells_under_their_projection(app(), v);
}

// Seen from above, so that no hill stands in front of the cells tried.
TEST_F(CameraTest, PickFindsTheCellUnderThePointerOnAHillyGeneratedCity) {
  city_generate(app().city, 2026u);
  const auto [lowest, highest] = std::minmax_element(app().city.heights.begin(), app().city.heights.end());
  ASSERT_GT(*highest - *lowest, 20.0f) << "the generated map should have hills";
  for (View v : kViews) {
    v.pitch = 1.35f;
    expect_cells_under_their_projection(app(), v);
  }
}

// A ridge between the eye and the target: the centre ray meets its face
// first. The eye is 94.4 up and 165.2 back along +z of (384, 384); the
// ridge's face rises from 0 at z = 440 to 40 at z = 432, and the ray, 32 up
// at z = 440, meets it at z = 434.3: cell row 54, not the target's row 48.
TEST_F(CameraTest, PickStopsAtAHillBeforeTheCellBehindIt) {
  for (int row = 52; row <= 54; ++row)
    for (int column = 0; column < kCornerSize; ++column) app().city.heights[corner_index(column, row)] = 40.0f;
  place(384.0f, 384.0f, 0.0f, 0.52f, 190.0f);
  InputState centre = framebuffer(1280, 720);
  centre.pointer.mouseX = 640.0f;
  centre.pointer.mouseY = 360.0f;
  int cell_x = -7, cell_z = -7;
  ASSERT_TRUE(pick_cell(app(), centre, cell_x, cell_z));
  EXPECT_EQ(cell_x, 48);
  EXPECT_EQ(cell_z, 54);
}

TEST_F(CameraTest, PickGivesNoCellOffTheMapOrInTheSky) {
  InputState input = framebuffer(1280, 720);
  int cell_x = -7, cell_z = -7;

  // Looking over the map's corner at a low pitch: the top of the screen
  // meets the ground beyond the map.
  place(40.0f, 40.0f, 0.8f, 0.52f, 190.0f);
  input.pointer.mouseX = 640.0f;
  input.pointer.mouseY = 0.0f;
  EXPECT_FALSE(pick_cell(app(), input, cell_x, cell_z));

  // Below the horizon of a pitch of 0.3, the top of the screen is sky.
  place(384.0f, 384.0f, 0.8f, 0.3f, 190.0f);
  EXPECT_FALSE(pick_cell(app(), input, cell_x, cell_z));

  // The ray along the horizon never comes down: tan 0.3 / tan 0.4 up from
  // the centre.
  input.pointer.mouseY = 360.0f * (1.0f - std::tan(0.3f) / 0.42279324f);
  EXPECT_FALSE(pick_cell(app(), input, cell_x, cell_z));

  // An empty framebuffer has no pointer to pick with.
  place(384.0f, 384.0f, 0.8f, 0.95f, 190.0f);
  InputState empty = framebuffer(0, 720);
  EXPECT_FALSE(pick_cell(app(), empty, cell_x, cell_z));
  empty = framebuffer(1280, 0);
  EXPECT_FALSE(pick_cell(app(), empty, cell_x, cell_z));
}

// One frame of controls from the new city's camera in a 1280 x 720 window,
// 0.1 s long: each case changes the input and says how the camera moves.
struct UpdateCase {
  const char* what;
  std::function<void(InputState&, App&)> setup;
  float forward, right;        // pan, in units of 0.9 x distance x dt
  float yaw, pitch, distance;  // expected after the frame
  float target_x, target_z;    // extra pan in world units (drags)
};

// The pointer where it starts, not moved since the last frame.
void at_origin(InputState& input, App& app) {
  input.pointer.mouseX = input.pointer.mouseY = 0.0f;
  app.previousInput.pointer.mouseX = app.previousInput.pointer.mouseY = 0.0f;
}

TEST_F(CameraTest, UpdateAppliesEachControlAtItsRate) {
  const float s = std::sin(0.8f);
  const float c = std::cos(0.8f);
  const float k = 0.0022f * 190.0f;
  const UpdateCase cases[] = {
      {"nothing", [](InputState&, App&) {}, 0, 0, 0.8f, 0.95f, 190.0f, 0, 0},
      {"W", [](InputState& in, App&) { in.keyDown[int(KeySlot::W)] = 1; }, 1, 0, 0.8f, 0.95f, 190.0f, 0, 0},
      {"Down", [](InputState& in, App&) { in.keyDown[int(KeySlot::Down)] = 1; }, -1, 0, 0.8f, 0.95f, 190.0f, 0, 0},
      {"W and S", [](InputState& in, App&) { in.keyDown[int(KeySlot::W)] = in.keyDown[int(KeySlot::S)] = 1; }, 0, 0,
       0.8f, 0.95f, 190.0f, 0, 0},
      {"D", [](InputState& in, App&) { in.keyDown[int(KeySlot::D)] = 1; }, 0, 1, 0.8f, 0.95f, 190.0f, 0, 0},
      {"Left", [](InputState& in, App&) { in.keyDown[int(KeySlot::Left)] = 1; }, 0, -1, 0.8f, 0.95f, 190.0f, 0, 0},
      {"W with the pointer at the top edge",
       [](InputState& in, App&) {
         in.keyDown[int(KeySlot::W)] = 1;
         in.pointer.mouseX = 640.0f;
         in.pointer.mouseY = 3.0f;
         in.pointerSeen = 1;
       },
       2, 0, 0.8f, 0.95f, 190.0f, 0, 0},
      {"pointer in the bottom right corner",
       [](InputState& in, App&) {
         in.pointer.mouseX = 1275.0f;
         in.pointer.mouseY = 715.0f;
         in.pointerSeen = 1;
       },
       -1, 1, 0.8f, 0.95f, 190.0f, 0, 0},
      {"pointer at (0, 0) before any pointer event", [](InputState& in, App& app) { at_origin(in, app); }, 0, 0, 0.8f,
       0.95f, 190.0f, 0, 0},
      {"pointer at (0, 0) once seen",
       [](InputState& in, App& app) {
         at_origin(in, app);
         in.pointerSeen = 1;
       },
       1, -1, 0.8f, 0.95f, 190.0f, 0, 0},
      {"pointer outside the window",
       [](InputState& in, App& app) {
         in.pointer.mouseX = app.previousInput.pointer.mouseX = -4.0f;
         in.pointer.mouseY = app.previousInput.pointer.mouseY = 300.0f;
         in.pointerSeen = 1;
       },
       0, 0, 0.8f, 0.95f, 190.0f, 0, 0},
      {"Q", [](InputState& in, App&) { in.keyDown[int(KeySlot::Q)] = 1; }, 0, 0, 0.8f - 0.18f, 0.95f, 190.0f, 0, 0},
      {"E", [](InputState& in, App&) { in.keyDown[int(KeySlot::E)] = 1; }, 0, 0, 0.8f + 0.18f, 0.95f, 190.0f, 0, 0},
      {"right drag",
       [](InputState& in, App& app) {
         app.previousInput.pointer.mouseX = 600.0f;
         app.previousInput.pointer.mouseY = 300.0f;
         in.pointer.mouseX = 610.0f;
         in.pointer.mouseY = 400.0f;
         in.rightDown = 1;
       },
       0, 0, 0.8f - 0.05f, 0.95f + 0.3f, 190.0f, 0, 0},
      {"right drag at the top edge does not scroll",
       [](InputState& in, App& app) {
         app.previousInput.pointer.mouseX = in.pointer.mouseX = 640.0f;
         app.previousInput.pointer.mouseY = in.pointer.mouseY = 2.0f;
         in.pointerSeen = 1;
         in.rightDown = 1;
       },
       0, 0, 0.8f, 0.95f, 190.0f, 0, 0},
      {"middle drag",
       [](InputState& in, App& app) {
         app.previousInput.pointer.mouseX = 600.0f;
         app.previousInput.pointer.mouseY = 300.0f;
         in.pointer.mouseX = 610.0f;
         in.pointer.mouseY = 305.0f;
         in.middleDown = 1;
       },
       0, 0, 0.8f, 0.95f, 190.0f, (-c * 10.0f + s * 5.0f) * k, (s * 10.0f + c * 5.0f) * k},
      {"wheel 2", [](InputState& in, App&) { in.wheel = 2.0f; }, 0, 0, 0.8f, 0.95f, 190.0f * 0.7744f, 0, 0},
      {"wheel -1", [](InputState& in, App&) { in.wheel = -1.0f; }, 0, 0, 0.8f, 0.95f, 190.0f / 0.88f, 0, 0},
      {"wheel 20 stops at 40", [](InputState& in, App&) { in.wheel = 20.0f; }, 0, 0, 0.8f, 0.95f, 40.0f, 0, 0},
      {"camera not finite",
       [](InputState&, App& app) {
         app.cameraYaw = NAN;
         app.cameraDistance = INFINITY;
         app.cameraTarget[0] = NAN;
       },
       0, 0, 0.8f, 0.95f, 190.0f, 0, 0},
  };
  for (const UpdateCase& u : cases) {
    SetUp();
    InputState input = framebuffer(1280, 720);
    input.pointer.mouseX = app().previousInput.pointer.mouseX = 640.0f;
    input.pointer.mouseY = app().previousInput.pointer.mouseY = 360.0f;
    u.setup(input, app());
    camera_update(app(), input, 0.1f);
    const float speed = 0.9f * 190.0f * 0.1f;
    const float want_x = 384.0f + (c * u.right - s * u.forward) * speed + u.target_x;
    const float want_z = 384.0f + (-s * u.right - c * u.forward) * speed + u.target_z;
    EXPECT_NEAR(app().cameraTarget[0], want_x, 1e-3f) << u.what;
    EXPECT_NEAR(app().cameraTarget[2], want_z, 1e-3f) << u.what;
    EXPECT_NEAR(app().cameraYaw, u.yaw, 1e-5f) << u.what;
    EXPECT_NEAR(app().cameraPitch, u.pitch, 1e-5f) << u.what;
    EXPECT_NEAR(app().cameraDistance, u.distance, 1e-3f) << u.what;
  }
}

TEST_F(CameraTest, UpdateUsesTheFallbackAspectWithoutAFramebufferHeight) {
  place(384.0f, 384.0f, 0.0f, 0.52f, 420.0f);
  camera_update(app(), framebuffer(1280, 0), 0.1f);
  const float fallback = app().cameraDistance;
  place(384.0f, 384.0f, 0.0f, 0.52f, 420.0f);
  camera_constrain(app(), 1.6f);
  EXPECT_EQ(fallback, app().cameraDistance);
}

}  // namespace
