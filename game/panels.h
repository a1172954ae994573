// The game's UI palette and the small pieces that the HUD and the right-hand
// panels share: the UI scale and font sizes, the one saturating conversion
// of a measure to a whole number for display, grouping by thousands, a
// word-wrapped text box, a label and value row, a labelled percent bar, and
// the common layout of a side panel's content. The widgets draw through the
// App's 2D renderer during the UI pass and keep nothing between frames.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "city/stats.h"
#include "engine/ui.h"

struct App;

// The UI colours that every screen, the HUD and the side panels share.
struct UiPalette {
  UiColor Red;        // warnings: negative money, low happiness, bankruptcy
  UiColor Gold;       // headings, money, mission title, legend title
  UiColor Green;      // good values, mission progress fill
  UiColor Muted;      // secondary labels
  UiColor PanelFill;  // fill of panels and the palette
  UiColor Text;       // ordinary text
  UiColor Border;     // outlines and separator lines
};

inline constexpr UiPalette kUiPalette = {
    /* Red       */ {0.95f, 0.45f, 0.40f, 1.0f},
    /* Gold      */ {0.95f, 0.78f, 0.36f, 1.0f},
    /* Green     */ {0.45f, 0.86f, 0.52f, 1.0f},
    /* Muted     */ {0.72f, 0.68f, 0.60f, 1.0f},
    /* PanelFill */ {0.09f, 0.085f, 0.08f, 0.93f},
    /* Text      */ {0.96f, 0.92f, 0.82f, 1.0f},
    /* Border    */ {0.62f, 0.52f, 0.36f, 1.0f},
};
// Background of the top and bottom bars.
inline constexpr UiColor kBarFill = {0.075f, 0.07f, 0.065f, 0.96f};
// The empty part of every progress bar.
inline constexpr UiColor kTrackColor = {0.2f, 0.19f, 0.18f, 1.0f};

// A measure as a whole number for display: truncated toward zero, NaN as 0,
// and a value beyond the integer's range as its nearest end. Every display
// conversion goes through here, so no figure is ever undefined behaviour.
template <class Int>
Int display_int(double value) {
  static_assert(std::numeric_limits<Int>::is_integer && std::numeric_limits<Int>::is_signed, "a signed integer");
  // -2^(n-1) and 2^(n-1) are exact doubles: the first fits, the second does not.
  constexpr double kLow = static_cast<double>(std::numeric_limits<Int>::min());
  if (std::isnan(value)) return 0;
  if (value <= kLow) return std::numeric_limits<Int>::min();
  if (value >= -kLow) return std::numeric_limits<Int>::max();
  return static_cast<Int>(value);
}

// The game's UI scale: framebuffer height / 720, clamped to 0.75 to 2.
float ui_scale(int framebuffer_h);
// A font size of k pixels at UI scale s, truncated to whole pixels.
int ui_font_size(float k, float s);

// The digits of the value's magnitude in groups of three separated by ","
// and a "-" before a negative value: 1234567 gives "1,234,567". Every int64
// value, INT64_MIN included.
std::string format_thousands(int64_t value);
// "%d%%" of a whole percentage.
std::string format_percent(int32_t percent);

// One line of a wrapped text box and the top of its line.
struct WrappedLine {
  std::string text;
  float y;
};
// The lines that draw_wrapped_text_box draws, in order. Words are the runs
// between single spaces (0x20); a space joins the line it follows, so lines
// keep trailing spaces but never start with one. A word that does not fit
// the rest of the line starts a new one; a word wider than the box is cut
// between UTF-8 characters, its first piece on a line of its own, its last
// piece continued by the following words. Lines are h + 2s apart (h the
// regular face's line height); the first line that would end more than half
// a pixel below the box ends the text.
std::vector<WrappedLine> wrap_text_lines(UiRenderer* ui, const UiRect& box, std::string_view text, int size, float s);
// Draws the text in the box from its top-left corner downwards, left-aligned,
// regular face, in lines as wrap_text_lines gives them.
void draw_wrapped_text_box(App& app, const UiRect& box, std::string_view text, int size, const UiColor& colour,
                           float s);
// One key and value row in font (int)(15s): the label at (x, y) in Muted, the
// value right-aligned at x + width in its colour; y then grows by 24s.
void draw_label_value_row(App& app, float x, float& y, float width, float s, std::string_view label,
                          std::string_view value, const UiColor& value_colour);
// A caption line in font (int)(14s), the label left in Muted and the rounded
// percentage right in Text, over a 9s bar 19s lower; row.h is not used. The
// row takes 28s; callers step 40s from one bar row to the next.
void draw_percent_bar_row(App& app, const UiRect& row, float s, float fraction, std::string_view label,
                          const UiColor& fill);

// Where a side panel's content goes: px and py 14s inside the panel's
// top-left corner, rows w = panel width - 28s wide.
struct PanelLayout {
  float px;
  float py;
  float w;
};
PanelLayout panel_layout(const UiRect& panel, float s);
// The content's title at (px, py), bold, in Gold.
void draw_panel_title(App& app, const PanelLayout& layout, std::string_view title, int size);
// A fresh snapshot of the city once its pending recompute has run.
CityStats panel_stats(App& app);
