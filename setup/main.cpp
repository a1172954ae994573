// The installer's entry point and frame loop. It brings up SDL, a fixed
// 960 x 600 window with its OpenGL 3.3 context, the text engine, the 2D
// renderer and the logo; chooses the language and the install folders;
// checks the game files next to the program; applies the developer
// variables; then runs one frame per vertical sync (input, a slice of the
// install, the wizard, the flush) until the wizard or the window ends it.
//
// Developer variables: TV_LANG (a language code), TV_SETUP_PAGE (0 to 5:
// open that page with the licence accepted; 3 starts the install at once),
// TV_SHOT (write a screenshot to this path and end) and TV_FRAMES (the
// frame of the screenshot, 30 when unset).
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <cstdlib>
#include <string>

#include "engine/folders.h"
#include "engine/gl_loader.h"
#include "engine/localization.h"
#include "engine/logo.h"
#include "engine/screenshot.h"
#include "engine/strings.h"
#include "engine/text.h"
#include "engine/text_ids.h"
#include "engine/ui.h"
#include "engine/window.h"
#include "setup/install.h"
#include "setup/wizard.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

constexpr int kWindowWidth = 960;
constexpr int kWindowHeight = 600;
constexpr int kDefaultShotFrame = 30;
constexpr int kLogoSize = 256;

// The frame's input, as the wizard reads it.
struct FrameInput {
  UiInput pointer;
  float wheel = 0;
  bool run = true;
  int drawable_w = 1;
  int drawable_h = 1;
};

void choose_language() {
  int language = language_from_system();
  if (const char* code = std::getenv("TV_LANG")) language = language_from_code(code);
  set_language(static_cast<uint8_t>(language));
}

// Folders, the scan of the game files and TV_SETUP_PAGE. A failed scan keeps
// the Failed page whatever TV_SETUP_PAGE says: an install of the files found
// before the gap would end as if it had succeeded.
void prepare_install(InstallerState& state) {
  state.sourceFolder = program_folder();
  state.candidates = install_folder_candidates();
  state.candidateIndex = 0;
  state.installFolder = state.candidates.empty() ? std::string() : state.candidates[0];
  std::string missing;
  if (!scan_sources(state, missing)) {
    state.errorText = missing_files_text(missing);
    state.page = SetupPage::Failed;
    return;
  }
  const char* page = std::getenv("TV_SETUP_PAGE");
  if (!page) return;
  const int value = leading_integer(page);
  if (value < static_cast<int>(SetupPage::Welcome) || value > static_cast<int>(SetupPage::Failed)) return;
  state.page = static_cast<SetupPage>(value);
  state.licenseAccepted = true;
  if (state.page == SetupPage::Installing) begin_install(state);
}

// Collects the frame's events. The pointer is scaled from window to
// drawable pixels, per axis.
void poll_input(SDL_Window* window, FrameInput& input) {
  input.pointer.leftPressed = 0;
  input.pointer.leftReleased = 0;
  input.wheel = 0;
  input.run = true;
  int window_w = 1, window_h = 1;
  input.drawable_w = 1;
  input.drawable_h = 1;
  SDL_GetWindowSize(window, &window_w, &window_h);
  SDL_GL_GetDrawableSize(window, &input.drawable_w, &input.drawable_h);
  const PointerScale scale = pointer_scale(window_w, window_h, input.drawable_w, input.drawable_h);
  auto place = [&](int x, int y) {
    input.pointer.mouseX = static_cast<float>(x) * scale.x;
    input.pointer.mouseY = static_cast<float>(y) * scale.y;
  };
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    switch (event.type) {
      case SDL_QUIT:
        input.run = false;
        break;
      case SDL_MOUSEMOTION:
        place(event.motion.x, event.motion.y);
        break;
      case SDL_MOUSEBUTTONDOWN:
        place(event.button.x, event.button.y);
        if (event.button.button == SDL_BUTTON_LEFT) {
          input.pointer.leftDown = 1;
          input.pointer.leftPressed = 1;
        }
        break;
      case SDL_MOUSEBUTTONUP:
        place(event.button.x, event.button.y);
        if (event.button.button == SDL_BUTTON_LEFT) {
          input.pointer.leftDown = 0;
          input.pointer.leftReleased = 1;
        }
        break;
      case SDL_MOUSEWHEEL:
        input.wheel += static_cast<float>(event.wheel.y);
        break;
      default:
        break;
    }
  }
}

