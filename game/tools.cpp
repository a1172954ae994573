/*
 * Turns the chosen tool and the pointer into edits of the city. Each frame handle_tool_input finds
 * the cell under the pointer, colours the highlight, and runs a press, a drag step or a release;
 * the tool's row in kToolTable decides which kind of action that is. Clicks and road drags edit
 * the city at once, while a rectangle only remembers its start cell and edits on release. The drag
 * state lives in the App between frames, and edits report through the city's last result, which
 * must be posted before another edit replaces it.
 */
#include "game/tools.h"

#include <algorithm>
#include <cstdlib>

#include "audio/mixer.h"
#include "city/edit.h"
#include "city/utilities.h"
#include "game/app.h"
#include "game/camera.h"
#include "game/hud_layout.h"
#include "game/input.h"
#include "game/panels.h"
#include "game/side_panel.h"
#include "render/scene.h"

// Indexed by the Tool's number, so the rows must stay in the order of the enum. The number also
// feeds tool_zone and tool_building, so inserting a tool in the middle shifts their results too.
const ToolRow kToolTable[kToolCount] = {
    {Tool::Select, ToolCategory::Select, int32_t(KeySlot::V), ToolAction::Select},
    {Tool::Street, ToolCategory::Roads, int32_t(KeySlot::R), ToolAction::RoadDrag},
    {Tool::Avenue, ToolCategory::Roads, int32_t(KeySlot::Y), ToolAction::RoadDrag},
    {Tool::BusStop, ToolCategory::Roads, int32_t(KeySlot::B), ToolAction::BusStop},
    {Tool::Residential, ToolCategory::Zones, int32_t(KeySlot::Z), ToolAction::Rectangle},
    {Tool::Commercial, ToolCategory::Zones, int32_t(KeySlot::C), ToolAction::Rectangle},
    {Tool::Offices, ToolCategory::Zones, int32_t(KeySlot::O), ToolAction::Rectangle},
    {Tool::Industrial, ToolCategory::Zones, int32_t(KeySlot::I), ToolAction::Rectangle},
    {Tool::PoliceStation, ToolCategory::Services, int32_t(KeySlot::L), ToolAction::Building},
    {Tool::FireStation, ToolCategory::Services, int32_t(KeySlot::F), ToolAction::Building},
    {Tool::Hospital, ToolCategory::Services, int32_t(KeySlot::H), ToolAction::Building},
    {Tool::School, ToolCategory::Services, int32_t(KeySlot::K), ToolAction::Building},
    {Tool::Park, ToolCategory::Services, int32_t(KeySlot::P), ToolAction::Building},
    {Tool::BusDepot, ToolCategory::Services, int32_t(KeySlot::J), ToolAction::Building},
    {Tool::GasPowerPlant, ToolCategory::Utilities, int32_t(KeySlot::G), ToolAction::Building},
    {Tool::SolarFarm, ToolCategory::Utilities, int32_t(KeySlot::M), ToolAction::Building},
    {Tool::WindTurbine, ToolCategory::Utilities, int32_t(KeySlot::N), ToolAction::Building},
    {Tool::WaterPump, ToolCategory::Utilities, int32_t(KeySlot::T), ToolAction::Building},
    {Tool::PaintDistrict, ToolCategory::Districts, int32_t(KeySlot::U), ToolAction::Rectangle},
    {Tool::ClearDistrict, ToolCategory::Districts, kNoHotKey, ToolAction::Rectangle},
    {Tool::Bulldoze, ToolCategory::Bulldoze, int32_t(KeySlot::X), ToolAction::Rectangle},
};

