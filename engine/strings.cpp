/*
 * Joins paths, formats text through a fixed stack buffer and reads integers with strtol, keeping
 * no state between calls.
 */
#include "engine/strings.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

std::string path_join(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  // back() needs a non-empty string, so the empty folder has to be handled first.
  char last = folder.back();
  if (last == '/' || last == '\\') return folder + name;
  return folder + "/" + name;
}

std::string string_printf(const char* format, ...) {
  char buffer[1024];
  va_list args;
  va_start(args, format);
  int written = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (written < 0) return std::string();
  return std::string(buffer);
}

int32_t leading_integer_at(const char* text, const char** end) {
  char* stop = nullptr;
  const long number = std::strtol(text, &stop, 10);
  if (end != nullptr) *end = stop;
  // Clamped as long before narrowing: where long has 64 bits, 3000000000 becomes 2147483647
  // instead of wrapping to a negative number.
  return static_cast<int32_t>(std::clamp<long>(number, INT32_MIN, INT32_MAX));
}

int32_t leading_integer(const std::string& text) { return leading_integer_at(text.c_str(), nullptr); }
