/*
 * Draws each panel from the top down: a title, then rows at a running y that draw_line and
 * draw_bar move on, so the order of calls is the order on screen and a skipped row pulls the later
 * ones up. The building and cell panels call city_settle before they read the city, and place
 * their cell line from the panel's foot instead of from y. The district panel handles input while
 * it draws: a ui_button that returns true leads straight to the city edit in the same call.
 */
#include "game/info_panels.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>

#include "city/edit.h"
#include "city/stats.h"
#include "city/utilities.h"
#include "engine/localization.h"
#include "engine/strings.h"
#include "engine/text_ids.h"
#include "engine/widgets.h"
#include "game/app.h"
#include "game/messages.h"
#include "game/panels.h"

namespace {

// By ZoneKind - 1.
constexpr TextId kZoneNames[4] = {kTextResidential, kTextCommercial, kTextOffices, kTextIndustrial};
// By DistrictTaxLevel.
constexpr TextId kDistrictTaxNames[3] = {kTextLow, kTextNormal, kTextHigh};

// One policy button of the district panel. The row's index in kPolicyRows is also added to
// kDistrictPolicyFirstId, so row 0 has id 321 and row 2 has id 323: reordering the rows moves the
// ids along with the labels.
struct PolicyRow {
  DistrictPolicy bit;
  TextId label;
};
constexpr PolicyRow kPolicyRows[3] = {
    {DistrictPolicy::SmokeFree, kTextSmokeFree},
    {DistrictPolicy::NoTrucks, kTextNoTrucks},
    {DistrictPolicy::TransitFirst, kTextTransitFirst},
};

// The traffic and pollution fills serve both the building and the cell panel, so one quantity
// keeps one colour; power and water appear as bars on the cell panel alone.
constexpr UiColor kTrafficFill = {0.95f, 0.7f, 0.25f, 1.0f};
constexpr UiColor kPollutionFill = {0.62f, 0.52f, 0.36f, 1.0f};
constexpr UiColor kPowerFill = {0.98f, 0.84f, 0.22f, 1.0f};
constexpr UiColor kWaterFill = {0.2f, 0.62f, 1.0f, 1.0f};

// The name of zone 1 to 4; "None" for any other value.
const char* zone_name(ZoneKind zone) {
  const int z = static_cast<int>(zone);
  // The range test comes before the lookup because the table starts at zone 1: zone 1 reads entry
  // 0, zone 4 reads entry 3, and a value of 0 would index -1.
  return z >= 1 && z <= 4 ? localized_text(kZoneNames[z - 1]) : localized_text(kTextNone);
}

// "%d" of a district number, "None" for 0.
std::string district_text(int district) {
  return district == 0 ? std::string(localized_text(kTextNone)) : string_printf("%d", district);
}

const char* yes_no(bool yes) { return localized_text(yes ? kTextYes : kTextNo); }

// One line of text at (x, y); y then grows by `advance`.
void draw_line(App& app, float x, float& y, std::string_view text, int size, const UiColor& colour, float advance) {
  // `advance` is in pixels, already multiplied by s by the caller, whereas draw_bar scales its own
  // step.
  ui_text(&app.ui, x, y, text, size, &colour, 0, false);
  y += advance;
}

// A bar row over (px, y, w); y then grows by 40s.
void draw_bar(App& app, const PanelLayout& layout, float& y, float s, TextId label, float fraction,
              const UiColor& fill) {
  const UiRect row = {layout.px, y, layout.w, 0.0f};
  draw_percent_bar_row(app, row, s, fraction, localized_text(label), fill);
  y += 40.0f * s;
}

// A title fitted to the row width less the close button's room.
void draw_fitted_title(App& app, const PanelLayout& layout, float s, std::string_view title) {
  draw_panel_title(app, layout, title, ui_fit_text_size(&app.ui, title, ui_font_size(20.0f, s), layout.w - 36.0f * s, true));
}

// "Cell %d, %d" at the panel's foot.
void draw_cell_footer(App& app, const UiRect& panel, const PanelLayout& layout, float s, int x, int y) {
  // Measured from the panel's foot, so the line stays put however many rows were drawn above it.
  ui_text(&app.ui, layout.px, panel.y + panel.h - 26.0f * s, string_printf(localized_text(kTextCellAt), x, y),
          ui_font_size(14.0f, s), &kUiPalette.Muted, 0, false);
}

// The text is owned because it may be formatted on the spot. The colour is a reference, so it must
// name an object that outlives the Status; building_status binds it to kUiPalette entries.
struct Status {
  std::string text;
  const UiColor& colour;
};

// The first that applies: construction, road access, power, water, working.
// Power and water count only for the kinds that need them, as the city's own
// rule of a working building has it.
Status building_status(const Building& b) {
  // Tested first, so an unfinished building without a road shows its progress and not the missing
  // road. Progress is a fraction: 0.25 becomes 25 for the text.
  if (b.progress < 1.0f) {
    return {string_printf(localized_text(kTextUnderConstruction), display_int<int32_t>(100.0f * b.progress)),
            kUiPalette.Gold};
  }
  // One cause is shown at a time: a building that lacks both road and power reports the road until
  // that is mended.
  if (b.roadAccess == 0) return {localized_text(kTextNoRoadAccess), kUiPalette.Red};
  if (needs_power(b.kind) && b.powered == 0) return {localized_text(kTextNoPower), kUiPalette.Red};
  if (needs_water(b.kind) && b.watered == 0) return {localized_text(kTextNoWater), kUiPalette.Red};
  return {localized_text(kTextWorking), kUiPalette.Green};
}

// The policy and tax labels of the district panel, fitted to the room before
// the buttons so that a long translation never runs under them.
void draw_district_label(App& app, const PanelLayout& layout, float bx, float y, float s, TextId label) {
  const char* text = localized_text(label);
  const int size = ui_fit_text_size(&app.ui, text, ui_font_size(16.0f, s), bx - layout.px - 8.0f * s, false);
  ui_text(&app.ui, layout.px, y, text, size, &kUiPalette.Text, 0, false);
}

}  // namespace

