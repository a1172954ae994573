// Shader programs and GPU meshes: GlProgram, a linked vertex and fragment
// shader pair, and GpuMesh, a vertex array and buffer of MeshVertex records
// drawn as triangles. Both own GL names, so they are never copied (moving
// hands the names over); their destructors release what they still hold,
// which needs the context alive. Main thread only, context current.
#pragma once

#include "engine/gl_loader.h"
#include "engine/mesh_builder.h"

#include <cstdint>
#include <string>
#include <vector>

struct GlProgram {
  uint32_t program = 0;  // 0 = none

  GlProgram() = default;
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;
  GlProgram(GlProgram&& other) noexcept;
  GlProgram& operator=(GlProgram&& other) noexcept;
  ~GlProgram();
};

struct GpuMesh {
  uint32_t vao = 0;       // 0 until the first upload
  uint32_t vbo = 0;       // 0 until the first upload
  int32_t count = 0;      // vertices last uploaded
  uint64_t capacity = 0;  // bytes of the buffer's current store

  GpuMesh() = default;
  GpuMesh(const GpuMesh&) = delete;
  GpuMesh& operator=(const GpuMesh&) = delete;
  GpuMesh(GpuMesh&& other) noexcept;
  GpuMesh& operator=(GpuMesh&& other) noexcept;
  ~GpuMesh();
};

// Compiles one shader of `type`; 0 on failure, with the driver's info log
// appended to `log` when it is not null.
uint32_t shader_compile(GLenum type, const char* source, std::string* log);
// Replaces what `program` held with a newly linked program. Attributes aPos,
// aNrm, aCol, aData and aUV are bound to locations 0 to 4 unless the source
// declares its own. On failure the record holds 0 and the compile or link
// log is appended to `log` (which may be null).
bool program_build(GlProgram* program, const char* vertex_source, const char* fragment_source,
                   std::string* log);
void program_destroy(GlProgram* program);

// Copies the vertices into the mesh's buffer. A dynamic upload (for meshes
// refilled every frame) reuses the store when it is large enough; a static
// one always allocates a store of exactly the list's size.
void mesh_upload(GpuMesh* mesh, const std::vector<MeshVertex>& vertices, bool dynamic);
// Draws every uploaded vertex as triangles; leaves the vertex array bound.
void mesh_draw(const GpuMesh* mesh);
// Releases the buffer and vertex array and zeroes the record, which can be
// uploaded again afterwards.
void mesh_destroy(GpuMesh* mesh);
