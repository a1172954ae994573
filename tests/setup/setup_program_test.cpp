// The real `setup` program, each test on an X server of its own (so that
// pointer clicks and windows of parallel tests never meet), with HOME and the
// XDG folders in the test's temporary folder. Screenshots are read back as
// BMP files and checked by their pixels: step markers, buttons, the progress
// bar and the extent of each expected line of text, measured with the same
// fonts. Clicks go through xdotool.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "engine/localization.h"
#include "engine/strings.h"
#include "engine/text.h"
#include "engine/text_ids.h"
#include "engine/ui.h"
#include "program_run.h"
#include "setup/install.h"
#include "setup/wizard.h"
#include "setup_fixture.h"

namespace {

// Variables to change for a run; an empty value removes the variable.
using Environment = std::map<std::string, std::string>;

EnvChanges changes_of(const Environment& environment) {
  EnvChanges changes;
  for (const auto& entry : environment) changes[entry.first] = entry.second.empty() ? nullptr : entry.second.c_str();
  return changes;
}

bool program_exists(const char* path) { return access(path, X_OK) == 0; }

// Pauses that give the program time to draw its frames scale with
// TV_TEST_TIME_SCALE (the sanitizer run sets it), since a slow build under a
// loaded machine may take several times as long per frame.
double time_scale() {
  const char* value = std::getenv("TV_TEST_TIME_SCALE");
  const double scale = value != nullptr ? std::atof(value) : 1.0;
  return scale >= 1.0 ? scale : 1.0;
}

std::string scaled_seconds(double seconds) { return std::to_string(seconds * time_scale()); }

pid_t spawn(const std::vector<std::string>& arguments, const Environment& changes) {
  return start_program(arguments, changes_of(changes));
}

// Runs a program to its end and returns what it printed; `code` gets its
// exit code.
std::string run_capture(const std::vector<std::string>& arguments, const Environment& changes, int* code,
                        double seconds = 20) {
  const ProgramResult result = run_program(arguments, changes_of(changes), seconds);
  *code = result.exit_code;
  return result.output_text;
}

struct Rgb {
  int r, g, b;
};

Rgb pixel_of(const BmpImage& bmp, int x, int y) {
  const uint8_t* p = bmp.at(x, y);
  return {p[0], p[1], p[2]};
}

// The wizard's colours as 8-bit values.
constexpr Rgb kAccent = {242, 199, 92};
constexpr Rgb kText = {245, 235, 209};
constexpr Rgb kMuted = {184, 173, 148};
constexpr Rgb kErrorHeading = {242, 115, 102};
constexpr Rgb kPrimaryBody = {204, 148, 51};
constexpr Rgb kNormalBody = {77, 66, 56};
constexpr Rgb kProgressFill = {204, 148, 51};
constexpr Rgb kProgressTrack = {13, 10, 8};

bool near(const Rgb& pixel, Rgb colour, int tolerance) {
  return std::abs(pixel.r - colour.r) <= tolerance && std::abs(pixel.g - colour.g) <= tolerance &&
         std::abs(pixel.b - colour.b) <= tolerance;
}

::testing::AssertionResult pixel_is(const BmpImage& bmp, int x, int y, Rgb colour, int tolerance = 3) {
  Rgb p = pixel_of(bmp, x, y);
  if (near(p, colour, tolerance)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is (" << p.r << ", " << p.g << ", "
                                       << p.b << "), expected (" << colour.r << ", " << colour.g << ", "
                                       << colour.b << ")";
}

// Columns from x0 to x1 and rows from y0 to y1 (exclusive) that hold a pixel
// of the colour: the ink of a text drawn in it.
struct Extent {
  int left = 1 << 30;
  int right = -1;  // last column with ink
  bool empty() const { return right < 0; }
};

Extent ink_extent(const BmpImage& bmp, int x0, int y0, int x1, int y1, Rgb colour) {
  Extent extent;
  for (int y = std::max(y0, 0); y < std::min(y1, bmp.height); ++y) {
    for (int x = std::max(x0, 0); x < std::min(x1, bmp.width); ++x) {
      if (near(pixel_of(bmp, x, y), colour, 24)) {
        extent.left = std::min(extent.left, x);
        extent.right = std::max(extent.right, x);
      }
    }
  }
  return extent;
}

constexpr int kBodySize = 18;
constexpr float kContentX = 302;
constexpr float kContentW = 606;

class SetupProgramTest : public SetupFolders {
 protected:
  void SetUp() override {
    SetupFolders::SetUp();
    if (!program_exists("/usr/bin/Xvfb") || !program_exists("/usr/bin/xdotool")) {
      GTEST_SKIP() << "Xvfb and xdotool run the installer's program tests";
    }
    ASSERT_TRUE(display_.start("1280x1024x24")) << "Xvfb did not start";
    // The pointer stays off the window unless a test moves it.
    ASSERT_EQ(xdotool({"mousemove", "0", "0"}), 0);
    set_language(0);
    ASSERT_TRUE(text_init(&text_, nullptr));
    measure_.text = &text_;
    line_step_ = ui_line_height(&measure_, kBodySize, false) + 6;
    package = root + "/package";
    fs::create_directories(package);
    fs::copy_file(TV_SETUP_PROGRAM, package + "/setup");
  }

  void TearDown() override {
    text_shutdown(&text_);
    set_language(0);
    display_.stop();
    SetupFolders::TearDown();
  }

  int xdotool(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "xdotool");
    int code = -1;
    run_capture(arguments, {{"DISPLAY", display_.name}}, &code);
    return code;
  }

  std::string xdotool_output(std::vector<std::string> arguments) {
    arguments.insert(arguments.begin(), "xdotool");
    int code = -1;
    std::string output = run_capture(arguments, {{"DISPLAY", display_.name}}, &code, 15);
    while (!output.empty() && output.back() == '\n') output.pop_back();
    return code == 0 ? output : std::string();
  }

  // The six game files, with the stub game first: it writes "started" to
  // the marker. `sizes` (when given) pads them to these sizes.
  void fill_package(const std::vector<size_t>& sizes = {}) {
    const std::vector<std::string>& names = install_files();
    for (size_t i = 0; i < names.size(); ++i) {
      std::string bytes = i == 0 ? "#!/bin/sh\nprintf started > '" + marker() + "'\nexit 0\n"
                                 : names[i] + "\n";
      if (!sizes.empty()) {
        size_t padding = sizes[i] - bytes.size();
        bytes += i == 0 ? std::string(padding, '#') : pattern_bytes(padding, static_cast<uint32_t>(i + 1));
      }
      write_file(package + "/" + names[i], bytes);
    }
    fs::permissions(package + "/Tovarel", fs::perms(0755));
  }

  Environment environment(Environment extra) const {
    Environment env = {{"DISPLAY", display_.name}, {"TV_LANG", "en"}, {"TV_SETUP_PAGE", ""},
                       {"TV_SHOT", ""},            {"TV_FRAMES", ""},  {"TV_NO_ERROR_BOX", ""}};
    // Mesa unloads its driver when SDL closes the display, so under the
    // sanitizers the driver's last blocks look leaked from an unknown
    // module at exit. The wizard's and the engine's own memory is checked
    // for leaks by the in-process tests.
    const char* asan = std::getenv("ASAN_OPTIONS");
    env["ASAN_OPTIONS"] = std::string(asan ? asan : "") + ":detect_leaks=0";
    for (const auto& e : extra) env[e.first] = e.second;
    return env;
  }

  pid_t start_setup(const Environment& extra) {
    return spawn({package + "/setup"}, environment(extra));
  }

  // Runs setup to its screenshot at `frame` and reads it.
  BmpImage shot(Environment extra, int frame = 30) {
    std::string path = root + "/shot.bmp";
    fs::remove(path);
    extra["TV_SHOT"] = path;
    extra["TV_FRAMES"] = std::to_string(frame);
    pid_t child = start_setup(extra);
    EXPECT_GT(child, 0);
    EXPECT_EQ(wait_for_exit(child, 60), 0);
    BmpImage bmp;
    EXPECT_TRUE(read_bmp(path, bmp)) << "no screenshot at " << path;
    EXPECT_EQ(bmp.width, 960);
    EXPECT_EQ(bmp.height, 600);
    EXPECT_EQ(bmp.bits, 24);
    EXPECT_EQ(bmp.compression, 0u);
    last_shot_bytes_ = read_file_bytes(path);
    return bmp;
  }

  int width_of(const std::string& text) { return ui_text_width(&measure_, text, kBodySize, false); }

  // A line of text drawn left-aligned at (x, top), or right-aligned when
  // `right` is set with x its right edge. The text is rendered again with
  // the wizard's font, and each pixel's coverage, worked out from the
  // background beside the line and the text colour, must match the glyphs'
  // alpha (with the renderer's linear filter at a fractional position).
  ::testing::AssertionResult text_at(const BmpImage& bmp, float x, float top, const std::string& text, Rgb colour,
                                     bool right = false, int size = kBodySize) {
    TTF_Font* font = text_font(&text_, size, false);
    SDL_Surface* rendered = font ? TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255}) : nullptr;
    SDL_Surface* glyphs = rendered ? SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    SDL_FreeSurface(rendered);
    if (!glyphs) return ::testing::AssertionFailure() << "cannot render \"" << text << "\"";
    const int w = glyphs->w;
    const int h = glyphs->h;
    auto alpha = [glyphs, w, h](int tx, int ty) {
      tx = std::clamp(tx, 0, w - 1);
      ty = std::clamp(ty, 0, h - 1);
      const auto* row = static_cast<const uint8_t*>(glyphs->pixels) + ty * glyphs->pitch;
      return static_cast<float>(reinterpret_cast<const uint32_t*>(row)[tx] >> 24) / 255.0f;
    };
    const float left = right ? x - static_cast<float>(w) : x;
    double error = 0;
    int inked = 0;
    for (int sy = static_cast<int>(std::floor(top)); sy < static_cast<int>(std::ceil(top)) + h; ++sy) {
      Rgb background = pixel_of(bmp, static_cast<int>(left) - 3, sy);
      int background_sum = background.r + background.g + background.b;
      float contrast = static_cast<float>(colour.r + colour.g + colour.b - background_sum);
      for (int sx = static_cast<int>(std::floor(left)); sx < static_cast<int>(std::ceil(left)) + w; ++sx) {
        // The texel coordinate of this pixel's centre, between texel centres.
        float tx = static_cast<float>(sx) - left;
        float ty = static_cast<float>(sy) - top;
        int x0 = static_cast<int>(std::floor(tx)), y0 = static_cast<int>(std::floor(ty));
        float fx = tx - static_cast<float>(x0), fy = ty - static_cast<float>(y0);
        float expected = (alpha(x0, y0) * (1 - fx) + alpha(x0 + 1, y0) * fx) * (1 - fy) +
                         (alpha(x0, y0 + 1) * (1 - fx) + alpha(x0 + 1, y0 + 1) * fx) * fy;
        if (tx < -0.5f || ty < -0.5f || tx > static_cast<float>(w) - 0.5f || ty > static_cast<float>(h) - 0.5f) {
          expected = 0;
        }
        Rgb p = pixel_of(bmp, sx, sy);
        float found = static_cast<float>(p.r + p.g + p.b - background_sum) / contrast;
        if (expected > 0.1f || found > 0.1f) {
          error += std::abs(found - expected);
          ++inked;
        }
      }
    }
    SDL_FreeSurface(glyphs);
    double mean = inked > 0 ? error / inked : 1.0;
    if (inked > 0 && mean < 0.1) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "\"" << text << "\" not found at (" << left << ", " << top
                                         << "): mean coverage error " << mean << " over " << inked << " pixels";
  }

