// The real Tovarel program, each test on a virtual X server of its own, with
// HOME and XDG_DATA_HOME in the test's scratch folder, SDL's dummy audio
// driver and the error box switched off (TV_NO_ERROR_BOX; it is modal).
// Every run has a deadline after which it is killed. Start-up faults come
// from a small library preloaded into the program (sdl_shim.cpp), which the
// sanitizer build preloads into every run for its leak check.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "city/generate.h"
#include "city/save.h"
#include "program_run.h"

namespace {

namespace fs = std::filesystem;

constexpr double kRunSeconds = 180.0;  // a run that should end by itself; llvmpipe on a busy machine
// The sanitizer build's leak check needs the GL driver kept mapped at exit.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kShimAlways = true;
#else
constexpr bool kShimAlways = false;
#endif
const std::vector<std::string> kFrozenClock = {"faketime", "-f", "2026-01-01 12:00:00"};
// A clock that starts at the same second in every run (so the new city's
// seed is the same) and runs at a tenth of the real speed.
const std::vector<std::string> kSlowClock = {"faketime", "-f", "@2026-01-01 12:00:00 x0.1"};

// The variables that a test must set itself to have them.
const char* const kDeveloperVariables[] = {"TV_DEMO", "TV_SETTINGS", "TV_STATE", "TV_SHOT", "TV_FRAMES",
                                           "TV_TEST_FAIL_WINDOW", "TV_TEST_FAIL_CONTEXT", "TV_TEST_MISSING_GL",
                                           "TV_TEST_FAIL_LINK"};

std::string settings_text(int resolution, int quality, int fullscreen = 0, int show_fps = 0) {
  return "language=0\nresolution=" + std::to_string(resolution) + "\nfullscreen=" + std::to_string(fullscreen) +
         "\nquality=" + std::to_string(quality) + "\nvsync=1\nshowFps=" + std::to_string(show_fps) +
         "\nmusicVolume=50\nsfxVolume=70\n";
}

class GameProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name)
      if (c == '/') c = '_';
    scratch_ = fs::temp_directory_path() / ("tovarel_program_" + name + "_" + std::to_string(getpid()));
    fs::remove_all(scratch_);
    fs::create_directories(pref_dir());
    fs::create_directories(scratch_ / "home");
    ASSERT_TRUE(display_.start()) << "Xvfb could not start";
    asan_options_ = std::string(std::getenv("ASAN_OPTIONS") ? std::getenv("ASAN_OPTIONS") : "") +
                    ":verify_asan_link_order=0";
  }
  void TearDown() override {
    display_.stop();
    fs::remove_all(scratch_);
  }

  fs::path pref_dir() const { return scratch_ / "data" / "Tovarel" / "Tovarel"; }
  std::string shot_path() const { return (scratch_ / "shot.bmp").string(); }

  void write_settings(const std::string& text) { write_file_bytes((pref_dir() / "settings.ini").string(), text); }

  // The program with the test's folders and display; `changes` come last.
  ProgramResult run_game(const EnvChanges& changes, double seconds = kRunSeconds,
                         const std::vector<std::string>& prefix = {}, bool shim = kShimAlways) {
    data_ = (scratch_ / "data").string();
    home_ = (scratch_ / "home").string();
    EnvChanges all = {{"DISPLAY", display_.name.c_str()}, {"XDG_DATA_HOME", data_.c_str()},
                      {"HOME", home_.c_str()},           {"SDL_AUDIODRIVER", "dummy"},
                      {"TV_NO_ERROR_BOX", "1"},          {"LANG", "C"},
                      {"LANGUAGE", nullptr},             {"LC_ALL", nullptr},
                      {"WAYLAND_DISPLAY", nullptr},      {"ASAN_OPTIONS", asan_options_.c_str()}};
    for (const char* variable : kDeveloperVariables) all[variable] = nullptr;
    all["LD_PRELOAD"] = shim ? TV_SDL_SHIM : nullptr;
    for (const auto& change : changes) all[change.first] = change.second;
    std::vector<std::string> command = prefix;
    command.push_back(TV_GAME_PROGRAM);
    return run_program(command, all, seconds, scratch_.string());
  }

  // The program with the shim preloaded, which fails what `changes` ask.
  ProgramResult run_faulty_game(const EnvChanges& changes) { return run_game(changes, kRunSeconds, {}, true); }

  fs::path scratch_;
  PrivateDisplay display_;
  std::string asan_options_;
  std::string data_;
  std::string home_;
};

void expect_clean_exit(const ProgramResult& result) {
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.exit_code, 0) << result.error_text;
}