namespace {

// The tools of each category, in palette order.
struct CategoryRow {
  ToolCategory category;
  // Only the first `count` entries of `tools` are meant; the rest are zero-filled and must not be
  // read as tools.
  int count;
  Tool tools[kMaxCategoryTools];
};
// Indexed by the category's number. The first tool of a row is the one select_category picks when
// the category is entered, so the order matters beyond the palette.
constexpr CategoryRow kCategoryTable[kToolCategoryCount] = {
    {ToolCategory::Select, 1, {Tool::Select}},
    {ToolCategory::Roads, 3, {Tool::Street, Tool::Avenue, Tool::BusStop}},
    {ToolCategory::Zones, 4, {Tool::Residential, Tool::Commercial, Tool::Offices, Tool::Industrial}},
    {ToolCategory::Services,
     6,
     {Tool::PoliceStation, Tool::FireStation, Tool::Hospital, Tool::School, Tool::Park, Tool::BusDepot}},
    {ToolCategory::Utilities, 4, {Tool::GasPowerPlant, Tool::SolarFarm, Tool::WindTurbine, Tool::WaterPump}},
    {ToolCategory::Districts, 2, {Tool::PaintDistrict, Tool::ClearDistrict}},
    {ToolCategory::Bulldoze, 1, {Tool::Bulldoze}},
};

constexpr float kToolMessageSeconds = 6.0f;

const ToolRow* tool_row(Tool tool) {
  // The unsigned cast turns a negative number into a huge one, so a single comparison rejects both
  // ends. Callers get null and fall back to Select.
  const auto index = static_cast<size_t>(tool);
  return index < static_cast<size_t>(kToolCount) ? &kToolTable[index] : nullptr;
}

RoadKind tool_road_kind(Tool tool) { return tool == Tool::Avenue ? RoadKind::Avenue : RoadKind::Street; }
// Valid for the zone tools only. Residential is row 4 of kToolTable, so it maps to zone 4 - 3 = 1,
// and Industrial, row 7, to 4.
ZoneKind tool_zone(Tool tool) { return static_cast<ZoneKind>(static_cast<int>(tool) - 3); }
// Valid for tools with the Building action only: PoliceStation, row 8, maps to kind 4 and
// WaterPump, row 17, to 13. Both enums must keep these tools in the same unbroken order.
BuildingKind tool_building(Tool tool) { return static_cast<BuildingKind>(static_cast<int>(tool) - 4); }
// Relies on the four zone tools being neighbours in the enum.
bool is_zone_tool(Tool tool) { return tool >= Tool::Residential && tool <= Tool::Industrial; }

// Does no range check; callers test inside_map first.
const Tile& tile_at(const City& city, int x, int z) { return city.tiles[static_cast<size_t>(tile_index(x, z))]; }

// The message of the city's last edit, for six seconds.
void post_last_result(App& app) { post_notification(app, app.city.lastResult, app.city.lastResultValue); }

// A click edit's sound: `success` when it took, Error when not.
void play_result(App& app, bool took, SoundId success) { play_sound(app.audio, took ? success : SoundId::Error); }

// A rectangle that changed nothing says so. The bulldozer's own result
// tells that there was nothing to remove; the zone and district edits set
// none, and the city's last result then belongs to some other edit ("Not
// enough money." after clearing an empty district), so they post their own
// message for no cells.
void post_unchanged_area(App& app, Tool tool) {
  if (tool == Tool::Bulldoze) {
    post_last_result(app);
  } else if (tool == Tool::ClearDistrict) {
    post_notification(app, EventCode::NothingToRemove, 0);
  } else if (tool == Tool::PaintDistrict) {
    post_notification(app, EventCode::CellsPainted, 0);
  } else {
    post_notification(app, EventCode::CellsZoned, 0);
  }
}

void start_drag(App& app, int x, int z) {
  app.dragging = 1;
  app.dragStart[0] = app.dragLast[0] = x;
  app.dragStart[1] = app.dragLast[1] = z;
}

// The press of the current tool on the hover cell.
void press_tool(App& app, int x, int z) {
  switch (tool_action(app.tool)) {
    case ToolAction::Select:
      select_cell(app, x, z);
      play_sound(app.audio, SoundId::Click);
      break;
    case ToolAction::RoadDrag:
      // The drag starts even when the first cell refuses the road, so a street can be drawn
      // onwards from an existing one.
      start_drag(app, x, z);
      // The edit must run before post_last_result, which reads the result that this edit stored in
      // the city.
      play_result(app, place_road(app.city, x, z, tool_road_kind(app.tool)), SoundId::Click);
      post_last_result(app);
      break;
    case ToolAction::BusStop:
      play_result(app, place_bus_stop(app.city, x, z), SoundId::Build);
      post_last_result(app);
      break;
    case ToolAction::Building:
      play_result(app, place_building(app.city, x, z, tool_building(app.tool)), SoundId::Build);
      post_last_result(app);
      break;
    case ToolAction::Rectangle:
      start_drag(app, x, z);  // nothing changes before the release
      break;
  }
}

// The frame's input up to its edits; handle_tool_input settles them after.
void run_tool_input(App& app, const InputState& input) {
  int x = -1;
  int z = -1;
  app.hoverValid = pick_cell(app, input, x, z) ? 1 : 0;
  app.hoverCell[0] = x;
  app.hoverCell[1] = z;
  const bool on_map = app.hoverValid != 0;

  // The HUD keeps the highlight and new presses from the world; a drag
  // that began on the map goes on while a cell lies under the pointer.
  const bool world_input = on_map && !pointer_over_hud(app, input);
  // Off the map the coordinates may be -1, which the casts turn into huge numbers; world_input is
  // false then, and hover_colour is not asked about such a cell.
  scene_set_hover(&app.scene, &app.city, static_cast<uint32_t>(x), static_cast<uint32_t>(z), world_input,
                  world_input ? hover_colour(app, x, z) : kHoverSelectColour);
  if (world_input && input.pointer.leftPressed) press_tool(app, x, z);
  // A press in this frame may just have started the drag, so a press and release arriving together
  // still complete a rectangle of one cell.
  if (!app.dragging) return;

  const bool road_tool = tool_action(app.tool) == ToolAction::RoadDrag;
  // Nothing is built while the pointer rests in the same cell. The test uses on_map, not
  // world_input, so a road can be drawn on beneath the HUD.
  if (input.pointer.leftDown && on_map && road_tool && (x != app.dragLast[0] || z != app.dragLast[1]))
    extend_road_drag(app, x, z);

  if (input.pointer.leftReleased) {
    app.dragging = 0;
    // A release off the map ends the drag without an edit, which makes it the way to cancel a
    // rectangle.
    if (on_map && tool_action(app.tool) == ToolAction::Rectangle)
      apply_area_tool(app, app.dragStart[0], app.dragStart[1], x, z);
    app.notification.secondsLeft = kToolMessageSeconds;  // the last message shows again
  }
}

}  // namespace