  // Every line of a Failed page's text, in order from its top.
  void expect_failed_page(const BmpImage& bmp, const std::string& error_text, bool has_back) {
    EXPECT_FALSE(ink_extent(bmp, 302, 52, 700, 85, kErrorHeading).empty()) << "no error heading";
    expect_markers(bmp, 4);
    expect_buttons(bmp, has_back, false, true);
    float y = 112;
    size_t from = 0;
    while (true) {
      size_t end = error_text.find('\n', from);
      std::string piece = error_text.substr(from, end == std::string::npos ? std::string::npos : end - from);
      if (piece.empty()) {
        y += 0.6f * line_step_;
      } else {
        for (const std::string& line : wrap_text(&measure_, piece, static_cast<int>(kContentW), kBodySize)) {
          EXPECT_TRUE(text_at(bmp, kContentX, y, line, kText));
          y += line_step_;
        }
      }
      if (end == std::string::npos) break;
      from = end + 1;
    }
  }

  // The five step markers: the current one in accent, earlier ones in the
  // text colour, later ones only outlined.
  void expect_markers(const BmpImage& bmp, int current) {
    for (int k = 0; k < 5; ++k) {
      SCOPED_TRACE("step " + std::to_string(k));
      int centre_y = 280 + 34 * k;
      if (k == current) {
        EXPECT_TRUE(pixel_is(bmp, 34, centre_y, kAccent));
      } else if (k < current) {
        EXPECT_TRUE(pixel_is(bmp, 34, centre_y, kText));
      } else {
        EXPECT_TRUE(pixel_is(bmp, 28, centre_y, kMuted));
        EXPECT_FALSE(near(pixel_of(bmp, 34, centre_y), kMuted, 40));
      }
    }
  }

