#include "render/renderer.h"

// ---------------------------------------------------------------------------
// Shaders. The 3D vertex shaders declare the MeshVertex attributes at fixed
// locations; the material id is aData.x and the emissive amount aData.y.

const char* const kWorldVertexShader = R"glsl(
#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNrm;
layout(location = 2) in vec3 aCol;
layout(location = 3) in vec3 aData;
layout(location = 4) in vec2 aUV;
uniform mat4 uVP;
uniform mat4 uLightVP;
out vec3 vPos;
out vec3 vNrm;
out vec3 vCol;
out vec3 vData;
out vec2 vUV;
out vec4 vLight;
void main() {
  vPos = aPos;
  vNrm = aNrm;
  vCol = aCol;
  vData = aData;
  vUV = aUV;
  vLight = uLightVP * vec4(aPos, 1.0);
  gl_Position = uVP * vec4(aPos, 1.0);
}
)glsl";

// Surfaces by material: a brightness checker on terrain, the window grid on
// walls (2.4 units per bay, 2.8 per storey, from world coordinates so that
// windows line up across buildings), shingle rows on roofs, asphalt with its
// markings on roads, reflective banded glass, gridded solar cells; then
// hemisphere ambient plus the shadowed sun, lit windows and self-lit parts at
// night, and fog. Road quads carry u across world x and v across world z, so
// the edge lines lie on the tile's borders of constant x and the centre dash
// is at most a hairline on the far z border.
const char* const kWorldFragmentShader = R"glsl(
#version 330 core
in vec3 vPos;
in vec3 vNrm;
in vec3 vCol;
in vec3 vData;
in vec2 vUV;
in vec4 vLight;
uniform vec3 uSunDir;
uniform vec3 uSunCol;
uniform vec3 uSkyCol;
uniform vec3 uGroundCol;
uniform vec3 uFogCol;
uniform float uFogDen;
uniform float uNight;
uniform vec3 uCamPos;
uniform int uUseShadow;
uniform float uShadowTexel;
uniform sampler2DShadow uShadow;
out vec4 fragColor;

float hash(vec2 p) { return fract(sin(dot(p, vec2(127.1, 311.7))) * 43758.5453); }

float shadowTerm() {
  if (uUseShadow == 0) return 1.0;
  vec3 p = vLight.xyz / vLight.w * 0.5 + 0.5;
  if (p.z > 1.0 || p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0) return 1.0;
  float sum = 0.0;
  for (int i = -1; i <= 1; ++i)
    for (int j = -1; j <= 1; ++j)
      sum += texture(uShadow, vec3(p.xy + vec2(float(i), float(j)) * uShadowTexel, p.z - 0.0015));
  return sum / 9.0;
}

