/*
 * Draws the installer's screen afresh for each frame and turns clicks into changes of the
 * InstallerState it is given. draw_wizard builds a Layout, paints the background, the step list
 * and the panel, then runs the function of the current page, and last the button row, because the
 * row needs the NextButton a page may hand back. Nothing is kept here between frames: the page,
 * the choices and the scroll position live in the state, and the language in the localisation
 * module. For text, wrap_tokens feeds wrap_text, which serves both draw_wrapped_text and the
 * licence page. Ending the program is only requested, through WizardOutcome.
 */
#include "setup/wizard.h"

#include <algorithm>
#include <cmath>

#include "engine/localization.h"
#include "engine/strings.h"
#include "engine/text.h"
#include "engine/text_ids.h"
#include "engine/widgets.h"

// The leading spaces carry meaning: license_paragraphs joins an indented line to the one before
// it. Keep the number of strings equal to kLicenseLineCount, because missing ones would become
// null pointers, and a string_view is built from each entry.
const char* const kLicenseLines[kLicenseLineCount] = {
    "Tovarel licence",
    "",
    "1. You may install Tovarel and play it on every computer you use.",
    "   You may give the unchanged setup folder to others free of charge.",
    "",
    "2. You may not sell Tovarel or its parts, nor pass them off as yours.",
    "   The program, its music, logo and texts remain its authors' work.",
    "",
    "3. Tovarel is provided as it is, without a warranty of any kind.",
    "   You are responsible for keeping your own backups.",
    "",
    "4. The authors are not liable for damage or lost data that comes",
    "   from installing, playing or removing the game.",
    "",
    "5. Installing the game means that you accept these terms.",
    "   If you do not, press Cancel and delete the setup folder.",
};

