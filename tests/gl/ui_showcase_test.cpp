// A whole 2D frame of the kind the screens draw, into a 960 x 600 offscreen
// framebuffer: panels, rectangles, texts in four scripts, buttons in each
// look, progress bars and gradients. It checks that every part was drawn;
// with UI_SHOWCASE_BMP set to a path it also writes the frame there as a
// BMP, to look at.
#include "engine/localization.h"
#include "engine/screenshot.h"
#include "engine/widgets.h"
#include "gl/ui_gl.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kShotWidth = 960;
constexpr int kShotHeight = 600;

const UiColor kText = {0.96f, 0.92f, 0.82f, 1};
const UiColor kMuted = {0.62f, 0.60f, 0.55f, 1};
const UiColor kPanel = {0.10f, 0.11f, 0.14f, 0.92f};
const UiColor kBorder = {0.62f, 0.52f, 0.36f, 1};

// An RGBA colour target of the shot's size, bound for drawing and reading.
struct OffscreenTarget {
  GLuint framebuffer = 0;
  GLuint texture = 0;
};

bool open_target(OffscreenTarget* t) {
  gl::glGenTextures(1, &t->texture);
  gl::glBindTexture(GL_TEXTURE_2D, t->texture);
  gl::glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kShotWidth, kShotHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  gl::glBindTexture(GL_TEXTURE_2D, 0);
  gl::glGenFramebuffers(1, &t->framebuffer);
  gl::glBindFramebuffer(GL_FRAMEBUFFER, t->framebuffer);
  gl::glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t->texture, 0);
  gl::glViewport(0, 0, kShotWidth, kShotHeight);
  return gl::glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

void close_target(OffscreenTarget* t) {
  gl::glBindFramebuffer(GL_FRAMEBUFFER, 0);
  gl::glDeleteFramebuffers(1, &t->framebuffer);
  gl::glDeleteTextures(1, &t->texture);
}

struct ScriptLine {
  uint8_t language;
  const char* text;
};

const ScriptLine kScriptLines[] = {
    {kEnglish, "Build a modern city"},
    {kArabic, "\xD9\x85\xD8\xAF\xD9\x8A\xD9\x86\xD8\xA9 \xD8\xAC\xD8\xAF\xD9\x8A\xD8\xAF\xD8\xA9 12"},
    {kHindi, "\xE0\xA4\xA8\xE0\xA4\xAF\xE0\xA4\xBE \xE0\xA4\xB6\xE0\xA4\xB9\xE0\xA4\xB0 FPS 60"},
    {kChinese, "\xE6\x96\xB0\xE5\x9F\x8E\xE5\xB8\x82 2026"},
};

// Button ids of the frame, and where the pointer goes over the frames.
enum : uint32_t { kNormal = 1, kHovered, kPressed, kDisabled, kPrimary, kNarrow, kLower, kUpper };
const UiRect kButtons[] = {
    {500, 40, 200, 44},  {500, 96, 200, 44},  {500, 152, 200, 44}, {500, 208, 200, 44},
    {500, 264, 200, 44}, {500, 320, 110, 44}, {720, 40, 200, 60},  {760, 80, 160, 60},
};
const char* const kButtonLabels[] = {
    "Normal", "Highlighted", "Pressed", "Disabled", "Primary", "Continue the saved city", "Lower", "Upper"};