void main() {
  float m = vData.x;
  float emis = vData.y;
  vec3 n = normalize(vNrm);
  vec3 base = vCol;
  float windowMask = 0.0;
  float litMask = 0.0;
  float specular = 0.0;
  vec3 V = normalize(uCamPos - vPos);
  float fres = pow(1.0 - max(dot(n, V), 0.0), 2.0);

  if (m < 0.5) {
    base *= 0.94 + 0.12 * hash(floor(2.0 * vPos.xz));
  } else if (m < 1.5) {
    float h = abs(n.x) > 0.5 ? vPos.z : vPos.x;
    float fx = fract(h / 2.4);
    float fy = fract(vPos.y / 2.8);
    float win = (fx >= 0.32 && fx <= 0.78 && fy >= 0.3 && fy <= 0.78) ? 1.0 : 0.0;
    windowMask = abs(n.y) <= 0.5 ? win : 0.0;
    litMask = hash(vec2(floor(h / 2.4), floor(vPos.y / 2.8))) >= 0.33 ? 1.0 : 0.0;
    base = mix(base, vec3(0.18, 0.24, 0.30), 0.75 * windowMask);
    base *= 0.96 + 0.08 * hash(floor(3.0 * vPos.xz) + floor(vPos.y));
  } else if (m < 2.5) {
    float rows = fract(3.0 * vPos.y + 0.2 * vPos.x + 0.2 * vPos.z);
    base *= 0.85 + 0.2 * (rows >= 0.35 ? 1.0 : 0.0);
  } else if (m < 3.5) {
    float u = vUV.x;
    float v = vUV.y;
    float edge = smoothstep(0.46, 0.5, abs(u - 0.5));
    float dash = (fract(0.5 * v) >= 0.5 ? 1.0 : 0.0) * (abs(u - 0.5) < 0.08 ? 1.0 : 0.0);
    vec3 asphalt = base * (0.88 + 0.2 * hash(floor(4.0 * vPos.xz)));
    base = mix(asphalt, vec3(0.92, 0.92, 0.86), dash);
    base = mix(base, vec3(0.8, 0.8, 0.78), 0.5 * edge);
  } else if (m < 4.5) {
    // water edge: the vertex colour as it is
  } else if (m < 5.5) {
    float band = fract(vPos.y / 3.2) >= 0.5 ? 1.0 : 0.0;
    base = mix(0.55 * base, 1.25 * uSkyCol + vec3(0.06, 0.07, 0.09), 0.30 + 0.5 * fres);
    base *= 0.92 + 0.16 * band;
    specular = pow(max(dot(reflect(-V, n), uSunDir), 0.0), 60.0) * 0.8;
    float hg = abs(n.x) > 0.5 ? vPos.z : vPos.x;
    windowMask = abs(n.y) <= 0.5 ? band : 0.0;
    litMask = hash(vec2(floor(hg / 2.0), floor(vPos.y / 3.2))) >= 0.4 ? 1.0 : 0.0;
  } else if (m < 6.5) {
    float gx = fract(6.0 * vUV.x) >= 0.93 ? 1.0 : 0.0;
    float gy = fract(4.0 * vUV.y) >= 0.93 ? 1.0 : 0.0;
    float grid = min(gx + gy, 1.0);
    base = mix(vec3(0.10, 0.17, 0.34) * (0.85 + 0.3 * hash(floor(vPos.xz))), vec3(0.62, 0.66, 0.72), 0.7 * grid);
    specular = pow(max(dot(reflect(-V, n), uSunDir), 0.0), 30.0) * 0.5;
  }

  float ndl = max(dot(n, uSunDir), 0.0);
  float sh = shadowTerm();
  float hemi = clamp(0.5 * n.y + 0.5, 0.0, 1.0);
  vec3 amb = mix(uGroundCol, uSkyCol, hemi);
  vec3 col = base * (amb + uSunCol * ndl * sh) + uSunCol * specular * sh;

  float glow = windowMask * litMask * emis * uNight;
  if (m > 4.5 && m < 5.5) {
    col += vec3(1.0, 0.82, 0.55) * glow * 0.5;
  } else {
    col += vec3(1.0, 0.72, 0.38) * glow * 0.95;
    col = mix(col, 0.45 * col + vec3(0.02, 0.03, 0.06), uNight * (1.0 - emis) * 0.2 * windowMask);
  }
  if (m > 6.5) col += vec3(1.0, 0.95, 0.8) * emis * (0.4 + 0.6 * uNight);

  float d = length(vPos - uCamPos);
  float f = 1.0 - exp(-(d * uFogDen) * (d * uFogDen));
  col = mix(col, uFogCol, clamp(f, 0.0, 1.0));
  fragColor = vec4(col, 1.0);
}
)glsl";

const char* const kShadowVertexShader = R"glsl(
#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uLightVP;
void main() { gl_Position = uLightVP * vec4(aPos, 1.0); }
)glsl";

// Depth only.
const char* const kShadowFragmentShader = R"glsl(
#version 330 core
void main() {}
)glsl";

// The waves are continuous over the whole plane: their coordinates are the
// world x and z.
const char* const kWaterVertexShader = R"glsl(
#version 330 core
layout(location = 0) in vec3 aPos;
uniform mat4 uVP;
out vec3 vPos;
out vec2 vUV;
void main() {
  vPos = aPos;
  vUV = aPos.xz;
  gl_Position = uVP * vec4(aPos, 1.0);
}
)glsl";

const char* const kWaterFragmentShader = R"glsl(
#version 330 core
in vec3 vPos;
in vec2 vUV;
uniform float uTime;
uniform vec3 uSunDir;
uniform vec3 uSunCol;
uniform vec3 uSkyCol;
uniform vec3 uFogCol;
uniform float uFogDen;
uniform vec3 uCamPos;
uniform float uNight;
out vec4 fragColor;

float wave(vec2 p, float t) {
  return 0.5 * sin(0.35 * p.x + 1.2 * t) + 0.5 * sin(0.42 * p.y - 0.9 * t) + 0.35 * sin(0.21 * (p.x + p.y) + 0.7 * t);
}