void expect_screenshot(const std::string& path, int width, int height) {
  BmpImage image;
  ASSERT_TRUE(read_bmp(path, image)) << path;
  EXPECT_EQ(image.width, width);
  EXPECT_EQ(image.height, height);
  EXPECT_EQ(image.bits, 24);
  EXPECT_EQ(image.compression, 0u);
}

// --- Screenshots -----------------------------------------------------------

struct ShotCase {
  const char* name;
  int resolution;
  int width;
  int height;
  const char* frames;  // null: TV_FRAMES unset (the 40th frame)
};

const ShotCase kShotCases[] = {
    {"Small_Frame2", 0, 1280, 720, "2"},    {"Small_Default", 0, 1280, 720, nullptr},
    {"Medium_Frame1", 1, 1600, 900, "1"},   {"Medium_Default", 1, 1600, 900, nullptr},
    {"Large_Frame2", 2, 1920, 1080, "2"},   {"Large_Default", 2, 1920, 1080, nullptr},
};

void PrintTo(const ShotCase& c, std::ostream* out) { *out << c.name; }

class ScreenshotSizeTest : public GameProgramTest, public ::testing::WithParamInterface<ShotCase> {};

TEST_P(ScreenshotSizeTest, IsA24BitBmpOfTheWindowsSize) {
  const ShotCase& c = GetParam();
  write_settings(settings_text(c.resolution, 0));
  const ProgramResult result = run_game({{"TV_SHOT", shot_path().c_str()}, {"TV_FRAMES", c.frames}});
  expect_clean_exit(result);
  expect_screenshot(shot_path(), c.width, c.height);
}

