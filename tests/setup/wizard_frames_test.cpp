// The wizard driven frame by frame in a real GL context: clicks on its
// buttons and checkboxes move between the pages and change the options as
// the page rules say. Positions are those of the 960 x 600 layout (s = 1),
// or doubled for a drawable of 1920 x 1200.
#include "setup/wizard.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/localization.h"
#include "engine/text.h"
#include "engine/ui.h"
#include "gl/gl_test_context.h"
#include "setup_fixture.h"

namespace {

// Coordinates are in the undoubled 960 x 600 layout. frame() multiplies them by scale_, so the
// same Point serves both drawable sizes.
struct Point {
  float x, y;
};

class WizardFramesTest : public SetupFolders {
 protected:
  void SetUp() override {
    SetupFolders::SetUp();
    const char* display = std::getenv("DISPLAY");
    // Skipping leaves SetUp here, before the window opens. GoogleTest still calls TearDown
    // afterwards.
    if (!display || !*display) GTEST_SKIP() << "no DISPLAY: the wizard needs an X server such as Xvfb";
    std::string error;
    ASSERT_TRUE(gl_test_open(&window_, 960, 600, &error)) << error;
    set_language(0);
    text_init(&text_, nullptr);
    ASSERT_TRUE(ui_init(&ui_, &text_, nullptr));
    // The height of one text line plus its gap depends on the font, so positions below a line of
    // text are worked out from it. The licence test also expects one wheel step to scroll by this
    // amount.
    line_step_ = static_cast<float>(ui_line_height(&ui_, 18, false)) + 6;

    // Each source file holds its own name as its content, which lets a test check a copied file
    // without keeping a second list of contents.
    for (const std::string& name : install_files()) write_file(source + "/" + name, name);
    state_.sourceFolder = source;
    state_.candidates = {root + "/first", root + "/second", root + "/third"};
    state_.installFolder = state_.candidates[0];
    std::string missing;
    ASSERT_TRUE(scan_sources(state_, missing)) << missing;
  }

  void TearDown() override {
    // ui_ and text_ are set up only once the window is open, so after a skip or a failed opening
    // there is nothing to destroy. Both go before the window closes, while its context still
    // exists.
    if (window_.context) {
      ui_destroy(&ui_);
      text_shutdown(&text_);
    }
    gl_test_close(&window_);
    // The language is global and outlives the fixture. Without this reset a test that changes it
    // would alter the next one.
    set_language(0);
    SetupFolders::TearDown();
  }

  // One frame with the pointer at p; `click` presses and releases there.
  WizardOutcome frame(Point p, bool click = false, float wheel = 0) {
    UiInput input;
    // Pointer and drawable grow by the same factor: with scale_ 2, kNext at (862, 559) becomes
    // (1724, 1118) in a drawable of 1920 x 1200.
    input.mouseX = p.x * scale_;
    input.mouseY = p.y * scale_;
    input.leftPressed = click ? 1 : 0;
    input.leftReleased = click ? 1 : 0;
    ui_begin_frame(&ui_, static_cast<int>(960 * scale_), static_cast<int>(600 * scale_), &input);
    WizardOutcome outcome = draw_wizard(state_, WizardFrame{&ui_, &text_, 0, wheel});
    ui_flush(&ui_);
    return outcome;
  }

  // The pointer moves to p, then clicks there in the next frame.
  WizardOutcome click(Point p) {
    // The outcome of this first frame is dropped; callers get that of the clicking frame.
    frame(p);
    return frame(p, true);
  }

  // The installer's frame: a slice of the install, then the wizard.
  void run_install() {
    // The limit of 20 turns an install that never leaves the Installing page into a failed
    // assertion in the caller instead of an endless loop.
    for (int i = 0; i < 20 && state_.page == SetupPage::Installing; ++i) {
      if (!state_.finished) copy_step(state_);
      // copy_step may have changed the page, so it is checked again. The shortcuts wait until
      // currentFile has passed the last file.
      if (state_.page == SetupPage::Installing && state_.currentFile >= state_.files.size()) shortcut_step(state_);
      frame(kNowhere);
    }
  }