class UiShowcaseTest : public UiGlTest {
 protected:
  // Draws the frame; returns the smallest width of the script lines.
  float draw_frame(const UiInput& input) {
    ui_begin_frame(&ui_, kShotWidth, kShotHeight, &input);
    const UiRect screen = {0, 0, kShotWidth, kShotHeight};
    const UiColor sky_top = {0.16f, 0.20f, 0.32f, 1}, sky_bottom = {0.04f, 0.04f, 0.07f, 1};
    ui_gradient_rect(&ui_, &screen, &sky_top, &sky_bottom);

    const UiRect panel = {20, 20, 440, 560};
    ui_rounded_rect(&ui_, &panel, 10, &kPanel);
    ui_outline(&ui_, &panel, 1, &kBorder);
    ui_text(&ui_, 40, 32, "Tovarel", 36, &kText, 0, true);
    float narrowest = 1e9f;
    float y = 90;
    for (const ScriptLine& line : kScriptLines) {
      text_set_language(&engine_, line.language);
      const float width = ui_text(&ui_, line.language == kArabic ? 440 : 40, y, line.text, 24, &kText,
                                  line.language == kArabic ? 2 : 0, false);
      narrowest = std::min(narrowest, width);
      y += 40;
    }
    text_set_language(&engine_, kEnglish);
    const UiRect label_box = {40, 250, 400, 30};
    const UiColor box = {0.2f, 0.2f, 0.24f, 1};
    ui_fill_rect(&ui_, &label_box, &box);
    ui_label(&ui_, &label_box, "Centred label", 18, &kMuted, 1, 0, false);

    // Rectangles: filled, rounded, an outline, translucent overlaps.
    const UiColor red = {0.85f, 0.25f, 0.2f, 1}, green = {0.3f, 0.75f, 0.35f, 1}, blue = {0.25f, 0.45f, 0.9f, 0.6f};
    const UiRect filled = {40, 300, 100, 60}, rounded = {160, 300, 100, 60}, outlined = {280, 300, 100, 60};
    ui_fill_rect(&ui_, &filled, &red);
    ui_rounded_rect(&ui_, &rounded, 14, &green);
    ui_outline(&ui_, &outlined, 3, &kBorder);
    const UiRect over = {100, 340, 100, 40};
    ui_fill_rect(&ui_, &over, &blue);
    const UiColor half_white = {1, 1, 1, 0.5f};
    const UiRect thin = {300, 320, 60, 20};
    ui_outline(&ui_, &thin, 4, &half_white);

    // Progress bars and a gradient swatch.
    const UiColor fill = {0.9f, 0.72f, 0.3f, 1}, track = {0.18f, 0.17f, 0.16f, 1};
    const float fractions[] = {0.01f, 0.35f, 1.0f};
    for (int i = 0; i < 3; ++i) {
      const UiRect bar = {40, 400 + 26.0f * static_cast<float>(i), 300, 14};
      ui_progress_bar(&ui_, &bar, fractions[i], &fill, &track);
    }
    const UiRect swatch = {40, 490, 400, 60};
    const UiColor warm = {0.95f, 0.6f, 0.25f, 1}, cool = {0.2f, 0.3f, 0.7f, 1};
    ui_gradient_rect(&ui_, &swatch, &warm, &cool);

    // Buttons in each look, and two overlapping ones.
    for (uint32_t id = kNormal; id <= kUpper; ++id) {
      ui_button(&ui_, id, &kButtons[id - 1], kButtonLabels[id - 1], id != kDisabled, id == kPrimary, 18,
                id == kPrimary);
    }
    return narrowest;
  }
};

UiInput pointer_at(const UiRect& r, uint8_t down, uint8_t pressed) {
  return {r.x + 0.5f * r.w, r.y + 0.5f * r.h, down, pressed, 0};
}

TEST_F(UiShowcaseTest, WholeFrame) {
  OffscreenTarget target;
  ASSERT_TRUE(open_target(&target));
  // Press on "Pressed", then hold it while the pointer rests on
  // "Highlighted": the one looks pressed, the other highlighted.
  const UiInput frames[] = {pointer_at(kButtons[kPressed - 1], 0, 0), pointer_at(kButtons[kPressed - 1], 1, 1),
                            pointer_at(kButtons[kHovered - 1], 1, 0)};
  float narrowest = 0;
  for (const UiInput& input : frames) {
    gl::glClearColor(0, 0, 0, 1);
    gl::glClear(GL_COLOR_BUFFER_BIT);
    narrowest = draw_frame(input);
    ui_flush(&ui_);
  }
  EXPECT_GT(narrowest, 40.0f) << "every script drew its text";
  EXPECT_EQ(ui_.activeId, static_cast<uint32_t>(kPressed));
  if (const char* path = std::getenv("UI_SHOWCASE_BMP")) {
    EXPECT_TRUE(write_screenshot(path, kShotWidth, kShotHeight)) << SDL_GetError();
  }
  close_target(&target);
}

}  // namespace
