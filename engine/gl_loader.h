// OpenGL loader: one process-wide pointer per OpenGL 3.3 core entry point
// that the programs use, filled by name through SDL once the context is
// current. Nothing links against an OpenGL library; every GL call goes
// through these pointers.
//
// The pointers live in namespace gl and keep the OpenGL names, so callers
// write gl::glClear(...). SDL_opengl.h supplies the GL types and constants;
// its own global prototypes are never called (and never linked).
#pragma once

#include <SDL_opengl.h>

// The entry points in load order: return type, name, parameters.
#define TV_GL_ENTRY_POINTS(X)                                                                          \
  X(void, glClearColor, (GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha))                     \
  X(void, glClear, (GLbitfield mask))                                                                  \
  X(void, glViewport, (GLint x, GLint y, GLsizei width, GLsizei height))                               \
  X(void, glScissor, (GLint x, GLint y, GLsizei width, GLsizei height))                                \
  X(void, glEnable, (GLenum cap))                                                                      \
  X(void, glDisable, (GLenum cap))                                                                     \
  X(void, glDepthFunc, (GLenum func))                                                                  \
  X(void, glDepthMask, (GLboolean flag))                                                               \
  X(void, glBlendFunc, (GLenum sfactor, GLenum dfactor))                                               \
  X(void, glCullFace, (GLenum mode))                                                                   \
  X(void, glFrontFace, (GLenum mode))                                                                  \
  X(void, glPolygonOffset, (GLfloat factor, GLfloat units))                                            \
  X(void, glPixelStorei, (GLenum pname, GLint param))                                                  \
  X(void, glDrawArrays, (GLenum mode, GLint first, GLsizei count))                                     \
  X(void, glFinish, (void))                                                                            \
  X(void, glGenTextures, (GLsizei n, GLuint * textures))                                               \
  X(void, glDeleteTextures, (GLsizei n, const GLuint* textures))                                       \
  X(void, glBindTexture, (GLenum target, GLuint texture))                                              \
  X(void, glTexImage2D,                                                                                \
    (GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height, GLint border,    \
     GLenum format, GLenum type, const void* pixels))                                                  \
  X(void, glTexParameteri, (GLenum target, GLenum pname, GLint param))                                 \
  X(void, glActiveTexture, (GLenum texture))                                                           \
  X(void, glGenVertexArrays, (GLsizei n, GLuint * arrays))                                             \
  X(void, glDeleteVertexArrays, (GLsizei n, const GLuint* arrays))                                     \
  X(void, glBindVertexArray, (GLuint array))                                                           \
  X(void, glGenBuffers, (GLsizei n, GLuint * buffers))                                                 \
  X(void, glDeleteBuffers, (GLsizei n, const GLuint* buffers))                                         \
  X(void, glBindBuffer, (GLenum target, GLuint buffer))                                                \
  X(void, glBufferData, (GLenum target, GLsizeiptr size, const void* data, GLenum usage))              \
  X(void, glBufferSubData, (GLenum target, GLintptr offset, GLsizeiptr size, const void* data))        \
  X(void, glEnableVertexAttribArray, (GLuint index))                                                   \
  X(void, glDisableVertexAttribArray, (GLuint index))                                                  \
  X(void, glVertexAttribPointer,                                                                       \
    (GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride, const void* pointer)) \
  X(GLuint, glCreateShader, (GLenum type))                                                             \
  X(void, glShaderSource, (GLuint shader, GLsizei count, const GLchar* const* string, const GLint* length)) \
  X(void, glCompileShader, (GLuint shader))                                                            \
  X(void, glGetShaderiv, (GLuint shader, GLenum pname, GLint * params))                                \
  X(void, glGetShaderInfoLog, (GLuint shader, GLsizei bufSize, GLsizei * length, GLchar * infoLog))    \
  X(void, glDeleteShader, (GLuint shader))                                                             \
  X(GLuint, glCreateProgram, (void))                                                                   \
  X(void, glAttachShader, (GLuint program, GLuint shader))                                             \
  X(void, glBindAttribLocation, (GLuint program, GLuint index, const GLchar* name))                    \
  X(void, glLinkProgram, (GLuint program))                                                             \
  X(void, glGetProgramiv, (GLuint program, GLenum pname, GLint * params))                              \
  X(void, glGetProgramInfoLog, (GLuint program, GLsizei bufSize, GLsizei * length, GLchar * infoLog))  \
  X(void, glDeleteProgram, (GLuint program))                                                           \
  X(void, glUseProgram, (GLuint program))                                                              \
  X(GLint, glGetUniformLocation, (GLuint program, const GLchar* name))                                 \
  X(void, glUniform1i, (GLint location, GLint v0))                                                     \
  X(void, glUniform1f, (GLint location, GLfloat v0))                                                   \
  X(void, glUniform2f, (GLint location, GLfloat v0, GLfloat v1))                                       \
  X(void, glUniform3f, (GLint location, GLfloat v0, GLfloat v1, GLfloat v2))                           \
  X(void, glUniform4f, (GLint location, GLfloat v0, GLfloat v1, GLfloat v2, GLfloat v3))               \
  X(void, glUniformMatrix4fv, (GLint location, GLsizei count, GLboolean transpose, const GLfloat* value)) \
  X(void, glGenFramebuffers, (GLsizei n, GLuint * framebuffers))                                       \
  X(void, glDeleteFramebuffers, (GLsizei n, const GLuint* framebuffers))                               \
  X(void, glBindFramebuffer, (GLenum target, GLuint framebuffer))                                      \
  X(void, glFramebufferTexture2D,                                                                      \
    (GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level))                 \
  X(GLenum, glCheckFramebufferStatus, (GLenum target))                                                 \
  X(void, glDrawBuffer, (GLenum buf))                                                                  \
  X(void, glReadBuffer, (GLenum src))                                                                  \
  X(void, glReadPixels,                                                                                \
    (GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void* pixels))

constexpr int kGlEntryPointCount = 61;

namespace gl {
#define TV_GL_DECLARE_POINTER(ret, name, params) extern ret(APIENTRYP name) params;
TV_GL_ENTRY_POINTS(TV_GL_DECLARE_POINTER)
#undef TV_GL_DECLARE_POINTER
}  // namespace gl

// Looks up one entry point by name; null when the context lacks it.
using GlProcResolver = void* (*)(const char* name);

// Resolves every entry point through SDL_GL_GetProcAddress, in table order.
// Each missing one prints "missing GL function <name>" to stderr and stays
// null; the others keep what they resolved to. True when none is missing.
// Call once on the thread whose context is current, before any GL call.
bool gl_load_functions();
// The same with another resolver, so that a missing entry point can be
// tried (SDL under Mesa resolves every gl name to a stub).
bool gl_load_functions_from(GlProcResolver resolve);
