#include "engine/gpu.h"
#include "gl/gl_test_context.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace {

static_assert(!std::is_copy_constructible<GpuMesh>::value && !std::is_copy_assignable<GpuMesh>::value,
              "a GpuMesh owns GL names");
static_assert(!std::is_copy_constructible<GlProgram>::value && !std::is_copy_assignable<GlProgram>::value,
              "a GlProgram owns GL names");

using GetBufferParameteriv = void(APIENTRYP)(GLenum, GLenum, GLint*);
using IsProgram = GLboolean(APIENTRYP)(GLuint);

// Shows one expression of the vertex attributes as the fragment colour.
std::string vertex_source(const char* color_expression) {
  return std::string(
             "#version 330 core\n"
             "in vec3 aPos;\nin vec3 aNrm;\nin vec3 aCol;\nin vec3 aData;\nin vec2 aUV;\n"
             "out vec3 vColor;\n"
             "void main() {\n"
             "  vColor = ") +
         color_expression +
         ";\n"
         "  gl_Position = vec4(aPos, 1.0);\n"
         "}\n";
}

const char* const kFragmentSource =
    "#version 330 core\n"
    "in vec3 vColor;\n"
    "out vec4 fragColor;\n"
    "void main() { fragColor = vec4(vColor, 1.0); }\n";

// Compiles, but a stage without main() cannot be linked.
const char* const kUnlinkableFragmentSource =
    "#version 330 core\n"
    "out vec4 fragColor;\n"
    "void paint() { fragColor = vec4(1.0); }\n";

const char* const kBrokenSource =
    "#version 330 core\n"
    "void main() { this is not glsl; }\n";

// The lower-left half of the viewport, in clip space; the upper-right corner
// stays the clear colour.
void add_lower_left_triangle(std::vector<MeshVertex>& out, const Vec3& color) {
  mesh_add_triangle(out, {-1, -1, 0}, {1, -1, 0}, {-1, 1, 0}, {0, 0, 1}, color, 0.0f, MaterialId::Plain);
}

// `count` vertices of which one whole triangle covers pixels; the others sit
// at the origin, whole degenerate triangles before it and a partial one
// (which GL ignores) after. (Mesa 22's llvmpipe drops a triangle that is
// followed by exactly two degenerate ones, so the padding goes first.)
std::vector<MeshVertex> padded_triangle(size_t count, const Vec3& color) {
  std::vector<MeshVertex> v((count - 3) / 3 * 3, MeshVertex{});
  add_lower_left_triangle(v, color);
  v.resize(count, MeshVertex{});
  return v;
}

class GpuTest : public GlTest {
 protected:
  void SetUp() override {
    GlTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    std::string log;
    ASSERT_TRUE(program_build(&color_program_, vertex_source("aCol").c_str(), kFragmentSource, &log)) << log;
    EXPECT_TRUE(log.empty()) << log;
  }

  void TearDown() override {
    program_destroy(&color_program_);
    GlTest::TearDown();
  }

  // Clears to the clear colour, then draws `mesh` with `program`.
  void draw(const GlProgram& program, const GpuMesh& mesh) {
    gl::glClearColor(kClear.x, kClear.y, kClear.z, 1.0f);
    gl::glClear(GL_COLOR_BUFFER_BIT);
    gl::glUseProgram(program.program);
    mesh_draw(&mesh);
  }

  Rgb8 inside() { return read_pixel(8, 8); }
  Rgb8 outside() { return read_pixel(kWidth - 8, kHeight - 8); }