INSTANTIATE_TEST_SUITE_P(Resolutions, ScreenshotSizeTest, ::testing::ValuesIn(kShotCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A desktop full screen takes the whole virtual screen, whatever size the
// settings give the window.
TEST_F(GameProgramTest, FullScreenShotHasTheScreensSize) {
  write_settings(settings_text(0, 0, 1));
  expect_clean_exit(run_game({{"TV_SHOT", shot_path().c_str()}, {"TV_FRAMES", "3"}}));
  expect_screenshot(shot_path(), 1920, 1080);
}

// The FPS text is drawn at the bottom right: the file's rows must come out
// upright, so its yellow is found at the bottom and not at the top.
TEST_F(GameProgramTest, ScreenshotIsUpright) {
  write_settings(settings_text(0, 0, 0, 1));
  expect_clean_exit(run_game({{"TV_SHOT", shot_path().c_str()}, {"TV_FRAMES", "3"}}));
  BmpImage image;
  ASSERT_TRUE(read_bmp(shot_path(), image));
  ASSERT_EQ(image.width, 1280);
  auto yellow_in = [&](int y0, int y1) {
    int count = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = 1280 - 140; x < 1280 - 8; ++x) {
        const uint8_t* p = image.at(x, y);
        if (p[0] > 235 && p[1] > 235 && p[2] > 150 && p[2] < 205) ++count;
      }
    return count;
  };
  EXPECT_GT(yellow_in(720 - 28, 720 - 6), 20);
  EXPECT_EQ(yellow_in(6, 28), 0);
}

// TV_FRAMES of 0 or below, or without a number, never matches a frame: the
// game runs on (until the deadline kills it) and writes no file. The
// deadline is twice what a run to the 40th frame takes here, so the default
// frame would have come well before it.
class NoShotTest : public GameProgramTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(NoShotTest, RunsOnWithoutWritingAFile) {
  write_settings(settings_text(0, 0));
  const ProgramResult control = run_game({{"TV_SHOT", shot_path().c_str()}, {"TV_FRAMES", "40"}});
  expect_clean_exit(control);
  ASSERT_TRUE(fs::remove(shot_path()));
  const double deadline = std::max(2.0 * control.seconds, 5.0);
  const ProgramResult result = run_game({{"TV_SHOT", shot_path().c_str()}, {"TV_FRAMES", GetParam()}}, deadline);
  EXPECT_TRUE(result.timed_out) << result.error_text;
  EXPECT_FALSE(fs::exists(shot_path()));
}

INSTANTIATE_TEST_SUITE_P(Frames, NoShotTest, ::testing::Values("0", "-5", "abc"), [](const auto& info) {
  return std::string(info.index == 0 ? "Zero" : info.index == 1 ? "Negative" : "Letters");
});

TEST_F(GameProgramTest, ShotIntoAMissingFolderStillEndsWithZero) {
  write_settings(settings_text(0, 0));
  const std::string path = (scratch_ / "missing" / "folder" / "shot.bmp").string();
  expect_clean_exit(run_game({{"TV_SHOT", path.c_str()}, {"TV_FRAMES", "2"}}));
  EXPECT_FALSE(fs::exists(scratch_ / "missing"));
}

// Under a frozen clock the same inputs give the same picture, byte for byte.
class FrozenClockTest : public GameProgramTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(FrozenClockTest, TwoRunsAreByteIdentical) {
  write_settings(settings_text(0, 1));
  std::string shots[2];
  for (int run = 0; run < 2; ++run) {
    const std::string path = (scratch_ / ("shot" + std::to_string(run) + ".bmp")).string();
    expect_clean_exit(
        run_game({{"TV_SHOT", path.c_str()}, {"TV_FRAMES", "5"}, {"TV_DEMO", GetParam()}}, kRunSeconds, kFrozenClock));
    shots[run] = read_file_bytes(path);
  }
  ASSERT_GT(shots[0].size(), 1280u * 720u * 3u);
  EXPECT_TRUE(shots[0] == shots[1]);
}

INSTANTIATE_TEST_SUITE_P(Screens, FrozenClockTest, ::testing::Values(nullptr, "1"),
                         [](const auto& info) { return std::string(info.index == 0 ? "Title" : "DemoTown"); });

// --- Developer state strings -----------------------------------------------

struct StateCase {
  const char* name;
  const char* state;
};

const StateCase kStateCases[] = {
    {"Panels", "panel=budget,pause=1"},
    {"Overlay", "overlay=power,speed=3"},
    {"Language", "lang=de,panel=stats"},
    {"Night", "hour=22,dist=90,focus=48:48"},
    {"Tools", "cat=roads,tool=x,district=3,select=48:48"},
    {"Screens", "screen=settings,screen=end,screen=title"},
    {"FarSelection", "select=500:500"},
    {"FarDistrict", "district=99"},
    {"InfiniteHour", "hour=inf"},
    {"NanHour", "hour=nan"},
    {"HugeHour", "hour=1e30,speed=3"},
    {"NanDistance", "dist=nan"},
    {"FarFocus", "focus=99999:-99999"},
    {"HugeFocus", "focus=99999999999:-99999999999,screen=end"},
    {"Commas", ",,,"},
    {"Equals", "="},
    {"WrongCase", "Speed=3,PANEL=budget,overlay=Power"},
};

void PrintTo(const StateCase& c, std::ostream* out) { *out << c.state; }

class StateStringProgramTest : public GameProgramTest, public ::testing::WithParamInterface<StateCase> {};

TEST_P(StateStringProgramTest, EndsWithZeroAndAScreenshot) {
  write_settings(settings_text(0, 1));
  const ProgramResult result = run_game(
      {{"TV_DEMO", "1"}, {"TV_STATE", GetParam().state}, {"TV_SHOT", shot_path().c_str()}, {"TV_FRAMES", "4"}});
  expect_clean_exit(result);
  expect_screenshot(shot_path(), 1280, 720);
}

INSTANTIATE_TEST_SUITE_P(Strings, StateStringProgramTest, ::testing::ValuesIn(kStateCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Files -----------------------------------------------------------------

// Settings are written when they change and the city only by the player's
// save: a run without input leaves both files as they were and adds none.
TEST_F(GameProgramTest, NothingIsWrittenAtExit) {
  const std::string settings = settings_text(0, 0, 0, 1);
  write_settings(settings);
  City city;
  city_generate(city, 77);
  const std::string save_path = (pref_dir() / "savegame.tvw").string();
  ASSERT_TRUE(write_save_file(city, save_path.c_str()));
  const std::string save = read_file_bytes(save_path);
  for (const char* demo : {static_cast<const char*>(nullptr), "1"}) {
    expect_clean_exit(run_game({{"TV_DEMO", demo}, {"TV_SHOT", shot_path().c_str()}, {"TV_FRAMES", "3"}}));
    EXPECT_EQ(read_file_bytes((pref_dir() / "settings.ini").string()), settings);
    EXPECT_EQ(read_file_bytes(save_path), save);
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(pref_dir())) names.insert(entry.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"savegame.tvw", "settings.ini"}));
  }
}

// --- Start-up failures -----------------------------------------------------

// Without a display SDL cannot start: the line, exit 1, and no box that
// waits (the box is left on here: without a display it fails at once). The
// X11 driver is named, since SDL would otherwise fall back to its offscreen
// driver, which needs no display.
TEST_F(GameProgramTest, NoDisplayEndsWithOneAtOnce) {
  const ProgramResult result =
      run_game({{"DISPLAY", nullptr}, {"SDL_VIDEODRIVER", "x11"}, {"TV_NO_ERROR_BOX", nullptr}}, 30.0);
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_EQ(result.error_text.rfind("SDL could not start: ", 0), 0u) << result.error_text;
}