void draw_building_panel(App& app, const UiRect& panel, float s, const Building& building) {
  // Settling comes before any field is read. `b` refers to the caller's record and copies nothing,
  // so that reference has to stay valid across this call.
  city_settle(app.city);
  const Building& b = building;
  const PanelLayout layout = panel_layout(panel, s);
  const float px = layout.px;
  draw_fitted_title(app, layout, s, building_kind_name(static_cast<uint32_t>(b.kind)));
  float y = layout.py + 34.0f * s;
  const int size = ui_font_size(15.0f, s);
  const float line = 24.0f * s;

  if (is_grown_kind(b.kind))
    draw_line(app, px, y, string_printf(localized_text(kTextLevelNumber), b.level), size, kUiPalette.Muted, line);
  const Status status = building_status(b);
  draw_label_value_row(app, px, y, layout.w, s, localized_text(kTextStatus), status.text, status.colour);

  // The same `occupants` field reads as residents for Homes and as workers for any other kind with
  // jobs. A finished building of another kind without jobs gets neither line.
  if (is_built(b)) {
    const int32_t jobs = building_jobs(b);
    if (b.kind == BuildingKind::Homes) {
      draw_line(app, px, y, string_printf(localized_text(kTextResidentsCount), b.occupants), size, kUiPalette.Text,
                line);
    } else if (jobs > 0) {
      draw_line(app, px, y, string_printf(localized_text(kTextWorkersOf), b.occupants, jobs), size, kUiPalette.Text,
                line);
      // The 0.5 is there for rounding: an efficiency of 0.876 gives 88.1 before the conversion,
      // 0.874 gives 87.9.
      const int32_t efficiency = display_int<int32_t>(100.0f * b.efficiency + 0.5f);
      draw_line(app, px, y, string_printf(localized_text(kTextEfficiencyPercent), efficiency), size,
                kUiPalette.Text, line);
    }
  }
  if (b.daysWithoutService > 0) {
    draw_line(app, px, y, string_printf(localized_text(kTextNoServiceDays), b.daysWithoutService), size,
              kUiPalette.Red, line);
  }

  // The bounds test guards the tile lookup; a position outside the map counts as district 0, which
  // district_text shows as "None".
  const int district = inside_map(b.x, b.y) ? app.city.tiles[static_cast<size_t>(tile_index(b.x, b.y))].district : 0;
  draw_label_value_row(app, px, y, layout.w, s, localized_text(kTextDistrict), district_text(district),
                       kUiPalette.Text);
  // Red marks a lack only where the kind needs the supply: a building that needs no power still
  // reads "No", but in the normal colour. Unlike the status row, these lines turn red during
  // construction too.
  const bool no_power = needs_power(b.kind) && b.powered == 0;
  const bool no_water = needs_water(b.kind) && b.watered == 0;
  draw_line(app, px, y, string_printf(localized_text(kTextPowerValue), yes_no(b.powered == 1)), size,
            no_power ? kUiPalette.Red : kUiPalette.Text, line);
  // A step of 34s instead of 24s leaves 10s of extra space before the bars.
  draw_line(app, px, y, string_printf(localized_text(kTextWaterValue), yes_no(b.watered == 1)), size,
            no_water ? kUiPalette.Red : kUiPalette.Text, 34.0f * s);

  // Happiness runs on a scale of 100 and is divided to get the bar's fraction, 75 giving 0.75;
  // congestion and pollution are passed as they are.
  draw_bar(app, layout, y, s, kTextHappiness, b.happiness / 100.0f, kUiPalette.Green);
  draw_bar(app, layout, y, s, kTextTraffic, b.congestion, kTrafficFill);
  draw_bar(app, layout, y, s, kTextPollution, b.pollution, kPollutionFill);
  draw_cell_footer(app, panel, layout, s, b.x, b.y);
}

