/*
 * Collects a frame's drawing as triangles on the CPU and sends them to OpenGL in one upload.
 * Shapes and texts come down to quads and triangles, which first announce their vertex count to
 * ui_batch and then append exactly that many, so the batches tile the vertex list without gaps.
 * The hit rectangles live longer than a frame's drawing: the next ui_begin_frame reads them to
 * find the pointer's owner and then empties them together with the vertices and batches. Drawing
 * therefore has to happen between ui_begin_frame and ui_flush.
 */
#include "engine/ui.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

// Maps pixels to clip space and flips y, because GL's y axis points up. On an 800 x 600 screen the
// point (200, 0) becomes (-0.5, 1), which lies on the top edge.
const char* const kUiVertexShader = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aCol;
uniform vec2 uScreen;
out vec2 vUV;
out vec4 vCol;
void main() {
  vUV = aUV;
  vCol = aCol;
  gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

const char* const kUiFragmentShader = R"(#version 330 core
in vec2 vUV;
in vec4 vCol;
uniform sampler2D uTex;
uniform int uUseTex;
out vec4 fragColor;
void main() {
  fragColor = uUseTex == 1 ? vCol * texture(uTex, vUV) : vCol;
}
)";

namespace {

constexpr float kPi = 3.14159265358979f;
// Each quarter circle is cut into six steps of 15 degrees.
constexpr int kCornerSegments = 6;
constexpr int kMinFittedSize = 10;
constexpr UiColor kWhite = {1.0f, 1.0f, 1.0f, 1.0f};

struct VertexAttribute {
  GLuint location;
  GLint components;
  size_t offset;
};

// The locations and component counts must match the inputs of kUiVertexShader. The offsets come to
// 0, 8 and 16 bytes, so a change to UiVertex has to be carried through here and in the shader.
const VertexAttribute kUiAttributes[] = {
    {0, 2, offsetof(UiVertex, x)},
    {1, 2, offsetof(UiVertex, u)},
    {2, 4, offsetof(UiVertex, r)},
};

// The range checks come before the cast because converting a negative, too large or NaN float to
// an unsigned integer is undefined. Adding 0.5 rounds to nearest: 0.5 gives 127.5 + 0.5 = 128.
uint32_t pack_channel(float c) {
  if (!(c > 0.0f)) return 0;  // also NaN
  if (c >= 1.0f) return 255;
  return static_cast<uint32_t>(c * 255.0f + 0.5f);
}

void create_vertex_array(UiRenderer* ui) {
  gl::glGenVertexArrays(1, &ui->vao);
  gl::glGenBuffers(1, &ui->vbo);
  gl::glBindVertexArray(ui->vao);
  // The buffer must be bound before the attribute calls: glVertexAttribPointer stores the
  // currently bound array buffer in the vertex array, and reads its last argument as a byte offset
  // into that buffer.
  gl::glBindBuffer(GL_ARRAY_BUFFER, ui->vbo);
  for (const VertexAttribute& a : kUiAttributes) {
    gl::glEnableVertexAttribArray(a.location);
    gl::glVertexAttribPointer(a.location, a.components, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                              reinterpret_cast<const void*>(a.offset));
  }
  gl::glBindVertexArray(0);
  gl::glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// The topmost record under the pointer is the last one drawn.
void resolve_pointer_owner(UiRenderer* ui) {
  // Cleared first, so a pointer outside all the records has no owner.
  ui->pointer_on_button = 0;
  ui->pointer_button_id = 0;
  for (auto it = ui->hit_rects.rbegin(); it != ui->hit_rects.rend(); ++it) {
    if (!ui_rect_contains(&it->rect, ui->input.mouseX, ui->input.mouseY)) continue;
    // A blocking panel ends the search too. It leaves pointer_on_button at 0, so the buttons
    // recorded before it are never reached.
    ui->pointer_on_button = it->is_button;
    ui->pointer_button_id = it->id;
    return;
  }
}

void set_blend_state() {
  gl::glDisable(GL_DEPTH_TEST);
  // The triangles of ui_quad run clockwise on screen, which GL treats as back faces by default, so
  // culling would remove them.
  gl::glDisable(GL_CULL_FACE);
  gl::glDisable(GL_SCISSOR_TEST);
  gl::glEnable(GL_BLEND);
  gl::glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
}

// Expects the vertex array bound and the vertices uploaded. Batches are drawn in list order, not
// sorted by texture, because blending depends on what is already on the screen.
void draw_batches(UiRenderer* ui) {
  const GLuint program = ui->program.program;
  gl::glUseProgram(program);
  const GLint use_texture = gl::glGetUniformLocation(program, "uUseTex");
  gl::glUniform2f(gl::glGetUniformLocation(program, "uScreen"), static_cast<float>(ui->screenWidth),
                  static_cast<float>(ui->screenHeight));
  // A sampler uniform takes the index of a texture unit, not a texture name.
  gl::glUniform1i(gl::glGetUniformLocation(program, "uTex"), 0);
  gl::glUniform1i(use_texture, 0);
  gl::glActiveTexture(GL_TEXTURE0);
  for (const UiBatch& batch : ui->batches) {
    gl::glUniform1i(use_texture, batch.texture != 0 ? 1 : 0);
    gl::glBindTexture(GL_TEXTURE_2D, batch.texture);
    gl::glDrawArrays(GL_TRIANGLES, batch.first, batch.count);
  }
}

}  // namespace

// A failed build returns before the vertex array is made, so vao and vbo keep their initial 0 and
// ui_destroy skips them.
bool ui_init(UiRenderer* ui, TextEngine* text, std::string* log) {
  ui->text = text;
  if (!program_build(&ui->program, kUiVertexShader, kUiFragmentShader, log)) return false;
  create_vertex_array(ui);
  return true;
}

void ui_destroy(UiRenderer* ui) {
  program_destroy(&ui->program);
  if (ui->vbo != 0) gl::glDeleteBuffers(1, &ui->vbo);
  if (ui->vao != 0) gl::glDeleteVertexArrays(1, &ui->vao);
  ui->vbo = 0;
  ui->vao = 0;
}

void ui_begin_frame(UiRenderer* ui, int width, int height, const UiInput* input) {
  // The vertex shader divides by both sizes, so zero must not get through.
  ui->screenWidth = std::max(width, 1);
  ui->screenHeight = std::max(height, 1);
  ui->input = *input;
  // Needs the new pointer position and the old hit rectangles, so it runs after the input is
  // copied and before the lists are cleared.
  resolve_pointer_owner(ui);
  ui->vertices.clear();
  ui->batches.clear();
  ui->hit_rects.clear();
}

void ui_flush(UiRenderer* ui) {
  if (!ui->vertices.empty()) {
    set_blend_state();
    gl::glBindVertexArray(ui->vao);
    // The array buffer binding is not part of the vertex array's state, so it has to be bound
    // again for the upload.
    gl::glBindBuffer(GL_ARRAY_BUFFER, ui->vbo);
    gl::glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(ui->vertices.size() * sizeof(UiVertex)),
                     ui->vertices.data(), GL_STREAM_DRAW);
    draw_batches(ui);
    gl::glBindTexture(GL_TEXTURE_2D, 0);
    gl::glBindVertexArray(0);
    gl::glDisable(GL_BLEND);
  }
  // Textures that the cache dropped during the frame may have been drawn
  // above; only now can they go.
  if (ui->text) text_frame_end(ui->text);
}

