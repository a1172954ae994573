// The player's tools and the palette categories that group them, their
// tables, and the world tool input: every unpaused frame of the playing
// screen turns the pointer into edits of the city through the city's own
// operations (city/edit.h), with their sounds and messages. The values are
// fixed: the palette's widget ids are 340 + tool and 330 + category, and the
// developer state string names them by number.
#pragma once

#include <cstdint>

#include "city/city.h"
#include "engine/math.h"

// One per palette button. A zone tool's ZoneKind is tool - 3, a building
// tool's BuildingKind is tool - 4.
enum class Tool : uint8_t {
  Select = 0,          // click: select a building or a cell
  Street = 1,          // drag: lay streets
  Avenue = 2,          // drag: lay avenues
  BusStop = 3,         // click: a bus stop on a road tile
  Residential = 4,     // rectangle: zone
  Commercial = 5,      // rectangle: zone
  Offices = 6,         // rectangle: zone
  Industrial = 7,      // rectangle: zone
  PoliceStation = 8,   // click: place the service
  FireStation = 9,     // click: place the service
  Hospital = 10,       // click: place the service
  School = 11,         // click: place the service
  Park = 12,           // click: place the service
  BusDepot = 13,       // click: place the service
  GasPowerPlant = 14,  // click: place the utility
  SolarFarm = 15,      // click: place the utility
  WindTurbine = 16,    // click: place the utility
  WaterPump = 17,      // click: place the utility
  PaintDistrict = 18,  // rectangle: paint the district brush
  ClearDistrict = 19,  // rectangle: clear the district
  Bulldoze = 20,       // rectangle: clear everything
};
constexpr int kToolCount = 21;

// The palette categories, in palette order.
enum class ToolCategory : uint8_t {
  Select = 0,     // Select
  Roads = 1,      // Street, Avenue, BusStop
  Zones = 2,      // the four zone tools
  Services = 3,   // police to bus depot
  Utilities = 4,  // gas power plant to water pump
  Districts = 5,  // PaintDistrict, ClearDistrict
  Bulldoze = 6,   // Bulldoze
};
constexpr int kToolCategoryCount = 7;

// Most tools a category lists (Services).
constexpr int kMaxCategoryTools = 6;

// What a press with a tool does.
enum class ToolAction : uint8_t {
  Select,     // click: select the building or cell
  RoadDrag,   // click and drag: a road on every cell passed
  BusStop,    // click: a bus stop
  Building,   // click: a service or utility building
  Rectangle,  // drag: the whole rectangle on release
};

// One row per tool, in tool order.
struct ToolRow {
  Tool tool;
  ToolCategory category;
  int32_t hotKey;  // KeySlot of the hot key, or kNoHotKey
  ToolAction action;
};
constexpr int32_t kNoHotKey = -1;
extern const ToolRow kToolTable[kToolCount];

// Hover highlight colours: the Select tool, a cell where the tool can act,
// one where it cannot.
constexpr Vec3 kHoverSelectColour = {1.0f, 1.0f, 1.0f};
constexpr Vec3 kHoverValidColour = {0.45f, 1.0f, 0.5f};
constexpr Vec3 kHoverInvalidColour = {1.0f, 0.35f, 0.3f};

struct App;
struct InputState;

// The tool's palette category; Select for a value outside the table.
ToolCategory tool_category(Tool tool);
// The tool's action; Select for a value outside the table.
ToolAction tool_action(Tool tool);
// Copies the category's tools in palette order (at most `capacity`) and
// returns how many were copied; a value outside the table lists Select.
int category_tools(ToolCategory category, Tool* out, int capacity);

// The tool and its category become current.
void select_tool(App& app, Tool tool);
// The category becomes current; Select and Bulldoze choose their one tool,
// any other keeps the tool when it is the category's, else takes the
// category's first.
void select_category(App& app, ToolCategory category);
// The next of the six overlays, shown by the scene.
void cycle_overlay(App& app);
// Selects the building on the cell, or else the cell: never both.
void select_cell(App& app, int x, int z);

// Whether the current tool can act on the cell (false off the map).
bool tool_valid_at(const App& app, int x, int z);
// The hover highlight's colour over the cell: white for the Select tool,
// else by tool_valid_at.
Vec3 hover_colour(const App& app, int x, int z);
// True when world input is off: another screen, the pause menu, or the
// pointer over the top bar, the palette as drawn for the current category
// (game/hud_layout.h), the bottom bar or the side panel.
bool pointer_over_hud(const App& app, const InputState& input);

// Calls place_road on every cell of the Bresenham line from (x0, z0) to
// (x1, z1), both ends included, in order from the first; returns how many
// roads were built. The recompute of road access and utilities stays
// pending (city_settle).
int place_road_line(City& city, int x0, int z0, int x1, int z1, RoadKind kind);
// The road drag's step to (x, z): the line from dragLast, then dragLast =
// (x, z) and the notification's message takes the city's last result
// (its time left and the sound stay as they are).
void extend_road_drag(App& app, int x, int z);
// Applies the current rectangle tool to every cell between the two corners
// (rows of z, then x, increasing) and posts the count with the sound of a
// change; when nothing changed, the bulldozer's "nothing to remove", the
// district clear's the same, and the zone and paint tools their count of 0.
void apply_area_tool(App& app, int x0, int z0, int x1, int z1);

// One frame of world tool input on the unpaused playing screen: the hover
// cell and its highlight, the press of the current tool, the road drag, the
// rectangle on release, their sounds and messages. The frame's edits are
// settled together at its end (city_settle), so a drag over many cells
// recomputes road access and utilities once.
void handle_tool_input(App& app, const InputState& input);