  // Back at x 278, Cancel at 640 and the next button at 792, all at y 538.
  void expect_buttons(const BmpImage& bmp, bool back, bool cancel, bool next) {
    EXPECT_EQ(near(pixel_of(bmp, 286, 545), kNormalBody, 3), back) << "Back";
    EXPECT_EQ(near(pixel_of(bmp, 648, 545), kNormalBody, 3), cancel) << "Cancel";
    EXPECT_EQ(near(pixel_of(bmp, 800, 545), kPrimaryBody, 3), next) << "next button";
    // Their edges: nothing of a button left of 278 or right of 932.
    EXPECT_FALSE(near(pixel_of(bmp, 275, 559), kNormalBody, 3));
    EXPECT_FALSE(near(pixel_of(bmp, 934, 559), kPrimaryBody, 3));
  }

  std::string marker() const { return root + "/marker"; }
  std::string data_home() const { return home + "/.local/share"; }
  std::string default_folder() const { return data_home() + "/games/Tovarel"; }

  // Clicks at (x, y) of the setup window, waiting for the frames to see it.
  void click(const std::string& window, float x, float y) {
    ASSERT_EQ(xdotool({"mousemove", "--window", window, std::to_string(static_cast<int>(x)),
                       std::to_string(static_cast<int>(y)), "sleep", scaled_seconds(0.15), "click", "1", "sleep",
                       scaled_seconds(0.3)}),
              0);
  }

