// Widgets without a GL context or text engine: the button's press and
// release logic over sequences of frames (one owner per press, blocking
// panels), its hover highlight, and the geometry of the progress bar and the
// gradient. Their pixels are tested in tests/gl.
#include "engine/widgets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// The screens a sequence of frames is played on.
enum class Layout {
  One,      // button 5
  Overlap,  // button 5, then button 6 drawn over its lower right part
  Panel,    // button 5, a blocking panel over its right part, button 7 on the panel
};

const UiRect kButton5 = {10, 10, 100, 40};
const UiRect kButton6 = {60, 20, 100, 40};
const UiRect kPanel = {50, 0, 200, 100};
const UiRect kButton7 = {120, 20, 60, 30};

// Draws the layout's frame and lists the ids that clicked, in draw order.
std::string draw_layout(UiRenderer* ui, Layout layout, bool enabled) {
  std::string clicks;
  auto button = [&](uint32_t id, const UiRect& rect) {
    if (ui_button(ui, id, &rect, "", id != 5 || enabled, false, 16, false)) {
      clicks += (clicks.empty() ? "" : ",") + std::to_string(id);
    }
  };
  button(5, kButton5);
  if (layout == Layout::Overlap) button(6, kButton6);
  if (layout == Layout::Panel) {
    ui_block_input(ui, &kPanel);
    button(7, kButton7);
  }
  return clicks;
}

struct Point {
  float x, y;
};

// Places of the pointer.
constexpr Point kOver5 = {50, 30};       // button 5 alone
constexpr Point kAway = {300, 300};      // nothing
constexpr Point kBoth = {80, 35};        // where 6 covers 5
constexpr Point kOnly5 = {20, 15};       // 5, outside 6
constexpr Point kOnly6 = {150, 55};      // 6, outside 5
constexpr Point kUnderPanel = {80, 30};  // 5, under the panel
constexpr Point kOver7 = {140, 35};      // 7, on the panel
constexpr Point kBarePanel = {200, 80};  // the panel, no button

enum : uint8_t { kNone = 0, kDown = 1, kPress = 2, kRelease = 4 };

struct Frame {
  Point at;
  uint8_t buttons;  // kDown, kPress, kRelease
  const char* clicks;
  uint32_t active;      // the active id after the frame
  bool enabled = true;  // button 5
};

struct Sequence {
  const char* name;
  Layout layout;
  std::vector<Frame> frames;
};

