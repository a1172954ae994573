#include "engine/gl_loader.h"
#include "engine/gpu.h"
#include "gl/gl_test_context.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// A resolver that records what it is asked for and leaves out the names in
// `missing`; every other name gets its own fake address.
struct FakeContext {
  std::vector<std::string> asked;
  std::set<std::string> missing;
  char entries[kGlEntryPointCount] = {};
};
FakeContext* fake = nullptr;

void* fake_resolve(const char* name) {
  fake->asked.push_back(name);
  if (fake->missing.count(name) || fake->asked.size() > kGlEntryPointCount) return nullptr;
  return &fake->entries[fake->asked.size() - 1];
}

void* resolve_nothing(const char*) { return nullptr; }

template <typename Fn>
const void* address(Fn fn) {
  return reinterpret_cast<const void*>(fn);
}

class GlLoaderSeam : public ::testing::Test {
 protected:
  void SetUp() override { fake = &context_; }
  void TearDown() override { fake = nullptr; }

  // Loads through the fake resolver; returns what went to standard error.
  std::string load(bool* result) {
    ::testing::internal::CaptureStderr();
    *result = gl_load_functions_from(fake_resolve);
    return ::testing::internal::GetCapturedStderr();
  }

  FakeContext context_;
};

TEST_F(GlLoaderSeam, CompleteSetLoadsSilentlyInTableOrder) {
  bool loaded = false;
  EXPECT_EQ(load(&loaded), "");
  EXPECT_TRUE(loaded);
  ASSERT_EQ(context_.asked.size(), 61u);
  EXPECT_EQ(std::set<std::string>(context_.asked.begin(), context_.asked.end()).size(), 61u);
  for (const std::string& name : context_.asked) EXPECT_EQ(name.rfind("gl", 0), 0u) << name;
  EXPECT_EQ(context_.asked.front(), "glClearColor");
  EXPECT_EQ(context_.asked[13], "glDrawArrays");
  EXPECT_EQ(context_.asked[32], "glCreateShader");
  EXPECT_EQ(context_.asked.back(), "glReadPixels");
  // Each pointer holds what the resolver gave for its own name.
  EXPECT_EQ(address(gl::glClearColor), &context_.entries[0]);
  EXPECT_EQ(address(gl::glDrawArrays), &context_.entries[13]);
  EXPECT_EQ(address(gl::glCreateShader), &context_.entries[32]);
  EXPECT_EQ(address(gl::glUniform4f), &context_.entries[51]);
  EXPECT_EQ(address(gl::glReadPixels), &context_.entries[60]);
}

TEST_F(GlLoaderSeam, EachMissingEntryGivesOneLineInTableOrder) {
  context_.missing = {"glUniform4f", "glBufferSubData"};
  bool loaded = true;
  EXPECT_EQ(load(&loaded),
            "missing GL function glBufferSubData\n"
            "missing GL function glUniform4f\n");
  EXPECT_FALSE(loaded);
  EXPECT_EQ(context_.asked.size(), 61u);  // the loader never stops early
  EXPECT_EQ(gl::glBufferSubData, nullptr);
  EXPECT_EQ(gl::glUniform4f, nullptr);
  EXPECT_EQ(address(gl::glBufferData), &context_.entries[27]);
  EXPECT_EQ(address(gl::glEnableVertexAttribArray), &context_.entries[29]);
  EXPECT_EQ(address(gl::glUniform3f), &context_.entries[50]);
  EXPECT_EQ(address(gl::glUniformMatrix4fv), &context_.entries[52]);
  EXPECT_EQ(address(gl::glReadPixels), &context_.entries[60]);
}

// Entry points that no code calls are required all the same.
TEST_F(GlLoaderSeam, AnUncalledEntryPointIsStillRequired) {
  for (const char* name : {"glScissor", "glFinish", "glUniform4f", "glDisableVertexAttribArray"}) {
    context_ = FakeContext{};
    context_.missing = {name};
    bool loaded = true;
    EXPECT_EQ(load(&loaded), std::string("missing GL function ") + name + "\n");
    EXPECT_FALSE(loaded) << name;
  }
}

// With every pointer null, any GL call would crash: zeroed records release
// nothing and draw nothing, so they make none.
TEST(GpuRecords, ZeroedRecordsMakeNoGlCall) {
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(gl_load_functions_from(resolve_nothing));
  const std::string errors = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 61);
  EXPECT_EQ(gl::glDeleteProgram, nullptr);
  {
    GlProgram program;
    GpuMesh mesh;
    program_destroy(&program);
    mesh_destroy(&mesh);
    mesh_draw(&mesh);
    GpuMesh moved(std::move(mesh));
    moved = GpuMesh{};
  }  // the destructors release nothing either
  SUCCEED();
}

TEST_F(GlTest, RealContextResolvesEverythingSilently) {
  ::testing::internal::CaptureStderr();
  EXPECT_TRUE(gl_load_functions());
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

}  // namespace