  // The window once it is mapped and has drawn its first frames: a button
  // takes presses from its second frame on.
  std::string find_window(const std::string& title) {
    std::string window = xdotool_output({"search", "--sync", "--name", "^" + title + "$"});
    std::this_thread::sleep_for(std::chrono::duration<double>(0.5 * time_scale()));
    return window;
  }

  // The launch box of the Finished page, below the text and the folder.
  float launch_box_y(const std::string& folder) {
    size_t lines = wrap_text(&measure_, localized_text(kTextFilesCopiedTo), 606, kBodySize).size() +
                   wrap_text(&measure_, folder, 606, kBodySize).size();
    return 112 + static_cast<float>(lines) * line_step_ + 14 + 20;
  }

  PrivateDisplay display_;
  TextEngine text_;
  UiRenderer measure_;  // measures with the wizard's fonts; never draws
  float line_step_ = 0;
  std::string package;
  std::string last_shot_bytes_;
};

constexpr float kNextX = 862, kButtonY = 559, kCancelX = 710;

TEST_F(SetupProgramTest, EveryPageDrawsItsStepsAndButtonsTheSameInEveryRun) {
  fill_package();
  struct Page {
    int page;
    int frame;
    int step;
    bool back, cancel, next;
  };
  const Page pages[] = {
      {0, 30, 0, false, true, true}, {1, 30, 1, true, true, true},  {2, 30, 2, true, true, true},
      {3, 1, 3, false, false, false}, {4, 30, 4, false, false, true}, {5, 30, 4, false, false, true},
  };
  for (const Page& p : pages) {
    SCOPED_TRACE("page " + std::to_string(p.page));
    Environment env = {{"TV_SETUP_PAGE", std::to_string(p.page)}};
    BmpImage bmp = shot(env, p.frame);
    if (bmp.rgb.empty()) continue;
    std::string first = last_shot_bytes_;
    expect_markers(bmp, p.step);
    expect_buttons(bmp, p.back, p.cancel, p.next);
    shot(env, p.frame);
    EXPECT_TRUE(first == last_shot_bytes_) << "two runs differ";
  }
}