ToolCategory tool_category(Tool tool) {
  const ToolRow* row = tool_row(tool);
  return row != nullptr ? row->category : ToolCategory::Select;
}

ToolAction tool_action(Tool tool) {
  const ToolRow* row = tool_row(tool);
  return row != nullptr ? row->action : ToolAction::Select;
}

int category_tools(ToolCategory category, Tool* out, int capacity) {
  const auto index = static_cast<size_t>(category);
  // A category out of range is treated as the first row, Select.
  const CategoryRow& row = index < static_cast<size_t>(kToolCategoryCount) ? kCategoryTable[index] : kCategoryTable[0];
  // The result is the number of tools written, not the number available: Zones with a capacity of
  // 1 gives 1. A negative capacity counts as 0, so nothing is copied.
  const int count = std::min(row.count, std::max(capacity, 0));
  std::copy(row.tools, row.tools + count, out);
  return count;
}

void select_tool(App& app, Tool tool) {
  app.tool = tool;
  app.toolCategory = tool_category(tool);
}

void select_category(App& app, ToolCategory category) {
  app.toolCategory = category;
  if (category == ToolCategory::Select) {
    app.tool = Tool::Select;
  } else if (category == ToolCategory::Bulldoze) {
    // Select and Bulldoze set their single tool directly; for the others the current tool is kept
    // if it already belongs to the category. With Avenue active, choosing Roads keeps Avenue, and
    // choosing Services switches to PoliceStation.
    app.tool = Tool::Bulldoze;
  } else if (tool_category(app.tool) != category) {
    Tool first = Tool::Select;
    category_tools(category, &first, 1);
    app.tool = first;
  }
}

void cycle_overlay(App& app) {
  // The remainder leads from the last mode back to 0. The scene keeps its own copy of the mode and
  // has to be told about each change.
  app.overlay = static_cast<OverlayMode>((static_cast<int>(app.overlay) + 1) % kOverlayModeCount);
  scene_set_overlay_mode(&app.scene, static_cast<uint8_t>(app.overlay));
}

void select_cell(App& app, int x, int z) {
  // The map test comes first because tile_at does not check. Outside the map there is no building
  // and the cell is stored as given; draw_side_panel tests it again and shows nothing for it.
  const int32_t building = inside_map(x, z) ? tile_at(app.city, x, z).building : -1;
  app.selectedBuilding = building;
  // Building and cell exclude each other: selecting one resets the other to -1, so an old cell
  // cannot appear once the building is gone.
  app.selectedCell[0] = building >= 0 ? -1 : x;
  app.selectedCell[1] = building >= 0 ? -1 : z;
}

// Serves the colour of the highlight. press_tool does not ask it, since the edit functions decide
// for themselves, so a change to an edit's rules has to be repeated here or the colour will
// mislead.
bool tool_valid_at(const App& app, int x, int z) {
  if (!inside_map(x, z)) return false;
  const City& city = app.city;
  const Tile& tile = tile_at(city, x, z);
  const Tool tool = app.tool;
  if (tool == Tool::Select) return true;
  if (tool == Tool::Street || tool == Tool::Avenue) return can_place_road(city, x, z, tool_road_kind(tool));
  if (tool == Tool::BusStop) return tile.road != RoadKind::None && tile.busStop == 0;
  if (is_zone_tool(tool)) return tile.road == RoadKind::None && tile.building < 0 && tile.terrain != TerrainKind::Water;
  if (tool_action(tool) == ToolAction::Building) return can_place_building(city, x, z, tool_building(tool));
  if (tool == Tool::PaintDistrict) return tile.terrain != TerrainKind::Water;
  if (tool == Tool::ClearDistrict) return tile.district != 0;
  if (tool == Tool::Bulldoze)  // a district alone is not shown as something to remove
    return tile.road != RoadKind::None || tile.building >= 0 || tile.zone != ZoneKind::None || tile.busStop != 0;
  return false;
}

