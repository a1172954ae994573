// The 2D batch renderer without a GL context: what the drawing calls append
// (batches, vertex counts and geometry of the shapes), colour packing, frame
// start, and text fitting against the text engine's measures. Pixels, texts
// drawn and the flush are tested in tests/gl.
#include "engine/ui.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

// Found by argument-dependent lookup, so beside UiBatch in the global namespace.
static bool operator==(const UiBatch& a, const UiBatch& b) {
  // EXPECT_EQ on two batch vectors compares them element by element through this operator, so
  // order and length count as well as the fields.
  return a.texture == b.texture && a.first == b.first && a.count == b.count;
}
// gtest calls this when a comparison fails, so a batch shows as (texture, first vertex, vertex
// count) instead of raw bytes.
static void PrintTo(const UiBatch& b, std::ostream* os) {
  *os << "(" << b.texture << ", " << b.first << ", " << b.count << ")";
}

namespace {

constexpr float kPi = 3.14159265358979f;
const UiColor kRed = {1.0f, 0.0f, 0.0f, 1.0f};
const UiInput kNoInput = {};

// Each test gets a fresh renderer with a frame already open and no text engine attached, so shapes
// can be drawn at once.
class UiDrawTest : public ::testing::Test {
 protected:
  void SetUp() override { ui_begin_frame(&ui_, 800, 600, &kNoInput); }