// With a reference height of 720, a drawable height of 1080 gives 1.5, while 2160 gives 3 and is
// cut to 2.
float ui_scale_for(int drawable_height, float reference_height) {
  return std::clamp(static_cast<float>(drawable_height) / reference_height, 0.75f, 2.0f);
}

// The right and bottom edges are excluded, so neighbours never share a point: with x = 0, w = 10
// beside x = 10, a pointer at 10 is in the second alone. A rectangle of zero or negative size
// contains nothing.
bool ui_rect_contains(const UiRect* rect, float px, float py) {
  return rect->x <= px && px < rect->x + rect->w && rect->y <= py && py < rect->y + rect->h;
}

bool ui_hit_button(UiRenderer* ui, uint32_t id, const UiRect* rect) {
  // This record serves the next frame's ownership; the answer below rests on the previous layout,
  // since what will be drawn over this button is not known yet. The current rectangle is tested as
  // well, so a button that has moved away from the pointer is not hovered.
  ui->hit_rects.push_back({*rect, id, 1});
  return ui->pointer_on_button != 0 && ui->pointer_button_id == id &&
         ui_rect_contains(rect, ui->input.mouseX, ui->input.mouseY);
}

void ui_block_input(UiRenderer* ui, const UiRect* rect) { ui->hit_rects.push_back({*rect, 0, 0}); }

