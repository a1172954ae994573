/*
 * Wraps OpenGL object names in movable owners and does the compiling, linking, uploading and
 * drawing on them. One attribute table serves both sides: program_build binds its names to
 * locations before linking, and mesh_upload points the same locations at the buffer, so a built
 * program can read an uploaded mesh. A name of 0 means nothing is held, which lets the destroy
 * functions run on empty or moved-from records. mesh_draw sets no program, so the caller must have
 * one in use.
 */
#include "engine/gpu.h"

#include <cstddef>
#include <utility>

namespace {

constexpr int kInfoLogBytes = 1024;

struct VertexAttribute {
  GLuint location;
  const char* name;
  GLint components;
  size_t offset;
};

// The MeshVertex layout, bound by name before every link.
const VertexAttribute kVertexAttributes[] = {
    {0, "aPos", 3, offsetof(MeshVertex, position)},
    {1, "aNrm", 3, offsetof(MeshVertex, normal)},
    {2, "aCol", 3, offsetof(MeshVertex, color)},
    {3, "aData", 3, offsetof(MeshVertex, data)},
    {4, "aUV", 2, offsetof(MeshVertex, uv)},
};

}  // namespace

// Moving hands the names over and leaves the source empty.
GlProgram::GlProgram(GlProgram&& other) noexcept { *this = std::move(other); }

GlProgram& GlProgram::operator=(GlProgram&& other) noexcept {
  if (this != &other) {
    program_destroy(this);
    program = std::exchange(other.program, 0u);
  }
  return *this;
}

GlProgram::~GlProgram() { program_destroy(this); }

// The member defaults have already zeroed this record, so the destroy inside the assignment makes
// no GL call.
GpuMesh::GpuMesh(GpuMesh&& other) noexcept { *this = std::move(other); }

GpuMesh& GpuMesh::operator=(GpuMesh&& other) noexcept {
  // Without this test a self-move would delete the very names it is meant to keep.
  if (this != &other) {
    mesh_destroy(this);
    vao = std::exchange(other.vao, 0u);
    vbo = std::exchange(other.vbo, 0u);
    count = std::exchange(other.count, 0);
    capacity = std::exchange(other.capacity, uint64_t{0});
  }
  return *this;
}

GpuMesh::~GpuMesh() { mesh_destroy(this); }

uint32_t shader_compile(GLenum type, const char* source, std::string* log) {
  const GLuint shader = gl::glCreateShader(type);
  gl::glShaderSource(shader, 1, &source, nullptr);
  gl::glCompileShader(shader);
  GLint compiled = 0;
  gl::glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
  if (compiled != 0) return shader;
  char text[kInfoLogBytes] = {};
  gl::glGetShaderInfoLog(shader, kInfoLogBytes, nullptr, text);
  if (log) log->append(text);
  gl::glDeleteShader(shader);
  return 0;
}

bool program_build(GlProgram* program, const char* vertex_source, const char* fragment_source,
                   std::string* log) {
  // Releasing first means every failure return below leaves the record at 0.
  program_destroy(program);
  const GLuint vertex = shader_compile(GL_VERTEX_SHADER, vertex_source, log);
  if (vertex == 0) return false;
  const GLuint fragment = shader_compile(GL_FRAGMENT_SHADER, fragment_source, log);
  if (fragment == 0) {
    // No program holds the vertex shader yet, so it must be deleted here or it would leak.
    gl::glDeleteShader(vertex);
    return false;
  }
  const GLuint linked = gl::glCreateProgram();
  gl::glAttachShader(linked, vertex);
  gl::glAttachShader(linked, fragment);
  for (const VertexAttribute& a : kVertexAttributes) gl::glBindAttribLocation(linked, a.location, a.name);
  gl::glLinkProgram(linked);
  // Still attached, the shaders go with the program.
  gl::glDeleteShader(vertex);
  gl::glDeleteShader(fragment);
  GLint ok = 0;
  gl::glGetProgramiv(linked, GL_LINK_STATUS, &ok);
  if (ok != 0) {
    program->program = linked;
    return true;
  }
  char text[kInfoLogBytes] = {};
  gl::glGetProgramInfoLog(linked, kInfoLogBytes, nullptr, text);
  if (log) log->append(text);
  // This also frees both shaders, which were only flagged for deletion while attached.
  gl::glDeleteProgram(linked);
  return false;
}

void program_destroy(GlProgram* program) {
  if (program->program != 0) gl::glDeleteProgram(program->program);
  program->program = 0;
}

void mesh_upload(GpuMesh* mesh, const std::vector<MeshVertex>& vertices, bool dynamic) {
  if (mesh->vao == 0) {
    gl::glGenVertexArrays(1, &mesh->vao);
    gl::glGenBuffers(1, &mesh->vbo);
  }
  gl::glBindVertexArray(mesh->vao);
  gl::glBindBuffer(GL_ARRAY_BUFFER, mesh->vbo);
  const uint64_t bytes = vertices.size() * sizeof(MeshVertex);
  const void* data = vertices.empty() ? nullptr : vertices.data();
  // With a 6000-byte store, a dynamic upload of 4000 bytes overwrites the front and capacity stays
  // 6000; one of 8000 allocates anew. An empty list writes nothing here, and the count of 0 stops
  // mesh_draw.
  if (dynamic && mesh->capacity != 0 && mesh->capacity >= bytes) {
    if (bytes != 0) gl::glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
  } else {
    gl::glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), data,
                     dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
    mesh->capacity = bytes;
  }
  // Each pointer call records the buffer bound to GL_ARRAY_BUFFER in the bound vertex array, so
  // both binds must come first. Drawing then needs only the vertex array.
  for (const VertexAttribute& a : kVertexAttributes) {
    gl::glEnableVertexAttribArray(a.location);
    gl::glVertexAttribPointer(a.location, a.components, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                              reinterpret_cast<const void*>(a.offset));
  }
  gl::glBindVertexArray(0);
  mesh->count = static_cast<int32_t>(bytes / sizeof(MeshVertex));
}

void mesh_draw(const GpuMesh* mesh) {
  if (mesh->vao == 0 || mesh->count == 0) return;
  gl::glBindVertexArray(mesh->vao);
  gl::glDrawArrays(GL_TRIANGLES, 0, mesh->count);
}

void mesh_destroy(GpuMesh* mesh) {
  if (mesh->vbo != 0) gl::glDeleteBuffers(1, &mesh->vbo);
  if (mesh->vao != 0) gl::glDeleteVertexArrays(1, &mesh->vao);
  // Zeroing makes a second destroy do nothing and the next upload generate new names.
  mesh->vao = mesh->vbo = 0;
  mesh->count = 0;
  mesh->capacity = 0;
}
