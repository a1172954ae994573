// The developer demo town: a small working town laid out on a generated map
// through the city's own edit operations, so its costs and results are the
// city's. The game's demo command grows it; tests and benchmarks use it as a
// known layout.
#pragma once

#include "city/city.h"

// A main street with an avenue crossing, the services and utilities around
// it in order of importance (the hospital comes when the money has run low,
// so a new city cannot afford it), two bus stops, residential, commercial
// and industrial zones on the sides of the avenue, and district 1.
void lay_demo_town(City& city);