TEST_F(SetupProgramTest, PagesShowTheirTexts) {
  fill_package();
  BmpImage welcome = shot({});
  EXPECT_TRUE(text_at(welcome, 302, 52, "Welcome to Tovarel Setup", kAccent, false, 28));
  EXPECT_TRUE(text_at(welcome, 302, 394, "Language", kMuted));
  EXPECT_TRUE(text_at(welcome, 52, 268, "Welcome", kAccent));
  EXPECT_TRUE(text_at(welcome, 52, 302, "License", kMuted));

  BmpImage license = shot({{"TV_SETUP_PAGE", "1"}});
  EXPECT_TRUE(text_at(license, 302, 96, "The license text is in English.", kMuted));
  EXPECT_TRUE(text_at(license, 316, 140, kLicenseLines[0], kText));
  // Ticked, the licence row takes the primary style whole.
  EXPECT_TRUE(pixel_is(license, 700, 442, kPrimaryBody));

  BmpImage location = shot({{"TV_SETUP_PAGE", "2"}});
  // Centred in the folder box, 40 high.
  EXPECT_TRUE(text_at(location, 314, 108 + line_step_ + 20 - (line_step_ - 6) / 2, default_folder(), kText));
  uint64_t total = 0;
  for (const std::string& name : install_files()) total += fs::file_size(package + "/" + name);
  std::string space = string_printf("Space needed: about %.1f MB", static_cast<double>(total) / 1048576.0);
  EXPECT_TRUE(text_at(location, 302, 108 + line_step_ + 224, space, kMuted));

  BmpImage finished = shot({{"TV_SETUP_PAGE", "4"}});
  EXPECT_TRUE(text_at(finished, 302, 112, "The game files were copied to:", kText));
  EXPECT_TRUE(text_at(finished, 302, 112 + line_step_, default_folder(), kAccent));
}

