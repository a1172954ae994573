/*
 * Creates an OpenGL window and its context through SDL. SDL holds GL attributes as global state
 * that creation reads, so the order is attributes, window, context, and a fallback to no
 * multisampling in one step carries over to the next.
 */
#include "engine/window.h"

#include <cstdlib>

namespace {

// Keeps the buffer count in step with the samples: 4 gives 1 buffer and 4 samples, 0 gives 0 and
// 0.
void set_multisampling(int samples) {
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 0 ? 1 : 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
}

}  // namespace

void set_gl_window_attributes(const GlWindowRequest& request) {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  if (request.depth_bits > 0) SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, request.depth_bits);
  if (request.samples > 0) set_multisampling(request.samples);
}

SDL_Window* create_gl_window(const GlWindowRequest& request) {
  auto create = [&request]() {
    return SDL_CreateWindow(request.title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, request.width,
                            request.height, request.flags | SDL_WINDOW_OPENGL);
  };
  SDL_Window* window = create();
  if (!window && request.samples > 0) {
    // The request keeps its sample count, so create_gl_context can still retry later, with
    // attributes that are already 0.
    set_multisampling(0);
    window = create();
  }
  return window;
}

SDL_GLContext create_gl_context(SDL_Window* window, const GlWindowRequest& request) {
  SDL_GLContext context = SDL_GL_CreateContext(window);
  if (!context && request.samples > 0) {
    set_multisampling(0);
    context = SDL_GL_CreateContext(window);
  }
  return context;
}

void show_error_box(const char* text, SDL_Window* parent) {
  if (std::getenv("TV_NO_ERROR_BOX")) return;
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Tovarel", text, parent);
}
