/*
 * Builds buttons, progress bars and gradients from the renderer's shapes and vertices. A button
 * first records its rectangle and learns whether it is hovered, then runs the press logic, and is
 * drawn last with the look that this logic chose. The renderer's activeId carries a press from one
 * frame to the next, so a held button has to be submitted each frame under the same id.
 */
#include "engine/widgets.h"

#include <algorithm>

namespace {

// A button's colours; a disabled button keeps the outline of its kind.
struct ButtonColors {
  UiColor body;
  UiColor outline;
  UiColor label;
};

// clang-format off
//                                   body                         outline                      label
const ButtonColors kPrimaryButton = {{0.80f, 0.58f, 0.20f, 1.0f}, {1.00f, 0.86f, 0.46f, 1.0f}, {0.12f, 0.08f, 0.03f, 1.0f}};
const ButtonColors kNormalButton  = {{0.30f, 0.26f, 0.22f, 1.0f}, {0.62f, 0.52f, 0.36f, 1.0f}, {0.96f, 0.92f, 0.82f, 1.0f}};
// clang-format on
const UiColor kDisabledBody = {0.28f, 0.28f, 0.29f, 1.0f};
const UiColor kDisabledLabel = {0.55f, 0.55f, 0.56f, 1.0f};

// Drawn before the opaque body, which leaves mainly a strip at the bottom edge visible.
const UiColor kButtonShadow = {0.0f, 0.0f, 0.0f, 0.35f};
const UiColor kBarOutlineColor = {0.0f, 0.0f, 0.0f, 0.5f};
constexpr float kButtonRadius = 6.0f;
constexpr float kButtonShadowDrop = 2.0f;
constexpr float kButtonOutline = 1.5f;
constexpr float kButtonLabelPad = 8.0f;
// A highlighted channel moves 14 percent of the way to 1: 0.30 becomes 0.30 + 0.70 x 0.14 = 0.398.
constexpr float kHighlightLift = 0.14f;
constexpr float kPressedDarken = 0.25f;
constexpr float kBarRadius = 4.0f;
constexpr float kBarOutlineWidth = 1.0f;

enum class ButtonLook { Plain, Highlighted, Pressed };

// Each of r, g, b moves the fraction t towards `target`; alpha stays.
UiColor toward(const UiColor& c, float target, float t) {
  return {c.r + (target - c.r) * t, c.g + (target - c.g) * t, c.b + (target - c.b) * t, c.a};
}

UiColor body_color(UiColor body, ButtonLook look) {
  if (look == ButtonLook::Highlighted) return toward(body, 1.0f, kHighlightLift);
  // Moving a quarter of the way to 0 scales each colour channel by 0.75, so 0.80 becomes 0.60.
  if (look == ButtonLook::Pressed) return toward(body, 0.0f, kPressedDarken);
  return body;
}

struct ButtonState {
  ButtonLook look;
  bool clicked;
};

// The press and release logic of an enabled button; updates the active id.
ButtonState press_logic(UiRenderer* ui, uint32_t id, bool hovered) {
  const UiInput& in = ui->input;
  // Claimed before the release is looked at, so a press and release within one frame still click.
  if (hovered && in.leftPressed) ui->activeId = id;
  const bool engaged = ui->activeId == id;
  if (engaged && hovered) {
    const bool clicked = in.leftReleased != 0;
    // Ends the press, so a later release over the button cannot click again.
    if (clicked) ui->activeId = 0;
    // In the frame of the release leftDown is normally 0 already, so the button returns to its
    // highlight at once.
    return {in.leftDown ? ButtonLook::Pressed : ButtonLook::Highlighted, clicked};
  }
  if (engaged) {  // the pointer left the button while it was held
    // Without this the id would survive the release, and a press begun elsewhere could click here
    // when released.
    if (in.leftReleased) ui->activeId = 0;
    return {in.leftDown ? ButtonLook::Pressed : ButtonLook::Plain, false};
  }
  return {hovered ? ButtonLook::Highlighted : ButtonLook::Plain, false};
}

void draw_button(UiRenderer* ui, const UiRect* rect, std::string_view label, const UiColor& body,
                 const UiColor& outline, const UiColor& label_color, int size, bool bold) {
  const UiRect shadow = {rect->x, rect->y + kButtonShadowDrop, rect->w, rect->h};
  ui_rounded_rect(ui, &shadow, kButtonRadius, &kButtonShadow);
  ui_rounded_rect(ui, rect, kButtonRadius, &body);
  ui_outline(ui, rect, kButtonOutline, &outline);
  // The padding is taken off both sides: a button 100 wide leaves 84 for the label.
  const int fitted = ui_fit_text_size(ui, label, size, rect->w - 2.0f * kButtonLabelPad, bold);
  ui_label(ui, rect, label, fitted, &label_color, 1, kButtonLabelPad, bold);
}

}  // namespace