// Six files of exactly 1 MiB and both shortcuts: 3 MiB of work, of which the
// first frame does the copy and the desktop shortcut, the second the menu
// entry, and the third finishes.
TEST_F(SetupProgramTest, InstallsByFramesWithItsProgress) {
  fill_package({1000, 300000, 300000, 300000, 100000, 1048576 - 1000 - 900000 - 100000});
  uint64_t total = 0;
  for (const std::string& name : install_files()) total += fs::file_size(package + "/" + name);
  ASSERT_EQ(total, 1048576u);
  const float rows_y = 168;  // cy + 116
  const float shortcuts_y = rows_y + 6 * line_step_ + 6;

  BmpImage first = shot({{"TV_SETUP_PAGE", "3"}}, 1);
  expect_markers(first, 3);
  expect_buttons(first, false, false, false);
  EXPECT_TRUE(text_at(first, 908, 136, "67%", kAccent, true));
  EXPECT_TRUE(pixel_is(first, 302 + 400, 117, kProgressFill));  // 2/3 of 606 is 404
  EXPECT_TRUE(pixel_is(first, 302 + 410, 117, kProgressTrack));
  for (int k = 0; k < 6; ++k) {
    EXPECT_TRUE(text_at(first, 302, rows_y + static_cast<float>(k) * line_step_, "Done", kText)) << k;
    EXPECT_TRUE(text_at(first, 472, rows_y + static_cast<float>(k) * line_step_, install_files()[k], kText));
  }
  EXPECT_TRUE(text_at(first, 302, shortcuts_y, "Creating shortcuts...", kAccent));
  EXPECT_TRUE(fs::exists(home + "/Desktop/Tovarel.desktop"));

  fs::remove_all(default_folder());
  BmpImage second = shot({{"TV_SETUP_PAGE", "3"}}, 2);
  EXPECT_TRUE(text_at(second, 908, 136, "100%", kAccent, true));
  EXPECT_TRUE(pixel_is(second, 302 + 600, 117, kProgressFill));
  EXPECT_TRUE(text_at(second, 302, shortcuts_y, "Creating shortcuts...", kAccent));
  expect_markers(second, 3);

  fs::remove_all(default_folder());
  BmpImage third = shot({{"TV_SETUP_PAGE", "3"}}, 3);
  expect_markers(third, 4);
  expect_buttons(third, false, false, true);
  EXPECT_TRUE(text_at(third, 302, 52, "Tovarel is installed", kAccent, false, 28));
  for (const std::string& name : install_files()) {
    EXPECT_TRUE(read_file_bytes(default_folder() + "/" + name) == read_file_bytes(package + "/" + name)) << name;
  }
}

// The whole wizard by clicks, from the built package: every page, the
// install, then Finish with the launch box unticked.
TEST_F(SetupProgramTest, InstallsThePackageByClickingThroughThePages) {
  for (const auto& entry : fs::directory_iterator(TV_PACKAGE_DIR)) {
    if (entry.path().filename() != "setup") fs::copy_file(entry.path(), fs::path(package) / entry.path().filename());
  }
  if (!fs::exists(package + "/Tovarel")) {
    // The game program is not built in this tree: a stand-in takes its place.
    write_file(package + "/Tovarel", "#!/bin/sh\nprintf started > '" + marker() + "'\n");
    fs::permissions(package + "/Tovarel", fs::perms(0755));
  }
  pid_t child = start_setup({});
  ASSERT_GT(child, 0);
  std::string window = find_window("Tovarel Setup");
  ASSERT_FALSE(window.empty());
  click(window, kNextX, kButtonY);  // Welcome: Next
  click(window, 512, 442);          // License: accept
  click(window, kNextX, kButtonY);  // Next
  click(window, kNextX, kButtonY);  // Location: Install
  const std::string desktop = home + "/Desktop/Tovarel.desktop";
  const std::string menu = data_home() + "/applications/Tovarel.desktop";
  for (int i = 0; i < 300 && !(fs::exists(desktop) && fs::exists(menu)); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  std::this_thread::sleep_for(std::chrono::duration<double>(0.3 * time_scale()));
  click(window, 532, launch_box_y(default_folder()));  // untick the launch
  click(window, kNextX, kButtonY);                     // Finish
  EXPECT_EQ(wait_for_exit(child, 30), 0);
  EXPECT_FALSE(fs::exists(marker()));

  for (const std::string& name : install_files()) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(read_file_bytes(default_folder() + "/" + name) == read_file_bytes(package + "/" + name));
  }
  EXPECT_NE(fs::status(default_folder() + "/Tovarel").permissions() & fs::perms::owner_exec, fs::perms::none);
  for (const std::string& entry : {desktop, menu}) {
    SCOPED_TRACE(entry);
    std::string text = read_file_bytes(entry);
    EXPECT_NE(text.find("\nExec=\"" + default_folder() + "/Tovarel\"\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nPath=" + default_folder() + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find("\nName=Tovarel\n"), std::string::npos) << text;
    if (program_exists("/usr/bin/desktop-file-validate")) {
      int code = -1;
      std::string report = run_capture({"desktop-file-validate", entry}, {}, &code);
      EXPECT_EQ(code, 0) << report;
    }
  }
}

TEST_F(SetupProgramTest, FinishStartsTheGameOnlyWithTheLaunchBoxTicked) {
  fill_package();
  fs::create_directories(default_folder());
  fs::copy_file(package + "/Tovarel", default_folder() + "/Tovarel");
  for (bool ticked : {true, false}) {
    SCOPED_TRACE(ticked ? "ticked" : "unticked");
    fs::remove(marker());
    pid_t child = start_setup({{"TV_SETUP_PAGE", "4"}});
    ASSERT_GT(child, 0);
    std::string window = find_window("Tovarel Setup");
    ASSERT_FALSE(window.empty());
    if (!ticked) click(window, 532, launch_box_y(default_folder()));
    ASSERT_EQ(xdotool({"mousemove", "--window", window, "862", "559", "sleep", scaled_seconds(0.15), "click", "1"}), 0);
    // Setup ends at once and does not wait for the game.
    EXPECT_EQ(wait_for_exit(child, 30), 0);
    if (ticked) {
      EXPECT_TRUE(wait_for_file(marker()));
      EXPECT_EQ(read_file_bytes(marker()), "started");
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(500));
      EXPECT_FALSE(fs::exists(marker()));
    }
  }
}

