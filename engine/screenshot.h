// The developer screenshot of both programs: the frame just drawn, read back
// from OpenGL and written as an uncompressed 24-bit BMP, upright as seen on
// screen, at the drawable size, when the frame count reaches TV_FRAMES.
#pragma once

#include <SDL.h>

#include <cstdint>

// Reads width x height pixels from (0, 0) of the current read buffer (the
// back buffer of the frame just drawn, before the swap) as RGB bytes and
// writes them to `path` as a BMP (mode "wb"). False when nothing was written
// (no surface, or a path that cannot be opened); the programs do not report
// that. Context current.
bool write_screenshot(const char* path, int width, int height);

// Where and in which frame the screenshot goes, and the frames counted so
// far.
struct DeveloperShot {
  const char* path = nullptr;  // TV_SHOT; null takes none (an empty path counts as set)
  int frame = 0;               // TV_FRAMES; 0 or below never comes
  int counter = 0;
};

// TV_SHOT and TV_FRAMES (read as leading_integer reads it), with
// `default_frame` when TV_FRAMES is unset.
DeveloperShot read_developer_shot(int default_frame);
// Counts one more frame; true when a screenshot is asked for and this is its
// frame.
bool developer_shot_due(DeveloperShot& shot);

// Writes `rows` (as surface_from_gl_rows takes them) to `path` as a BMP;
// false when nothing was written.
bool write_bmp_from_gl_rows(const char* path, const uint8_t* rows, int width, int height);

// The CPU half: an RGB24 surface of width x height from `rows`, tightly
// packed RGB rows as OpenGL returns them, bottom row first. Each row goes to
// surface row height - 1 - i at the surface's own pitch. Null when SDL
// cannot make the surface; free it with SDL_FreeSurface.
SDL_Surface* surface_from_gl_rows(const uint8_t* rows, int width, int height);
