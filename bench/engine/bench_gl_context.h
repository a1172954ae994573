// One hidden 1280 x 720 window with a current OpenGL 3.3 core context,
// shared by every benchmark of the program that needs GL (texts, the 2D
// flush); the viewport covers the window. Needs a display (scripts/test.sh
// starts Xvfb; set DISPLAY when running alone).
#pragma once

#include "engine/gl_loader.h"

#include <SDL.h>

constexpr int kBenchWindowWidth = 1280;
constexpr int kBenchWindowHeight = 720;

// Made on the first call; false, then and ever after, when no context could
// be made current or its functions loaded.
inline bool bench_gl_context() {
  static const bool ready = [] {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_Window* window = SDL_CreateWindow("engine bench", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                          kBenchWindowWidth, kBenchWindowHeight, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window) return false;
    if (!SDL_GL_CreateContext(window) || !gl_load_functions()) return false;
    gl::glViewport(0, 0, kBenchWindowWidth, kBenchWindowHeight);
    return true;
  }();
  return ready;
}