TEST_F(SetupProgramTest, LanguageButtonCyclesAllFourteenAndTheTitleFollows) {
  fill_package();
  pid_t child = start_setup({});
  ASSERT_GT(child, 0);
  std::string window = find_window("Tovarel Setup");
  ASSERT_FALSE(window.empty());
  const float button_y = 394 + line_step_ + 20;
  for (int i = 1; i <= kLanguageCount; ++i) {
    uint8_t language = static_cast<uint8_t>(i % kLanguageCount);
    SCOPED_TRACE(language_info(language)->code);
    click(window, 452, button_y);
    set_language(language);
    // The title follows at the end of the frame that took the click.
    std::string title = xdotool_output({"getwindowname", window});
    for (int i = 0; i < 100 && title != localized_text(kTextTovarelSetup); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      title = xdotool_output({"getwindowname", window});
    }
    EXPECT_EQ(title, localized_text(kTextTovarelSetup));
  }
  set_language(0);
  click(window, kCancelX, kButtonY);
  EXPECT_EQ(wait_for_exit(child, 30), 0);
}

TEST_F(SetupProgramTest, TheLanguageComesFromTvLangOrTheSystem) {
  fill_package();
  struct Case {
    Environment env;
    uint8_t language;
  };
  const Case cases[] = {
      {{{"TV_LANG", "de"}}, 4},
      {{{"TV_LANG", "xx"}}, 0},
      {{{"TV_LANG", ""}, {"LANGUAGE", ""}, {"LC_ALL", ""}, {"LC_MESSAGES", ""}, {"LANG", "fr_FR.UTF-8"}}, 5},
  };
  for (const Case& c : cases) {
    set_language(c.language);
    std::string title = localized_text(kTextTovarelSetup);
    pid_t child = start_setup(c.env);
    ASSERT_GT(child, 0);
    EXPECT_FALSE(find_window(title).empty()) << title;
    kill(child, SIGTERM);
    EXPECT_EQ(wait_for_exit(child, 30), 0);
  }
  set_language(0);
}

TEST_F(SetupProgramTest, AMissingGameFileEndsOnFailedWithoutAFolder) {
  fill_package();
  fs::remove(package + "/README.txt");
  const std::string expected = missing_files_text("README.txt");
  // A developer page cannot lead past a failed scan.
  for (const char* page : {"", "3", "4"}) {
    SCOPED_TRACE(std::string("TV_SETUP_PAGE=") + page);
    BmpImage bmp = shot({{"TV_SETUP_PAGE", page}}, 10);
    expect_failed_page(bmp, expected, false);
    EXPECT_FALSE(fs::exists(default_folder()));
    EXPECT_FALSE(fs::exists(home + "/Desktop/Tovarel.desktop"));
  }
}

