// World renderer: one 3D frame of the city from a FrameView and the scene's
// meshes. Four GL programs (world, shadow, water, sky), an empty vertex array
// for the sky's attribute-less triangle and an optional sun shadow map. A
// frame runs the lighting, the shadow map's upkeep and its depth pass, the
// clear to the fog colour, the sky, the lit and shadowed world, and the
// blended water; the 2D layer is drawn on top afterwards. Main thread only,
// with the GL context current; GL only through the loader's pointers.
#pragma once

#include <cstdint>
#include <string>

#include "engine/gpu.h"
#include "engine/math.h"
#include "render/lighting.h"
#include "render/scene.h"

// The view of one frame: the renderer's whole input besides the meshes.
struct FrameView {
  int32_t viewportW = 1;  // framebuffer size, at least 1 each
  int32_t viewportH = 1;
  Mat4 viewProj = mat4_identity();  // projection x view
  Vec3 eye = {0.0f, 0.0f, 0.0f};
  Vec3 lookAt = {0.0f, 0.0f, 0.0f};  // the orbit target on the terrain
  float hour = 12.0f;
  int32_t rain = 0;
  // Seconds of the frame clock for the animated water. Every water term
  // repeats every 20 pi seconds, so the caller keeps its clock in double and
  // passes it reduced modulo 20 pi: f32 then stays precise at any uptime.
  float time = 0.0f;
  int32_t shadowMapSize = 0;  // 0 (off), 1024 or 2048
};

struct Renderer {
  GlProgram worldProgram;   // lit, shadowed, fogged: every opaque mesh
  GlProgram shadowProgram;  // depth only
  GlProgram waterProgram;   // animated and blended
  GlProgram skyProgram;     // full-screen gradient
  uint32_t skyVao = 0;
  uint32_t shadowFbo = 0;  // 0 when there is no shadow map
  uint32_t shadowTex = 0;
  int32_t shadowSize = 0;  // texels per edge; 0 = shadows off
  Mat4 lightViewProj = mat4_identity();  // this frame's; identity when shadows are off
};

// The shader texts, each a line break and then "#version 330 core".
extern const char* const kWorldVertexShader;
extern const char* const kWorldFragmentShader;
extern const char* const kShadowVertexShader;
extern const char* const kShadowFragmentShader;
extern const char* const kWaterVertexShader;
extern const char* const kWaterFragmentShader;
extern const char* const kSkyVertexShader;
extern const char* const kSkyFragmentShader;

// Builds the four programs (all are tried; compile and link logs go to `log`,
// which may be null), makes the sky's vertex array and turns face culling
// off for good. True only when every program was built.
bool renderer_init(Renderer* renderer, std::string* log);
// Deletes every GL object the renderer holds and zeroes its fields; the
// record can be initialised again.
void renderer_shutdown(Renderer* renderer);

// Keeps the shadow target at `size` texels per edge (0 = none). Asking for
// the size it already has makes no GL call. A target the driver reports
// incomplete is deleted at once and shadows stay off; the next call with a
// non-zero size tries again.
void renderer_set_shadow_size(Renderer* renderer, int32_t size);

// One frame into framebuffer 0. Leaves: full viewport, scissor off, depth
// test on with GL_LEQUAL and writes on, blending off, culling off, the water
// program and vertex array bound, texture unit 0 active with the shadow
// texture (or 0) bound.
void render_scene(Renderer* renderer, const FrameView* view, const SceneMeshes* scene);

// The passes, in the order render_scene calls them.
void render_shadow_pass(Renderer* renderer, const FrameView* view, const LightingState& light,
                        const SceneMeshes* scene);
void render_sky_pass(const Renderer* renderer, const FrameView* view, const LightingState& light);
void render_world_pass(const Renderer* renderer, const FrameView* view, const LightingState& light,
                       const SceneMeshes* scene, bool use_shadow);
void render_water_pass(const Renderer* renderer, const FrameView* view, const LightingState& light,
                       const SceneMeshes* scene);

// The sun's orthographic view-projection: from look_at + 500 sun_dir towards
// look_at, a 520 x 520 square around the target, depths 1 to 1400.
Mat4 shadow_light_view_proj(const Vec3& look_at, const LightingState& light);