  UiRenderer ui_;
};

// The draw functions are lambdas without captures, since only those convert to a plain function
// pointer; all they need must come from the renderer or from constants.
struct BatchCase {
  const char* name;
  void (*draw)(UiRenderer* ui);
  std::vector<UiBatch> batches;
};

void fill(UiRenderer* ui) {
  const UiRect rect = {10, 10, 20, 20};
  ui_fill_rect(ui, &rect, &kRed);
}

void image(UiRenderer* ui, uint32_t texture) {
  const UiRect rect = {0, 0, 16, 16};
  ui_image(ui, &rect, texture, &kRed);
}

// Offsets and counts are in vertices, 6 to a quad. In the first case two fills take 0 to 11, the
// image starts at 12, and the last fill opens a new run at 18 because the texture changed back.
const BatchCase kBatchCases[] = {
    {"untextured, textured, untextured again",
     [](UiRenderer* ui) {
       fill(ui);
       fill(ui);
       image(ui, 7);
       fill(ui);
     },
     {{0, 0, 12}, {7, 12, 6}, {0, 18, 6}}},
    {"an image of texture 0 draws nothing and breaks no run",
     [](UiRenderer* ui) {
       fill(ui);
       image(ui, 0);
       fill(ui);
     },
     {{0, 0, 12}}},
    {"the same texture twice shares one draw",
     [](UiRenderer* ui) {
       image(ui, 7);
       image(ui, 7);
     },
     {{7, 0, 12}}},
    {"each change of texture starts a run",
     [](UiRenderer* ui) {
       image(ui, 7);
       image(ui, 8);
       image(ui, 7);
     },
     {{7, 0, 6}, {8, 6, 6}, {7, 12, 6}}},
    {"every untextured shape joins one run",
     [](UiRenderer* ui) {
       const UiRect rect = {10, 10, 100, 50};
       // A height of 50 less two radii of 10 leaves 30, so there are side strips: 3 strips x 6 + 4
       // corners x 6 triangles x 3 = 90 vertices. The outline adds 4 x 6, the arc 3 x 3, the
       // triangle 3 and the fill 6, which makes 132.
       ui_rounded_rect(ui, &rect, 10, &kRed);
       ui_outline(ui, &rect, 2, &kRed);
       ui_arc(ui, 50, 50, 10, 0, kPi, 3, &kRed);
       ui_triangle(ui, 0, 0, 1, 0, 0, 1, &kRed);
       fill(ui);
     },
     {{0, 0, 90 + 24 + 9 + 3 + 6}}},
    {"shapes without area are dropped",
     [](UiRenderer* ui) {
       const UiRect flat = {10, 10, 100, 0};
       const UiRect thin = {10, 10, 0, 100};
       const UiRect negative = {10, 10, -5, 10};
       const UiRect rect = {10, 10, 100, 50};
       ui_fill_rect(ui, &flat, &kRed);
       ui_fill_rect(ui, &thin, &kRed);
       ui_fill_rect(ui, &negative, &kRed);
       ui_rounded_rect(ui, &flat, 4, &kRed);
       ui_rounded_rect(ui, &negative, 4, &kRed);
       ui_outline(ui, &rect, 0, &kRed);
       ui_outline(ui, &rect, -1, &kRed);
       // Here the segment count is what is zero or negative; the radius and angles alone would
       // give a visible arc.
       ui_arc(ui, 50, 50, 10, 0, kPi, 0, &kRed);
       ui_arc(ui, 50, 50, 10, 0, kPi, -2, &kRed);
     },
     {}},
};

TEST_F(UiDrawTest, ConsecutiveShapesOfOneTextureShareABatch) {
  for (const BatchCase& c : kBatchCases) {
    SCOPED_TRACE(c.name);
    // One renderer serves the whole table, so each case needs its own frame start; otherwise the
    // batches of the case before would still be in the list.
    ui_begin_frame(&ui_, 800, 600, &kNoInput);
    c.draw(&ui_);
    EXPECT_EQ(ui_.batches, c.batches);
    // The counts must add up to the whole vertex list: a vertex outside every batch, or one
    // counted twice, would change the sum.
    int total = 0;
    for (const UiBatch& b : ui_.batches) total += b.count;
    EXPECT_EQ(static_cast<size_t>(total), ui_.vertices.size());
  }
}

TEST_F(UiDrawTest, QuadIsTwoTrianglesWithTheirCornersAndUvs) {
  ui_quad(&ui_, 1, 2, 3, 4, 0.25f, 0.5f, 0.75f, 1.0f, &kRed, 9);
  ASSERT_EQ(ui_.vertices.size(), 6u);
  // Both triangles start at the top-left corner and share the diagonal to the bottom-right one.
  // Vertex 0 is therefore the top-left corner and vertex 2 the bottom-right, which the strip
  // checks further down rely on.
  const float expected[6][4] = {{1, 2, 0.25f, 0.5f}, {3, 2, 0.75f, 0.5f}, {3, 4, 0.75f, 1.0f},
                                {1, 2, 0.25f, 0.5f}, {3, 4, 0.75f, 1.0f}, {1, 4, 0.25f, 1.0f}};
  for (int i = 0; i < 6; ++i) {
    const UiVertex& v = ui_.vertices[i];
    EXPECT_EQ(v.x, expected[i][0]);
    EXPECT_EQ(v.y, expected[i][1]);
    EXPECT_EQ(v.u, expected[i][2]);
    EXPECT_EQ(v.v, expected[i][3]);
    EXPECT_EQ(v.r, 1.0f);
    EXPECT_EQ(v.a, 1.0f);
  }
}

TEST_F(UiDrawTest, ArcTurnsClockwiseOnScreenFromItsFirstAngle) {
  // Two segments over a quarter turn put the rim points at 0, 45 and 90 degrees. Screen y grows
  // downwards, so a growing angle turns clockwise.
  ui_arc(&ui_, 100, 100, 10, 0, 0.5f * kPi, 2, &kRed);
  ASSERT_EQ(ui_.vertices.size(), 6u);
  // Fan triangles: centre, previous point, next point.
  EXPECT_EQ(ui_.vertices[0].x, 100.0f);
  EXPECT_EQ(ui_.vertices[1].x, 110.0f);  // angle 0: right of the centre
  EXPECT_EQ(ui_.vertices[1].y, 100.0f);
  EXPECT_NEAR(ui_.vertices[2].x, 100.0f + 10.0f * std::cos(0.25f * kPi), 1e-4);
  EXPECT_NEAR(ui_.vertices[2].y, 100.0f + 10.0f * std::sin(0.25f * kPi), 1e-4);
  EXPECT_NEAR(ui_.vertices[5].x, 100.0f, 1e-4);  // a quarter turn: below the centre
  EXPECT_NEAR(ui_.vertices[5].y, 110.0f, 1e-4);
  // The second triangle must begin at exactly the point where the first ended, hence no tolerance:
  // even a tiny difference could open a seam.
  EXPECT_EQ(ui_.vertices[4].x, ui_.vertices[2].x);  // the fan is closed
}

// The expected strip edges and corner radius are those after limiting. For 100 x 20 with radius 15
// the radius becomes 10, so the middle strip runs from x = 10 to 90.
struct RoundedCase {
  const char* name;
  UiRect rect;
  float radius;
  size_t vertices;
  float strip_x0, strip_x1;  // the first quad, the middle strip
  float corner_radius;
};

const RoundedCase kRoundedCases[] = {
    // The radius is limited to half the shorter side; h - 2r = 0 leaves no side strips.
    {"100 x 20 with radius 15", {0, 0, 100, 20}, 15, 6 + 72, 10, 90, 10},
    {"100 x 50 with radius 10", {0, 0, 100, 50}, 10, 6 + 12 + 72, 10, 90, 10},
    {"radius 0: one full strip and empty corners", {0, 0, 100, 20}, 0, 6 + 72, 0, 100, 0},
    {"a square limited to a circle: corners only", {0, 0, 20, 20}, 40, 72, 0, 0, 10},
    {"no width", {0, 0, 0, 20}, 5, 0, 0, 0, 0},
};

TEST_F(UiDrawTest, RoundedRectIsStripsAndFourSixSegmentCorners) {
  for (const RoundedCase& c : kRoundedCases) {
    SCOPED_TRACE(c.name);
    ui_begin_frame(&ui_, 800, 600, &kNoInput);
    ui_rounded_rect(&ui_, &c.rect, c.radius, &kRed);
    ASSERT_EQ(ui_.vertices.size(), c.vertices);
    if (c.vertices == 0) continue;
    // When the radius takes up the whole width there is no middle strip, and vertex 0 already
    // belongs to a corner.
    if (c.strip_x1 > c.strip_x0) {
      EXPECT_EQ(ui_.vertices[0].x, c.strip_x0);
      EXPECT_EQ(ui_.vertices[1].x, c.strip_x1);
      // The middle strip spans the full height; comparing with h alone works because every
      // rectangle in the table starts at y = 0.
      EXPECT_EQ(ui_.vertices[2].y, c.rect.h);
    }
    // The 24 corner triangles: each fan point lies on its corner's circle and
    // in that corner's quadrant of the rectangle.
    const size_t corners = ui_.vertices.size() - 72;
    const float r = c.corner_radius;
    for (size_t i = corners; i < ui_.vertices.size(); i += 3) {
      const UiVertex& centre = ui_.vertices[i];
      // Each corner takes 18 vertices. Offset 36, for example, gives corner 2, the bottom-right,
      // whose centre for 100 x 50 with radius 10 is (90, 40).
      const int corner = static_cast<int>((i - corners) / 18);  // top-left, top-right, bottom-right, bottom-left
      const bool left = corner == 0 || corner == 3, top = corner < 2;
      EXPECT_EQ(centre.x, left ? r : c.rect.w - r);
      EXPECT_EQ(centre.y, top ? r : c.rect.h - r);
      for (size_t k = 1; k < 3; ++k) {
        const UiVertex& p = ui_.vertices[i + k];
        // With radius 0 both rim points fall on the centre, so the distance is 0 and the same
        // check holds.
        EXPECT_NEAR(std::hypot(p.x - centre.x, p.y - centre.y), r, 1e-4);
        // The slack is for rim points straight above, below or beside the centre, where rounding
        // in the sine or cosine can push them slightly over the line.
        EXPECT_TRUE(left ? p.x <= centre.x + 1e-4f : p.x >= centre.x - 1e-4f) << "vertex " << i + k;
        EXPECT_TRUE(top ? p.y <= centre.y + 1e-4f : p.y >= centre.y - 1e-4f) << "vertex " << i + k;
      }
    }
  }
}

struct OutlineCase {
  const char* name;
  UiRect rect;
  float thickness;
  std::vector<UiRect> strips;  // as (x0, y0, x1, y1)
};

// The right and bottom strips are measured back from the far edge. With no width that edge is x =
// 10, so the right strip covers 8 to 10, outside the rectangle, while the top and bottom strips
// have no area and vanish.
const OutlineCase kOutlineCases[] = {
    {"four strips inside the rectangle",
     {10, 20, 40, 30},
     2,
     {{10, 20, 50, 22}, {10, 48, 50, 50}, {10, 20, 12, 50}, {48, 20, 50, 50}}},
    {"no width: left and right only", {10, 20, 0, 30}, 2, {{10, 20, 12, 50}, {8, 20, 10, 50}}},
    {"no height: top and bottom only", {10, 20, 40, 0}, 2, {{10, 20, 50, 22}, {10, 18, 50, 20}}},
    {"no thickness", {10, 20, 40, 30}, 0, {}},
};

TEST_F(UiDrawTest, OutlineStripsInOrder) {
  for (const OutlineCase& c : kOutlineCases) {
    SCOPED_TRACE(c.name);
    ui_begin_frame(&ui_, 800, 600, &kNoInput);
    ui_outline(&ui_, &c.rect, c.thickness, &kRed);
    ASSERT_EQ(ui_.vertices.size(), 6 * c.strips.size());
    for (size_t s = 0; s < c.strips.size(); ++s) {
      EXPECT_EQ(ui_.vertices[6 * s].x, c.strips[s].x);
      EXPECT_EQ(ui_.vertices[6 * s].y, c.strips[s].y);
      // In this table w and h hold the far corner, not a size, so they compare directly with the
      // quad's bottom-right vertex.
      EXPECT_EQ(ui_.vertices[6 * s + 2].x, c.strips[s].w);
      EXPECT_EQ(ui_.vertices[6 * s + 2].y, c.strips[s].h);
    }
  }
}

struct PackCase {
  UiColor colour;
  uint32_t packed;
};

const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

// Red is the highest byte and alpha the lowest. Each channel is clamped, scaled by 255, raised by
// 0.5 and cut: 0.002 gives 1.01 and so 1, 0.001 gives 0.755 and so 0.
const PackCase kPackCases[] = {
    {{1.0f, 0.5f, 0.0f, 1.0f}, 0xFF8000FFu},  // 0.5 x 255 + 0.5 = 128
    {{0.2f, 0.002f, 0.001f, 0.999f}, 0x330100FFu}, {{-0.1f, 1.5f, kInf, -kInf}, 0x00FFFF00u},
    {{kNaN, kNaN, kNaN, kNaN}, 0x00000000u},       {{kNaN, 1.0f, -kNaN, 0.5f}, 0x00FF0080u},
};

TEST(UiPackColorTest, ChannelsClampRoundAndTreatNaNAsZero) {
  for (const PackCase& c : kPackCases) {
    EXPECT_EQ(ui_pack_color(&c.colour), c.packed) << std::hex << c.packed;
  }
}

TEST_F(UiDrawTest, BeginFrameKeepsASizeOfAtLeastOneAndEmptiesTheListsKeepingCapacity) {
  // 20 fills and an image make 126 vertices, and the blocked rectangle fills the hit list, so the
  // checks for emptiness below have something to prove.
  for (int i = 0; i < 20; ++i) fill(&ui_);
  image(&ui_, 3);
  const UiRect rect = {0, 0, 10, 10};
  ui_block_input(&ui_, &rect);
  const size_t capacity = ui_.vertices.capacity();
  const UiInput input = {12.5f, 7.0f, 1, 1, 0};
  ui_begin_frame(&ui_, 0, -3, &input);
  EXPECT_EQ(ui_.screenWidth, 1);
  EXPECT_EQ(ui_.screenHeight, 1);
  EXPECT_TRUE(ui_.vertices.empty());
  EXPECT_TRUE(ui_.batches.empty());
  EXPECT_TRUE(ui_.hit_rects.empty());
  // Unchanged capacity means that a frame no larger than an earlier one appends without allocating
  // again.
  EXPECT_EQ(ui_.vertices.capacity(), capacity);
  EXPECT_EQ(ui_.input.mouseX, 12.5f);
  EXPECT_EQ(ui_.input.mouseY, 7.0f);
  EXPECT_EQ(ui_.input.leftPressed, 1);
  ui_begin_frame(&ui_, 1920, 1080, &input);
  EXPECT_EQ(ui_.screenWidth, 1920);
  EXPECT_EQ(ui_.screenHeight, 1080);
}

TEST_F(UiDrawTest, WithoutATextEngineTextsMeasureNothingAndDrawNothing) {
  const UiRect rect = {0, 0, 200, 40};
  EXPECT_EQ(ui_text(&ui_, 10, 10, "Quit", 18, &kRed, 0, false), 0.0f);
  ui_label(&ui_, &rect, "Quit", 18, &kRed, 1, 8, true);
  EXPECT_TRUE(ui_.vertices.empty());
  EXPECT_EQ(ui_text_width(&ui_, "Quit", 18, false), 0);
  EXPECT_EQ(ui_line_height(&ui_, 18, true), 18);
  // A text that measures 0 fits even a width of 0, so the size asked for comes back.
  EXPECT_EQ(ui_fit_text_size(&ui_, "Quit", 18, 0.0f, false), 18);
}

TEST_F(UiDrawTest, LayoutHoldsTheRecordedButtonsAndPanelsUntilTheNextFrame) {
  const UiRect button = {10, 10, 50, 20};
  const UiRect panel = {100, 0, 50, 50};
  ui_hit_button(&ui_, 3, &button);
  ui_block_input(&ui_, &panel);
  EXPECT_TRUE(ui_layout_contains(&ui_, 10, 10));
  EXPECT_FALSE(ui_layout_contains(&ui_, 60, 10));  // right edge excluded
  EXPECT_TRUE(ui_layout_contains(&ui_, 149.5f, 49.5f));
  EXPECT_FALSE(ui_layout_contains(&ui_, 149.5f, 50.0f));
  // The button covers x from 10 up to 60 and the panel from 100 up to 150; this point lies in the
  // gap between them.
  EXPECT_FALSE(ui_layout_contains(&ui_, 80, 20));
  ui_begin_frame(&ui_, 800, 600, &kNoInput);
  EXPECT_FALSE(ui_layout_contains(&ui_, 10, 10));
}

// Fitting against the real measures of the default font (no GL needed).
class UiFitTextTest : public ::testing::Test {
 protected:
  // A fatal failure here makes gtest skip the test body, so no test measures with an engine that
  // did not start.
  void SetUp() override {
    std::string log;
    ASSERT_TRUE(text_init(&engine_, &log)) << log;
    ui_.text = &engine_;
  }
  void TearDown() override { text_shutdown(&engine_); }