Vec3 hover_colour(const App& app, int x, int z) {
  if (app.tool == Tool::Select) return kHoverSelectColour;
  return tool_valid_at(app, x, z) ? kHoverValidColour : kHoverInvalidColour;
}

bool pointer_over_hud(const App& app, const InputState& input) {
  // Outside the running game the whole screen counts as HUD, which keeps new presses and the
  // highlight out of the world.
  if (app.screen != AppScreen::Game || app.pauseOpen) return true;
  const int w = input.framebufferW;
  const int h = input.framebufferH;
  const float s = ui_scale(h);
  const UiRect rects[] = {hud_top_bar_rect(w, s), palette_extent(s, app.toolCategory), hud_bottom_bar_rect(w, h, s),
                          side_panel_rect(w, h)};
  for (const UiRect& rect : rects)
    if (ui_rect_contains(&rect, input.pointer.mouseX, input.pointer.mouseY)) return true;
  return false;
}

int place_road_line(City& city, int x0, int z0, int x1, int z1, RoadKind kind) {
  // An integer line walk in which err tracks the distance from the ideal line, with dz held
  // negative. From (0, 0) to (3, 1) err starts at 3 - 1 = 2 and the cells tried are (0, 0), (1,
  // 0), (2, 1), (3, 1). The two tests on e2 are independent, so one step may move along both axes.
  const int dx = std::abs(x1 - x0);
  const int dz = -std::abs(z1 - z0);
  const int step_x = x1 > x0 ? 1 : -1;
  const int step_z = z1 > z0 ? 1 : -1;
  int err = dx + dz;
  int x = x0;
  int z = z0;
  int built = 0;
  for (;;) {
    // A refused cell does not stop the line; it is merely not counted.
    if (place_road(city, x, z, kind)) ++built;
    // Tested after placing, so the end cell is included and a line from a cell to itself makes one
    // attempt.
    if (x == x1 && z == z1) return built;
    const int e2 = 2 * err;
    if (e2 >= dz) {
      err += dz;
      x += step_x;
    }
    if (e2 <= dx) {
      err += dx;
      z += step_z;
    }
  }
}

void extend_road_drag(App& app, int x, int z) {
  // The first cell was tried by the press or the last step: a road there
  // now refuses the call at no cost.
  place_road_line(app.city, app.dragLast[0], app.dragLast[1], x, z, tool_road_kind(app.tool));
  // Moves on even if cells were refused, so the next stretch starts at the pointer's last cell and
  // not at the last road built.
  app.dragLast[0] = x;
  app.dragLast[1] = z;
  // Updates the text of the message but not its time; the release in run_tool_input restarts the
  // six seconds.
  app.notification.code = static_cast<uint8_t>(app.city.lastResult);
  app.notification.arg = app.city.lastResultValue;
}

void apply_area_tool(App& app, int x0, int z0, int x1, int z1) {
  const Tool tool = app.tool;
  int changed = 0;
  // The corners may come in either order and both belong to the area: (5, 2) to (3, 4) covers 3 x
  // 3 = 9 cells.
  for (int z = std::min(z0, z1); z <= std::max(z0, z1); ++z) {
    for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x) {
      bool took = false;
      if (is_zone_tool(tool)) {
        took = set_zone(app.city, x, z, tool_zone(tool));
      } else if (tool == Tool::PaintDistrict) {
        took = set_district(app.city, x, z, app.districtBrush);
      } else if (tool == Tool::ClearDistrict) {
        took = set_district(app.city, x, z, 0);
      } else if (tool == Tool::Bulldoze) {
        took = bulldoze_tile(app.city, x, z);
      }
      // Only cells that really changed are counted, so the number in the message can be smaller
      // than the area.
      if (took) ++changed;
    }
  }
  if (changed == 0) {
    post_unchanged_area(app, tool);
    return;
  }
  // One sound and one message for the whole area, posted after the loop, so the results of single
  // cells do not show.
  play_sound(app.audio, tool == Tool::Bulldoze ? SoundId::Bulldoze : SoundId::Build);
  if (tool == Tool::Bulldoze) {
    post_notification(app, EventCode::CellsCleared, changed);
  } else if (tool == Tool::PaintDistrict) {
    post_notification(app, EventCode::CellsPainted, changed);
  } else if (tool == Tool::ClearDistrict) {
    post_notification(app, EventCode::DistrictCleared, 0);
  } else {
    post_notification(app, EventCode::CellsZoned, changed);
  }
}

void handle_tool_input(App& app, const InputState& input) {
  run_tool_input(app, input);
  // Runs once after all of the frame's edits, however many cells they touched, and also in frames
  // without an edit. Code that edits through the functions above without handle_tool_input has to
  // settle the city itself.
  city_settle(app.city);
}