void main() {
  float e = 0.02;
  float h0 = wave(vUV, uTime);
  vec3 n = normalize(vec3(-(wave(vUV + vec2(e, 0.0), uTime) - h0) / e * 0.04, 1.0,
                          -(wave(vUV + vec2(0.0, e), uTime) - h0) / e * 0.04));
  vec3 V = normalize(uCamPos - vPos);
  float fres = pow(1.0 - max(dot(n, V), 0.0), 3.0);
  vec3 col = mix(vec3(0.05, 0.22, 0.32), vec3(0.12, 0.45, 0.52), 0.4 + 0.2 * h0 * 0.3);
  vec3 R = reflect(-V, n);
  float specular = pow(max(dot(R, uSunDir), 0.0), 120.0);
  col = mix(col, 1.1 * uSkyCol, clamp(0.8 * fres + 0.1, 0.0, 1.0));
  col += uSunCol * specular * 1.6;
  float glint = smoothstep(0.92, 1.0, sin(1.7 * vUV.x + 2.0 * uTime) * sin(1.3 * vUV.y - 1.6 * uTime));
  col += uSunCol * glint * 0.08 * (1.0 - uNight);
  float d = length(vPos - uCamPos);
  float f = 1.0 - exp(-(d * uFogDen) * (d * uFogDen));
  col = mix(col, uFogCol, clamp(f, 0.0, 1.0));
  fragColor = vec4(col, 0.93);
}
)glsl";

// One triangle over the whole screen from the vertex number alone:
// (-1, -1), (3, -1), (-1, 3), just in front of the far plane.
const char* const kSkyVertexShader = R"glsl(
#version 330 core
out vec2 vNdc;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vNdc = 2.0 * p - 1.0;
  gl_Position = vec4(vNdc, 0.9999, 1.0);
}
)glsl";

// The gradient follows the normalised world position of the far-plane point
// (not the direction from the eye), plus the sun's glow and disc.
const char* const kSkyFragmentShader = R"glsl(
#version 330 core
in vec2 vNdc;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uSunDir;
uniform vec3 uSunCol;
uniform float uSunGlow;
uniform mat4 uInvVP;
out vec4 fragColor;
void main() {
  vec4 w = uInvVP * vec4(vNdc, 1.0, 1.0);
  vec3 dir = normalize(w.xyz / w.w);
  float t = clamp(dir.y, 0.0, 1.0);
  vec3 col = mix(uHorizon, uZenith, pow(t, 0.55));
  float sun = max(dot(dir, uSunDir), 0.0);
  col += uSunCol * (pow(sun, 8.0) * 0.35 + pow(sun, 400.0) * 1.5) * uSunGlow;
  fragColor = vec4(col, 1.0);
}
)glsl";

// ---------------------------------------------------------------------------

namespace {

constexpr float kLightDistance = 500.0f;   // from the orbit target towards the sun
constexpr float kShadowHalfExtent = 260.0f;
constexpr float kShadowNear = 1.0f;
constexpr float kShadowFar = 1400.0f;
constexpr float kShadowOffsetFactor = 2.0f;  // slope-scaled polygon offset
constexpr float kShadowOffsetUnits = 4.0f;

// Locations are looked up at every set: nothing is cached.
GLint location(const GlProgram& program, const char* name) {
  return gl::glGetUniformLocation(program.program, name);
}
void set_uniform(const GlProgram& program, const char* name, const Mat4& m) {
  gl::glUniformMatrix4fv(location(program, name), 1, GL_FALSE, m.m);
}
void set_uniform(const GlProgram& program, const char* name, const float v[3]) {
  gl::glUniform3f(location(program, name), v[0], v[1], v[2]);
}
void set_uniform(const GlProgram& program, const char* name, const Vec3& v) {
  gl::glUniform3f(location(program, name), v.x, v.y, v.z);
}
void set_uniform(const GlProgram& program, const char* name, float f) {
  gl::glUniform1f(location(program, name), f);
}
void set_uniform(const GlProgram& program, const char* name, int32_t i) {
  gl::glUniform1i(location(program, name), i);
}

void delete_shadow_target(Renderer* r) {
  if (r->shadowFbo != 0) gl::glDeleteFramebuffers(1, &r->shadowFbo);
  if (r->shadowTex != 0) gl::glDeleteTextures(1, &r->shadowTex);
  r->shadowFbo = 0;
  r->shadowTex = 0;
  r->shadowSize = 0;
}

// A depth texture that a sampler2DShadow reads with hardware comparison, and
// its framebuffer. True when the framebuffer is complete.
bool create_shadow_target(Renderer* r, int32_t size) {
  gl::glGenTextures(1, &r->shadowTex);
  gl::glBindTexture(GL_TEXTURE_2D, r->shadowTex);
  gl::glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
  gl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  gl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  gl::glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  gl::glGenFramebuffers(1, &r->shadowFbo);
  gl::glBindFramebuffer(GL_FRAMEBUFFER, r->shadowFbo);
  gl::glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, r->shadowTex, 0);
  gl::glDrawBuffer(GL_NONE);
  gl::glReadBuffer(GL_NONE);
  const GLenum status = gl::glCheckFramebufferStatus(GL_FRAMEBUFFER);
  gl::glBindFramebuffer(GL_FRAMEBUFFER, 0);
  gl::glBindTexture(GL_TEXTURE_2D, 0);
  return status == GL_FRAMEBUFFER_COMPLETE;
}