  // Places in the 960 x 600 layout.
  static constexpr Point kBack = {348, 559};
  static constexpr Point kCancel = {710, 559};
  static constexpr Point kNext = {862, 559};
  static constexpr Point kNowhere = {5, 5};
  static constexpr Point kLicenseBox = {512, 442};
  static constexpr Point kLicensePanel = {600, 260};
  // The fixed parts are layout distances and only line_step_ varies: a step of 30 would give y =
  // 108 + 30 + 50 + 19 = 207.
  Point change_location() const { return {452, 108 + line_step_ + 50 + 19}; }
  Point desktop_box() const { return {492, 108 + line_step_ + 116 + 19}; }
  Point start_menu_box() const { return {492, 108 + line_step_ + 164 + 19}; }
  Point language_button() const { return {452, 394 + line_step_ + 20}; }
  // Below one line of text and one line of folder.
  Point launch_box() const { return {532, 112 + 2 * line_step_ + 14 + 20}; }

  GlTestWindow window_;
  TextEngine text_;
  UiRenderer ui_;
  InstallerState state_;
  float line_step_ = 0;
  // Must be set before the first frame of a test, since it sizes both the drawable and the pointer
  // position.
  float scale_ = 1;
};

TEST_F(WizardFramesTest, WalksThroughEveryPageToFinished) {
  EXPECT_EQ(state_.page, SetupPage::Welcome);
  click(kNext);
  ASSERT_EQ(state_.page, SetupPage::License);
  // Next waits for the licence.
  click(kNext);
  EXPECT_EQ(state_.page, SetupPage::License);
  click(kLicenseBox);
  EXPECT_TRUE(state_.licenseAccepted);
  click(kNext);
  ASSERT_EQ(state_.page, SetupPage::Location);
  WizardOutcome outcome = click(kNext);  // Install
  EXPECT_FALSE(outcome.end_now || outcome.end_after_frame);
  ASSERT_EQ(state_.page, SetupPage::Installing);
  // The folder must exist as soon as Install is clicked, before a single copy step has run.
  EXPECT_TRUE(fs::is_directory(state_.candidates[0]));
  // No button works while the files are copied.
  for (Point p : {kBack, kCancel, kNext}) {
    outcome = click(p);
    EXPECT_FALSE(outcome.end_now || outcome.end_after_frame);
  }
  // The clicks above went through frame() alone, which copies nothing, so the whole install still
  // lies ahead.
  run_install();
  ASSERT_EQ(state_.page, SetupPage::Finished);
  for (const std::string& name : install_files()) EXPECT_EQ(read_file_bytes(state_.installFolder + "/" + name), name);
  click(launch_box());
  EXPECT_FALSE(state_.launchAfter);
  frame(kNext);
  outcome = frame(kNext, true);
  // Closing from the last page is reported in end_now, whereas Cancel reports end_after_frame.
  EXPECT_TRUE(outcome.end_now);
}

TEST_F(WizardFramesTest, BackLeadsOneStepBackAndTheOptionsStay) {
  click(kNext);
  click(kLicenseBox);
  click(kNext);
  ASSERT_EQ(state_.page, SetupPage::Location);
  // Only the desktop box is clicked on this visit, so the checks after the return can tell a
  // changed option from an untouched one.
  click(desktop_box());
  click(change_location());
  click(kBack);
  EXPECT_EQ(state_.page, SetupPage::License);
  click(kBack);
  EXPECT_EQ(state_.page, SetupPage::Welcome);
  click(kNext);
  // The licence stays accepted after going back to Welcome.
  EXPECT_TRUE(state_.licenseAccepted);
  // The box is not clicked again: Next gets past the licence only because the acceptance was kept.
  click(kNext);
  ASSERT_EQ(state_.page, SetupPage::Location);
  EXPECT_FALSE(state_.desktopShortcut);
  EXPECT_TRUE(state_.startMenuShortcut);
  EXPECT_EQ(state_.installFolder, state_.candidates[1]);
  click(start_menu_box());
  EXPECT_FALSE(state_.startMenuShortcut);
  click(desktop_box());
  EXPECT_TRUE(state_.desktopShortcut);
}

TEST_F(WizardFramesTest, CancelEndsAfterTheFrameOnTheFirstThreePages) {
  const SetupPage pages[] = {SetupPage::Welcome, SetupPage::License, SetupPage::Location,
                             SetupPage::Installing, SetupPage::Finished, SetupPage::Failed};
  for (SetupPage page : pages) {
    SCOPED_TRACE(static_cast<int>(page));
    state_.page = page;
    state_.finished = page == SetupPage::Finished;
    // On the last three pages the same spot holds no Cancel, and the click must leave both outcome
    // and page alone.
    WizardOutcome outcome = click(kCancel);
    bool has_cancel = page == SetupPage::Welcome || page == SetupPage::License || page == SetupPage::Location;
    EXPECT_EQ(outcome.end_after_frame, has_cancel);
    EXPECT_FALSE(outcome.end_now);
    EXPECT_EQ(state_.page, page);
  }
}

TEST_F(WizardFramesTest, ChangeLocationCyclesTheCandidates) {
  state_.page = SetupPage::Location;
  for (int i = 1; i <= 4; ++i) {
    click(change_location());
    // Four clicks give 1, 2, 0, 1, so the cycle is followed past its wrap back to the first
    // candidate.
    EXPECT_EQ(state_.candidateIndex, i % 3);
    EXPECT_EQ(state_.installFolder, state_.candidates[static_cast<size_t>(i % 3)]);
  }
}

TEST_F(WizardFramesTest, LanguageButtonCyclesAllFourteen) {
  for (int i = 1; i <= kLanguageCount; ++i) {
    WizardOutcome outcome = click(language_button());
    EXPECT_TRUE(outcome.language_changed);
    EXPECT_EQ(current_language(), i % kLanguageCount);
    // The text engine keeps its own language, which has to follow the global one.
    EXPECT_EQ(text_.language, i % kLanguageCount);
    EXPECT_EQ(state_.page, SetupPage::Welcome);
  }
  // Pointing at the button without a click reports no change, so the flag does not linger from the
  // last click.
  EXPECT_FALSE(frame(language_button()).language_changed);
}

TEST_F(WizardFramesTest, LicenceScrollsOnlyUnderThePointer) {
  state_.page = SetupPage::License;
  frame(kNowhere, false, -1);
  EXPECT_EQ(state_.licenseScroll, 0);
  frame(kLicensePanel, false, -1);  // a step towards the user scrolls down
  EXPECT_FLOAT_EQ(state_.licenseScroll, line_step_);
  frame(kLicensePanel, false, -100);
  // The end of the scroll range depends on the fonts, so it is taken from an overshoot of 100
  // steps rather than written as a number.
  float max_scroll = state_.licenseScroll;
  EXPECT_GT(max_scroll, line_step_);
  frame(kLicensePanel, false, -1);
  // Exact equality holds because a step at the end must not move the text at all.
  EXPECT_EQ(state_.licenseScroll, max_scroll);
  frame(kLicensePanel, false, 2);
  EXPECT_FLOAT_EQ(state_.licenseScroll, max_scroll - 2 * line_step_);
  frame(kLicensePanel, false, 100);
  EXPECT_EQ(state_.licenseScroll, 0);
}

TEST_F(WizardFramesTest, FailedOffersBackOnlyAfterAnInstallBegan) {
  // No install has begun at this point, so a click at the place of Back must do nothing.
  state_.page = SetupPage::Failed;
  state_.errorText = "first\n\nsecond";
  click(kBack);
  EXPECT_EQ(state_.page, SetupPage::Failed);

  // The directory occupies the name of a file to be copied, so the copy fails whatever the user's
  // permissions are.
  fs::create_directories(root + "/blocked/music1.mp3");  // a folder where a file goes
  state_.installFolder = root + "/blocked";
  ASSERT_EQ(begin_install(state_), SetupPage::Installing);
  run_install();
  ASSERT_EQ(state_.page, SetupPage::Failed);
  click(kBack);
  EXPECT_EQ(state_.page, SetupPage::Location);
  // Going back also clears the traces of the failed attempt, the started mark and the error text.
  EXPECT_FALSE(state_.installStarted);
  EXPECT_TRUE(state_.errorText.empty());

  state_.page = SetupPage::Failed;
  WizardOutcome outcome = click(kNext);  // Close
  EXPECT_TRUE(outcome.end_now);
}

TEST_F(WizardFramesTest, ADoubledDrawableDoublesTheLayout) {
  scale_ = 2;
  click(kNext);
  EXPECT_EQ(state_.page, SetupPage::License);
  // The box's place in undoubled pixels lies beside the doubled box.
  click({kLicenseBox.x / 2, kLicenseBox.y / 2});
  // Half of (512, 442), doubled by frame(), lands on drawable pixel (512, 442). The doubled box is
  // at (1024, 884), so a wizard that ignored the scale would be caught here.
  EXPECT_FALSE(state_.licenseAccepted);
  click(kLicenseBox);
  EXPECT_TRUE(state_.licenseAccepted);
}

}  // namespace