struct FailureCase {
  const char* name;
  const char* variable;
  const char* value;
  const char* text;  // standard error ends with this
  const char* first_line = nullptr;  // and, when given, begins its last message with this
};

const FailureCase kFailureCases[] = {
    {"Window", "TV_TEST_FAIL_WINDOW", "always", "Could not create a window: window refused by the test\n"},
    {"Context", "TV_TEST_FAIL_CONTEXT", "always",
     "OpenGL 3.3 is not available on this computer.\n\ncontext refused by the test\n"},
    {"MissingFunction", "TV_TEST_MISSING_GL", "glFinish",
     "missing GL function glFinish\nThis computer's graphics driver is missing OpenGL 3.3 functions.\n"
     "Please update the graphics driver.\n"},
    {"Shaders", "TV_TEST_FAIL_LINK", "1", "link refused by the test\n\n", "The game could not start.\n\n"},
};

void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.variable << "=" << c.value; }

class StartFailureTest : public GameProgramTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(StartFailureTest, PrintsItsLineAndEndsWithOne) {
  const FailureCase& c = GetParam();
  write_settings(settings_text(0, 0));
  const ProgramResult result = run_faulty_game({{c.variable, c.value}, {"TV_SHOT", shot_path().c_str()}});
  EXPECT_FALSE(result.timed_out);
  EXPECT_EQ(result.exit_code, 1);
  const std::string text = c.text;
  ASSERT_GE(result.error_text.size(), text.size()) << result.error_text;
  EXPECT_EQ(result.error_text.substr(result.error_text.size() - text.size()), text) << result.error_text;
  if (c.first_line != nullptr) {
    EXPECT_NE(result.error_text.find(c.first_line), std::string::npos);
  }
  EXPECT_FALSE(fs::exists(shot_path()));
}

INSTANTIATE_TEST_SUITE_P(Steps, StartFailureTest, ::testing::ValuesIn(kFailureCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A window or context that cannot be multisampled is made once more without
// multisampling, and the game starts.
class MultisampleRetryTest : public GameProgramTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(MultisampleRetryTest, StartsWithoutMultisampling) {
  write_settings(settings_text(0, 0));
  const ProgramResult result =
      run_faulty_game({{GetParam(), "multisampled"}, {"TV_SHOT", shot_path().c_str()}, {"TV_FRAMES", "2"}});
  expect_clean_exit(result);
  expect_screenshot(shot_path(), 1280, 720);
}

INSTANTIATE_TEST_SUITE_P(Steps, MultisampleRetryTest, ::testing::Values("TV_TEST_FAIL_WINDOW", "TV_TEST_FAIL_CONTEXT"),
                         [](const auto& info) { return std::string(info.index == 0 ? "Window" : "Context"); });

// --- The pointer before it is known ----------------------------------------

// Moves the display's pointer to (x, y) on the screen.
bool warp_pointer(const std::string& display, int x, int y) {
  setenv("DISPLAY", display.c_str(), 1);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
  const bool moved = SDL_WarpMouseGlobal(x, y) == 0;
  SDL_Quit();
  return moved;
}

// Share of pixels in rows y0..y1 that differ by more than 40 in a channel.
double changed_share(const BmpImage& a, const BmpImage& b, int y0, int y1) {
  long changed = 0, all = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = 0; x < a.width; ++x, ++all) {
      const uint8_t* p = a.at(x, y);
      const uint8_t* q = b.at(x, y);
      if (std::abs(p[0] - q[0]) > 40 || std::abs(p[1] - q[1]) > 40 || std::abs(p[2] - q[2]) > 40) ++changed;
    }
  return static_cast<double>(changed) / static_cast<double>(all);
}

// With the pointer outside the window from the start and no pointer event,
// the demo town's camera stays where it was built: the pointer's starting
// (0, 0) is not taken for a pointer at the window's corner. (Taken for one,
// it would pan the view by 135 units a second.)
TEST_F(GameProgramTest, CameraStaysWithoutPointerEvents) {
  ASSERT_TRUE(warp_pointer(display_.name, 2, 2));
  write_settings(settings_text(0, 0));
  BmpImage shots[2];
  const char* frames[2] = {"3", "90"};
  for (int run = 0; run < 2; ++run) {
    expect_clean_exit(run_game({{"TV_DEMO", "1"}, {"TV_SHOT", shot_path().c_str()}, {"TV_FRAMES", frames[run]}},
                               kRunSeconds, kSlowClock));
    ASSERT_TRUE(read_bmp(shot_path(), shots[run]));
    ASSERT_EQ(shots[run].width, 1280);
  }
  // The world between the top and bottom bars.
  EXPECT_LT(changed_share(shots[0], shots[1], 120, 560), 0.02);
}

}  // namespace
