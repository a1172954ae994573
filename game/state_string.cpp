/*
 * Parses a list of "key=value" items and applies each to the App through a table of small
 * functions. apply_state_string cuts the text at commas, apply_item splits an item at its first
 * "=" and looks the key up, and the function found reads the value and changes the App, mostly
 * leaving it alone when the value is unusable. Items act immediately and in order, so a later one
 * sees and can override what an earlier one did, for example "cat" followed by "tool".
 */
#include "game/state_string.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/localization.h"
#include "engine/strings.h"
#include "engine/text.h"
#include "game/camera.h"
#include "game/tools.h"
#include "render/scene.h"

namespace {

// Side of a map cell in world units, used to turn a cell into a camera position.
constexpr float kTileWorld = 8.0f;
constexpr double kHoursPerDay = 24.0;

// A value name and the number it stands for.
struct NamedValue {
  const char* name;
  int value;
};

// A name missing from this table closes the open panel, whereas an unknown overlay or category
// name leaves the current one in place.
constexpr NamedValue kPanelNames[] = {
    {"budget", static_cast<int>(PanelKind::Budget)},
    {"finance", static_cast<int>(PanelKind::Finances)},
    {"stats", static_cast<int>(PanelKind::Statistics)},
};

constexpr NamedValue kOverlayNames[] = {
    {"normal", static_cast<int>(OverlayMode::Normal)},       {"traffic", static_cast<int>(OverlayMode::Traffic)},
    {"power", static_cast<int>(OverlayMode::Power)},         {"water", static_cast<int>(OverlayMode::Water)},
    {"pollution", static_cast<int>(OverlayMode::Pollution)}, {"happy", static_cast<int>(OverlayMode::Happiness)},
};

constexpr NamedValue kCategoryNames[] = {
    {"select", static_cast<int>(ToolCategory::Select)},
    {"roads", static_cast<int>(ToolCategory::Roads)},
    {"zones", static_cast<int>(ToolCategory::Zones)},
    {"services", static_cast<int>(ToolCategory::Services)},
    {"utilities", static_cast<int>(ToolCategory::Utilities)},
    {"districts", static_cast<int>(ToolCategory::Districts)},
    {"bulldoze", static_cast<int>(ToolCategory::Bulldoze)},
};

// The number that `value` names exactly, or -1.
template <size_t N>
int named_value(const NamedValue (&names)[N], const std::string& value) {
  // The comparison is exact, case included. Callers take a negative result as "no match", so no
  // table may hold a negative number.
  for (const NamedValue& entry : names)
    if (value == entry.name) return entry.value;
  return -1;
}

// A cell written "x:z" and read as "%d:%d" would read it (blanks before each
// number skipped, anything after the second number ignored), except that a
// number beyond the range of int saturates instead of being undefined.
bool read_cell(const std::string& value, int& x, int& z) {
  const char* text = value.c_str();
  const char* end = nullptr;
  const int32_t first = leading_integer_at(text, &end);
  // The colon must follow the first number directly: " 3: 7x" reads as 3 and 7, but "3 :7" is
  // refused. An end that has not moved means that no number was found.
  if (end == text || *end != ':') return false;
  const char* second_text = end + 1;
  const int32_t second = leading_integer_at(second_text, &end);
  if (end == second_text) return false;
  // Both outputs are written only after both numbers were read, so a failed call leaves the
  // caller's values alone.
  x = first;
  z = second;
  return true;
}

// A double that a 32-bit float holds as a finite number.
bool finite_as_float(double value) { return std::isfinite(value) && std::fabs(value) <= FLT_MAX; }

// The hour of the day that `hour` falls on: 0 <= result < 24.
float wrap_hour(double hour) {
  // fmod keeps the sign of its first operand, hence the correction: -1.5 stays -1.5 and becomes
  // 22.5, while 49.25 becomes 1.25. The caller must rule out infinities and NaN.
  double wrapped = std::fmod(hour, kHoursPerDay);
  if (wrapped < 0.0) wrapped += kHoursPerDay;
  const float result = static_cast<float>(wrapped);
  return result < 24.0f ? result : 0.0f;  // a tiny negative rounds up to 24
}

void apply_panel(App& app, const std::string& value) {
  const int panel = named_value(kPanelNames, value);
  app.panel = panel < 0 ? PanelKind::None : static_cast<PanelKind>(panel);
}

void apply_pause(App& app, const std::string& value) { app.pauseOpen = value == "1" ? 1 : 0; }

// No range check: the camera's constraint brings the target back onto the map.
void apply_focus(App& app, const std::string& value) {
  int x = 0, z = 0;
  if (!read_cell(value, x, z)) return;
  // The half moves the target to the middle of the cell: x = 3 gives 3.5 * 8 = 28. Converting to
  // float first keeps the largest int from overflowing.
  app.cameraTarget[0] = (static_cast<float>(x) + 0.5f) * kTileWorld;
  app.cameraTarget[1] = 0.0f;
  app.cameraTarget[2] = (static_cast<float>(z) + 0.5f) * kTileWorld;
}

void apply_speed(App& app, const std::string& value) { set_speed(app, leading_integer(value)); }

// The scene is told also when the name matched nothing.
void apply_overlay(App& app, const std::string& value) {
  const int overlay = named_value(kOverlayNames, value);
  if (overlay >= 0) app.overlay = static_cast<OverlayMode>(overlay);
  scene_set_overlay_mode(&app.scene, static_cast<uint8_t>(app.overlay));
}

// For this run only: the settings file is not written.
void apply_language(App& app, const std::string& value) {
  const int language = language_from_code(value.c_str());
  // The language is held by the settings, the localisation and the text renderer, so all are
  // switched together, and the text cache is emptied to drop what was made for the previous
  // language.
  app.settings.language = language;
  set_language(static_cast<uint8_t>(language));
  text_set_language(&app.text, static_cast<uint8_t>(language));
  text_cache_clear(&app.text);
}

// The value is ignored: any "tool=" item selects the Residential tool and its category.
void apply_tool(App& app, const std::string&) {
  app.tool = Tool::Residential;
  app.toolCategory = ToolCategory::Zones;
}

void apply_hour(App& app, const std::string& value) {
  // atof gives 0 for text without a number, so such an item sets midnight; "inf" and "nan" parse
  // as such and are skipped.
  const double hour = std::atof(value.c_str());
  if (!std::isfinite(hour)) return;
  app.city.hour = wrap_hour(hour);
}

void apply_distance(App& app, const std::string& value) {
  const double distance = std::atof(value.c_str());
  // Checked before the cast, because a double such as 1e300 has no float value to convert to. Text
  // without a number reads as 0 and ends up at kDistanceMin.
  if (!finite_as_float(distance)) return;
  app.cameraDistance = std::clamp(static_cast<float>(distance), kDistanceMin, kDistanceMax);
}

void apply_category(App& app, const std::string& value) {
  const int category = named_value(kCategoryNames, value);
  if (category >= 0) select_category(app, static_cast<ToolCategory>(category));
}

void apply_selection(App& app, const std::string& value) {
  int x = 0, z = 0;
  if (!read_cell(value, x, z) || !inside_map(x, z)) return;
  select_cell(app, x, z);
}

void apply_screen(App& app, const std::string& value) {
  if (value == "settings") {
    // The way back from the settings depends on the items before this one:
    // "pause=1,screen=settings" returns to the game, "screen=title,screen=settings" to the title
    // unless the pause menu is open.
    const bool from_game = app.pauseOpen != 0 || app.screen == AppScreen::Game;
    app.settingsReturn = from_game ? AppScreen::Game : AppScreen::Title;
    app.screen = AppScreen::Settings;
  } else if (value == "title") {
    app.screen = AppScreen::Title;
  } else if (value == "end") {
    app.screen = AppScreen::GameOver;
  }
}

void apply_district(App& app, const std::string& value) {
  // Text without a number reads as 0, which the range test refuses, so the brush keeps its
  // district.
  const int district = leading_integer(value);
  if (district >= 1 && district <= kDistrictCount) app.districtBrush = district;
}

struct StateKey {
  const char* key;
  void (*apply)(App& app, const std::string& value);
};

constexpr StateKey kStateKeys[] = {
    {"panel", apply_panel},     {"pause", apply_pause},       {"focus", apply_focus},
    {"speed", apply_speed},     {"overlay", apply_overlay},   {"lang", apply_language},
    {"tool", apply_tool},       {"hour", apply_hour},         {"dist", apply_distance},
    {"cat", apply_category},    {"select", apply_selection},  {"screen", apply_screen},
    {"district", apply_district},
};

void apply_item(App& app, const std::string& item) {
  const size_t equals = item.find('=');
  if (equals == std::string::npos) return;
  const std::string key = item.substr(0, equals);
  for (const StateKey& entry : kStateKeys) {
    if (key != entry.key) continue;
    // Only the first "=" separates, so the value may itself contain more of them.
    entry.apply(app, item.substr(equals + 1));
    return;
  }
}

}  // namespace

void apply_state_string(App& app, const char* text) {
  const std::string all = text != nullptr ? text : "";
  size_t start = 0;
  while (true) {
    const size_t comma = all.find(',', start);
    if (comma == std::string::npos) break;
    apply_item(app, all.substr(start, comma - start));
    start = comma + 1;
  }
  // The last item has no comma after it. For "panel=stats,hour=30" the loop applies the first item
  // and leaves start at 12, and this call sets the hour to 30 - 24 = 6. Empty text or a trailing
  // comma yields an empty item, which apply_item skips.
  apply_item(app, all.substr(start));
}
