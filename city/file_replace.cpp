#include "city/file_replace.h"

#include <filesystem>
#include <string>
#include <system_error>

namespace {

// Writes the bytes to a new file at `path`; false on any failed write, flush
// or close. `created` tells whether a file now stands at `path`.
bool write_new_file(const char* path, const void* data, size_t size, FileContentWriter write, bool& created) {
  std::FILE* file = std::fopen(path, "wb");
  created = file != nullptr;
  if (!file) return false;
  const bool written = write(file, data, size);
  const bool flushed = std::fflush(file) == 0;
  const bool closed = std::fclose(file) == 0;
  return written && flushed && closed;
}

}  // namespace

bool write_every_byte(std::FILE* file, const void* data, size_t size) {
  return size == 0 || std::fwrite(data, 1, size, file) == size;
}

bool replace_file(const char* path, const void* data, size_t size, FileContentWriter write) {
  if (!path || !*path || !write) return false;
  const std::string temporary = std::string(path) + ".tmp";
  std::error_code error;
  bool created = false;
  if (write_new_file(temporary.c_str(), data, size, write, created)) {
    // std::filesystem::rename replaces an existing target on Windows as well
    // (MoveFileExW with MOVEFILE_REPLACE_EXISTING), unlike std::rename there.
    std::filesystem::rename(temporary, path, error);
    if (!error) return true;
  }
  if (created) std::filesystem::remove(temporary, error);
  return false;
}
