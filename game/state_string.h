// The developer state string: TV_STATE puts the game into a chosen state at
// start-up, for looking at and taking screenshots of particular views. It is
// a list of comma-separated "key=value" items applied left to right once the
// App is initialised (after the demo town and the settings screen).
//
// Keys (matched exactly, case and blanks included): panel, pause, focus,
// speed, overlay, lang, tool, hour, dist, cat, select, screen, district. An
// item without "=" or with another key is skipped. Values that would reach
// outside the city or drive a loop are checked first: a district outside
// 1..8, a selected cell outside the map and a distance that is not a finite
// 32-bit float are skipped, a finite distance is clamped to 40..420, and a
// finite hour is wrapped into the day (0 <= hour < 24; not finite: skipped).
// Only App state changes: nothing is written to disk.
#pragma once

#include "game/app.h"

// Applies every item of `text` in order; null counts as empty.
void apply_state_string(App& app, const char* text);