void draw_cell_panel(App& app, const UiRect& panel, float s, int32_t x, int32_t y) {
  city_settle(app.city);
  const City& city = app.city;
  // The same index serves the tile and the city's per-cell arrays below. It is used without a
  // bounds test, so (x, y) must lie inside the map.
  const size_t i = static_cast<size_t>(tile_index(x, y));
  const Tile& t = city.tiles[i];
  const PanelLayout layout = panel_layout(panel, s);

  std::string title;
  // A road takes precedence over a zone, and every road kind other than Street is titled as an
  // avenue. With neither, the coordinates become the title.
  if (t.road != RoadKind::None) {
    title = localized_text(t.road == RoadKind::Street ? kTextStreet : kTextAvenue);
  } else if (t.zone != ZoneKind::None) {
    title = zone_name(t.zone);
  } else {
    title = string_printf(localized_text(kTextCellAt), x, y);
  }
  draw_fitted_title(app, layout, s, title);
  float row_y = layout.py + 36.0f * s;

  // These two rows push the rest of a road cell's panel down by 40s + 24s = 64s.
  if (t.road != RoadKind::None) {
    draw_bar(app, layout, row_y, s, kTextTraffic, city.trafficDensity[i], kTrafficFill);
    draw_line(app, layout.px, row_y, string_printf(localized_text(kTextBusStopValue), yes_no(t.busStop != 0)),
              ui_font_size(15.0f, s), t.busStop != 0 ? kUiPalette.Green : kUiPalette.Text, 24.0f * s);
  }
  draw_bar(app, layout, row_y, s, kTextPower, city.powerCoverage[i], kPowerFill);
  draw_bar(app, layout, row_y, s, kTextWater, city.waterCoverage[i], kWaterFill);
  draw_bar(app, layout, row_y, s, kTextLandValue, city.landValue[i], kUiPalette.Green);
  draw_bar(app, layout, row_y, s, kTextPollution, city.pollution[i], kPollutionFill);
  draw_label_value_row(app, layout.px, row_y, layout.w, s, localized_text(kTextDistrict), district_text(t.district),
                       kUiPalette.Text);
  draw_cell_footer(app, panel, layout, s, x, y);
}