  GLint buffer_size(const GpuMesh& mesh) {
    GLint size = -1;
    gl::glBindBuffer(GL_ARRAY_BUFFER, mesh.vbo);
    gl_test_entry<GetBufferParameteriv>("glGetBufferParameteriv")(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
    return size;
  }

  static constexpr Vec3 kClear = {0.0f, 0.0f, 1.0f};
  GlProgram color_program_;
};

TEST_F(GpuTest, TriangleShowsItsColourWhereItCovers) {
  std::vector<MeshVertex> vertices;
  add_lower_left_triangle(vertices, {1.0f, 0.0f, 0.0f});
  GpuMesh mesh;
  mesh_upload(&mesh, vertices, false);
  EXPECT_NE(mesh.vao, 0u);
  EXPECT_NE(mesh.vbo, 0u);
  EXPECT_EQ(mesh.count, 3);
  EXPECT_EQ(mesh.capacity, 168u);
  draw(color_program_, mesh);
  EXPECT_TRUE(pixel_near(inside(), 1.0f, 0.0f, 0.0f));
  EXPECT_TRUE(pixel_near(outside(), kClear.x, kClear.y, kClear.z));
}

struct AttributeCase {
  const char* expression;
  float r, g, b;
};

// Every attribute reaches the shader at its bound location with its own
// components; the vertex below holds a different value in each field.
TEST_F(GpuTest, EveryVertexFieldReachesItsNamedAttribute) {
  const AttributeCase cases[] = {
      {"aCol", 0.9f, 0.1f, 0.3f},
      {"aNrm", 0.2f, 0.4f, 0.6f},
      {"aData / vec3(8.0, 1.0, 1.0)", 0.5f, 0.25f, 0.0f},  // material 4, emissive 0.25
      {"vec3(aUV, 0.5)", 0.75f, 0.125f, 0.5f},
      {"vec3(aPos.z + 0.5)", 0.5f, 0.5f, 0.5f},
  };
  std::vector<MeshVertex> vertices;
  const Vec3 corners[3] = {{-1, -1, 0}, {1, -1, 0}, {-1, 1, 0}};
  for (const Vec3& p : corners) mesh_add_vertex(vertices, p, {0.2f, 0.4f, 0.6f}, {0.9f, 0.1f, 0.3f}, 0.25f, MaterialId::WaterEdge, 0.75f, 0.125f);
  GpuMesh mesh;
  mesh_upload(&mesh, vertices, false);
  for (const AttributeCase& c : cases) {
    SCOPED_TRACE(c.expression);
    GlProgram program;
    std::string log;
    ASSERT_TRUE(program_build(&program, vertex_source(c.expression).c_str(), kFragmentSource, &log)) << log;
    draw(program, mesh);
    EXPECT_TRUE(pixel_near(inside(), c.r, c.g, c.b));
  }
}

TEST_F(GpuTest, EmptyStaticUploadDrawsNothing) {
  GpuMesh mesh;
  mesh_upload(&mesh, {}, false);
  EXPECT_NE(mesh.vao, 0u);
  EXPECT_EQ(mesh.count, 0);
  EXPECT_EQ(mesh.capacity, 0u);
  EXPECT_EQ(buffer_size(mesh), 0);
  draw(color_program_, mesh);
  EXPECT_TRUE(pixel_near(inside(), kClear.x, kClear.y, kClear.z));
}

struct UploadStep {
  size_t vertices;
  bool dynamic;
  uint64_t capacity;
  Vec3 color;
};

// A dynamic upload keeps the store while it is large enough and grows it
// otherwise; a static one always makes a store of exactly the list's size.
// After each upload the mesh draws what was uploaded last.
TEST_F(GpuTest, UploadsKeepOrGrowTheStore) {
  struct Sequence {
    const char* name;
    std::vector<UploadStep> steps;
  };
  const Vec3 red{1, 0, 0}, green{0, 1, 0}, white{1, 1, 1};
  const Sequence sequences[] = {
      {"dynamic shrink then grow",
       {{2000, true, 112000, red}, {1000, true, 112000, green}, {3000, true, 168000, white}}},
      {"dynamic into an empty store", {{0, true, 0, red}, {3, true, 168, green}, {3, true, 168, red}}},
      {"static always reallocates", {{6, false, 336, red}, {3, false, 168, green}, {3, true, 168, white}}},
      {"dynamic after static reuses", {{9, false, 504, red}, {3, true, 504, green}, {12, true, 672, red}}},
  };
  for (const Sequence& s : sequences) {
    SCOPED_TRACE(s.name);
    GpuMesh mesh;
    for (const UploadStep& step : s.steps) {
      SCOPED_TRACE(step.vertices);
      const GLuint vao = mesh.vao;
      if (step.vertices == 0) {
        mesh_upload(&mesh, {}, step.dynamic);
      } else {
        mesh_upload(&mesh, padded_triangle(step.vertices, step.color), step.dynamic);
      }
      if (vao != 0) {
        EXPECT_EQ(mesh.vao, vao);  // names are made once
      }
      EXPECT_EQ(mesh.count, static_cast<int32_t>(step.vertices));
      EXPECT_EQ(mesh.capacity, step.capacity);
      EXPECT_EQ(buffer_size(mesh), static_cast<GLint>(step.capacity));
      draw(color_program_, mesh);
      if (step.vertices == 0) {
        EXPECT_TRUE(pixel_near(inside(), kClear.x, kClear.y, kClear.z));
      } else {
        EXPECT_TRUE(pixel_near(inside(), step.color.x, step.color.y, step.color.z));
      }
    }
  }
}

TEST_F(GpuTest, DestroyZeroesTheMeshWhichCanBeUploadedAgain) {
  GpuMesh mesh;
  mesh_upload(&mesh, padded_triangle(3, {1, 0, 0}), true);
  mesh_destroy(&mesh);
  EXPECT_EQ(mesh.vao, 0u);
  EXPECT_EQ(mesh.vbo, 0u);
  EXPECT_EQ(mesh.count, 0);
  EXPECT_EQ(mesh.capacity, 0u);
  draw(color_program_, mesh);  // a destroyed mesh draws nothing
  EXPECT_TRUE(pixel_near(inside(), kClear.x, kClear.y, kClear.z));
  mesh_destroy(&mesh);  // a second destroy does nothing
  mesh_upload(&mesh, padded_triangle(3, {0, 1, 0}), true);
  EXPECT_NE(mesh.vao, 0u);
  EXPECT_EQ(mesh.capacity, 168u);
  draw(color_program_, mesh);
  EXPECT_TRUE(pixel_near(inside(), 0, 1, 0));
}

TEST_F(GpuTest, MovingHandsTheNamesOver) {
  GpuMesh first;
  mesh_upload(&first, padded_triangle(3, {0, 1, 0}), false);
  const GLuint vao = first.vao;
  GpuMesh second(std::move(first));
  EXPECT_EQ(first.vao, 0u);
  EXPECT_EQ(first.count, 0);
  EXPECT_EQ(second.vao, vao);
  GpuMesh third;
  mesh_upload(&third, padded_triangle(3, {1, 0, 0}), false);
  third = std::move(second);  // releases what third held
  EXPECT_EQ(second.vao, 0u);
  EXPECT_EQ(third.vao, vao);
  EXPECT_EQ(third.count, 3);

  GlProgram program(std::move(color_program_));
  EXPECT_EQ(color_program_.program, 0u);
  draw(program, third);
  EXPECT_TRUE(pixel_near(inside(), 0, 1, 0));
}

// program_build on a record that holds a program deletes the old one first;
// a failure leaves the record empty and appends exactly one info log.
struct BuildFailureCase {
  const char* name;
  const char* vertex;
  const char* fragment;
  GLenum failing_stage;  // 0: the link fails
};

TEST_F(GpuTest, FailedBuildLeavesTheRecordEmptyWithTheLog) {
  const std::string good_vertex = vertex_source("aCol");
  const BuildFailureCase cases[] = {
      {"broken vertex shader", kBrokenSource, kFragmentSource, GL_VERTEX_SHADER},
      {"broken fragment shader", good_vertex.c_str(), kBrokenSource, GL_FRAGMENT_SHADER},
      {"link failure", good_vertex.c_str(), kUnlinkableFragmentSource, 0},
  };
  const IsProgram is_program = gl_test_entry<IsProgram>("glIsProgram");
  for (const BuildFailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    GlProgram program;
    ASSERT_TRUE(program_build(&program, good_vertex.c_str(), kFragmentSource, nullptr));
    const GLuint old = program.program;
    const std::string earlier = "earlier text\n";
    std::string log = earlier;
    EXPECT_FALSE(program_build(&program, c.vertex, c.fragment, &log));
    EXPECT_EQ(program.program, 0u);
    EXPECT_FALSE(is_program(old));
    ASSERT_EQ(log.compare(0, earlier.size(), earlier), 0) << "the log is appended to";
    const std::string appended = log.substr(earlier.size());
    EXPECT_FALSE(appended.empty());
    if (c.failing_stage != 0) {
      // Exactly the failing shader's own log, nothing more.
      std::string stage_log;
      EXPECT_EQ(shader_compile(c.failing_stage, c.failing_stage == GL_VERTEX_SHADER ? c.vertex : c.fragment,
                               &stage_log),
                0u);
      EXPECT_EQ(appended, stage_log);
    }
    // Without a log the failure is the same, only silent.
    EXPECT_FALSE(program_build(&program, c.vertex, c.fragment, nullptr));
    EXPECT_EQ(program.program, 0u);
  }
}

TEST_F(GpuTest, ShaderCompileReturnsANameOrZero) {
  std::string log;
  const uint32_t shader = shader_compile(GL_FRAGMENT_SHADER, kFragmentSource, &log);
  EXPECT_NE(shader, 0u);
  EXPECT_TRUE(log.empty());
  gl::glDeleteShader(shader);
  EXPECT_EQ(shader_compile(GL_VERTEX_SHADER, kBrokenSource, &log), 0u);
  EXPECT_NE(log.find("error"), std::string::npos) << log;
}

}  // namespace
