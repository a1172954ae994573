// The installer's wizard: one screen that the frame loop redraws every frame
// in immediate mode, with a sidebar (logo, product name, the five steps), a
// content panel holding the page of the moment (Welcome, License, Location,
// Installing, Finished, Failed) and a row of buttons. The pages show the
// install engine's state (setup/install.h), keep the user's choices in it
// and call its operations. Every text is taken from the localisation table
// in the current language, so the whole wizard follows the language button.
//
// Lengths are drawable pixels, written in the source as multiples of the UI
// scale s (setup_ui_scale). Button ids: 1 Back, 2 the next button (Next,
// Install, Finish or Close), 3 Cancel, 4 licence checkbox, 5 Change
// location, 6 desktop shortcut, 7 Start menu, 8 launch after setup, 9 the
// language button.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui.h"
#include "setup/install.h"

// The UI scale of the installer: drawable height / 600, clamped to 0.75 to 2.
float setup_ui_scale(int drawable_height);

// What draw_wizard needs besides the installer's state, for one frame.
struct WizardFrame {
  UiRenderer* ui;       // between ui_begin_frame and ui_flush
  TextEngine* text;     // told when the language changes; may be null
  uint32_t logo;        // logo texture; 0 draws no logo
  float wheel;          // wheel steps of the frame, scrolls the licence
};

// What the frame loop has to do after the wizard drew its frame.
struct WizardOutcome {
  bool end_after_frame = false;   // Cancel: the loop ends after this frame
  bool end_now = false;           // Finish or Close: the program ends at once
  bool language_changed = false;  // the window title must be set again
};

// Draws the whole wizard for one frame and handles its clicks: may change
// `state`, start the install, start the game (Finish with the launch box
// ticked) and change the language (set_language and the text engine).
WizardOutcome draw_wizard(InstallerState& state, const WizardFrame& frame);

// The sidebar step shown as current for a page: Welcome 0, License 1,
// Location 2, Installing 3, Finished and Failed 4; any other value 0.
int setup_step_of_page(SetupPage page);

// The licence as 16 lines: a title, then five numbered clauses each with one
// indented continuation line, separated by empty lines. LICENSE.txt, which
// ships beside the game, holds the same lines.
constexpr int kLicenseLineCount = 16;
extern const char* const kLicenseLines[kLicenseLineCount];
// Paragraphs of licence lines: a line of nothing but spaces gives an empty
// paragraph, a line that starts with a non-space starts one, and an indented
// line joins the last paragraph with one space, its leading spaces cut (or
// starts one when there is none, or it is empty). The 16 licence lines give
// 11 paragraphs.
std::vector<std::string> license_paragraphs(const char* const* lines, int count);

// One word, or one character of a script written without spaces, of a text
// to wrap; `spaced` when a space or line feed stood right before it.
struct WrapToken {
  std::string text;  // UTF-8, the bytes as they stand in the text
  bool spaced = false;
};
// Cuts a text into wrap tokens. Spaces and line feeds separate words (and
// are dropped; a line feed does not force a new line); each kana, CJK
// ideograph, Hangul syllable and full-width form (U+3040-30FF, U+3400-9FFF,
// U+AC00-D7AF, U+F900-FAFF, U+FF00-FFEF) is a token of its own. Malformed
// UTF-8 is grouped leniently and its bytes kept.
std::vector<WrapToken> wrap_tokens(std::string_view text);
// Fills lines greedily with the tokens of `text`, a space between spaced
// tokens, each line no wider than `max_width` at `size` (regular weight)
// unless it holds a single token that is wider. An empty text gives no lines.
std::vector<std::string> wrap_text(UiRenderer* ui, std::string_view text, int max_width, int size);
// Draws `text` wrapped at the integer part of `max_width`, each line
// left-aligned at x, one `line_step` apart from y down; returns the y below
// the last line.
float draw_wrapped_text(UiRenderer* ui, float x, float y, std::string_view text, float max_width, int size,
                        float line_step, const UiColor* colour);
// A checkbox row: a button over the whole rectangle (primary style when
// highlighted) with a small box, filled when checked, and the label. True in
// the frame in which a click on the row completes.
bool draw_checkbox(UiRenderer* ui, uint32_t id, const UiRect* rect, std::string_view label, bool checked,
                   bool highlighted, int size, float scale);

// Where a page draws: the renderer, the content rectangle and the scale.
struct PageContext {
  UiRenderer* ui;
  UiRect content;
  float scale;
};
// The page's heading at the content rectangle's top-left corner, as large
// as 28 s allows within the content width.
void draw_page_heading(const PageContext& page, std::string_view text, const UiColor* colour);
