// The game's commands (save, load, new city and the developer demo town)
// and the playing screen's update, once per frame of the Game screen,
// paused or not: the Escape chain and the keys, the camera, the day clock
// that runs the city's daily step, the cosmetic traffic, the scene upkeep,
// the notification, the tools and the end-of-game check.
#pragma once

#include <cstdint>

struct App;
struct InputState;

// Seconds of calendar time, the source of a new city's seed. Tests set a
// clock of their own; nullptr puts back the system's (time()).
using CalendarClock = int64_t (*)();
void set_calendar_clock(CalendarClock clock);
// A new city's seed: the low 31 bits of the calendar time in seconds.
uint32_t calendar_seed(int64_t seconds);

// Writes the city to the save file and says so in the bottom bar; a failed
// save leaves the old file and saveExists as they were.
void save_game(App& app);
// Replaces the city with the save file and returns to the unpaused game
// with no panel, selection or drag, or, on any failure, says there is no
// saved game and changes nothing else. The camera, tool, overlay and speed
// stay.
bool load_game(App& app);
// A fresh map from the calendar clock's seed, on the unpaused Game screen
// at speed 1, with the Select tool, the normal overlay, no panel,
// selection or drag and the camera over the map's centre; posts the
// welcome.
void new_city(App& app);
// The developer demo town: a new city with a main street and an avenue
// crossing, the services and utilities around it (all but the hospital,
// which the money left cannot pay), two bus stops, three zones and a
// district, all through the city's own edits; then `days` daily steps
// (none when 0 or fewer), traffic on the roads, the clock stopped (speed 0)
// and the camera over the town.
void build_demo_city(App& app, int days);

// One frame of the playing screen, `dt` already clamped to 0.1 s. A city
// hour outside 0 to 24 (from a damaged state) is first brought back into it,
// 0 when it is not finite, so no frame runs more than one daily step.
void update_game_screen(App& app, const InputState& input, float dt);