// Each sequence but the first begins with a frame that only hovers: the
// layout of one frame decides who owns the pointer in the next.
const Sequence kSequences[] = {
    {"a press in the very first frame finds no layout yet",
     Layout::One,
     {{kOver5, kPress | kRelease, "", 0}, {kOver5, kPress | kRelease, "5", 0}}},
    {"click: press and release over the button",
     Layout::One,
     {{kOver5, kNone, "", 0}, {kOver5, kDown | kPress, "", 5}, {kOver5, kDown, "", 5}, {kOver5, kRelease, "5", 0}}},
    {"press and release in one frame", Layout::One, {{kOver5, kNone, "", 0}, {kOver5, kPress | kRelease, "5", 0}}},
    {"press, move off, release elsewhere",
     Layout::One,
     {{kOver5, kNone, "", 0}, {kOver5, kDown | kPress, "", 5}, {kAway, kDown, "", 5}, {kAway, kRelease, "", 0}}},
    {"press, move off and back, release over it",
     Layout::One,
     {{kOver5, kNone, "", 0}, {kOver5, kDown | kPress, "", 5}, {kAway, kDown, "", 5}, {kOver5, kRelease, "5", 0}}},
    {"press elsewhere, release over it",
     Layout::One,
     {{kAway, kNone, "", 0}, {kAway, kDown | kPress, "", 0}, {kOver5, kDown, "", 0}, {kOver5, kRelease, "", 0}}},
    {"disabled while held: no click, the release clears the press",
     Layout::One,
     {{kOver5, kNone, "", 0},
      {kOver5, kDown | kPress, "", 5},
      {kOver5, kDown, "", 5, false},
      {kOver5, kRelease, "", 0, false},
      {kOver5, kNone, "", 0}}},
    {"a disabled button takes no press",
     Layout::One,
     {{kOver5, kNone, "", 0, false}, {kOver5, kPress | kRelease, "", 0, false}}},
    {"overlap, press and release in one frame: only the later button",
     Layout::Overlap,
     {{kBoth, kNone, "", 0}, {kBoth, kPress | kRelease, "6", 0}}},
    {"overlap, press and release in two frames: only the later button",
     Layout::Overlap,
     {{kBoth, kNone, "", 0}, {kBoth, kDown | kPress, "", 6}, {kBoth, kRelease, "6", 0}}},
    {"overlap: the earlier button still works where it is uncovered",
     Layout::Overlap,
     {{kOnly5, kNone, "", 0}, {kOnly5, kPress | kRelease, "5", 0}}},
    {"overlap: a press on the later button released over the earlier one clicks neither",
     Layout::Overlap,
     {{kOnly6, kNone, "", 0}, {kOnly6, kDown | kPress, "", 6}, {kOnly5, kDown, "", 6}, {kOnly5, kRelease, "", 0}}},
    {"overlap: a press moving into the covered part keeps its owner",
     Layout::Overlap,
     {{kOnly5, kNone, "", 0}, {kOnly5, kDown | kPress, "", 5}, {kBoth, kDown, "", 5}, {kOnly5, kRelease, "5", 0}}},
    {"panel: a press inside it does not reach the button beneath",
     Layout::Panel,
     {{kUnderPanel, kNone, "", 0},
      {kUnderPanel, kPress | kRelease, "", 0},
      {kUnderPanel, kDown | kPress, "", 0},
      {kUnderPanel, kRelease, "", 0}}},
    {"panel: outside it the button beneath works",
     Layout::Panel,
     {{kOnly5, kNone, "", 0}, {kOnly5, kPress | kRelease, "5", 0}}},
    {"panel: a button on the panel works",
     Layout::Panel,
     {{kOver7, kNone, "", 0}, {kOver7, kDown | kPress, "", 7}, {kOver7, kRelease, "7", 0}}},
    {"panel: a press on its bare part, released over the button beneath",
     Layout::Panel,
     {{kBarePanel, kNone, "", 0}, {kBarePanel, kDown | kPress, "", 0}, {kOnly5, kRelease, "", 0}}},
    {"panel: a press on the button beneath, released on the panel",
     Layout::Panel,
     {{kOnly5, kNone, "", 0}, {kOnly5, kDown | kPress, "", 5}, {kUnderPanel, kRelease, "", 0}}},
};

UiInput input_of(const Frame& f) {
  UiInput in;
  in.mouseX = f.at.x;
  in.mouseY = f.at.y;
  in.leftDown = (f.buttons & kDown) ? 1 : 0;
  in.leftPressed = (f.buttons & kPress) ? 1 : 0;
  in.leftReleased = (f.buttons & kRelease) ? 1 : 0;
  return in;
}

TEST(UiButtonTest, OnePressOneOwnerOverSequencesOfFrames) {
  for (const Sequence& s : kSequences) {
    SCOPED_TRACE(s.name);
    UiRenderer ui;
    for (size_t i = 0; i < s.frames.size(); ++i) {
      const Frame& f = s.frames[i];
      SCOPED_TRACE(testing::Message() << "frame " << i);
      const UiInput in = input_of(f);
      ui_begin_frame(&ui, 800, 600, &in);
      EXPECT_EQ(draw_layout(&ui, s.layout, f.enabled), f.clicks);
      EXPECT_EQ(ui.activeId, f.active);
    }
  }
}

// Without a text engine a button is 204 vertices: shadow (90), body (90) and
// outline (24); the body's colour is that of its first vertex.
constexpr size_t kButtonVertices = 204;

UiColor body_of(const UiRenderer& ui, size_t nth_button) {
  const UiVertex& v = ui.vertices.at(nth_button * kButtonVertices + 90);
  return {v.r, v.g, v.b, v.a};
}

