/*
 * Counts frames towards a screenshot requested through the environment and saves the pixels read
 * back. read_developer_shot sets up the state, developer_shot_due is then called once per frame,
 * and write_screenshot follows when it returns true.
 */
#include "engine/screenshot.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/gl_loader.h"
#include "engine/strings.h"

SDL_Surface* surface_from_gl_rows(const uint8_t* rows, int width, int height) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 24, SDL_PIXELFORMAT_RGB24);
  if (!surface) return nullptr;
  const size_t row_bytes = static_cast<size_t>(width) * 3;
  auto* pixels = static_cast<uint8_t*>(surface->pixels);
  for (int i = 0; i < height; ++i) {
    // OpenGL returns the bottom row first.
    std::memcpy(pixels + static_cast<size_t>(height - 1 - i) * static_cast<size_t>(surface->pitch),
                rows + static_cast<size_t>(i) * row_bytes, row_bytes);
  }
  return surface;
}

bool write_bmp_from_gl_rows(const char* path, const uint8_t* rows, int width, int height) {
  SDL_Surface* surface = surface_from_gl_rows(rows, width, height);
  if (!surface) return false;
  SDL_RWops* file = SDL_RWFromFile(path, "wb");
  // The last argument makes SDL close the file even when saving fails; the test before it keeps a
  // null file out of the call.
  const bool written = file && SDL_SaveBMP_RW(surface, file, 1) == 0;
  SDL_FreeSurface(surface);
  return written;
}

bool write_screenshot(const char* path, int width, int height) {
  if (width <= 0 || height <= 0) return false;
  std::vector<uint8_t> rows(static_cast<size_t>(width) * static_cast<size_t>(height) * 3, 0);
  // The default alignment of 4 would pad rows: at width 5 each would take 16 bytes instead of 15
  // and overrun `rows`.
  gl::glPixelStorei(GL_PACK_ALIGNMENT, 1);
  gl::glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rows.data());
  return write_bmp_from_gl_rows(path, rows.data(), width, height);
}

DeveloperShot read_developer_shot(int default_frame) {
  DeveloperShot shot;
  shot.path = std::getenv("TV_SHOT");
  const char* frames = std::getenv("TV_FRAMES");
  shot.frame = frames != nullptr ? leading_integer(frames) : default_frame;
  return shot;
}

// The counter rises before the comparison, and only while a path is set: with frame 3 the third
// call returns true, the fourth false.
bool developer_shot_due(DeveloperShot& shot) { return shot.path != nullptr && ++shot.counter == shot.frame; }
