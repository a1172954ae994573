// Preloaded into the real game by the program tests (LD_PRELOAD): it stands
// between the program and SDL's window, context and GL function look-ups.
// It keeps Mesa's driver mapped once a window exists, so that LeakSanitizer
// does not take the driver's blocks for leaks when SDL unloads it at exit,
// and it fails start-up steps as the environment asks. Everything else goes
// to SDL unchanged.
//
//   TV_TEST_FAIL_WINDOW=always | multisampled   SDL_CreateWindow returns null
//   TV_TEST_FAIL_CONTEXT=always | multisampled  SDL_GL_CreateContext returns null
//     ("multisampled": only while multisampling is asked for, so the
//     program's retry without it succeeds)
//   TV_TEST_MISSING_GL=<name>   that GL entry point resolves to null
//   TV_TEST_FAIL_LINK=1         every GL program fails to link
#include <SDL.h>
#include <SDL_opengl.h>
#include <dlfcn.h>

#include <cstdlib>
#include <cstring>

#include "gl/gl_driver_pin.h"

namespace {

int g_multisample_buffers = 0;  // as the program last set it

template <class Function>
Function real(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

bool fault_applies(const char* variable) {
  const char* mode = std::getenv(variable);
  if (mode == nullptr) return false;
  if (std::strcmp(mode, "always") == 0) return true;
  return std::strcmp(mode, "multisampled") == 0 && g_multisample_buffers != 0;
}

using GetProgramiv = void(APIENTRY*)(GLuint, GLenum, GLint*);
GetProgramiv g_real_get_programiv = nullptr;

void APIENTRY refusing_get_programiv(GLuint program, GLenum name, GLint* value) {
  g_real_get_programiv(program, name, value);
  if (name == GL_LINK_STATUS) *value = 0;
}

void APIENTRY refusing_info_log(GLuint, GLsizei size, GLsizei* length, GLchar* text) {
  const char* message = "link refused by the test\n";
  const size_t n = std::strlen(message);
  if (size <= 0 || static_cast<size_t>(size) <= n) return;
  std::memcpy(text, message, n + 1);
  if (length != nullptr) *length = static_cast<GLsizei>(n);
}

}  // namespace

extern "C" {

int SDL_GL_SetAttribute(SDL_GLattr attribute, int value) {
  if (attribute == SDL_GL_MULTISAMPLEBUFFERS) g_multisample_buffers = value;
  return real<int (*)(SDL_GLattr, int)>("SDL_GL_SetAttribute")(attribute, value);
}

SDL_Window* SDL_CreateWindow(const char* title, int x, int y, int w, int h, Uint32 flags) {
  if (fault_applies("TV_TEST_FAIL_WINDOW")) {
    SDL_SetError("window refused by the test");
    return nullptr;
  }
  SDL_Window* window =
      real<SDL_Window* (*)(const char*, int, int, int, int, Uint32)>("SDL_CreateWindow")(title, x, y, w, h, flags);
  if (window != nullptr) pin_gl_driver();  // choosing the GL visual loaded the driver
  return window;
}

SDL_GLContext SDL_GL_CreateContext(SDL_Window* window) {
  if (fault_applies("TV_TEST_FAIL_CONTEXT")) {
    SDL_SetError("context refused by the test");
    return nullptr;
  }
  SDL_GLContext context = real<SDL_GLContext (*)(SDL_Window*)>("SDL_GL_CreateContext")(window);
  if (context != nullptr) pin_gl_driver();
  return context;
}

void* SDL_GL_GetProcAddress(const char* name) {
  const char* missing = std::getenv("TV_TEST_MISSING_GL");
  if (missing != nullptr && std::strcmp(missing, name) == 0) return nullptr;
  void* function = real<void* (*)(const char*)>("SDL_GL_GetProcAddress")(name);
  if (std::getenv("TV_TEST_FAIL_LINK") != nullptr) {
    if (std::strcmp(name, "glGetProgramiv") == 0) {
      g_real_get_programiv = reinterpret_cast<GetProgramiv>(function);
      return reinterpret_cast<void*>(&refusing_get_programiv);
    }
    if (std::strcmp(name, "glGetProgramInfoLog") == 0) return reinterpret_cast<void*>(&refusing_info_log);
  }
  return function;
}

}  // extern "C"