// This frame's slice of the install: the copy, then (once every file is
// copied) at most one shortcut.
void install_step(InstallerState& state) {
  if (state.page == SetupPage::Installing && !state.finished) copy_step(state);
  if (state.page == SetupPage::Installing && state.currentFile >= state.files.size()) shortcut_step(state);
}

// Everything that lives from start-up to teardown.
struct SetupProgram {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  TextEngine text;
  UiRenderer ui;
  uint32_t logo = 0;
  std::string log;  // start-up messages of the text engine and renderer; not shown
  InstallerState state;
  DeveloperShot shot;
};

// Runs the frame loop until the wizard, the window or the screenshot ends it.
void run_frames(SetupProgram& program) {
  FrameInput input;
  while (true) {
    poll_input(program.window, input);
    const int width = input.drawable_w;
    const int height = input.drawable_h;
    install_step(program.state);
    ui_begin_frame(&program.ui, width, height, &input.pointer);
    WizardOutcome outcome =
        draw_wizard(program.state, WizardFrame{&program.ui, &program.text, program.logo, input.wheel});
    if (outcome.language_changed) SDL_SetWindowTitle(program.window, localized_text(kTextTovarelSetup));
    ui_flush(&program.ui);
    // Finish and Close end the program at once; their frame still counts
    // for the screenshot.
    const bool shot_due = developer_shot_due(program.shot);
    if (shot_due) write_screenshot(program.shot.path, width, height);
    SDL_GL_SwapWindow(program.window);
    if (shot_due || outcome.end_now || !input.run || outcome.end_after_frame) return;
  }
}

void close_window(SetupProgram& program) {
  if (program.context) SDL_GL_DeleteContext(program.context);
  if (program.window) SDL_DestroyWindow(program.window);
  SDL_Quit();
}

}  // namespace

int setup_main(int /*argc*/, char** /*argv*/) {
  SDL_SetMainReady();
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return 1;
  choose_language();

  SetupProgram program;
  GlWindowRequest request = {
      localized_text(kTextTovarelSetup), kWindowWidth, kWindowHeight, SDL_WINDOW_ALLOW_HIGHDPI, 0, 0};
  set_gl_window_attributes(request);
  program.window = create_gl_window(request);
  if (!program.window) {
    close_window(program);
    return 1;
  }
  // The layout is made for this one size.
  SDL_SetWindowMinimumSize(program.window, kWindowWidth, kWindowHeight);
  SDL_SetWindowMaximumSize(program.window, kWindowWidth, kWindowHeight);
  program.context = create_gl_context(program.window, request);
  if (!program.context || !gl_load_functions()) {
    show_error_box(localized_text(kTextNoOpenGL), program.window);
    close_window(program);
    return 1;
  }
  SDL_GL_SetSwapInterval(1);  // vertical sync paces the loop

  // Without a usable font the wizard runs without text.
  text_init(&program.text, &program.log);
  text_set_language(&program.text, static_cast<uint8_t>(current_language()));
  if (!ui_init(&program.ui, &program.text, &program.log)) {
    text_shutdown(&program.text);
    close_window(program);
    return 1;
  }
  program.logo = create_logo_texture(kLogoSize, nullptr, nullptr);
  prepare_install(program.state);
  program.shot = read_developer_shot(kDefaultShotFrame);

  run_frames(program);

  ui_destroy(&program.ui);
  text_shutdown(&program.text);
  if (program.logo != 0) gl::glDeleteTextures(1, &program.logo);
  close_window(program);
  return 0;
}

#ifdef _WIN32
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return setup_main(0, nullptr); }
#else
int main() { return setup_main(0, nullptr); }
#endif
