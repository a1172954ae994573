// The sentences of the bottom bar and the names of the building kinds, in the
// current language. Both are pure lookups over the text table, made every
// frame, so a message on screen follows a change of language at once.
#pragma once

#include <cstdint>
#include <string>

#include "city/city.h"

// Every message is shorter than this many bytes, in every language and with
// any argument; longer output would be cut.
constexpr int kMessageBufferSize = 256;

// The localised name of building kind 0 to 13; the empty string for any
// other value (the abandoned mark included).
std::string building_kind_name(uint32_t kind);

// The sentence for an event code and its argument: plain texts are returned
// unchanged (never used as a format, so a per cent sign stays as it is);
// counts and rewards fill a "%d" with the argument; building sentences fill a
// "%s" with the name of the argument's kind (empty for a negative or unknown
// kind). The empty string for code 0 and every code above 35.
std::string event_message(uint8_t code, int32_t argument);
