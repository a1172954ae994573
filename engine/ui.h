// 2D batch renderer: every menu, HUD, panel and installer page is drawn
// through one UiRenderer. During a frame the drawing calls only append
// coloured, optionally textured triangles in drawable pixels (origin top-left,
// y down) to one vertex list, and consecutive triangles with the same texture
// share one batch; ui_flush then uploads the list once and issues one draw
// per batch with alpha blending. Texts are textured quads from the text
// engine's cache (engine/text.h).
//
// Frame protocol: ui_begin_frame, drawing calls in painter's order (later
// calls cover earlier ones), ui_flush. Main thread only, with the GL context
// current for ui_init, ui_flush, ui_destroy and every text drawn.
//
// Pointer ownership. A press belongs to exactly one widget: the one drawn
// last under the pointer, across every layer drawn in the frame. Widgets and
// panels record their rectangles in draw order while they are drawn;
// ui_begin_frame resolves, from the previous frame's records and the new
// pointer position, which record is topmost under the pointer. Only a
// button that is that record may show its hover highlight or take a press
// (see ui_hit_button and engine/widgets.h), so of two overlapping buttons
// only the later one clicks, also when one frame holds the press and the
// release. A panel drawn over earlier layers calls ui_block_input with its
// rectangle: inside it, buttons drawn before it (beneath it) take no press;
// buttons drawn after it (on it) work as usual; outside it, the layers
// beneath stay live. The layout of one frame decides the next, so a widget
// that appears takes input from its second frame on; a steady layout never
// notices.
#pragma once

#include "engine/gpu.h"
#include "engine/text.h"
#include "engine/ui_input.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// A rectangle in drawable pixels: left, top, width, height.
struct UiRect {
  float x, y, w, h;
};

// A colour with straight alpha, each channel 0 to 1.
struct UiColor {
  float r, g, b, a;
};

// One vertex as the GPU reads it: position, texture coordinate, colour.
struct UiVertex {
  float x, y;        // drawable pixels
  float u, v;        // texture coordinates
  float r, g, b, a;  // colour, multiplied by the texture sample
};
static_assert(sizeof(UiVertex) == 32, "the vertex array layout has a 32-byte stride");

// A run of vertices drawn with one texture (0 = untextured).
struct UiBatch {
  uint32_t texture;
  int32_t first;  // index of its first vertex in the frame's list
  int32_t count;  // number of vertices
};

// A rectangle that takes the pointer: a button (by its id) or a panel that
// blocks what lies beneath it.
struct UiHitRect {
  UiRect rect;
  uint32_t id;        // the button's id; 0 for a panel
  uint8_t is_button;  // 1 for a button, 0 for a blocking panel
};

struct UiRenderer {
  TextEngine* text = nullptr;  // may be null: texts then measure 0 and are not drawn
  GlProgram program;
  uint32_t vao = 0;
  uint32_t vbo = 0;
  std::vector<UiVertex> vertices;  // this frame's triangles
  std::vector<UiBatch> batches;    // this frame's runs of equal texture
  int32_t screenWidth = 0;         // at least 1 once a frame has begun
  int32_t screenHeight = 0;
  UiInput input;          // this frame's pointer and left button
  uint32_t activeId = 0;  // the button that a held press began on; 0 = none

  // Buttons and blocking panels recorded so far, in draw order. Between
  // ui_flush and the next ui_begin_frame they are the last frame's layout.
  std::vector<UiHitRect> hit_rects;
  // The pointer's owner, resolved by ui_begin_frame from the last layout:
  // whether it is a button, and which.
  uint8_t pointer_on_button = 0;
  uint32_t pointer_button_id = 0;
};

// The shaders, GLSL 3.30 core with explicit attribute locations 0 to 2.
extern const char* const kUiVertexShader;
extern const char* const kUiFragmentShader;

// Keeps `text` (which may be null), builds the program and creates the
// vertex array and buffer. False when the program fails to compile or link;
// the driver's message is appended to `log` (which may be null), and no
// vertex array or buffer is created.
bool ui_init(UiRenderer* ui, TextEngine* text, std::string* log);
// Deletes the program, buffer and vertex array (those that are set) and
// zeroes their names. Run it in the owner's shutdown, while the context lives.
void ui_destroy(UiRenderer* ui);

// Starts a frame: the screen size (each raised to at least 1), the input,
// the pointer's owner from the last frame's layout; empties the vertex,
// batch and layout lists, keeping their capacity.
void ui_begin_frame(UiRenderer* ui, int width, int height, const UiInput* input);
// Draws the frame: depth test, face culling and scissor test off, blending
// (source alpha, one minus source alpha) on; one upload (GL_STREAM_DRAW);
// one draw per batch with texture unit 0. It leaves the program bound, the
// depth test, culling, scissor test and blending off, and no texture or
// vertex array bound; framebuffer and viewport are never touched. Then the
// text engine deletes the textures that its cache dropped (text_frame_end).
// A frame without vertices sets no GL state at all; only that deletion runs.
// The lists stay as they are until the next ui_begin_frame.
void ui_flush(UiRenderer* ui);