void draw_district_panel(App& app, const UiRect& panel, float s) {
  const int d = app.districtBrush;
  const PanelLayout layout = panel_layout(panel, s);
  draw_panel_title(app, layout, string_printf(localized_text(kTextDistrictNumber), d), ui_font_size(20.0f, s));
  // Only districts 1 to 8 have records that the buttons could change.
  if (d < 1 || d > kDistrictCount) return;
  // The district number is itself the index into the tax and policy arrays, with no 1 subtracted:
  // district 3 reads element 3.
  const size_t district = static_cast<size_t>(d);

  float y = layout.py + 38.0f * s;
  const UiRect hint = {layout.px, y, layout.w, 80.0f * s};
  draw_wrapped_text_box(app, hint, localized_text(kTextDistrictHint), ui_font_size(15.0f, s), kUiPalette.Text, s);

  // Left edge of the button column, 150s wide with a 14s margin at the right. With a panel at x
  // 1000, 300 wide and s = 1, bx is 1136 and the buttons end at 1286.
  const float bx = panel.x + panel.w - 14.0f * s - 150.0f * s;
  const int size = ui_font_size(16.0f, s);
  const float ty = y + 74.0f * s;
  draw_district_label(app, layout, bx, ty + 9.0f * s, s, kTextTax);
  const UiRect tax_button = {bx, ty, 150.0f * s, 36.0f * s};
  // The stored level indexes the three names directly, so it must stay within 0 to 2. It is read
  // before the button is handled, so a press shows its new level the next time the panel is drawn.
  const char* tax = localized_text(kDistrictTaxNames[app.city.districtTax[district]]);
  if (ui_button(&app.ui, kDistrictTaxId, &tax_button, tax, true, false, size, false))
    cycle_district_tax(app.city, d);

  for (int r = 0; r < 3; ++r) {
    // Rows are 46s apart and buttons 36s high, which leaves 10s between them; at s = 1 the third
    // row starts 142 below the tax button.
    const float row_y = ty + 50.0f * s + static_cast<float>(r) * 46.0f * s;
    const uint8_t bit = static_cast<uint8_t>(kPolicyRows[r].bit);
    // One byte per district holds the policies as bits, so each row masks out its own.
    const bool on = (app.city.districtPolicy[district] & bit) != 0;
    draw_district_label(app, layout, bx, row_y + 9.0f * s, s, kPolicyRows[r].label);
    const UiRect button = {bx, row_y, 150.0f * s, 36.0f * s};
    if (ui_button(&app.ui, kDistrictPolicyFirstId + static_cast<uint32_t>(r), &button,
                  localized_text(on ? kTextOn : kTextOff), true, on, size, false)) {
      toggle_district_policy(app.city, d, bit);
    }
  }
}

void draw_city_overview_panel(App& app, const UiRect& panel, float s) {
  const CityStats stats = panel_stats(app);
  const PanelLayout layout = panel_layout(panel, s);
  draw_panel_title(app, layout, localized_text(kTextCity), ui_font_size(20.0f, s));
  float y = layout.py + 40.0f * s;
  ui_text(&app.ui, layout.px, y, localized_text(kTextDemand), ui_font_size(16.0f, s), &kUiPalette.Text, 0, true);
  y += 28.0f * s;

  const int size = ui_font_size(14.0f, s);
  for (int z = 0; z < 4; ++z) {
    // Demand is indexed in the order of kZoneNames, so the two must keep the same order.
    const float v = stats.demand[static_cast<size_t>(z)];
    // The sign picks the colour and fabs gives the bar's length: -0.5 is a half-filled red bar
    // with the text "-50%". Zero counts as green and reads "+0%".
    const UiColor& colour = v >= 0.0f ? kUiPalette.Green : kUiPalette.Red;
    ui_text(&app.ui, layout.px, y, localized_text(kZoneNames[z]), size, &kUiPalette.Muted, 0, false);
    ui_text(&app.ui, layout.px + layout.w, y, string_printf("%+d%%", display_int<int32_t>(100.0f * v)), size,
            &kUiPalette.Text, 2, false);
    const UiRect bar = {layout.px, y + 19.0f * s, layout.w, 9.0f * s};
    ui_progress_bar(&app.ui, &bar, std::fabs(v), &colour, &kTrackColor);
    y += 38.0f * s;
  }

  y += 10.0f * s;
  draw_label_value_row(app, layout.px, y, layout.w, s, localized_text(kTextCitizens),
                       format_thousands(stats.population), kUiPalette.Text);
  // Happiness is already out of 100, so unlike demand it is only rounded, not multiplied: 72.6
  // becomes 73.1 before the conversion.
  draw_label_value_row(app, layout.px, y, layout.w, s, localized_text(kTextHappiness),
                       format_percent(display_int<int32_t>(stats.happiness + 0.5f)), kUiPalette.Text);
  // The hint sits 90s above the panel's foot unless the rows reach that far. At s = 1 with the
  // foot at 700 it starts at 610, but if y is already 620 it moves to 630, clear of the rows.
  const UiRect hint = {layout.px, std::max(panel.y + panel.h - 90.0f * s, y + 10.0f * s), layout.w, 80.0f * s};
  draw_wrapped_text_box(app, hint, localized_text(kTextSelectHint), ui_font_size(15.0f, s), kUiPalette.Muted, s);
}