TEST_F(SetupProgramTest, InstallFailuresEndOnFailedWithTheirTexts) {
  fill_package();
  // A regular file stands where a folder of the first candidate should be.
  fs::create_directories(data_home());
  write_file(data_home() + "/games", "not a folder");
  BmpImage blocked = shot({{"TV_SETUP_PAGE", "3"}}, 10);
  EXPECT_TRUE(text_at(blocked, 302, 112, "Could not create the folder:", kText));
  EXPECT_TRUE(text_at(blocked, 302, 112 + line_step_, default_folder(), kText));
  expect_markers(blocked, 4);
  expect_buttons(blocked, true, false, true);

  // A folder stands where a game file goes.
  fs::remove(data_home() + "/games");
  fs::create_directories(default_folder() + "/music2.mp3");
  BmpImage folder = shot({{"TV_SETUP_PAGE", "3"}}, 10);
  expect_failed_page(folder,
                     "Could not write music2.mp3 to:\n" + default_folder() +
                         "\n\nIf the game is running, close it, press Back and then Install again.",
                     true);
  EXPECT_FALSE(fs::exists(home + "/Desktop/Tovarel.desktop"));
}

TEST_F(SetupProgramTest, SetupPagesOutsideTheWizardAreIgnored) {
  fill_package();
  BmpImage plain = shot({});
  std::string welcome = last_shot_bytes_;
  for (const char* page : {"6", "-1", "99"}) {
    shot({{"TV_SETUP_PAGE", page}});
    EXPECT_TRUE(last_shot_bytes_ == welcome) << page;
  }
  // Page 0 counts the licence as accepted.
  shot({{"TV_SETUP_PAGE", "0"}});
  EXPECT_TRUE(last_shot_bytes_ == welcome);
}

TEST_F(SetupProgramTest, NoScreenshotAtFrameZero) {
  fill_package();
  std::string path = root + "/never.bmp";
  pid_t child = start_setup({{"TV_SHOT", path}, {"TV_FRAMES", "0"}});
  ASSERT_GT(child, 0);
  ASSERT_FALSE(find_window("Tovarel Setup").empty());
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_TRUE(still_running(child));
  kill(child, SIGTERM);
  wait_for_exit(child, 30);
  EXPECT_FALSE(fs::exists(path));
}

// Without OpenGL 3.3 the error box appears; switched off, setup just ends
// with code 1.
TEST_F(SetupProgramTest, MissingOpenGlShowsTheErrorBoxAndEndsWithOne) {
  fill_package();
  Environment old_gl = {{"MESA_GL_VERSION_OVERRIDE", "3.0"}, {"TV_SHOT", root + "/no.bmp"}};
  Environment quiet = old_gl;
  quiet["TV_NO_ERROR_BOX"] = "1";
  pid_t child = start_setup(quiet);
  EXPECT_EQ(wait_for_exit(child, 20), 1);
  EXPECT_FALSE(fs::exists(root + "/no.bmp"));

  if (!program_exists("/usr/bin/xwininfo")) GTEST_SKIP() << "xwininfo lists the error box";
  child = start_setup(old_gl);
  ASSERT_GT(child, 0);
  // The box's title is UTF-8 only, which xdotool does not match: list the
  // server's windows instead.
  bool shown = false;
  for (int i = 0; i < 200 && !shown; ++i) {
    int code = -1;
    std::string tree = run_capture({"xwininfo", "-root", "-tree"}, {{"DISPLAY", display_.name}}, &code);
    shown = tree.find("\"Tovarel\": ()") != std::string::npos;
    if (!shown) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_TRUE(shown) << "no error box";
  EXPECT_TRUE(still_running(child));
  kill_group(child);
  wait_for_exit(child, 30);
}

}  // namespace
