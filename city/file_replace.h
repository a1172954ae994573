// Replacing a file whole without ever losing the old one: the new bytes go
// to a temporary file beside the target (the target's path + ".tmp"), which
// is renamed over the target only once every byte is written, flushed and
// closed. The save file and the settings file are written this way.
#pragma once

#include <cstddef>
#include <cstdio>

// Writes `size` bytes from `data` to an open file; false on a short write.
// The seam through which tests make a write fail half-way.
using FileContentWriter = bool (*)(std::FILE* file, const void* data, size_t size);
bool write_every_byte(std::FILE* file, const void* data, size_t size);

// True only when the rename succeeded, so that `path` now holds exactly the
// given bytes (written as raw bytes, no line-break translation). On any
// failure the old file at `path` (or its absence) is left as it was and the
// temporary file is removed again; a folder standing at the temporary path
// makes the call fail and is left alone.
bool replace_file(const char* path, const void* data, size_t size, FileContentWriter write = write_every_byte);
