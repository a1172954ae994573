// Watches what the code under test asks of OpenGL by swapping the loader's
// entry points for counting wrappers: the number of GL calls, the names of
// every object made and not yet deleted (textures, framebuffers, vertex
// arrays, buffers, programs, shaders), and the buffer that each upload
// filled. A hook can also answer in place of the driver, for example an
// incomplete framebuffer. Install one GlHooks at a time; its destructor puts
// the loader's pointers back.
#pragma once

#include "engine/gl_loader.h"

#include <cstddef>
#include <set>
#include <vector>

namespace gl_hooks {

struct LiveNames {
  std::set<GLuint> textures, framebuffers, arrays, buffers, programs, shaders;
  size_t total() const {
    return textures.size() + framebuffers.size() + arrays.size() + buffers.size() + programs.size() +
           shaders.size();
  }
};

struct Record {
  long calls = 0;                    // every GL call
  LiveNames live;                    // made and not deleted since install
  GLuint bound_array_buffer = 0;     // as last bound
  std::vector<GLuint> uploads;       // the buffer of each glBufferData / glBufferSubData
  GLenum framebuffer_status = 0;     // non-zero: glCheckFramebufferStatus answers this
  int broken_source = -1;            // this glShaderSource call (from 0) gets a text that cannot compile
  int sources = 0;                   // glShaderSource calls so far
};
inline Record g_record;

// Counts the call and forwards it.
template <typename Fn, Fn* Slot>
struct Counted;
template <typename R, typename... A, R (*(*Slot))(A...)>
struct Counted<R (*)(A...), Slot> {
  static inline R (*original)(A...) = nullptr;
  static R APIENTRY call(A... a) {
    ++g_record.calls;
    return original(a...);
  }
  static void install() {
    original = *Slot;
    *Slot = &call;
  }
  static void remove() { *Slot = original; }
};
#define TV_GL_COUNTED(name) Counted<decltype(gl::name), &gl::name>

// Trackers run on top of the counted entry points.
template <std::set<GLuint> LiveNames::*Names>
struct Tracked {
  static inline void(APIENTRYP gen_next)(GLsizei, GLuint*) = nullptr;
  static inline void(APIENTRYP delete_next)(GLsizei, const GLuint*) = nullptr;
  static void APIENTRY gen(GLsizei n, GLuint* names) {
    gen_next(n, names);
    for (GLsizei i = 0; i < n; ++i) (g_record.live.*Names).insert(names[i]);
  }
  static void APIENTRY destroy(GLsizei n, const GLuint* names) {
    delete_next(n, names);
    for (GLsizei i = 0; i < n; ++i) (g_record.live.*Names).erase(names[i]);
  }
  static void install(void(APIENTRYP* gen_slot)(GLsizei, GLuint*), void(APIENTRYP* delete_slot)(GLsizei, const GLuint*)) {
    gen_next = *gen_slot;
    delete_next = *delete_slot;
    *gen_slot = &gen;
    *delete_slot = &destroy;
  }
};

inline GLuint(APIENTRYP create_program_next)(void) = nullptr;
inline void(APIENTRYP delete_program_next)(GLuint) = nullptr;
inline GLuint(APIENTRYP create_shader_next)(GLenum) = nullptr;
inline void(APIENTRYP delete_shader_next)(GLuint) = nullptr;
inline void(APIENTRYP bind_buffer_next)(GLenum, GLuint) = nullptr;
inline void(APIENTRYP buffer_data_next)(GLenum, GLsizeiptr, const void*, GLenum) = nullptr;
inline void(APIENTRYP buffer_sub_data_next)(GLenum, GLintptr, GLsizeiptr, const void*) = nullptr;
inline GLenum(APIENTRYP check_framebuffer_next)(GLenum) = nullptr;
inline void(APIENTRYP shader_source_next)(GLuint, GLsizei, const GLchar* const*, const GLint*) = nullptr;

inline GLuint APIENTRY create_program() {
  const GLuint p = create_program_next();
  if (p != 0) g_record.live.programs.insert(p);
  return p;
}
inline void APIENTRY delete_program(GLuint p) {
  delete_program_next(p);
  g_record.live.programs.erase(p);
}
inline GLuint APIENTRY create_shader(GLenum type) {
  const GLuint s = create_shader_next(type);
  if (s != 0) g_record.live.shaders.insert(s);
  return s;
}
inline void APIENTRY delete_shader(GLuint s) {
  delete_shader_next(s);
  g_record.live.shaders.erase(s);
}
inline void APIENTRY bind_buffer(GLenum target, GLuint buffer) {
  bind_buffer_next(target, buffer);
  if (target == GL_ARRAY_BUFFER) g_record.bound_array_buffer = buffer;
}
inline void APIENTRY buffer_data(GLenum target, GLsizeiptr size, const void* data, GLenum usage) {
  buffer_data_next(target, size, data, usage);
  g_record.uploads.push_back(g_record.bound_array_buffer);
}
inline void APIENTRY buffer_sub_data(GLenum target, GLintptr offset, GLsizeiptr size, const void* data) {
  buffer_sub_data_next(target, offset, size, data);
  g_record.uploads.push_back(g_record.bound_array_buffer);
}
inline GLenum APIENTRY check_framebuffer(GLenum target) {
  const GLenum real = check_framebuffer_next(target);
  return g_record.framebuffer_status != 0 ? g_record.framebuffer_status : real;
}

inline void APIENTRY shader_source(GLuint shader, GLsizei count, const GLchar* const* texts, const GLint* lengths) {
  static const GLchar* const kBroken = "\n#version 330 core\nvoid main() { not glsl; }\n";
  if (g_record.sources++ == g_record.broken_source) {
    shader_source_next(shader, 1, &kBroken, nullptr);
  } else {
    shader_source_next(shader, count, texts, lengths);
  }
}

template <typename Fn>
void hook(Fn* slot, Fn replacement, Fn* next) {
  *next = *slot;
  *slot = replacement;
}

class GlHooks {
 public:
  GlHooks() {
    g_record = Record{};
#define TV_GL_INSTALL(ret, name, params) TV_GL_COUNTED(name)::install();
    TV_GL_ENTRY_POINTS(TV_GL_INSTALL)
#undef TV_GL_INSTALL
    Tracked<&LiveNames::textures>::install(&gl::glGenTextures, &gl::glDeleteTextures);
    Tracked<&LiveNames::framebuffers>::install(&gl::glGenFramebuffers, &gl::glDeleteFramebuffers);
    Tracked<&LiveNames::arrays>::install(&gl::glGenVertexArrays, &gl::glDeleteVertexArrays);
    Tracked<&LiveNames::buffers>::install(&gl::glGenBuffers, &gl::glDeleteBuffers);
    hook(&gl::glCreateProgram, &create_program, &create_program_next);
    hook(&gl::glDeleteProgram, &delete_program, &delete_program_next);
    hook(&gl::glCreateShader, &create_shader, &create_shader_next);
    hook(&gl::glDeleteShader, &delete_shader, &delete_shader_next);
    hook(&gl::glBindBuffer, &bind_buffer, &bind_buffer_next);
    hook(&gl::glBufferData, &buffer_data, &buffer_data_next);
    hook(&gl::glBufferSubData, &buffer_sub_data, &buffer_sub_data_next);
    hook(&gl::glCheckFramebufferStatus, &check_framebuffer, &check_framebuffer_next);
    hook(&gl::glShaderSource, &shader_source, &shader_source_next);
  }
  ~GlHooks() {
    // The counted wrappers remember the driver's entry points.
#define TV_GL_REMOVE(ret, name, params) TV_GL_COUNTED(name)::remove();
    TV_GL_ENTRY_POINTS(TV_GL_REMOVE)
#undef TV_GL_REMOVE
  }
  GlHooks(const GlHooks&) = delete;
  GlHooks& operator=(const GlHooks&) = delete;

  Record& record() { return g_record; }
  // Forget what was counted so far (the live names stay).
  void reset_counts() {
    g_record.calls = 0;
    g_record.uploads.clear();
  }
};

}  // namespace gl_hooks