namespace {

// The wizard's palette.
constexpr UiColor kBackgroundTop = {0.14f, 0.11f, 0.08f, 1.0f};
constexpr UiColor kBackgroundBottom = {0.05f, 0.04f, 0.03f, 1.0f};
constexpr UiColor kPanelFill = {0.11f, 0.09f, 0.07f, 0.92f};  // sidebar and content panel
constexpr UiColor kSidebarEdge = {0.95f, 0.78f, 0.36f, 0.6f};
constexpr UiColor kPanelOutline = {0.55f, 0.46f, 0.32f, 1.0f};
constexpr UiColor kAccent = {0.95f, 0.78f, 0.36f, 1.0f};
constexpr UiColor kText = {0.96f, 0.92f, 0.82f, 1.0f};
constexpr UiColor kMuted = {0.72f, 0.68f, 0.58f, 1.0f};
constexpr UiColor kErrorHeading = {0.95f, 0.45f, 0.40f, 1.0f};
constexpr UiColor kFieldFill = {0.06f, 0.05f, 0.04f, 0.9f};  // licence panel, folder box
constexpr UiColor kLicenseOutline = {0.45f, 0.38f, 0.28f, 1.0f};
constexpr UiColor kScrollThumb = {0.95f, 0.78f, 0.36f, 0.55f};
constexpr UiColor kProgressFill = {0.8f, 0.58f, 0.2f, 1.0f};
constexpr UiColor kProgressTrack = {0.05f, 0.04f, 0.03f, 1.0f};
constexpr UiColor kCheckboxInkHighlighted = {0.12f, 0.09f, 0.06f, 1.0f};
constexpr UiColor kLogoTint = {1.0f, 1.0f, 1.0f, 1.0f};

// The sidebar's steps, in order.
constexpr TextId kStepLabels[] = {kTextWelcomeStep, kTextLicenseStep, kTextLocationStep, kTextInstallStep,
                                  kTextFinish};
// Five labels, so the valid steps are 0 to 4. setup_step_of_page returns positions in kStepLabels,
// so a step that is added or moved has to change in both places.
constexpr int kStepCount = sizeof kStepLabels / sizeof kStepLabels[0];

// The page's widgets and the button row are drawn in the same frame, so the ids must differ from
// one another across both groups.
enum ButtonId : uint32_t {
  kBackButton = 1,
  kNextButton = 2,
  kCancelButton = 3,
  kLicenseCheckbox = 4,
  kChangeLocationButton = 5,
  kDesktopCheckbox = 6,
  kStartMenuCheckbox = 7,
  kLaunchCheckbox = 8,
  kLanguageButton = 9,
};

// A double, so that dividing a byte count by it keeps the fraction: 1572864 bytes give 1.5.
constexpr double kMebibyte = 1048576.0;

// A decoded character: its code point and how many bytes it took.
struct Utf8Char {
  // For a sequence cut off by the end of the text this is the bare lead byte, not a real code
  // point.
  uint32_t code;
  // At least 1 and never past the end of the text, so a loop that advances by it always moves on
  // and ends.
  size_t length;
};

// Decodes the character at `at` leniently: the lead byte says the length
// (2 for 110xxxxx, 3 for 1110xxxx, 4 for any other byte from 0x80), without
// checking the continuation bytes. When fewer bytes remain, a lone last byte
// is one character and otherwise the rest of the text forms the last one.
Utf8Char decode_lenient(std::string_view text, size_t at) {
  // `at` must be below text.size(). The cast matters where char is signed: a byte such as 0xE3
  // would otherwise be negative and pass the ASCII test below.
  unsigned char lead = static_cast<unsigned char>(text[at]);
  if (lead < 0x80) return {lead, 1};
  size_t length = (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : 4;
  size_t left = text.size() - at;
  if (left < length) return {lead, left};
  // Keeps the payload bits of the lead byte; the loop then appends six bits per continuation byte.
  // For E3 81 82 the code goes from 3 to 0xC1 to 0x3042.
  uint32_t code = lead & (length == 2 ? 0x1Fu : length == 3 ? 0x0Fu : 0x07u);
  for (size_t k = 1; k < length; ++k) code = (code << 6) | (static_cast<unsigned char>(text[at + k]) & 0x3Fu);
  return {code, length};
}

// Scripts written without spaces between words: each character may end a line.
bool is_wrap_anywhere(uint32_t code) {
  // U+3042 matches the first range and becomes a token of its own. U+3001 lies just below that
  // range, so it is gathered into a word like a Latin letter.
  return (code >= 0x3040 && code <= 0x30FF) || (code >= 0x3400 && code <= 0x9FFF) ||
         (code >= 0xAC00 && code <= 0xD7AF) || (code >= 0xF900 && code <= 0xFAFF) ||
         (code >= 0xFF00 && code <= 0xFFEF);
}

// Everything a page needs in one frame, derived once from the scale.
struct Layout {
  // Borrowed from the WizardFrame for the length of one draw_wizard call; a Layout does not own
  // it.
  UiRenderer* ui;
  float s;
  float width;      // drawable width
  float height;     // drawable height
  int body_size;
  // Line height of the body font plus a gap of 6 s. Pages advance y by this, so text blocks keep
  // the same rhythm whatever the font size.
  float line_step;
  UiRect content;  // the inside of the content panel
};

// Rebuilt in each frame, so a resized window takes effect at once. At 800 x 600 the scale is 1 and
// the content rectangle is {302, 52, 446, 442}. That is the panel of draw_content_panel, {278, 28,
// 494, 490}, inset by 24 on each side, so the two sets of numbers have to change together.
Layout make_layout(UiRenderer* ui) {
  Layout layout;
  layout.ui = ui;
  layout.width = static_cast<float>(ui->screenWidth);
  layout.height = static_cast<float>(ui->screenHeight);
  layout.s = setup_ui_scale(ui->screenHeight);
  const float s = layout.s;
  layout.body_size = static_cast<int>(18 * s);
  layout.line_step = static_cast<float>(ui_line_height(ui, layout.body_size, false)) + 6 * s;
  layout.content = {302 * s, 52 * s, layout.width - 354 * s, layout.height - 158 * s};
  return layout;
}

// Layout is private to this source file, while draw_page_heading is declared in the header, so the
// heading gets just the three values it needs.
PageContext page_context(const Layout& layout) { return {layout.ui, layout.content, layout.s}; }

// Has to run first, because the gradient covers the whole drawable and would paint over anything
// drawn earlier. The sidebar is 250 s wide; the logo spans 45 s to 205 s and the two texts are
// placed at 125 s, so they share its middle line.
void draw_frame(const Layout& l, uint32_t logo) {
  const float s = l.s;
  UiRect screen = {0, 0, l.width, l.height};
  ui_gradient_rect(l.ui, &screen, &kBackgroundTop, &kBackgroundBottom);
  UiRect sidebar = {0, 0, 250 * s, l.height};
  ui_fill_rect(l.ui, &sidebar, &kPanelFill);
  UiRect edge = {250 * s, 0, 2 * s, l.height};
  ui_fill_rect(l.ui, &edge, &kSidebarEdge);
  UiRect logo_rect = {45 * s, 22 * s, 160 * s, 160 * s};
  ui_image(l.ui, &logo_rect, logo, &kLogoTint);
  ui_text(l.ui, 125 * s, 190 * s, "Tovarel", static_cast<int>(22 * s), &kAccent, 1, false);
  ui_text(l.ui, 125 * s, 218 * s, localized_text(kTextSetup), static_cast<int>(16 * s), &kMuted, 1, false);
}

void draw_steps(const Layout& l, SetupPage page) {
  const float s = l.s;
  const int current = setup_step_of_page(page);
  for (int k = 0; k < kStepCount; ++k) {
    float y = static_cast<float>(268 + 34 * k) * s;
    UiRect marker = {28 * s, y + 6 * s, 12 * s, 12 * s};
    // Three looks: the current step in the accent colour, earlier steps in the text colour, later
    // ones muted. The marker is filled up to and including the current step and outlined after it.
    // On the Location page, step 2, markers 0 to 2 are filled and 3 and 4 are outlined.
    const UiColor* colour = k == current ? &kAccent : k < current ? &kText : &kMuted;
    if (k <= current) {
      ui_fill_rect(l.ui, &marker, colour);
    } else {
      ui_outline(l.ui, &marker, 1.5f * s, colour);
    }
    ui_text(l.ui, 52 * s, y, localized_text(kStepLabels[k]), static_cast<int>(18 * s), colour, 0, false);
  }
}

void draw_content_panel(const Layout& l) {
  const float s = l.s;
  UiRect panel = {278 * s, 28 * s, l.width - 306 * s, l.height - 110 * s};
  ui_rounded_rect(l.ui, &panel, 10 * s, &kPanelFill);
  ui_outline(l.ui, &panel, 1.5f * s, &kPanelOutline);
}

// The next button of the page: its label and whether it can be pressed.
struct NextButton {
  // The defaults serve Welcome, which returns no NextButton. Installing returns none either, but
  // draw_buttons leaves before it reads the value.
  TextId label = kTextNext;
  bool enabled = true;
};

void draw_welcome(const Layout& l, const WizardFrame& frame, WizardOutcome& outcome) {
  const float s = l.s;
  const UiRect& c = l.content;
  draw_page_heading(page_context(l), localized_text(kTextWelcomeToSetup), &kAccent);
  float y = draw_wrapped_text(l.ui, c.x, c.y + 56 * s, localized_text(kTextWelcomeText), c.w, l.body_size,
                              l.line_step, &kText);
  draw_wrapped_text(l.ui, c.x, y + 14 * s, localized_text(kTextWelcomeHint), c.w, l.body_size, l.line_step,
                    &kMuted);
  // Measured from the bottom of the content area rather than from the text above, so the language
  // button stays put when a translation wraps to more lines.
  float label_y = c.y + c.h - 100 * s;
  ui_text(l.ui, c.x, label_y, localized_text(kTextLanguage), l.body_size, &kMuted, 0, false);
  UiRect button = {c.x, label_y + l.line_step, 300 * s, 40 * s};
  const char* name = language_info(static_cast<uint8_t>(current_language()))->nativeName;
  if (ui_button(l.ui, kLanguageButton, &button, name, true, false, l.body_size, false)) {
    // Steps to the next language and wraps from the last to the first. The sidebar and this page
    // are already drawn in the old language by now, while the button row still follows, so the
    // whole screen agrees from the next frame on.
    set_language(static_cast<uint8_t>((current_language() + 1) % kLanguageCount));
    if (frame.text) text_set_language(frame.text, static_cast<uint8_t>(current_language()));
    outcome.language_changed = true;
  }
}

// The licence as display lines: each paragraph wrapped, a blank one as one
// empty line.
std::vector<std::string> license_display_lines(UiRenderer* ui, int max_width, int size) {
  std::vector<std::string> lines;
  for (const std::string& paragraph : license_paragraphs(kLicenseLines, kLicenseLineCount)) {
    // wrap_text gives no lines for an empty text, so without this branch the gaps between the
    // clauses would vanish.
    if (paragraph.empty()) {
      lines.emplace_back();
      continue;
    }
    for (std::string& line : wrap_text(ui, paragraph, max_width, size)) lines.push_back(std::move(line));
  }
  return lines;
}

NextButton draw_license(const Layout& l, InstallerState& state, float wheel) {
  const float s = l.s;
  const UiRect& c = l.content;
  draw_page_heading(page_context(l), localized_text(kTextLicenseAgreement), &kAccent);
  ui_text(l.ui, c.x, c.y + 44 * s, localized_text(kTextLicenseInEnglish), l.body_size, &kMuted, 0, false);

  UiRect panel = {c.x, c.y + 76 * s, c.w, c.h - 162 * s};
  ui_fill_rect(l.ui, &panel, &kFieldFill);
  ui_outline(l.ui, &panel, 1, &kLicenseOutline);

  // Wrapped anew in each frame, since width and font size follow the window. The width leaves 14 s
  // on both sides, and the scroll thumb sits inside the right-hand margin.
  std::vector<std::string> lines = license_display_lines(l.ui, static_cast<int>(c.w - 28 * s), l.body_size);
  if (ui_rect_contains(&panel, l.ui->input.mouseX, l.ui->input.mouseY)) {
    // A positive wheel value moves towards the start of the text. The result may overshoot here;
    // it is clamped below, before anything is drawn with it.
    state.licenseScroll -= wheel * l.line_step;
  }
  float content_height = static_cast<float>(lines.size()) * l.line_step + 24 * s;
  float max_scroll = content_height - panel.h;
  // std::clamp needs its lower bound not to exceed the upper one, hence the test first. Clamping
  // in each frame also pulls the position back when a larger window makes the text shorter than
  // before.
  state.licenseScroll = max_scroll > 0 ? std::clamp(state.licenseScroll, 0.0f, max_scroll) : 0.0f;
  for (size_t j = 0; j < lines.size(); ++j) {
    float y = panel.y + 12 * s + static_cast<float>(j) * l.line_step - state.licenseScroll;
    // Skips lines that lie wholly above or below the panel.
    if (y >= panel.y - l.line_step && y <= panel.y + panel.h) {
      ui_text(l.ui, c.x + 14 * s, y, lines[j], l.body_size, &kText, 0, false);
    }
  }
  if (max_scroll > 0) {
    // The thumb takes the share of the panel that the panel takes of the text, but at least 30 s
    // so it stays visible. With a panel of 300 and a text of 600 it is 150 high, and at the full
    // scroll of 300 it starts 150 down, ending flush with the panel.
    float thumb_height = std::max(panel.h * panel.h / content_height, 30 * s);
    UiRect thumb = {c.x + c.w - 8 * s, panel.y + (panel.h - thumb_height) * state.licenseScroll / max_scroll,
                    5 * s, thumb_height};
    ui_fill_rect(l.ui, &thumb, &kScrollThumb);
  }

  UiRect row = {c.x, panel.y + panel.h + 14 * s, std::min(420 * s, c.w), 40 * s};
  if (draw_checkbox(l.ui, kLicenseCheckbox, &row, localized_text(kTextAcceptLicense), state.licenseAccepted,
                    state.licenseAccepted, l.body_size, s)) {
    // Flipped before the return below reads it, so the next button is enabled or disabled in the
    // very frame of the click.
    state.licenseAccepted = !state.licenseAccepted;
  }
  // The licence has to be accepted before the install can go on.
  return {kTextNext, state.licenseAccepted};
}

NextButton draw_location(const Layout& l, InstallerState& state) {
  const float s = l.s;
  const UiRect& c = l.content;
  draw_page_heading(page_context(l), localized_text(kTextChooseInstallLocation), &kAccent);
  float label_y = c.y + 56 * s;
  ui_text(l.ui, c.x, label_y, localized_text(kTextInstallInto), l.body_size, &kMuted, 0, false);
  UiRect box = {c.x, label_y + l.line_step, c.w, 40 * s};
  ui_rounded_rect(l.ui, &box, 6 * s, &kFieldFill);
  ui_label(l.ui, &box, state.installFolder, l.body_size, &kText, 0, 12 * s, false);

  UiRect change = {c.x, box.y + 50 * s, 300 * s, 38 * s};
  // The button stands before the emptiness test so that it is drawn even without candidates. The
  // test then guards the remainder below against a division by zero.
  if (ui_button(l.ui, kChangeLocationButton, &change, localized_text(kTextChangeLocation), true, false,
                l.body_size, false) &&
      !state.candidates.empty()) {
    // Walks the candidates in a ring: with three of them the index goes 0, 1, 2, 0. The folder box
    // was drawn above, so it shows the new choice from the next frame.
    state.candidateIndex = static_cast<int32_t>((static_cast<size_t>(state.candidateIndex) + 1) %
                                                state.candidates.size());
    state.installFolder = state.candidates[static_cast<size_t>(state.candidateIndex)];
  }
  UiRect desktop = {c.x, change.y + 66 * s, 380 * s, 38 * s};
  if (draw_checkbox(l.ui, kDesktopCheckbox, &desktop, localized_text(kTextDesktopShortcut), state.desktopShortcut,
                    false, l.body_size, s)) {
    state.desktopShortcut = !state.desktopShortcut;
  }
  UiRect menu = {c.x, desktop.y + 48 * s, 380 * s, 38 * s};
  if (draw_checkbox(l.ui, kStartMenuCheckbox, &menu, localized_text(kTextStartMenuShortcut),
                    state.startMenuShortcut, false, l.body_size, s)) {
    state.startMenuShortcut = !state.startMenuShortcut;
  }
  // The translated text serves as a printf format, so in each language it must hold exactly one
  // conversion, for a double.
  std::string space = string_printf(localized_text(kTextSpaceNeeded),
                                    static_cast<double>(state.totalBytes) / kMebibyte);
  ui_text(l.ui, c.x, menu.y + 60 * s, space, l.body_size, &kMuted, 0, false);
  return {kTextInstallButton, true};
}

// The switch names each status and has no default, so a compiler that checks enum switches can
// point out a status added later. Waiting, like an unknown value, falls through to the last
// return.
TextId status_word(FileStatus status) {
  switch (status) {
    case FileStatus::Done:
      return kTextDone;
    case FileStatus::Copying:
      return kTextCopying;
    case FileStatus::Waiting:
      break;
  }
  return kTextWaiting;
}

// The pointers refer to constants of this file, so they stay valid after the call.
const UiColor* status_colour(FileStatus status) {
  switch (status) {
    case FileStatus::Done:
      return &kText;
    case FileStatus::Copying:
      return &kAccent;
    case FileStatus::Waiting:
      break;
  }
  return &kMuted;
}

void draw_installing(const Layout& l, const InstallerState& state) {
  const float s = l.s;
  const UiRect& c = l.content;
  draw_page_heading(page_context(l), localized_text(kTextCopyingFiles), &kAccent);
  // With no work counted the divisor becomes 1, which avoids 0 / 0. Otherwise 30 of 120 units give
  // 0.25, shown as 25%; a finished install shows 100% whatever the counters say.
  double total = state.totalWork == 0 ? 1.0 : static_cast<double>(state.totalWork);
  double fraction = state.finished ? 1.0 : static_cast<double>(state.doneWork) / total;
  UiRect bar = {c.x, c.y + 52 * s, c.w, 26 * s};
  ui_progress_bar(l.ui, &bar, static_cast<float>(fraction), &kProgressFill, &kProgressTrack);
  ui_text(l.ui, c.x + c.w, c.y + 84 * s, string_printf("%.0f%%", fraction * 100.0), l.body_size, &kAccent, 2,
          false);

  float y = c.y + 116 * s;
  for (const FileEntry& file : state.files) {
    const UiColor* colour = status_colour(file.status);
    ui_text(l.ui, c.x, y, localized_text(status_word(file.status)), l.body_size, colour, 0, false);
    ui_text(l.ui, c.x + 170 * s, y, file.name, l.body_size, colour, 0, false);
    ui_text(l.ui, c.x + c.w, y, string_printf("%.1f MB", static_cast<double>(file.size) / kMebibyte),
            l.body_size, &kMuted, 2, false);
    y += l.line_step;
  }
  // Past the last file but not yet finished: the copying is over and the shortcuts are what
  // remains.
  if (state.currentFile >= state.files.size() && !state.finished) {
    ui_text(l.ui, c.x, y + 6 * s, localized_text(kTextCreatingShortcuts), l.body_size, &kAccent, 0, false);
  }
}

NextButton draw_finished(const Layout& l, InstallerState& state) {
  const float s = l.s;
  const UiRect& c = l.content;
  draw_page_heading(page_context(l), localized_text(kTextInstalled), &kAccent);
  float y = draw_wrapped_text(l.ui, c.x, c.y + 60 * s, localized_text(kTextFilesCopiedTo), c.w, l.body_size,
                              l.line_step, &kText);
  // Continues from the y the previous text returned, and the checkbox row does the same, so a
  // message or folder that takes several lines pushes the rest down.
  y = draw_wrapped_text(l.ui, c.x, y, state.installFolder, c.w, l.body_size, l.line_step, &kAccent);
  UiRect row = {c.x, y + 14 * s, std::min(460 * s, c.w), 40 * s};
  if (draw_checkbox(l.ui, kLaunchCheckbox, &row, localized_text(kTextLaunchAfterSetup), state.launchAfter, false,
                    l.body_size, s)) {
    state.launchAfter = !state.launchAfter;
  }
  return {kTextFinish, true};
}

NextButton draw_failed(const Layout& l, const InstallerState& state) {
  const float s = l.s;
  const UiRect& c = l.content;
  draw_page_heading(page_context(l), localized_text(kTextSetupFailed), &kErrorHeading);
  float y = c.y + 60 * s;
  std::string_view text = state.errorText;
  // Splits at line feeds here because wrap_text treats them as plain spaces. An empty piece adds a
  // gap of 0.6 lines: for "A", an empty line and "B", the B stands 1.6 line steps below the A. An
  // empty message runs the loop once and draws no text.
  while (true) {
    size_t end = text.find('\n');
    std::string_view piece = text.substr(0, end);
    if (piece.empty()) {
      y += 0.6f * l.line_step;
    } else {
      y = draw_wrapped_text(l.ui, c.x, y, piece, c.w, l.body_size, l.line_step, &kText);
    }
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return {kTextClose, true};
}

// The button row. `page` is the page this frame was drawn for.
void draw_buttons(const Layout& l, InstallerState& state, SetupPage page, const NextButton& next,
                  WizardOutcome& outcome) {
  // The tests below use `page`, not state.page, because a click may change state.page partway
  // through; the rest of the row must still match what this frame shows.
  const float s = l.s;
  const float y = l.height - 62 * s;
  const float w = 140 * s;
  const float h = 42 * s;
  // A failed page offers Back only when an install had been started, since there Back means
  // retry_reset rather than a step to the previous page.
  const bool has_back = page == SetupPage::License || page == SetupPage::Location ||
                        (page == SetupPage::Failed && state.installStarted);
  UiRect back = {278 * s, y, w, h};
  if (has_back && ui_button(l.ui, kBackButton, &back, localized_text(kTextBack), true, false, l.body_size, false)) {
    if (page == SetupPage::License) {
      state.page = SetupPage::Welcome;
    } else if (page == SetupPage::Location) {
      state.page = SetupPage::License;
    } else {
      retry_reset(state);
    }
  }
  const bool has_cancel = page == SetupPage::Welcome || page == SetupPage::License || page == SetupPage::Location;
  UiRect cancel = {l.width - 320 * s, y, w, h};
  if (has_cancel &&
      ui_button(l.ui, kCancelButton, &cancel, localized_text(kTextCancel), true, false, l.body_size, false)) {
    outcome.end_after_frame = true;
  }
  // While installing there is no button at all: Back and Cancel are ruled out above, and this
  // return leaves out the next button.
  if (page == SetupPage::Installing) return;
  UiRect next_rect = {l.width - 168 * s, y, w, h};
  if (!ui_button(l.ui, kNextButton, &next_rect, localized_text(next.label), next.enabled, true, l.body_size,
                 false)) {
    return;
  }
  switch (page) {
    case SetupPage::Welcome:
      state.page = SetupPage::License;
      break;
    case SetupPage::License:
      state.page = SetupPage::Location;
      break;
    case SetupPage::Location:
      // Unlike the two cases above, this one does not set state.page itself; the state is handed
      // to the install engine.
      begin_install(state);
      break;
    case SetupPage::Finished:
      // The launch choice is acted on here, at the Finish click, so ticking and unticking the box
      // before that has no other effect.
      if (state.launchAfter) launch_game(state);
      outcome.end_now = true;
      break;
    case SetupPage::Failed:
      outcome.end_now = true;
      break;
    case SetupPage::Installing:
      break;
  }
}

}  // namespace

// 600 is the height at which the scale is 1: a drawable 720 high gives 1.2, and one 1440 high
// would give 2.4 but is held at 2.
float setup_ui_scale(int drawable_height) { return ui_scale_for(drawable_height, 600.0f); }

int setup_step_of_page(SetupPage page) {
  switch (page) {
    case SetupPage::Welcome:
      return 0;
    case SetupPage::License:
      return 1;
    case SetupPage::Location:
      return 2;
    case SetupPage::Installing:
      return 3;
    case SetupPage::Finished:
    case SetupPage::Failed:
      return 4;
  }
  return 0;
}

std::vector<std::string> license_paragraphs(const char* const* lines, int count) {
  std::vector<std::string> paragraphs;
  for (int i = 0; i < count; ++i) {
    std::string_view text = lines[i];
    // No match means an empty line or one of spaces alone; both give an empty paragraph. Position
    // 0 starts a paragraph, and a later position marks a continuation, unless there is no text
    // before it to continue.
    size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) {
      paragraphs.emplace_back();
    } else if (first == 0 || paragraphs.empty() || paragraphs.back().empty()) {
      paragraphs.emplace_back(text.substr(first));
    } else {
      paragraphs.back() += ' ';
      paragraphs.back() += text.substr(first);
    }
  }
  return paragraphs;
}

// Collects ordinary characters in `word` and emits it at a space, a line feed or a character that
// stands alone. `separated` remembers a gap until the next token takes it. "Go 東京 now" gives Go, 東
// (spaced), 京 (not spaced) and now (spaced).
std::vector<WrapToken> wrap_tokens(std::string_view text) {
  std::vector<WrapToken> tokens;
  WrapToken word;
  bool separated = false;
  // Does nothing when no word is pending, so runs of spaces yield no empty tokens. The word is
  // reset after the move because a moved-from string has no guaranteed content.
  auto end_word = [&]() {
    if (word.text.empty()) return;
    tokens.push_back(std::move(word));
    word = WrapToken{};
  };
  size_t at = 0;
  while (at < text.size()) {
    Utf8Char c = decode_lenient(text, at);
    std::string_view bytes = text.substr(at, c.length);
    at += c.length;
    if (c.code == ' ' || c.code == '\n') {
      end_word();
      separated = true;
    } else if (is_wrap_anywhere(c.code)) {
      // The pending word must go out first, or the tokens would leave the order of the text.
      end_word();
      tokens.push_back(WrapToken{std::string(bytes), separated});
      separated = false;
    } else {
      if (word.text.empty()) {
        // The flag is taken at the first character of a word and then cleared, so a gap counts for
        // one token only.
        word.spaced = separated;
        separated = false;
      }
      word.text += bytes;
    }
  }
  end_word();
  return tokens;
}

// Adds tokens while the joined line still fits. If "aa bb" fits and "aa bb cc" does not, "aa bb"
// is emitted and "cc" starts the next line, without the space that stood before it.
std::vector<std::string> wrap_text(UiRenderer* ui, std::string_view text, int max_width, int size) {
  std::vector<std::string> lines;
  std::string line;
  for (const WrapToken& token : wrap_tokens(text)) {
    std::string candidate = line.empty() ? token.text : line + (token.spaced ? " " : "") + token.text;
    // A token on an empty line is accepted without measuring. A word wider than the limit thus
    // gets a line of its own, and no empty line is emitted before it.
    if (!line.empty() && ui_text_width(ui, candidate, size, false) > max_width) {
      lines.push_back(std::move(line));
      line = token.text;
    } else {
      line = std::move(candidate);
    }
  }
  if (!line.empty()) lines.push_back(std::move(line));
  return lines;
}

float draw_wrapped_text(UiRenderer* ui, float x, float y, std::string_view text, float max_width, int size,
                        float line_step, const UiColor* colour) {
  for (const std::string& line : wrap_text(ui, text, static_cast<int>(max_width), size)) {
    ui_text(ui, x, y, line, size, colour, 0, false);
    y += line_step;
  }
  // When the text gives no lines, y comes back unchanged.
  return y;
}

bool draw_checkbox(UiRenderer* ui, uint32_t id, const UiRect* rect, std::string_view label, bool checked,
                   bool highlighted, int size, float scale) {
  const float s = scale;
  // The button goes first because the box, the mark and the label are painted over it. Its own
  // label is empty, as the text has to start 40 s in, to the right of the box. The caller flips
  // its value after the return, so the new state shows in the next frame.
  bool clicked = ui_button(ui, id, rect, "", true, highlighted, size, false);
  const UiColor* ink = highlighted ? &kCheckboxInkHighlighted : &kText;
  UiRect box = {rect->x + 14 * s, rect->y + (rect->h - 14 * s) / 2, 14 * s, 14 * s};
  ui_outline(ui, &box, 1.5f * s, ink);
  if (checked) {
    UiRect mark = {box.x + 3 * s, box.y + 3 * s, box.w - 6 * s, box.h - 6 * s};
    ui_fill_rect(ui, &mark, ink);
  }
  ui_label(ui, rect, label, size, ink, 0, 40 * s, false);
  return clicked;
}

void draw_page_heading(const PageContext& page, std::string_view text, const UiColor* colour) {
  // 28 s is the upper limit; a long translation gets a smaller size instead of a second line.
  int size = ui_fit_text_size(page.ui, text, static_cast<int>(28 * page.scale), page.content.w, false);
  ui_text(page.ui, page.content.x, page.content.y, text, size, colour, 0, false);
}

WizardOutcome draw_wizard(InstallerState& state, const WizardFrame& frame) {
  WizardOutcome outcome;
  const Layout layout = make_layout(frame.ui);
  // Copied before anything is drawn, so that a click that changes state.page takes effect in the
  // next frame and the page and its button row always belong together.
  const SetupPage page = state.page;
  draw_frame(layout, frame.logo);
  draw_steps(layout, page);
  draw_content_panel(layout);
  NextButton next;
  switch (page) {
    case SetupPage::Welcome:
      draw_welcome(layout, frame, outcome);
      break;
    case SetupPage::License:
      next = draw_license(layout, state, frame.wheel);
      break;
    case SetupPage::Location:
      next = draw_location(layout, state);
      break;
    case SetupPage::Installing:
      draw_installing(layout, state);
      break;
    case SetupPage::Finished:
      next = draw_finished(layout, state);
      break;
    case SetupPage::Failed:
      next = draw_failed(layout, state);
      break;
  }
  draw_buttons(layout, state, page, next, outcome);
  return outcome;
}
