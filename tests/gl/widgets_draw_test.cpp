// Widgets on a real GL context: a button's body, outline, shadow and label
// in each of its looks, a progress bar and a gradient's rows.
#include "engine/widgets.h"
#include "gl/ui_gl.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

using WidgetsDrawGlTest = UiGlTest;

// Covers x 4 to 59 and y 8 to 47. The pixels read in ButtonLooks are chosen from these edges, so
// they must move with it.
const UiRect kButton = {4, 8, 56, 40};
constexpr float kGrey = 0.5f;

struct Rgb {
  float r, g, b;
};

struct LookCase {
  const char* name;
  bool primary;
  bool enabled;
  std::vector<UiInput> frames;  // the body is read after the last one
  Rgb body;
  Rgb outline;
  Rgb label;
};

// Position, then the down and pressed flags. This point lies outside kButton, while (30, 20) in
// the next two lies inside it.
const UiInput kAway = {100, 100, 0, 0, 0};
const UiInput kOver = {30, 20, 0, 0, 0};
const UiInput kPressOver = {30, 20, 1, 1, 0};

constexpr Rgb kNormalBody = {0.30f, 0.26f, 0.22f};
constexpr Rgb kNormalOutline = {0.62f, 0.52f, 0.36f};
constexpr Rgb kNormalLabel = {0.96f, 0.92f, 0.82f};
constexpr Rgb kPrimaryBody = {0.80f, 0.58f, 0.20f};
constexpr Rgb kPrimaryOutline = {1.0f, 0.86f, 0.46f};
constexpr Rgb kPrimaryLabel = {0.12f, 0.08f, 0.03f};

// Moves each channel 14 % of the way to white, so it cannot pass 1: 0.30 becomes 0.30 + 0.70 *
// 0.14 = 0.398.
constexpr Rgb lifted(Rgb c) { return {c.r + (1 - c.r) * 0.14f, c.g + (1 - c.g) * 0.14f, c.b + (1 - c.b) * 0.14f}; }
constexpr Rgb darkened(Rgb c) { return {c.r * 0.75f, c.g * 0.75f, c.b * 0.75f}; }

// Pointer state changes only the expected body; a disabled button also gets a grey label but keeps
// the outline of its normal or primary look.
const LookCase kLooks[] = {
    {"normal", false, true, {kAway, kAway}, kNormalBody, kNormalOutline, kNormalLabel},
    {"highlighted", false, true, {kOver, kOver}, lifted(kNormalBody), kNormalOutline, kNormalLabel},
    {"pressed", false, true, {kOver, kPressOver}, darkened(kNormalBody), kNormalOutline, kNormalLabel},
    {"disabled under the pointer",
     false,
     false,
     {kOver, kPressOver},
     {0.28f, 0.28f, 0.29f},
     kNormalOutline,
     {0.55f, 0.55f, 0.56f}},
    {"primary", true, true, {kAway, kAway}, kPrimaryBody, kPrimaryOutline, kPrimaryLabel},
    {"primary highlighted", true, true, {kOver, kOver}, lifted(kPrimaryBody), kPrimaryOutline, kPrimaryLabel},
    {"primary disabled", true, false, {kAway}, {0.28f, 0.28f, 0.29f}, kPrimaryOutline, {0.55f, 0.55f, 0.56f}},
};

int distance(const Rgb8& p, const Rgb& c) {
  return std::abs(p.r - static_cast<int>(c.r * 255 + 0.5f)) + std::abs(p.g - static_cast<int>(c.g * 255 + 0.5f)) +
         std::abs(p.b - static_cast<int>(c.b * 255 + 0.5f));
}

