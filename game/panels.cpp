#include "game/panels.h"

#include <algorithm>

#include "city/utilities.h"
#include "engine/strings.h"
#include "engine/widgets.h"
#include "game/app.h"

float ui_scale(int framebuffer_h) { return ui_scale_for(framebuffer_h, 720.0f); }

int ui_font_size(float k, float s) { return display_int<int>(k * s); }

std::string format_thousands(int64_t value) {
  // The magnitude in unsigned arithmetic, where -INT64_MIN exists.
  uint64_t magnitude = static_cast<uint64_t>(value);
  if (value < 0) magnitude = 0u - magnitude;
  char digits[20];
  int count = 0;
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10u);
    magnitude /= 10u;
  } while (magnitude != 0);
  std::string text;
  if (value < 0) text += '-';
  for (int i = count - 1; i >= 0; --i) {
    text += digits[i];
    if (i > 0 && i % 3 == 0) text += ',';
  }
  return text;
}

std::string format_percent(int32_t percent) { return string_printf("%d%%", percent); }

namespace {

// The lines of a wrapped box collected so far, and where the next one goes.
struct LineSink {
  float y;       // top of the next line
  float bottom;  // a line may end up to half a pixel below the box
  float height;  // line height
  float step;    // from one line's top to the next
  bool full = false;
  std::vector<WrappedLine> lines;
};

// Adds a line, unless it would leave the box: then the box is full, and it
// and everything after it is dropped. False once the box is full.
bool emit_line(LineSink& sink, const std::string& line) {
  if (sink.full) return false;
  if (sink.y + sink.height > sink.bottom) {
    sink.full = true;
    return false;
  }
  sink.lines.push_back({line, sink.y});
  sink.y += sink.step;
  return true;
}

// Bytes of the UTF-8 character that starts at `at`: its lead byte and the
// continuation bytes that follow it.
size_t utf8_char_length(std::string_view text, size_t at) {
  size_t end = at + 1;
  while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
  return end - at;
}

}  // namespace

std::vector<WrappedLine> wrap_text_lines(UiRenderer* ui, const UiRect& box, std::string_view text, int size, float s) {
  const float height = static_cast<float>(ui_line_height(ui, size, false));
  LineSink sink = {box.y, box.y + box.h + 0.5f, height, height + 2.0f * s, false, {}};
  auto fits = [&](const std::string& candidate) {
    return static_cast<float>(ui_text_width(ui, candidate, size, false)) <= box.w;
  };
  std::string line;
  size_t at = 0;
  while (at < text.size() && !sink.full) {
    if (text[at] == ' ') {
      if (!line.empty()) line += ' ';
      ++at;
      continue;
    }
    const size_t end = std::min(text.find(' ', at), text.size());
    const std::string_view word = text.substr(at, end - at);
    at = end;
    std::string joined = line;
    joined.append(word);
    if (fits(joined)) {
      line = std::move(joined);
      continue;
    }
    if (!line.empty() && !emit_line(sink, line)) break;
    // Rebuild the word character by character; a piece that would grow too
    // wide becomes a line, and a single character always takes a piece.
    line.clear();
    for (size_t c = 0; c < word.size();) {
      const size_t n = utf8_char_length(word, c);
      std::string grown = line;
      grown.append(word.substr(c, n));
      if (!line.empty() && !fits(grown)) {
        if (!emit_line(sink, line)) break;
        grown.assign(word.substr(c, n));
      }
      line = std::move(grown);
      c += n;
    }
  }
  if (!line.empty()) emit_line(sink, line);
  return std::move(sink.lines);
}

void draw_wrapped_text_box(App& app, const UiRect& box, std::string_view text, int size, const UiColor& colour,
                           float s) {
  for (const WrappedLine& line : wrap_text_lines(&app.ui, box, text, size, s))
    ui_text(&app.ui, box.x, line.y, line.text, size, &colour, 0, false);
}

void draw_label_value_row(App& app, float x, float& y, float width, float s, std::string_view label,
                          std::string_view value, const UiColor& value_colour) {
  const int size = ui_font_size(15.0f, s);
  ui_text(&app.ui, x, y, label, size, &kUiPalette.Muted, 0, false);
  ui_text(&app.ui, x + width, y, value, size, &value_colour, 2, false);
  y += 24.0f * s;
}

void draw_percent_bar_row(App& app, const UiRect& row, float s, float fraction, std::string_view label,
                          const UiColor& fill) {
  const int size = ui_font_size(14.0f, s);
  ui_text(&app.ui, row.x, row.y, label, size, &kUiPalette.Muted, 0, false);
  const std::string percent = format_percent(display_int<int32_t>(100.0f * fraction + 0.5f));
  ui_text(&app.ui, row.x + row.w, row.y, percent, size, &kUiPalette.Text, 2, false);
  const UiRect bar = {row.x, row.y + 19.0f * s, row.w, 9.0f * s};
  ui_progress_bar(&app.ui, &bar, fraction, &fill, &kTrackColor);
}

PanelLayout panel_layout(const UiRect& panel, float s) {
  return {panel.x + 14.0f * s, panel.y + 14.0f * s, panel.w - 28.0f * s};
}

void draw_panel_title(App& app, const PanelLayout& layout, std::string_view title, int size) {
  ui_text(&app.ui, layout.px, layout.py, title, size, &kUiPalette.Gold, 0, true);
}

CityStats panel_stats(App& app) {
  city_settle(app.city);
  return city_stats(app.city);
}
