// The program window with its OpenGL 3.3 core context, and the error box that
// a program shows when it cannot start. Both programs (the game and `setup`)
// create their window this way.
#pragma once

#include <SDL.h>

#include <cstdint>

// What window and context to ask for.
struct GlWindowRequest {
  const char* title;  // UTF-8
  int width;          // window size in screen coordinates
  int height;
  uint32_t flags;     // SDL_WINDOW_* flags; SDL_WINDOW_OPENGL is always added
  int depth_bits;     // depth buffer bits; 0 leaves SDL's default
  int samples;        // multisample samples; 0 asks for no multisampling
};

// Sets the GL attributes for the request: version 3.3, core profile, double
// buffer, then the depth size when asked and the multisample buffers and
// samples when `samples` > 0. Call before create_gl_window.
void set_gl_window_attributes(const GlWindowRequest& request);

// Creates the window, centred on both axes. When that fails while
// multisampling was asked for, the multisample attributes are set to 0 and
// the window is created once more (some X servers offer no multisampled
// visual). Null when both fail; SDL_GetError says why.
SDL_Window* create_gl_window(const GlWindowRequest& request);

// Creates the context on the window and makes it current. When that fails
// while multisampling was asked for, the multisample attributes are set to
// 0 and it is created once more. Null when it fails; SDL_GetError says why.
SDL_GLContext create_gl_context(SDL_Window* window, const GlWindowRequest& request);

// Shows a modal error box titled "Tovarel" with `text` (UTF-8), over
// `parent` when it is not null, and returns when the user dismissed it or
// the box could not be shown. The box blocks, also under a virtual display
// where nobody can dismiss it: when the environment variable
// TV_NO_ERROR_BOX is set (any value), nothing is shown, so tests can start
// the programs and watch them fail.
void show_error_box(const char* text, SDL_Window* parent);