// The meshes that stand in the sun's way; water and the hover quad cast no
// shadow.
void draw_shadow_casters(const SceneMeshes* s) {
  draw_terrain_chunks(s);
  draw_road_mesh(s);
  draw_structure_mesh(s);
  draw_tree_mesh(s);
  draw_vehicle_mesh(s);
}

}  // namespace

bool renderer_init(Renderer* r, std::string* log) {
  // Every program is tried, so the log holds every failure at once.
  bool ok = program_build(&r->worldProgram, kWorldVertexShader, kWorldFragmentShader, log);
  ok = program_build(&r->shadowProgram, kShadowVertexShader, kShadowFragmentShader, log) && ok;
  ok = program_build(&r->waterProgram, kWaterVertexShader, kWaterFragmentShader, log) && ok;
  ok = program_build(&r->skyProgram, kSkyVertexShader, kSkyFragmentShader, log) && ok;
  if (r->skyVao == 0) gl::glGenVertexArrays(1, &r->skyVao);
  // Every mesh is drawn double-sided; nothing turns culling on again.
  gl::glDisable(GL_CULL_FACE);
  return ok;
}

void renderer_shutdown(Renderer* r) {
  renderer_set_shadow_size(r, 0);
  program_destroy(&r->worldProgram);
  program_destroy(&r->shadowProgram);
  program_destroy(&r->waterProgram);
  program_destroy(&r->skyProgram);
  if (r->skyVao != 0) gl::glDeleteVertexArrays(1, &r->skyVao);
  r->skyVao = 0;
  r->lightViewProj = mat4_identity();
}

void renderer_set_shadow_size(Renderer* r, int32_t size) {
  // Objects exist only for a complete target of shadowSize texels, so an
  // equal size with the objects as they should be needs nothing.
  const bool has_objects = r->shadowFbo != 0 || r->shadowTex != 0;
  if (size == r->shadowSize && has_objects == (size > 0)) return;
  delete_shadow_target(r);
  if (size <= 0) return;
  if (create_shadow_target(r, size)) {
    r->shadowSize = size;
  } else {
    // Shadows stay off this frame; the next frame's request tries again.
    delete_shadow_target(r);
  }
}

Mat4 shadow_light_view_proj(const Vec3& look_at, const LightingState& light) {
  const Vec3 sun = {light.sunDir[0], light.sunDir[1], light.sunDir[2]};
  const Mat4 view = mat4_look_at(look_at + kLightDistance * sun, look_at, {0.0f, 1.0f, 0.0f});
  const Mat4 projection = mat4_orthographic(-kShadowHalfExtent, kShadowHalfExtent, -kShadowHalfExtent,
                                            kShadowHalfExtent, kShadowNear, kShadowFar);
  return mat4_multiply(projection, view);
}