bool ui_button(UiRenderer* ui, uint32_t id, const UiRect* rect, std::string_view label, bool enabled, bool primary,
               int size, bool bold) {
  // Runs before the enabled check, so a disabled button is recorded as well and keeps the pointer
  // from buttons beneath it.
  const bool hovered = ui_hit_button(ui, id, rect);
  const ButtonColors& colors = primary ? kPrimaryButton : kNormalButton;
  if (!enabled) {
    // press_logic is skipped for a disabled button, so a press that began while it was enabled has
    // to be ended here.
    if (ui->input.leftReleased && ui->activeId == id) ui->activeId = 0;
    draw_button(ui, rect, label, kDisabledBody, colors.outline, kDisabledLabel, size, bold);
    return false;
  }
  const ButtonState state = press_logic(ui, id, hovered);
  draw_button(ui, rect, label, body_color(colors.body, state.look), colors.outline, colors.label, size, bold);
  return state.clicked;
}

void ui_progress_bar(UiRenderer* ui, const UiRect* rect, float fraction, const UiColor* fill, const UiColor* track) {
  ui_rounded_rect(ui, rect, kBarRadius, track);
  if (fraction > 0.0f) {
    // On a 200 x 20 bar, 0.5 gives 100, while 0.05 gives 10 and is raised to 20 so that the fill
    // is not squeezed into a sliver. The outer limit matters for a bar narrower than it is high:
    // at 10 x 20 the fill stays 10 wide. A NaN fraction fails the test above and draws no fill.
    const float width = std::min(std::max(std::min(fraction, 1.0f) * rect->w, rect->h), rect->w);
    const UiRect filled = {rect->x, rect->y, width, rect->h};
    ui_rounded_rect(ui, &filled, kBarRadius, fill);
  }
  ui_outline(ui, rect, kBarOutlineWidth, &kBarOutlineColor);
}

void ui_gradient_rect(UiRenderer* ui, const UiRect* rect, const UiColor* top, const UiColor* bottom) {
  if (!(rect->w > 0.0f && rect->h > 0.0f)) return;
  const float x0 = rect->x, y0 = rect->y, x1 = rect->x + rect->w, y1 = rect->y + rect->h;
  // ui_quad takes a single colour, so the vertices are appended directly. The announced 6 must
  // equal the number of ui_vertex calls below, or later batches would start at the wrong vertex.
  ui_batch(ui, 0, 6);
  ui_vertex(ui, x0, y0, 0.0f, 0.0f, top);
  ui_vertex(ui, x1, y0, 0.0f, 0.0f, top);
  ui_vertex(ui, x1, y1, 0.0f, 0.0f, bottom);
  ui_vertex(ui, x0, y0, 0.0f, 0.0f, top);
  ui_vertex(ui, x1, y1, 0.0f, 0.0f, bottom);
  ui_vertex(ui, x0, y1, 0.0f, 0.0f, bottom);
}