bool ui_layout_contains(const UiRenderer* ui, float px, float py) {
  for (const UiHitRect& hit : ui->hit_rects) {
    if (ui_rect_contains(&hit.rect, px, py)) return true;
  }
  return false;
}

// Red takes the highest byte: opaque red (1, 0, 0, 1) packs to 0xFF0000FF.
uint32_t ui_pack_color(const UiColor* colour) {
  return pack_channel(colour->r) << 24 | pack_channel(colour->g) << 16 | pack_channel(colour->b) << 8 |
         pack_channel(colour->a);
}

int ui_text_width(UiRenderer* ui, std::string_view text, int size, bool bold) {
  return ui->text ? text_measure(ui->text, text, size, bold) : 0;
}

int ui_line_height(UiRenderer* ui, int size, bool bold) {
  return ui->text ? text_line_skip(ui->text, size, bold) : size;
}

int ui_fit_text_size(UiRenderer* ui, std::string_view text, int size, float max_width, bool bold) {
  if (size <= kMinFittedSize) return size;
  // Tries one size after another. From 13 it measures 13, 12 and 11, then returns 10 unmeasured;
  // the check above guarantees that the countdown meets the minimum.
  for (;;) {
    if (static_cast<float>(ui_text_width(ui, text, size, bold)) <= max_width) return size;
    if (--size == kMinFittedSize) return size;
  }
}

void ui_fill_rect(UiRenderer* ui, const UiRect* rect, const UiColor* colour) {
  // Written as a negated test so that a NaN size is rejected too.
  if (!(rect->w > 0.0f && rect->h > 0.0f)) return;
  ui_quad(ui, rect->x, rect->y, rect->x + rect->w, rect->y + rect->h, 0.0f, 0.0f, 1.0f, 1.0f, colour, 0);
}

void ui_image(UiRenderer* ui, const UiRect* rect, uint32_t texture, const UiColor* tint) {
  if (texture == 0) return;
  ui_quad(ui, rect->x, rect->y, rect->x + rect->w, rect->y + rect->h, 0.0f, 0.0f, 1.0f, 1.0f, tint, texture);
}

float ui_text(UiRenderer* ui, float x, float y, std::string_view text, int size, const UiColor* colour, int align,
              bool bold) {
  if (!ui->text || text.empty()) return 0.0f;
  const TextTexture texture = text_texture(ui->text, text, size, ui_pack_color(colour), bold);
  if (texture.texture == 0) return 0.0f;
  const float w = static_cast<float>(texture.width);
  // For x = 100 and a texture 40 wide, the left edge is 100, 80 or 60 for align 0, 1 or 2.
  const float left = align == 1 ? x - 0.5f * w : align == 2 ? x - w : x;
  // The colour is already in the texture.
  ui_quad(ui, left, y, left + w, y + static_cast<float>(texture.height), 0.0f, 0.0f, 1.0f, 1.0f, &kWhite,
          texture.texture);
  return w;
}

void ui_label(UiRenderer* ui, const UiRect* rect, std::string_view text, int size, const UiColor* colour, int align,
              float pad, bool bold) {
  const float line = static_cast<float>(ui_line_height(ui, size, bold));
  // This is the anchor, not the left edge; ui_text gets the same align and shifts by the text's
  // width.
  const float x = align == 0 ? rect->x + pad : align == 2 ? rect->x + rect->w - pad : rect->x + rect->w * 0.5f;
  ui_text(ui, x, rect->y + rect->h * 0.5f - line * 0.5f, text, size, colour, align, bold);
}

void ui_outline(UiRenderer* ui, const UiRect* rect, float thickness, const UiColor* colour) {
  if (!(thickness > 0.0f)) return;
  const float x = rect->x, y = rect->y, w = rect->w, h = rect->h, t = thickness;
  if (w > 0.0f) {
    ui_quad(ui, x, y, x + w, y + t, 0.0f, 0.0f, 1.0f, 1.0f, colour, 0);
    ui_quad(ui, x, y + h - t, x + w, y + h, 0.0f, 0.0f, 1.0f, 1.0f, colour, 0);
  }
  if (h > 0.0f) {
    ui_quad(ui, x, y, x + t, y + h, 0.0f, 0.0f, 1.0f, 1.0f, colour, 0);
    ui_quad(ui, x + w - t, y, x + w, y + h, 0.0f, 0.0f, 1.0f, 1.0f, colour, 0);
  }
}

