// Small string functions that both programs use: joining a folder and a
// file name, printf-style formatting into a std::string, and reading a
// leading integer.
#pragma once

#include <cstdint>
#include <string>

// The name alone for an empty folder; folder + name when the folder ends in
// "/" or "\"; otherwise folder + "/" + name.
std::string path_join(const std::string& folder, const std::string& name);
// printf-style formatting into a 1024-byte buffer; longer output is cut at
// 1023 bytes. A format error gives an empty string.
std::string string_printf(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;

// The leading decimal integer of a text, as atoi reads it (leading blanks
// skipped, an optional sign, 0 when no digit follows), except that a number
// beyond the range of int32 saturates instead of being undefined.
int32_t leading_integer(const std::string& text);
// The same from `text`; `end` gets where the number stopped, or `text`
// itself when no digit was read.
int32_t leading_integer_at(const char* text, const char** end);
