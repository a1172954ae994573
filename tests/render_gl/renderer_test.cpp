#include "render/renderer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "render_gl/gl_hooks.h"
#include "render_gl/render_gl_fixture.h"

namespace {

using gl_hooks::GlHooks;
using GetError = GLenum(APIENTRYP)(void);
using GetIntegerv = void(APIENTRYP)(GLenum, GLint*);
using IsEnabled = GLboolean(APIENTRYP)(GLenum);
using IsTexture = GLboolean(APIENTRYP)(GLuint);
using IsFramebuffer = GLboolean(APIENTRYP)(GLuint);
using GetTexLevelParameteriv = void(APIENTRYP)(GLenum, GLint, GLenum, GLint*);

GLint get_integer(GLenum name) {
  GLint value = -1;
  gl_test_entry<GetIntegerv>("glGetIntegerv")(name, &value);
  return value;
}
bool is_enabled(GLenum cap) { return gl_test_entry<IsEnabled>("glIsEnabled")(cap) == GL_TRUE; }
GLenum gl_error() { return gl_test_entry<GetError>("glGetError")(); }

struct ProgramUniforms {
  const char* program;
  const GlProgram Renderer::*member;
  std::vector<const char*> uniforms;
};

// A misspelt or unused uniform has location -1 and is set silently to
// nothing; every name the passes set must be active in its program.
TEST_F(RenderGlTest, EveryProgramLinksAndHasEveryUniformItsPassSets) {
  const ProgramUniforms programs[] = {
      {"world",
       &Renderer::worldProgram,
       {"uVP", "uLightVP", "uSunDir", "uSunCol", "uSkyCol", "uGroundCol", "uFogCol", "uFogDen", "uNight", "uCamPos",
        "uUseShadow", "uShadowTexel", "uShadow"}},
      {"shadow", &Renderer::shadowProgram, {"uLightVP"}},
      {"water",
       &Renderer::waterProgram,
       {"uVP", "uTime", "uSunDir", "uSunCol", "uSkyCol", "uFogCol", "uFogDen", "uCamPos", "uNight"}},
      {"sky", &Renderer::skyProgram, {"uZenith", "uHorizon", "uSunDir", "uSunCol", "uSunGlow", "uInvVP"}},
  };
  for (const ProgramUniforms& p : programs) {
    SCOPED_TRACE(p.program);
    const GlProgram& program = renderer_.*p.member;
    ASSERT_NE(program.program, 0u);
    for (const char* name : p.uniforms) EXPECT_NE(gl::glGetUniformLocation(program.program, name), -1) << name;
  }
  EXPECT_NE(renderer_.skyVao, 0u);
  EXPECT_FALSE(is_enabled(GL_CULL_FACE));
  EXPECT_EQ(gl_error(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(ShaderTexts, EachBeginsWithALineBreakAndTheVersionLine) {
  const char* const texts[] = {kWorldVertexShader, kWorldFragmentShader, kShadowVertexShader,
                               kShadowFragmentShader, kWaterVertexShader, kWaterFragmentShader,
                               kSkyVertexShader,      kSkyFragmentShader};
  for (const char* text : texts) EXPECT_EQ(std::strncmp(text, "\n#version 330 core\n", 19), 0) << text;
}

// A shader the compiler refuses fails its program and renderer_init, with
// the compiler's log; the other three programs are still built.
TEST_F(RenderGlTest, AProgramThatFailsLeavesItsLogAndTheOthersAreStillBuilt) {
  const GlProgram Renderer::*const order[] = {&Renderer::worldProgram, &Renderer::shadowProgram,
                                              &Renderer::waterProgram, &Renderer::skyProgram};
  for (int broken = 0; broken < 4; ++broken) {
    SCOPED_TRACE(broken);
    renderer_shutdown(&renderer_);
    std::string log;
    {
      GlHooks hooks;
      hooks.record().broken_source = 2 * broken + 1;  // the program's fragment shader
      EXPECT_FALSE(renderer_init(&renderer_, &log));
    }
    EXPECT_NE(log.find("error"), std::string::npos) << log;
    for (int i = 0; i < 4; ++i) EXPECT_EQ((renderer_.*order[i]).program == 0, i == broken) << i;
  }
  renderer_shutdown(&renderer_);
  std::string log;
  ASSERT_TRUE(renderer_init(&renderer_, &log)) << log;
}

// The shadow target follows the requested size: none at 0, a depth texture
// of the size and a framebuffer otherwise; asking for the size it has makes
// no GL call; every change frees the old objects.
TEST_F(RenderGlTest, ShadowSizesZeroThenOneAndTwoThousandAndBack) {
  GlHooks hooks;
  const auto texture_width = [](GLuint texture) {
    GLint w = -1;
    gl::glBindTexture(GL_TEXTURE_2D, texture);
    gl_test_entry<GetTexLevelParameteriv>("glGetTexLevelParameteriv")(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &w);
    gl::glBindTexture(GL_TEXTURE_2D, 0);
    return w;
  };
  const int32_t sizes[] = {0, 1024, 1024, 2048, 2048, 1024, 0, 0};
  int32_t previous = 0;
  for (int32_t size : sizes) {
    SCOPED_TRACE(size);
    hooks.reset_counts();
    renderer_set_shadow_size(&renderer_, size);
    if (size == previous) {
      EXPECT_EQ(hooks.record().calls, 0);
    }
    EXPECT_EQ(renderer_.shadowSize, size);
    EXPECT_EQ(hooks.record().live.textures.size(), size > 0 ? 1u : 0u);
    EXPECT_EQ(hooks.record().live.framebuffers.size(), size > 0 ? 1u : 0u);
    if (size > 0) {
      EXPECT_NE(renderer_.shadowFbo, 0u);
      EXPECT_EQ(hooks.record().live.textures.count(renderer_.shadowTex), 1u);
      EXPECT_EQ(texture_width(renderer_.shadowTex), size);
    } else {
      EXPECT_EQ(renderer_.shadowFbo, 0u);
      EXPECT_EQ(renderer_.shadowTex, 0u);
    }
    previous = size;
  }
  EXPECT_EQ(gl_error(), static_cast<GLenum>(GL_NO_ERROR));
}

// A driver that reports the target incomplete: its objects are freed at once,
// shadows are off for the frame (identity light matrix), and the next frame
// tries again and succeeds once the driver does.
TEST_F(RenderGlTest, AnIncompleteShadowTargetIsFreedAndRetriedNextFrame) {
  City city = make_flat_city();
  GlHooks hooks;
  hooks.record().framebuffer_status = GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT;
  for (int frame = 0; frame < 2; ++frame) {
    draw(city, 10.0f, 0, 1024);
    EXPECT_EQ(renderer_.shadowSize, 0);
    EXPECT_EQ(renderer_.shadowFbo, 0u);
    EXPECT_EQ(renderer_.shadowTex, 0u);
    EXPECT_EQ(hooks.record().live.textures.size() + hooks.record().live.framebuffers.size(), 0u);
    EXPECT_EQ(std::memcmp(renderer_.lightViewProj.m, mat4_identity().m, sizeof(Mat4)), 0);
  }
  // Turning shadows off then has nothing left to free.
  hooks.reset_counts();
  renderer_set_shadow_size(&renderer_, 0);
  EXPECT_EQ(hooks.record().calls, 0);

  hooks.record().framebuffer_status = 0;
  draw(city, 10.0f, 0, 1024);
  EXPECT_EQ(renderer_.shadowSize, 1024);
  EXPECT_NE(renderer_.shadowFbo, 0u);
  EXPECT_NE(std::memcmp(renderer_.lightViewProj.m, mat4_identity().m, sizeof(Mat4)), 0);
}

// Init, frames with every mesh and shadows, shutdown and the scene's end
// leave no GL object behind; a renderer can then be initialised again.
TEST_F(RenderGlTest, ShutdownDeletesEveryObjectTheRendererMade) {
  renderer_shutdown(&renderer_);
  GlHooks hooks;
  std::string log;
  ASSERT_TRUE(renderer_init(&renderer_, &log)) << log;
  EXPECT_EQ(hooks.record().live.programs.size(), 4u);
  EXPECT_EQ(hooks.record().live.shaders.size(), 0u);  // they go with their programs
  EXPECT_EQ(hooks.record().live.arrays.size(), 1u);

  City city = make_picture_city();
  Traffic traffic;
  for (int i = 0; i < 200; ++i) traffic_spawn(traffic, city, i % 5 == 0);
  ASSERT_FALSE(traffic.cars.empty());
  scene_rebuild(scene_.get(), &city);
  scene_update_vehicles(scene_.get(), &city, &traffic);
  scene_set_hover(scene_.get(), &city, 48, 48, true, {1.0f, 1.0f, 0.0f});
  draw(city, 10.0f, 0, 2048);
  draw(city, 10.0f, 0, 1024);

  renderer_shutdown(&renderer_);
  EXPECT_EQ(renderer_.worldProgram.program + renderer_.shadowProgram.program + renderer_.waterProgram.program +
                renderer_.skyProgram.program + renderer_.skyVao + renderer_.shadowFbo + renderer_.shadowTex,
            0u);
  EXPECT_EQ(renderer_.shadowSize, 0);
  EXPECT_EQ(hooks.record().live.programs.size() + hooks.record().live.textures.size() +
                hooks.record().live.framebuffers.size(),
            0u);
  scene_.reset();
  EXPECT_EQ(hooks.record().live.total(), 0u);

  ASSERT_TRUE(renderer_init(&renderer_, &log)) << log;
  scene_ = std::make_unique<SceneMeshes>();
}

// What render_scene leaves for the 2D pass that follows.
TEST_F(RenderGlTest, TheFrameLeavesTheStateThe2dPassBuildsOn) {
  City city = make_flat_city();
  scene_rebuild(scene_.get(), &city);
  gl::glEnable(GL_SCISSOR_TEST);
  gl::glViewport(3, 4, 5, 6);
  for (int32_t shadow : {0, 1024}) {
    SCOPED_TRACE(shadow);
    draw(city, 12.0f, 0, shadow);
    EXPECT_EQ(get_integer(GL_FRAMEBUFFER_BINDING), 0);
    GLint viewport[4] = {};
    gl_test_entry<GetIntegerv>("glGetIntegerv")(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[0], 0);
    EXPECT_EQ(viewport[1], 0);
    EXPECT_EQ(viewport[2], kWidth);
    EXPECT_EQ(viewport[3], kHeight);
    EXPECT_FALSE(is_enabled(GL_SCISSOR_TEST));
    EXPECT_TRUE(is_enabled(GL_DEPTH_TEST));
    EXPECT_EQ(get_integer(GL_DEPTH_FUNC), GL_LEQUAL);
    EXPECT_EQ(get_integer(GL_DEPTH_WRITEMASK), GL_TRUE);
    EXPECT_FALSE(is_enabled(GL_BLEND));
    EXPECT_FALSE(is_enabled(GL_CULL_FACE));
    EXPECT_FALSE(is_enabled(GL_POLYGON_OFFSET_FILL));
    EXPECT_EQ(get_integer(GL_CURRENT_PROGRAM), static_cast<GLint>(renderer_.waterProgram.program));
    EXPECT_EQ(get_integer(GL_VERTEX_ARRAY_BINDING), static_cast<GLint>(scene_->water.vao));
    EXPECT_EQ(get_integer(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
    EXPECT_EQ(get_integer(GL_TEXTURE_BINDING_2D), static_cast<GLint>(renderer_.shadowTex));
    EXPECT_EQ(gl_error(), static_cast<GLenum>(GL_NO_ERROR));
  }
}

}  // namespace
