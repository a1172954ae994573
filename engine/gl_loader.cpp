/*
 * Expands the one entry point table three times: to check its length at compile time, to define
 * the pointers as null, and to fill each by name through the given resolver.
 */
#include "engine/gl_loader.h"

#include <SDL.h>

#include <cstdio>

#define TV_GL_COUNT_ENTRY(ret, name, params) +1
static_assert(0 TV_GL_ENTRY_POINTS(TV_GL_COUNT_ENTRY) == kGlEntryPointCount,
              "the loader resolves every entry point of the table");
#undef TV_GL_COUNT_ENTRY

namespace gl {
#define TV_GL_DEFINE_POINTER(ret, name, params) ret(APIENTRYP name) params = nullptr;
TV_GL_ENTRY_POINTS(TV_GL_DEFINE_POINTER)
#undef TV_GL_DEFINE_POINTER
}  // namespace gl

namespace {

void* resolve_entry(GlProcResolver resolve, const char* name, bool* complete) {
  void* entry = resolve(name);
  // A missing name does not stop the loop, so one run reports them all; nothing sets the flag back
  // to true.
  if (!entry) {
    std::fprintf(stderr, "missing GL function %s\n", name);
    *complete = false;
  }
  return entry;
}

void* sdl_resolve(const char* name) { return SDL_GL_GetProcAddress(name); }

}  // namespace

bool gl_load_functions_from(GlProcResolver resolve) {
  bool complete = true;
#define TV_GL_RESOLVE(ret, name, params) \
  gl::name = reinterpret_cast<decltype(gl::name)>(resolve_entry(resolve, #name, &complete));
  TV_GL_ENTRY_POINTS(TV_GL_RESOLVE)
#undef TV_GL_RESOLVE
  return complete;
}

bool gl_load_functions() { return gl_load_functions_from(sdl_resolve); }
