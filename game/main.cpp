// The game program's entry point and frame loop. It owns what lives outside
// the App: SDL, the window and its OpenGL 3.3 core context, the loop's copy
// of the settings that sizes the window, the frame's input snapshot, the
// frame clock and the developer screenshot. It starts these in a fixed
// order, makes the one App on its stack, applies the developer variables,
// then runs one frame per pass (events, app_frame, screenshot, display
// mode, swap) until the window is closed, the title's Quit is chosen or the
// screenshot is written. The program reads no command line.
//
// Developer variables: TV_DEMO=1 (the demo town, 60 days in), TV_SETTINGS
// (start on the settings screen), TV_STATE (see game/state_string.h),
// TV_SHOT (write the frame numbered TV_FRAMES, 40 by default, to this path
// as a 24-bit BMP and end).
//
// Start-up failures print their line to standard error, show it in an error
// box (switched off by TV_NO_ERROR_BOX, see engine/window.h) and end with
// exit code 1.
#define SDL_MAIN_HANDLED
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/folders.h"
#include "engine/gl_loader.h"
#include "engine/screenshot.h"
#include "engine/window.h"
#include "game/app.h"
#include "game/commands.h"
#include "game/frame.h"
#include "game/input.h"
#include "game/settings.h"
#include "game/state_string.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

constexpr int kDefaultShotFrame = 40;
constexpr int kDemoDays = 60;
constexpr int kDepthBits = 24;
constexpr int kSamples = 4;

// The frame clock on the performance counter.
struct FrameClock {
  double frequency = 1.0;
  uint64_t start = 0;     // the counter when the program started
  uint64_t previous = 0;  // the counter of the last frame
};

struct Window {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
};

int fail_start(const std::string& text, SDL_Window* parent) {
  std::fprintf(stderr, "%s\n", text.c_str());
  show_error_box(text.c_str(), parent);
  return 1;
}

void close_window(Window& window) {
  if (window.context != nullptr) SDL_GL_DeleteContext(window.context);
  if (window.window != nullptr) SDL_DestroyWindow(window.window);
  window = Window();
}

// Puts the window into the mode that `settings` asks for. Leaving full
// screen resets the size and centres the window, also after the user dragged
// it to another size.
void apply_display_mode(SDL_Window* window, const Settings& settings) {
  if (settings.fullscreen != 0) {
    SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP);
  } else {
    SDL_SetWindowFullscreen(window, 0);
    int width = 0, height = 0;
    resolution_size(settings, width, height);
    SDL_SetWindowSize(window, width, height);
    SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  }
  SDL_GL_SetSwapInterval(settings.vsync != 0 ? 1 : 0);  // the only frame limiter
}

// Window, context and GL functions; on failure the text to show, with the
// window kept for the error box's parent when it exists.
bool open_window(const Settings& settings, Window& out, std::string& error) {
  GlWindowRequest request = {"Tovarel", 0, 0, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI, kDepthBits, kSamples};
  resolution_size(settings, request.width, request.height);
  if (settings.fullscreen != 0) request.flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  set_gl_window_attributes(request);
  out.window = create_gl_window(request);
  if (out.window == nullptr) {
    error = std::string("Could not create a window: ") + SDL_GetError();
    return false;
  }
  out.context = create_gl_context(out.window, request);
  if (out.context == nullptr) {
    error = std::string("OpenGL 3.3 is not available on this computer.\n\n") + SDL_GetError();
    return false;
  }
  if (!gl_load_functions()) {
    error =
        "This computer's graphics driver is missing OpenGL 3.3 functions.\n"
        "Please update the graphics driver.";
    return false;
  }
  return true;
}

// TV_DEMO, TV_SHOT and TV_FRAMES are read first, then the demo town is
// built, the settings screen opened and the state string applied, in that
// order.
DeveloperShot apply_developer_variables(App& app) {
  const char* demo = std::getenv("TV_DEMO");
  const DeveloperShot shot = read_developer_shot(kDefaultShotFrame);
  if (demo != nullptr && demo[0] == '1') build_demo_city(app, kDemoDays);
  if (std::getenv("TV_SETTINGS") != nullptr) {
    app.screen = AppScreen::Settings;
    app.settingsReturn = AppScreen::Title;
  }
  if (const char* state = std::getenv("TV_STATE")) apply_state_string(app, state);
  return shot;
}