  // Fonts are keyed by twice the size plus one for bold: 14 regular is 28, 14 bold is 29. A key in
  // the map shows that this size and weight was opened.
  bool font_opened(int size, bool bold) { return engine_.fonts.count(int64_t{size} * 2 + (bold ? 1 : 0)) != 0; }

  TextEngine engine_;
  UiRenderer ui_;
};

// Largest size from `size` down to 11 that fits, else 10.
int reference_fit(TextEngine* engine, const char* text, int size, float max_width, bool bold) {
  // This walks down one size at a time and never measures 10. It returns 10 even for a smaller
  // starting size, so it is a valid reference only for cases that start above 10.
  for (int s = size; s > 10; --s) {
    if (static_cast<float>(text_measure(engine, text, s, bold)) <= max_width) return s;
  }
  return 10;
}

TEST_F(UiFitTextTest, LargestSizeThatFitsDownToTen) {
  const char* const text = "Build a modern city";
  // Limits taken from the engine's own measure at size 15 test the exact boundary: a text as wide
  // as the limit still fits, and one pixel less must give a smaller size.
  const float at15 = static_cast<float>(text_measure(&engine_, text, 15, false));
  const float at15_bold = static_cast<float>(text_measure(&engine_, text, 15, true));
  struct Case {
    int size;
    float max_width;
    bool bold;
  };
  const Case cases[] = {{20, at15, false}, {20, at15_bold, true}, {20, at15 - 1, false},
                        {24, 1e6f, false}, {18, 84.0f, true},     {30, 0.0f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.size << " in " << c.max_width);
    const int fitted = ui_fit_text_size(&ui_, text, c.size, c.max_width, c.bold);
    EXPECT_EQ(fitted, reference_fit(&engine_, text, c.size, c.max_width, c.bold));
    EXPECT_LE(fitted, c.size);
    // Size 10 is the floor and is returned even when the text is still too wide, so only larger
    // results have to fit.
    if (fitted > 10) {
      EXPECT_LE(static_cast<float>(text_measure(&engine_, text, fitted, c.bold)), c.max_width);
    }
  }
  EXPECT_EQ(ui_fit_text_size(&ui_, text, 20, at15, false), 15);
}

TEST_F(UiFitTextTest, TenAndBelowAreNeverMeasured) {
  // One pixel is too narrow for this text at any size, so the search has to try 14, 13, 12 and 11
  // before it settles on 10.
  EXPECT_EQ(ui_fit_text_size(&ui_, "Too wide", 14, 1.0f, false), 10);
  for (int size = 14; size > 10; --size) EXPECT_TRUE(font_opened(size, false)) << size;
  EXPECT_FALSE(font_opened(10, false));
  // Sizes of 10 or less come back unchanged, negative ones too. These calls use bold so that the
  // regular fonts opened above cannot blur the check that nothing was opened.
  EXPECT_EQ(ui_fit_text_size(&ui_, "Too wide", 10, 1.0f, true), 10);
  EXPECT_EQ(ui_fit_text_size(&ui_, "Too wide", 9, 1.0f, true), 9);
  EXPECT_EQ(ui_fit_text_size(&ui_, "Too wide", -4, 1.0f, true), -4);
  EXPECT_FALSE(font_opened(10, true));
  EXPECT_FALSE(font_opened(9, true));
  // No comparison with NaN holds, so no size counts as fitting and the result is the floor of 10.
  EXPECT_EQ(ui_fit_text_size(&ui_, "Too wide", 16, kNaN, false), 10);
}

}  // namespace