void render_shadow_pass(Renderer* r, const FrameView* v, const LightingState& light, const SceneMeshes* s) {
  // No texel snapping: the map follows the orbit target continuously.
  r->lightViewProj = shadow_light_view_proj(v->lookAt, light);
  gl::glBindFramebuffer(GL_FRAMEBUFFER, r->shadowFbo);
  gl::glViewport(0, 0, r->shadowSize, r->shadowSize);
  gl::glClear(GL_DEPTH_BUFFER_BIT);  // writes are on: every frame ends with them on
  gl::glEnable(GL_DEPTH_TEST);
  gl::glDepthFunc(GL_LESS);
  gl::glDepthMask(GL_TRUE);
  gl::glDisable(GL_BLEND);
  gl::glEnable(GL_POLYGON_OFFSET_FILL);
  gl::glPolygonOffset(kShadowOffsetFactor, kShadowOffsetUnits);
  gl::glUseProgram(r->shadowProgram.program);
  set_uniform(r->shadowProgram, "uLightVP", r->lightViewProj);
  draw_shadow_casters(s);
  gl::glDisable(GL_POLYGON_OFFSET_FILL);
  gl::glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void render_sky_pass(const Renderer* r, const FrameView* v, const LightingState& light) {
  gl::glDisable(GL_DEPTH_TEST);
  gl::glDepthMask(GL_FALSE);
  gl::glDisable(GL_BLEND);
  const GlProgram& p = r->skyProgram;
  gl::glUseProgram(p.program);
  set_uniform(p, "uZenith", light.skyCol);
  set_uniform(p, "uHorizon", light.fogCol);
  set_uniform(p, "uSunDir", light.sunDir);
  set_uniform(p, "uSunCol", light.sunCol);
  set_uniform(p, "uSunGlow", light.sunGlow);
  set_uniform(p, "uInvVP", mat4_inverse(v->viewProj));
  gl::glBindVertexArray(r->skyVao);
  gl::glDrawArrays(GL_TRIANGLES, 0, 3);
}

void render_world_pass(const Renderer* r, const FrameView* v, const LightingState& light, const SceneMeshes* s,
                       bool use_shadow) {
  gl::glEnable(GL_DEPTH_TEST);
  gl::glDepthFunc(GL_LEQUAL);
  gl::glDepthMask(GL_TRUE);
  gl::glDisable(GL_BLEND);
  const GlProgram& p = r->worldProgram;
  gl::glUseProgram(p.program);
  set_uniform(p, "uVP", v->viewProj);
  set_uniform(p, "uLightVP", r->lightViewProj);
  set_uniform(p, "uSunDir", light.sunDir);
  set_uniform(p, "uSunCol", light.sunCol);
  set_uniform(p, "uSkyCol", light.skyCol);
  set_uniform(p, "uGroundCol", light.groundCol);
  set_uniform(p, "uFogCol", light.fogCol);
  set_uniform(p, "uFogDen", light.fogDen);
  set_uniform(p, "uNight", light.night);
  set_uniform(p, "uCamPos", v->eye);
  set_uniform(p, "uUseShadow", use_shadow ? 1 : 0);
  set_uniform(p, "uShadowTexel", use_shadow ? 1.0f / static_cast<float>(r->shadowSize) : 0.0f);
  set_uniform(p, "uShadow", 0);
  gl::glActiveTexture(GL_TEXTURE0);
  gl::glBindTexture(GL_TEXTURE_2D, r->shadowTex);
  draw_terrain_chunks(s);
  draw_road_mesh(s);
  draw_structure_mesh(s);
  draw_tree_mesh(s);
  draw_vehicle_mesh(s);
  draw_hover_mesh(s);
}

void render_water_pass(const Renderer* r, const FrameView* v, const LightingState& light, const SceneMeshes* s) {
  gl::glEnable(GL_BLEND);
  gl::glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  gl::glDepthMask(GL_FALSE);
  gl::glEnable(GL_DEPTH_TEST);  // the depth function stays GL_LEQUAL from the world pass
  const GlProgram& p = r->waterProgram;
  gl::glUseProgram(p.program);
  set_uniform(p, "uVP", v->viewProj);
  set_uniform(p, "uTime", v->time);
  set_uniform(p, "uSunDir", light.sunDir);
  set_uniform(p, "uSunCol", light.sunCol);
  set_uniform(p, "uSkyCol", light.skyCol);
  set_uniform(p, "uFogCol", light.fogCol);
  set_uniform(p, "uFogDen", light.fogDen);
  set_uniform(p, "uCamPos", v->eye);
  set_uniform(p, "uNight", light.night);
  draw_water_mesh(s);
  gl::glDepthMask(GL_TRUE);
  gl::glDisable(GL_BLEND);
}

void render_scene(Renderer* r, const FrameView* v, const SceneMeshes* s) {
  const LightingState light = compute_lighting(v->hour, v->rain);
  renderer_set_shadow_size(r, v->shadowMapSize);
  if (r->shadowSize <= 0) {
    r->lightViewProj = mat4_identity();
  } else {
    render_shadow_pass(r, v, light, s);
  }
  gl::glBindFramebuffer(GL_FRAMEBUFFER, 0);
  gl::glViewport(0, 0, v->viewportW, v->viewportH);
  gl::glDisable(GL_SCISSOR_TEST);
  gl::glClearColor(light.fogCol[0], light.fogCol[1], light.fogCol[2], 1.0f);
  gl::glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  render_sky_pass(r, v, light);
  render_world_pass(r, v, light, s, r->shadowSize >= 1);
  render_water_pass(r, v, light, s);
}