// Collects the frame's events into the snapshot; false when the window is
// to close. The pointer is known while the window has the mouse or from a
// mouse event until the pointer leaves: otherwise edge scrolling leaves it
// alone.
bool poll_events(SDL_Window* window, InputState& input) {
  input_begin_frame(input);
  int window_w = 1, window_h = 1, drawable_w = 1, drawable_h = 1;
  SDL_GetWindowSize(window, &window_w, &window_h);
  SDL_GL_GetDrawableSize(window, &drawable_w, &drawable_h);
  const PointerScale scale = pointer_scale(window_w, window_h, drawable_w, drawable_h);
  bool run = true;
  SDL_Event event;
  while (SDL_PollEvent(&event) != 0) {
    if (input_apply_event(input, event, scale)) run = false;
  }
  if (SDL_GetMouseFocus() == window) input.pointerSeen = 1;
  input.framebufferW = drawable_w;
  input.framebufferH = drawable_h;
  return run;
}

// dt and the frame clock's time of this frame.
void tick(FrameClock& clock, float& dt, float& time) {
  const uint64_t now = SDL_GetPerformanceCounter();
  dt = static_cast<float>(static_cast<double>(now - clock.previous) / clock.frequency);
  time = frame_clock_time(static_cast<double>(now - clock.start) / clock.frequency);
  clock.previous = now;
}

// Frames until the window closes, Quit is chosen or the screenshot is taken.
void run_frames(SDL_Window* window, App& app, DeveloperShot& shot, FrameClock& clock) {
  InputState input;
  Settings window_settings = app.settings;
  clock.frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  clock.previous = SDL_GetPerformanceCounter();
  bool run = true;
  while (run) {
    run = poll_events(window, input);
    float dt = 0.0f, time = 0.0f;
    tick(clock, dt, time);
    if (!app_frame(app, input, dt, time)) run = false;
    if (developer_shot_due(shot)) {
      write_screenshot(shot.path, input.framebufferW, input.framebufferH);  // a failure is not reported
      run = false;
    }
    if (take_display_changed(app)) {
      window_settings = app.settings;
      apply_display_mode(window, window_settings);
    }
    SDL_GL_SwapWindow(window);
  }
}

}  // namespace

int game_main() {
  SDL_SetMainReady();
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
    return fail_start(std::string("SDL could not start: ") + SDL_GetError(), nullptr);
  FrameClock clock;
  clock.start = SDL_GetPerformanceCounter();
  const std::string pref_dir = preference_folder("Tovarel", "Tovarel");

  Settings window_settings;
  load_settings(window_settings, (pref_dir + "settings.ini").c_str());  // missing: the defaults

  Window window;
  std::string error;
  if (!open_window(window_settings, window, error)) {
    // The window is the error box's parent once it exists, except when it
    // could not be made at all.
    const int code = fail_start(error, window.window);
    close_window(window);
    SDL_Quit();
    return code;
  }
  apply_display_mode(window.window, window_settings);

  int code = 0;
  {
    // The App releases its GL objects when it goes, so it lives in this
    // block, inside the context's lifetime.
    App app;
    std::string log;
    if (!app_init(app, &log, pref_dir)) {
      code = fail_start("The game could not start.\n\n" + log, window.window);
    } else {
      if (!log.empty()) std::fprintf(stderr, "%s", log.c_str());  // warnings, such as no audio device
      DeveloperShot shot = apply_developer_variables(app);
      run_frames(window.window, app, shot, clock);
    }
  }
  close_window(window);
  SDL_Quit();
  return code;
}

#ifdef _WIN32
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) { return game_main(); }
#else
int main() { return game_main(); }
#endif