void ui_rounded_rect(UiRenderer* ui, const UiRect* rect, float radius, const UiColor* colour) {
  if (!(rect->w > 0.0f && rect->h > 0.0f)) return;
  const float x = rect->x, y = rect->y, w = rect->w, h = rect->h;
  // A 100 x 30 rectangle with radius 20 gets r = 15: the middle strip is 70 wide, and the side
  // strips vanish because 30 - 2 x 15 = 0. The strips and corner fans meet without overlapping, so
  // a translucent colour stays even.
  const float r = std::min(radius, 0.5f * std::min(w, h));
  if (w - 2.0f * r > 0.0f) ui_quad(ui, x + r, y, x + w - r, y + h, 0.0f, 0.0f, 1.0f, 1.0f, colour, 0);
  if (r > 0.0f && h - 2.0f * r > 0.0f) {
    ui_quad(ui, x, y + r, x + r, y + h - r, 0.0f, 0.0f, 1.0f, 1.0f, colour, 0);
    ui_quad(ui, x + w - r, y + r, x + w, y + h - r, 0.0f, 0.0f, 1.0f, 1.0f, colour, 0);
  }
  ui_arc(ui, x + r, y + r, r, kPi, 1.5f * kPi, kCornerSegments, colour);
  ui_arc(ui, x + w - r, y + r, r, 1.5f * kPi, 2.0f * kPi, kCornerSegments, colour);
  ui_arc(ui, x + w - r, y + h - r, r, 0.0f, 0.5f * kPi, kCornerSegments, colour);
  ui_arc(ui, x + r, y + h - r, r, 0.5f * kPi, kPi, kCornerSegments, colour);
}

void ui_batch(UiRenderer* ui, uint32_t texture, int n) {
  if (!ui->batches.empty() && ui->batches.back().texture == texture) {
    ui->batches.back().count += n;
    return;
  }
  // The start index is the current list length, hence the call before appending. A quad and a
  // triangle without texture share a batch of 9 vertices; a textured quad after them starts at 9.
  ui->batches.push_back({texture, static_cast<int32_t>(ui->vertices.size()), n});
}

void ui_vertex(UiRenderer* ui, float x, float y, float u, float v, const UiColor* colour) {
  ui->vertices.push_back({x, y, u, v, colour->r, colour->g, colour->b, colour->a});
}

void ui_quad(UiRenderer* ui, float x0, float y0, float x1, float y1, float u_min, float v_min, float u_max, float v_max,
             const UiColor* colour, uint32_t texture) {
  // There is no index buffer, so the top-left and bottom-right corners are stored twice.
  ui_batch(ui, texture, 6);
  ui_vertex(ui, x0, y0, u_min, v_min, colour);
  ui_vertex(ui, x1, y0, u_max, v_min, colour);
  ui_vertex(ui, x1, y1, u_max, v_max, colour);
  ui_vertex(ui, x0, y0, u_min, v_min, colour);
  ui_vertex(ui, x1, y1, u_max, v_max, colour);
  ui_vertex(ui, x0, y1, u_min, v_max, colour);
}

void ui_triangle(UiRenderer* ui, float x0, float y0, float x1, float y1, float x2, float y2, const UiColor* colour) {
  ui_batch(ui, 0, 3);
  ui_vertex(ui, x0, y0, 0.0f, 0.0f, colour);
  ui_vertex(ui, x1, y1, 0.0f, 0.0f, colour);
  ui_vertex(ui, x2, y2, 0.0f, 0.0f, colour);
}

void ui_arc(UiRenderer* ui, float cx, float cy, float r, float a0, float a1, int n, const UiColor* colour) {
  if (n <= 0) return;
  const float steps = static_cast<float>(n);
  float previous = a0;  // angle(0)
  for (int i = 1; i <= n; ++i) {
    // Computed from i rather than by adding up steps, so rounding errors do not accumulate.
    // Reusing the previous angle gives neighbouring triangles exactly the same edge, which leaves
    // no cracks.
    const float angle = (static_cast<float>(i) * (a1 - a0)) / steps + a0;
    ui_triangle(ui, cx, cy, cx + r * std::cos(previous), cy + r * std::sin(previous), cx + r * std::cos(angle),
                cy + r * std::sin(angle), colour);
    previous = angle;
  }
}