TEST_F(WidgetsDrawGlTest, ButtonLooks) {
  for (const LookCase& c : kLooks) {
    SCOPED_TRACE(c.name);
    for (const UiInput& input : c.frames) {
      // Cleared before each frame because the shadow is translucent: a second one over the first
      // would give 0.5 * 0.65 * 0.65 = 0.21 instead of 0.325.
      clear(kGrey, kGrey, kGrey);
      begin(input);
      ui_button(&ui_, 3, &kButton, "OK", c.enabled, c.primary, 18, true);
      ui_flush(&ui_);
    }
    // Five pixels in from the left edge at mid-height, left of where label pixels are allowed, so
    // no glyph can cover it.
    EXPECT_TRUE(pixel_near(ui_pixel(9, 28), c.body.r, c.body.g, c.body.b)) << "body";
    EXPECT_TRUE(pixel_near(ui_pixel(4, 28), c.outline.r, c.outline.g, c.outline.b)) << "outline";
    EXPECT_TRUE(pixel_near(ui_pixel(30, 8), c.outline.r, c.outline.g, c.outline.b)) << "outline";
    // The shadow shows 2 pixels below the body: 35 % black over the grey.
    EXPECT_TRUE(pixel_near(ui_pixel(30, 49), kGrey * 0.65f, kGrey * 0.65f, kGrey * 0.65f, 3)) << "shadow";
    EXPECT_TRUE(pixel_near(ui_pixel(30, 50), kGrey, kGrey, kGrey)) << "below the shadow";
    // The label: centred, some pixels fully in the label's colour, none
    // outside the middle of the button.
    int in_label_colour = 0;
    // The scan stays inside the outline. The limit of 12 leaves out blended glyph edges, and the
    // disabled label is still about 40 away from the grey background.
    for (int y = 10; y < 46; ++y) {
      for (int x = 7; x < 57; ++x) {
        if (distance(ui_pixel(x, y), c.label) > 12) continue;
        ++in_label_colour;
        EXPECT_TRUE(x > 14 && x < 50 && y > 16 && y < 40) << "label pixel at " << x << ", " << y;
      }
    }
    EXPECT_GT(in_label_colour, 10);
  }
}

TEST_F(WidgetsDrawGlTest, LabelTooWideIsDrawnSmaller) {
  const char* const label = "Settings and more";
  begin();
  // The width left for the label is 56 - 16 = 40 pixels. If size 20 already fitted, the check
  // below would not show any shrinking.
  const int fitted = ui_fit_text_size(&ui_, label, 20, kButton.w - 16, false);
  ASSERT_LT(fitted, 20);
  ui_button(&ui_, 3, &kButton, label, true, false, 20, false);
  // Read before any flush, while the queued batches can still be inspected; the label is expected
  // in the second one.
  const UiBatch& text = ui_.batches.at(1);
  const UiColor label_colour = {0.96f, 0.92f, 0.82f, 1};
  EXPECT_EQ(text.texture, text_texture(&engine_, label, fitted, ui_pack_color(&label_colour), false).texture);
}

TEST_F(WidgetsDrawGlTest, ProgressBarFillsItsFractionOverTheTrack) {
  clear(0, 0, 0);
  begin();
  const UiRect bar = {2, 20, 60, 12};
  const UiColor fill = {0, 1, 0, 1}, track = {0, 0, 1, 1};
  // Half of 60 pixels puts the fill on x 2 to 31 and the track on x 32 to 61, so 20 and 45 lie
  // well inside each.
  ui_progress_bar(&ui_, &bar, 0.5f, &fill, &track);
  ui_flush(&ui_);
  EXPECT_TRUE(pixel_near(ui_pixel(20, 26), 0, 1, 0));
  EXPECT_TRUE(pixel_near(ui_pixel(45, 26), 0, 0, 1));
  EXPECT_TRUE(pixel_near(ui_pixel(2, 26), 0, 0.5f, 0));   // the outline: half-black over the fill
  EXPECT_TRUE(pixel_near(ui_pixel(61, 26), 0, 0, 0.5f));  // and over the track
  EXPECT_TRUE(pixel_near(ui_pixel(45, 19), 0, 0, 0));
}

TEST_F(WidgetsDrawGlTest, GradientTopAndBottomRows) {
  clear(0, 0, 0);
  begin();
  const UiRect rect = {0, 0, 64, 64};
  const UiColor top = {1, 0, 0, 1}, bottom = {0, 0, 1, 1};
  ui_gradient_rect(&ui_, &rect, &top, &bottom);
  ui_flush(&ui_);
  // Three columns, both edges and the middle, must agree because the colour changes only from top
  // to bottom.
  for (int x : {0, 31, 63}) {
    // Pixel centres sit half a row inside the edges.
    EXPECT_TRUE(pixel_near(ui_pixel(x, 0), 1 - 0.5f / 64, 0, 0.5f / 64));
    EXPECT_TRUE(pixel_near(ui_pixel(x, 63), 0.5f / 64, 0, 1 - 0.5f / 64));
    // Row 32 has its centre at 32.5 / 64, about 0.508, so blue is already slightly ahead of red.
    EXPECT_TRUE(pixel_near(ui_pixel(x, 32), 1 - 32.5f / 64, 0, 32.5f / 64));
  }
}

}  // namespace