void expect_color(const UiColor& c, float r, float g, float b) {
  EXPECT_NEAR(c.r, r, 1e-5);
  EXPECT_NEAR(c.g, g, 1e-5);
  EXPECT_NEAR(c.b, b, 1e-5);
  EXPECT_EQ(c.a, 1.0f);
}

// The normal body (0.30, 0.26, 0.22) lifted 14 % towards white.
const UiColor kHighlighted = {0.30f + 0.70f * 0.14f, 0.26f + 0.74f * 0.14f, 0.22f + 0.78f * 0.14f, 1};

TEST(UiButtonTest, OnlyThePointersOwnerHighlights) {
  struct Case {
    const char* name;
    Layout layout;
    Point at;
    std::vector<bool> highlighted;  // per button in draw order
  };
  const Case cases[] = {
      {"overlap: the later one", Layout::Overlap, kBoth, {false, true}},
      {"overlap: the earlier one where uncovered", Layout::Overlap, kOnly5, {true, false}},
      {"under a panel: none", Layout::Panel, kUnderPanel, {false, false}},
      {"on the panel: the button on it", Layout::Panel, kOver7, {false, true}},
      {"away: none", Layout::Overlap, kAway, {false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    UiRenderer ui;
    const Frame hover = {c.at, kNone, "", 0};
    const UiInput in = input_of(hover);
    for (int frame = 0; frame < 2; ++frame) {
      ui_begin_frame(&ui, 800, 600, &in);
      draw_layout(&ui, c.layout, true);
    }
    ASSERT_EQ(ui.vertices.size(), kButtonVertices * c.highlighted.size());
    for (size_t b = 0; b < c.highlighted.size(); ++b) {
      SCOPED_TRACE(testing::Message() << "button " << b);
      const UiColor body = body_of(ui, b);
      if (c.highlighted[b]) {
        expect_color(body, kHighlighted.r, kHighlighted.g, kHighlighted.b);
      } else {
        expect_color(body, 0.30f, 0.26f, 0.22f);
      }
    }
  }
}

TEST(UiButtonTest, PressedLookFollowsTheHeldButtonOffIt) {
  const UiColor plain = {0.30f, 0.26f, 0.22f, 1};
  const UiColor pressed = {0.30f * 0.75f, 0.26f * 0.75f, 0.22f * 0.75f, 1};
  struct Step {
    Frame frame;
    UiColor body;
  };
  const Step steps[] = {
      {{kOver5, kNone, "", 0}, plain},  // no layout yet
      {{kOver5, kNone, "", 0}, kHighlighted}, {{kOver5, kDown | kPress, "", 5}, pressed},
      {{kAway, kDown, "", 5}, pressed},       {{kAway, kNone, "", 5}, plain},  // the release was lost: held, not down
      {{kOver5, kNone, "", 5}, kHighlighted},
  };
  UiRenderer ui;
  for (const Step& step : steps) {
    const UiInput in = input_of(step.frame);
    ui_begin_frame(&ui, 800, 600, &in);
    draw_layout(&ui, Layout::One, true);
    expect_color(body_of(ui, 0), step.body.r, step.body.g, step.body.b);
  }
}

TEST(UiButtonTest, DrawsShadowBodyAndOutlineInOrder) {
  UiRenderer ui;
  const UiInput none = {};
  ui_begin_frame(&ui, 800, 600, &none);
  ui_button(&ui, 9, &kButton5, "Label", true, true, 16, true);
  ASSERT_EQ(ui.vertices.size(), kButtonVertices);
  // Shadow: dropped by 2 pixels, translucent black.
  EXPECT_EQ(ui.vertices[0].y, kButton5.y + 2);
  EXPECT_EQ(ui.vertices[2].y, kButton5.y + kButton5.h + 2);
  EXPECT_EQ(ui.vertices[0].a, 0.35f);
  // Body of a primary button.
  expect_color(body_of(ui, 0), 0.80f, 0.58f, 0.20f);
  EXPECT_EQ(ui.vertices[90].y, kButton5.y);
  // Outline: 1.5 pixels, the primary outline colour.
  const UiVertex& top = ui.vertices[180];
  EXPECT_EQ(top.y, kButton5.y);
  EXPECT_EQ(ui.vertices[182].y, kButton5.y + 1.5f);
  expect_color({top.r, top.g, top.b, top.a}, 1.0f, 0.86f, 0.46f);
  ASSERT_EQ(ui.batches.size(), 1u);
}

struct BarCase {
  float fraction;
  float fill_width;  // 0: no fill drawn
};

const BarCase kBarCases[] = {
    {0.01f, 12},  // a started bar is at least as wide as it is high
    {0.0f, 0},   {-1.0f, 0}, {std::numeric_limits<float>::quiet_NaN(), 0}, {0.5f, 100}, {1.0f, 200}, {2.0f, 200},
};

TEST(UiProgressBarTest, TrackFillAndOutline) {
  const UiRect bar = {10, 5, 200, 12};
  const UiColor fill = {0.2f, 0.8f, 0.3f, 1}, track = {0.1f, 0.1f, 0.1f, 1};
  for (const BarCase& c : kBarCases) {
    SCOPED_TRACE(c.fraction);
    UiRenderer ui;
    const UiInput none = {};
    ui_begin_frame(&ui, 800, 600, &none);
    ui_progress_bar(&ui, &bar, c.fraction, &fill, &track);
    // Track and fill are rounded rectangles of 90 vertices, the outline 24.
    const size_t expected = c.fill_width > 0 ? 90 + 90 + 24 : 90 + 24;
    ASSERT_EQ(ui.vertices.size(), expected);
    EXPECT_EQ(ui.vertices[0].r, track.r);
    const UiVertex& outline = ui.vertices[expected - 24];
    EXPECT_EQ(outline.a, 0.5f);
    EXPECT_EQ(outline.r, 0.0f);
    EXPECT_EQ(ui.vertices[expected - 22].y, bar.y + 1);  // thickness 1
    if (c.fill_width == 0) continue;
    float left = 1e9f, right = -1e9f;
    for (size_t i = 90; i < 180; ++i) {
      left = std::min(left, ui.vertices[i].x);
      right = std::max(right, ui.vertices[i].x);
      EXPECT_EQ(ui.vertices[i].g, fill.g);
    }
    EXPECT_NEAR(left, bar.x, 1e-4);
    EXPECT_NEAR(right, bar.x + c.fill_width, 1e-4);
  }
}

TEST(UiGradientTest, TopAndBottomColoursOnTheirEdgesInOneUntexturedRun) {
  const UiColor top = {1, 0, 0, 1}, bottom = {0, 0, 1, 0.5f};
  UiRenderer ui;
  const UiInput none = {};
  ui_begin_frame(&ui, 800, 600, &none);
  const UiRect flat = {0, 0, 50, 0};
  ui_gradient_rect(&ui, &flat, &top, &bottom);
  EXPECT_TRUE(ui.vertices.empty());
  const UiRect rect = {10, 20, 30, 40};
  ui_fill_rect(&ui, &rect, &top);
  ui_gradient_rect(&ui, &rect, &top, &bottom);
  ASSERT_EQ(ui.vertices.size(), 12u);
  ASSERT_EQ(ui.batches.size(), 1u);
  EXPECT_EQ(ui.batches[0].texture, 0u);
  for (size_t i = 6; i < 12; ++i) {
    const UiVertex& v = ui.vertices[i];
    const bool at_top = v.y == rect.y;
    EXPECT_TRUE(at_top || v.y == rect.y + rect.h);
    EXPECT_EQ(v.b, at_top ? 0.0f : 1.0f);
    EXPECT_EQ(v.a, at_top ? 1.0f : 0.5f);
    EXPECT_EQ(v.u, 0.0f);
    EXPECT_EQ(v.v, 0.0f);
  }
}

}  // namespace
