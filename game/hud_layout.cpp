/*
 * Turns the HUD's fixed lengths, given in units of s, into framebuffer rectangles. The palette is
 * stacked downwards as categories, separator, tools and district brushes, each block placed from
 * the end of the one before. palette_extent gives the area really covered, since a long tool list
 * can run past the panel.
 */
#include "game/hud_layout.h"

#include <algorithm>

#include "city/city.h"

namespace {

// Palette lengths in units of s.
constexpr float kPaletteX = 10.0f;
constexpr float kPaletteY = 54.0f;
constexpr float kPaletteW = 232.0f;
constexpr float kPaletteH = 500.0f;
constexpr float kButtonX = 18.0f;
constexpr float kButtonW = 216.0f;
constexpr float kButtonH = 34.0f;
constexpr float kButtonStep = 38.0f;
constexpr float kFirstCategoryY = 62.0f;
// Below the seven categories: 4s of space, the separator, 8s more.
constexpr float kSeparatorY = kFirstCategoryY + kButtonStep * kToolCategoryCount + 4.0f;
// With seven categories the separator is at 62 + 38 * 7 + 4 = 332 and the first tool at 340.
constexpr float kFirstToolY = kSeparatorY + 8.0f;
constexpr float kBrushColumns = 4.0f;
constexpr float kBrushGap = 4.0f;
constexpr float kBrushH = 30.0f;
constexpr float kBrushRowStep = 34.0f;

float bottom(const UiRect& r) { return r.y + r.h; }

}  // namespace

UiRect hud_top_bar_rect(int framebuffer_w, float s) {
  return {0.0f, 0.0f, static_cast<float>(framebuffer_w), 44.0f * s};
}

UiRect hud_bottom_bar_rect(int framebuffer_w, int framebuffer_h, float s) {
  return {0.0f, static_cast<float>(framebuffer_h) - 84.0f * s, static_cast<float>(framebuffer_w), 84.0f * s};
}

UiRect palette_panel_rect(float s) { return {kPaletteX * s, kPaletteY * s, kPaletteW * s, kPaletteH * s}; }

UiRect palette_category_rect(float s, int category) {
  return {kButtonX * s, (kFirstCategoryY + kButtonStep * static_cast<float>(category)) * s, kButtonW * s, kButtonH * s};
}

UiRect palette_separator_rect(float s) { return {22.0f * s, kSeparatorY * s, 208.0f * s, 1.5f * s}; }

UiRect palette_tool_rect(float s, int slot) {
  return {kButtonX * s, (kFirstToolY + kButtonStep * static_cast<float>(slot)) * s, kButtonW * s, kButtonH * s};
}

UiRect palette_brush_rect(float s, int tool_count, int district) {
  const float cell_w = (kButtonW * s - 3.0f * kBrushGap * s) / kBrushColumns;
  // Districts count from 1, hence the - 1: district 6 goes to column 1 of row 1. At s = 1 a cell
  // is (216 - 12) / 4 = 51 wide, so the columns start at 18, 73, 128 and 183.
  const int column = (district - 1) % 4;
  const int row = (district - 1) / 4;
  const float top = (kFirstToolY + kButtonStep * static_cast<float>(tool_count)) * s;
  return {kButtonX * s + static_cast<float>(column) * (cell_w + kBrushGap * s),
          top + static_cast<float>(row) * kBrushRowStep * s, cell_w, kBrushH * s};
}

int palette_tool_count(ToolCategory category) {
  if (category == ToolCategory::Select || category == ToolCategory::Bulldoze) return 0;
  Tool tools[kMaxCategoryTools];
  return category_tools(category, tools, kMaxCategoryTools);
}

UiRect palette_extent(float s, ToolCategory category) {
  UiRect extent = palette_panel_rect(s);
  const int tools = palette_tool_count(category);
  float lowest = bottom(extent);
  // The test keeps slot -1 out when there are no tools. At s = 1 five tools end at 526, inside the
  // panel's 554; six end at 564, so the height grows from 500 to 510.
  if (tools > 0) lowest = std::max(lowest, bottom(palette_tool_rect(s, tools - 1)));
  if (category == ToolCategory::Districts)
    lowest = std::max(lowest, bottom(palette_brush_rect(s, tools, kDistrictCount)));
  extent.h = lowest - extent.y;
  return extent;
}