// Pointer ownership (see the top of this file).

// x <= px < x + w and y <= py < y + h.
bool ui_rect_contains(const UiRect* rect, float px, float py);
// Records a button's rectangle and tells whether the button is hovered: the
// pointer lies in `rect` and the button is the topmost record under the
// pointer in the last frame's layout.
bool ui_hit_button(UiRenderer* ui, uint32_t id, const UiRect* rect);
// Records a panel that takes every press inside `rect` from the buttons
// drawn before it. Draw nothing; call it where the panel is drawn, before
// the buttons that sit on the panel.
void ui_block_input(UiRenderer* ui, const UiRect* rect);
// Whether (px, py) lies in any button or blocking panel recorded so far.
// Called between ui_flush and the next ui_begin_frame (for example by world
// input before the UI pass), it asks the last frame's whole layout.
bool ui_layout_contains(const UiRenderer* ui, float px, float py);

// The UI scale of a layout made for a drawable `reference_height` pixels
// high: the drawable height over it, clamped to 0.75 to 2.
float ui_scale_for(int drawable_height, float reference_height);

// Text measures and placement.

// Packs a colour as 0xRRGGBBAA: a channel at 0 or below, or NaN, gives 0; at
// 1 or above 255; otherwise (int)(c x 255 + 0.5).
uint32_t ui_pack_color(const UiColor* colour);
// The text engine's width of the text; 0 without an engine.
int ui_text_width(UiRenderer* ui, std::string_view text, int size, bool bold);
// The text engine's line skip; the size itself without an engine.
int ui_line_height(UiRenderer* ui, int size, bool bold);
// The largest size from `size` down to 10 at which the text is no wider than
// max_width; 10 when none fits (10 is never measured). A size below 11 is
// returned as it is.
int ui_fit_text_size(UiRenderer* ui, std::string_view text, int size, float max_width, bool bold);

// Shapes. Every shape is untextured unless it says otherwise.

// Nothing unless w > 0 and h > 0.
void ui_fill_rect(UiRenderer* ui, const UiRect* rect, const UiColor* colour);
// The texture over the rectangle, uv (0, 0) top-left to (1, 1), tinted;
// nothing for texture 0.
void ui_image(UiRenderer* ui, const UiRect* rect, uint32_t texture, const UiColor* tint);
// Draws a text with its top at y; align 0: x is the left edge, 1: the
// centre, 2: the right edge (any other value counts as 0). Returns the
// width drawn, 0 when nothing was (no engine, empty text, not renderable).
float ui_text(UiRenderer* ui, float x, float y, std::string_view text, int size, const UiColor* colour, int align,
              bool bold);
// A text in a rectangle, centred vertically on one line: align 0 at
// x + pad, 2 at x + w - pad, otherwise centred (pad unused).
void ui_label(UiRenderer* ui, const UiRect* rect, std::string_view text, int size, const UiColor* colour, int align,
              float pad, bool bold);
// Four strips of `thickness` inside the rectangle: top and bottom when
// w > 0, left and right when h > 0; nothing when thickness <= 0. Corners are
// covered twice, so a translucent outline has darker corners.
void ui_outline(UiRenderer* ui, const UiRect* rect, float thickness, const UiColor* colour);
// Corner radius limited to half the shorter side; up to three strips plus
// four 6-segment corner fans. Nothing unless w > 0 and h > 0.
void ui_rounded_rect(UiRenderer* ui, const UiRect* rect, float radius, const UiColor* colour);

// Primitives the shapes are made of.

// Announces n vertices of `texture`: they join the last batch when it has
// the same texture, else start a new one. Call before appending them.
void ui_batch(UiRenderer* ui, uint32_t texture, int n);
// Appends one vertex (after ui_batch).
void ui_vertex(UiRenderer* ui, float x, float y, float u, float v, const UiColor* colour);
// Two triangles from (x0, y0) to (x1, y1) with uv from (u_min, v_min) to
// (u_max, v_max).
void ui_quad(UiRenderer* ui, float x0, float y0, float x1, float y1, float u_min, float v_min, float u_max, float v_max,
             const UiColor* colour, uint32_t texture);
void ui_triangle(UiRenderer* ui, float x0, float y0, float x1, float y1, float x2, float y2, const UiColor* colour);
// A fan of n triangles around (cx, cy) from angle a0 to a1 (radians; with y
// down, growing angles turn clockwise on screen). Nothing when n <= 0.
void ui_arc(UiRenderer* ui, float cx, float cy, float r, float a0, float a1, int n, const UiColor* colour);
