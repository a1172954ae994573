// The developer screenshot of both programs: the frame just drawn, read back
// from OpenGL and written as an uncompressed 24-bit BMP, upright as seen on
// screen, at the drawable size.
#pragma once

#include <SDL.h>

#include <cstdint>

// Reads width x height pixels from (0, 0) of the current read buffer (the
// back buffer of the frame just drawn, before the swap) as RGB bytes and
// writes them to `path` as a BMP (mode "wb"). False when nothing was written
// (no surface, or a path that cannot be opened); the programs do not report
// that. Context current.
bool write_screenshot(const char* path, int width, int height);

// Writes `rows` (as surface_from_gl_rows takes them) to `path` as a BMP;
// false when nothing was written.
bool write_bmp_from_gl_rows(const char* path, const uint8_t* rows, int width, int height);

// The CPU half: an RGB24 surface of width x height from `rows`, tightly
// packed RGB rows as OpenGL returns them, bottom row first. Each row goes to
// surface row height - 1 - i at the surface's own pitch. Null when SDL
// cannot make the surface; free it with SDL_FreeSurface.
SDL_Surface* surface_from_gl_rows(const uint8_t* rows, int width, int height);
