/*
 * Runs the installer on real files and checks its progress, page and error text along with the
 * bytes on disk. SetUp fills a source folder from kSources and scans it; a test then calls
 * begin_install, which must return Installing before run_frame has anything to do. Each frame
 * copies a slice and, once the copy has ended, moves the shortcuts on by one step. The fixture's
 * InstallerState serves a whole test, so retry_reset comes before another install with it. The
 * full-disk cases make a device with mknod, which needs root.
 */
#include "setup/install.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <vector>

#include "setup_fixture.h"

namespace {

struct SourceFile {
  const char* name;
  size_t size;
};

// The installed set of this platform, with sizes that exercise the slicing:
// a 7 MiB program, a file that ends just past a slice, one of exactly one
// copy buffer, an empty one and two small ones.
const SourceFile kSources[] = {
    {"Tovarel", 7 * kMiB},
    {"music1.mp3", 2 * kMiB + 123},
    {"music2.mp3", 64 * 1024},
    {"music3.mp3", 0},
    {"README.txt", 1000},
    {"LICENSE.txt", 5000},
};
constexpr size_t kSourceCount = sizeof kSources / sizeof kSources[0];
// Must equal the sum of the sizes above: 7 MiB and 2 MiB + 123 give 9 MiB + 123, music2.mp3 adds
// 65536 and music3.mp3 nothing, 9508843 bytes in all. The expected work values below are built on
// it.
constexpr uint64_t kSourceBytes = 9 * kMiB + 123 + 65536 + 1000 + 5000;

// One frame of the installer's loop: the copy, then the shortcuts.
void run_frame(InstallerState& state) {
  // Still called in the later frames that only deal with shortcuts, so copy_step has to accept
  // currentFile == files.size().
  if (state.page == SetupPage::Installing && !state.finished) copy_step(state);
  // Looked at after the copy of the same frame: the frame that ends the last file also makes the
  // first shortcut, while a failed copy has left Installing and gets none.
  if (state.page == SetupPage::Installing && state.currentFile == state.files.size()) {
    shortcut_step(state);
  }
}

int run_until_done(InstallerState& state) {
  int frames = 0;
  // The limit turns an install that never leaves Installing into a return of 100 instead of an
  // endless test; the longest install expected here takes 6 frames.
  while (state.page == SetupPage::Installing && frames < 100) {
    run_frame(state);
    ++frames;
  }
  return frames;
}

// File statuses as letters, W(aiting), C(opying), D(one), in copy order.
std::string statuses(const InstallerState& state) {
  // The status value is the index into "WCD", so the enum must keep the order Waiting 0, Copying
  // 1, Done 2. With the first file done and the second half copied the result is "DCWWWW".
  std::string letters;
  for (const FileEntry& file : state.files) letters += "WCD"[static_cast<int>(file.status)];
  return letters;
}

class InstallTest : public SetupFolders {
 protected:
  void SetUp() override {
    SetupFolders::SetUp();
    // Tests address files by their position in kSources, so install_files must give the same names
    // in the same order; otherwise SetUp stops and gtest skips the test body.
    ASSERT_EQ(install_files().size(), kSourceCount);
    for (size_t i = 0; i < kSourceCount; ++i) {
      ASSERT_EQ(install_files()[i], kSources[i].name);
      write_file(source + "/" + kSources[i].name, pattern_bytes(kSources[i].size, 1 + i));
    }
    fs::permissions(source + "/Tovarel", fs::perms(0755));
    target = root + "/games/Tovarel";
    state.sourceFolder = source;
    state.installFolder = target;
    std::string missing;
    ASSERT_TRUE(scan_sources(state, missing)) << missing;
  }

  void expect_installed_copies() {
    for (size_t i = 0; i < kSourceCount; ++i) {
      SCOPED_TRACE(kSources[i].name);
      // Compared with == inside EXPECT_TRUE, so a mismatch does not print megabytes of content.
      EXPECT_TRUE(read_file_bytes(target + "/" + kSources[i].name) ==
                  read_file_bytes(source + "/" + kSources[i].name));
      // file_size throws when the file is missing, so even the empty music3.mp3 must really exist.
      EXPECT_EQ(fs::file_size(target + "/" + kSources[i].name), kSources[i].size);
    }
  }

  std::string desktop_link() const { return home + "/Desktop/Tovarel.desktop"; }
  std::string menu_link() const { return home + "/.local/share/applications/Tovarel.desktop"; }

  std::string target;
  InstallerState state;
};

TEST_F(InstallTest, ScanListsEveryFileWithItsSize) {
  ASSERT_EQ(state.files.size(), kSourceCount);
  for (size_t i = 0; i < kSourceCount; ++i) {
    EXPECT_EQ(state.files[i].name, kSources[i].name);
    EXPECT_EQ(state.files[i].size, kSources[i].size);
    EXPECT_EQ(state.files[i].status, FileStatus::Waiting);
  }
  EXPECT_EQ(state.totalBytes, kSourceBytes);
}

TEST_F(InstallTest, ScanStopsAtTheFirstMissingFile) {
  struct Case {
    const char* breaking;  // the file removed or replaced by a folder
    bool asFolder;
    size_t listed;         // entries scanned before it
  };
  // The scan keeps the entries it read before the missing one, so listed is the file's index in
  // kSources: README.txt has 4 before it. A folder with the right name counts as missing.
  const Case cases[] = {{"music2.mp3", false, 2}, {"Tovarel", false, 0}, {"README.txt", true, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.breaking);
    std::string path = source + "/" + c.breaking;
    std::string bytes = read_file_bytes(path);
    fs::remove(path);
    if (c.asFolder) fs::create_directory(path);

    // A new state, because the fixture's own already holds the six entries from SetUp.
    InstallerState fresh;
    fresh.sourceFolder = source;
    std::string missing;
    EXPECT_FALSE(scan_sources(fresh, missing));
    EXPECT_EQ(missing, c.breaking);
    ASSERT_EQ(fresh.files.size(), c.listed);
    uint64_t listedBytes = 0;
    for (size_t i = 0; i < c.listed; ++i) listedBytes += kSources[i].size;
    EXPECT_EQ(fresh.totalBytes, listedBytes);
    EXPECT_EQ(missing_files_text(missing),
              std::string("The game files are missing: ") + c.breaking +
                  "\n\nKeep this setup program in the same folder as the game files and run it "
                  "again.");

    // Removes the folder of the asFolder case, which would block writing the file back; otherwise
    // there is nothing to remove.
    fs::remove(path);
    write_file(path, bytes);
  }
}

// Every frame copies at most 3 MiB, finishes files as it reaches their ends
// and then makes one shortcut per frame before it finishes.
TEST_F(InstallTest, CopiesThreeMebibytesAFrameThenOneShortcutAFrame) {
  ASSERT_EQ(begin_install(state), SetupPage::Installing);
  EXPECT_TRUE(state.installStarted);
  EXPECT_EQ(state.shortcutTotal, 2);
  // Each shortcut counts as 1 MiB of work, so progress still moves after the last byte: 9508843 +
  // 2 * 1048576 = 11605995.
  EXPECT_EQ(state.totalWork, kSourceBytes + 2 * kMiB);

  struct Frame {
    uint64_t doneWork;
    uint64_t currentFile;
    const char* statuses;
    int shortcutsDone;
    bool desktopLink;
    bool menuLink;
    SetupPage page;
  };
  // After three full frames 71659 bytes remain, the last 123 of music1.mp3 and the four files
  // after it, so the fourth frame ends the copy and adds 1 MiB for the desktop shortcut. The fifth
  // makes the menu shortcut; the sixth finds none left to make and only finishes.
  const Frame frames[] = {
      {3 * kMiB, 0, "CWWWWW", 0, false, false, SetupPage::Installing},
      {6 * kMiB, 0, "CWWWWW", 0, false, false, SetupPage::Installing},
      // The program's last 1 MiB, then 2 MiB of the next file in the same frame.
      {9 * kMiB, 1, "DCWWWW", 0, false, false, SetupPage::Installing},
      // The rest of the copy, and the desktop shortcut in the same frame.
      {kSourceBytes + kMiB, 6, "DDDDDD", 1, true, false, SetupPage::Installing},
      {kSourceBytes + 2 * kMiB, 6, "DDDDDD", 2, true, true, SetupPage::Installing},
      {kSourceBytes + 2 * kMiB, 6, "DDDDDD", 2, true, true, SetupPage::Finished},
  };
  for (size_t i = 0; i < sizeof frames / sizeof frames[0]; ++i) {
    SCOPED_TRACE("frame " + std::to_string(i + 1));
    const Frame& expected = frames[i];
    run_frame(state);
    EXPECT_EQ(state.doneWork, expected.doneWork);
    EXPECT_EQ(state.totalWork, kSourceBytes + 2 * kMiB);
    EXPECT_EQ(state.currentFile, expected.currentFile);
    EXPECT_EQ(statuses(state), expected.statuses);
    EXPECT_EQ(state.shortcutsDone, expected.shortcutsDone);
    EXPECT_EQ(fs::exists(desktop_link()), expected.desktopLink);
    EXPECT_EQ(fs::exists(menu_link()), expected.menuLink);
    EXPECT_EQ(state.page, expected.page);
    EXPECT_EQ(state.finished, expected.page == SetupPage::Finished);
  }
  EXPECT_FALSE(state.input);
  EXPECT_FALSE(state.output);
  expect_installed_copies();
  // The byte comparison cannot see permissions, so the run bit that SetUp gave the source program
  // is checked apart.
  EXPECT_NE(fs::status(target + "/Tovarel").permissions() & fs::perms::owner_exec, fs::perms::none);
}

TEST_F(InstallTest, ShortcutOptionsSetTheWorkAndTheFramesToFinish) {
  struct Case {
    bool desktop;
    bool menu;
    int frames;  // the fourth frame copies the last bytes
  };
  // The first shortcut shares the fourth frame with the end of the copy, a second takes a fifth,
  // and finishing needs one more call of shortcut_step. With no shortcut, the call in the fourth
  // frame already finishes.
  const Case cases[] = {{true, true, 6}, {true, false, 5}, {false, true, 5}, {false, false, 4}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.desktop) + std::to_string(c.menu));
    // Shortcuts left by the previous case would spoil the exists checks below. The copied files
    // stay, so later cases install over them.
    fs::remove(desktop_link());
    fs::remove(menu_link());
    // Leaves Finished but keeps the scanned files, since no new scan follows.
    retry_reset(state);
    state.desktopShortcut = c.desktop;
    state.startMenuShortcut = c.menu;
    ASSERT_EQ(begin_install(state), SetupPage::Installing);
    int shortcuts = (c.desktop ? 1 : 0) + (c.menu ? 1 : 0);
    EXPECT_EQ(state.totalWork, kSourceBytes + shortcuts * kMiB);
    EXPECT_EQ(run_until_done(state), c.frames);
    EXPECT_EQ(state.page, SetupPage::Finished);
    EXPECT_EQ(state.doneWork, state.totalWork);
    EXPECT_EQ(state.shortcutsDone, shortcuts);
    EXPECT_EQ(fs::exists(desktop_link()), c.desktop);
    EXPECT_EQ(fs::exists(menu_link()), c.menu);
    expect_installed_copies();
  }
}

TEST_F(InstallTest, AnExistingInstallIsOverwritten) {
  fs::create_directories(target);
  write_file(target + "/Tovarel", "an older program");
  // Without its run bit beforehand, so the check at the end proves that the install sets it.
  fs::permissions(target + "/Tovarel", fs::perms(0644));
  write_file(target + "/README.txt", std::string(9000, 'r'));  // longer than the new one
  fs::create_directories(home + "/Desktop");
  write_file(desktop_link(), "old shortcut");

  ASSERT_EQ(begin_install(state), SetupPage::Installing);
  run_until_done(state);
  ASSERT_EQ(state.page, SetupPage::Finished);
  expect_installed_copies();
  EXPECT_NE(fs::status(target + "/Tovarel").permissions() & fs::perms::owner_exec, fs::perms::none);
  EXPECT_EQ(read_file_bytes(desktop_link()).rfind("[Desktop Entry]\n", 0), 0u);
}

TEST_F(InstallTest, RetryResetReturnsToLocationAndStartsOver) {
  ASSERT_EQ(begin_install(state), SetupPage::Installing);
  run_frame(state);
  run_frame(state);
  run_frame(state);
  // Three frames copy 9 MiB, which stops 123 bytes short of the end of music1.mp3, so a file is
  // open when the reset comes.
  ASSERT_TRUE(state.input);
  state.page = SetupPage::Failed;  // as after a failure in the middle of a file
  state.errorText = "failed";

  retry_reset(state);
  EXPECT_EQ(state.page, SetupPage::Location);
  EXPECT_FALSE(state.input);
  EXPECT_FALSE(state.output);
  EXPECT_EQ(statuses(state), "WWWWWW");
  EXPECT_FALSE(state.installStarted);
  EXPECT_FALSE(state.finished);
  EXPECT_EQ(state.doneWork, 0u);
  EXPECT_EQ(state.currentFile, 0u);
  EXPECT_EQ(state.shortcutsDone, 0);
  EXPECT_TRUE(state.errorText.empty());

  ASSERT_EQ(begin_install(state), SetupPage::Installing);
  // As many frames as a first install: progress kept across the reset would make it shorter.
  EXPECT_EQ(run_until_done(state), 6);
  EXPECT_EQ(state.page, SetupPage::Finished);
  expect_installed_copies();
}

TEST_F(InstallTest, AFolderThatCannotBeCreatedFails) {
  write_file(root + "/blocker", "a file where a folder should be");
  // The path is first a file itself, then has a file as its parent; both must give the same system
  // error text.
  const std::string folders[] = {root + "/blocker", root + "/blocker/Tovarel"};
  for (const std::string& folder : folders) {
    SCOPED_TRACE(folder);
    retry_reset(state);
    state.installFolder = folder;
    EXPECT_EQ(begin_install(state), SetupPage::Failed);
    EXPECT_EQ(state.page, SetupPage::Failed);
    EXPECT_TRUE(state.installStarted);
    EXPECT_EQ(state.errorText, "Could not create the folder:\n" + folder + "\n\nNot a directory");
    EXPECT_EQ(statuses(state), "WWWWWW");
    EXPECT_EQ(state.doneWork, 0u);
    EXPECT_FALSE(state.finished);
  }
  EXPECT_EQ(read_file_bytes(root + "/blocker"), "a file where a folder should be");
}

// Failures during the copy: each names the file, leaves it Copying and the
// install unfinished, and a retry after the cause is gone installs it all.
TEST_F(InstallTest, CopyFailuresStopTheInstallWithTheirText) {
  ASSERT_TRUE(fs::exists("/dev/full"));
  // Shared end of the text for files that could not be opened, read or created; a full disk has a
  // text of its own.
  const std::string cannotWrite = "\n" + target +
                                  "\n\nIf the game is running, close it, press Back and then "
                                  "Install again.";
  struct Case {
    const char* what;
    const char* file;
    void (*cause)(const std::string& source, const std::string& target, const char* file);
    std::string errorText;
    const char* statuses;
  };
  auto removeSource = [](const std::string& s, const std::string&, const char* f) {
    fs::remove(s + "/" + f);
  };
  // On Linux a folder can be opened for reading and only the read fails, which must end in the
  // same text as a missing source.
  auto folderAsSource = [](const std::string& s, const std::string&, const char* f) {
    fs::remove(s + "/" + f);
    fs::create_directory(s + "/" + f);
  };
  auto folderAsTarget = [](const std::string&, const std::string& t, const char* f) {
    fs::remove(t + "/" + f);
    fs::create_directories(t + "/" + f);
  };
  // A device that is always full, standing at the target path itself (a
  // symbolic link to one would be replaced, not written through).
  auto fullDisk = [](const std::string&, const std::string& t, const char* f) {
    fs::create_directories(t);
    fs::remove(t + "/" + f);
    // 1, 7 is the device number of /dev/full on Linux, where writes fail as on a disk without
    // space.
    ASSERT_EQ(mknod((t + "/" + f).c_str(), S_IFCHR | 0666, makedev(1, 7)), 0)
        << "making a full device needs root";
  };
  // The two full-disk cases differ in size: 7 MiB overflow an output buffer and fail during the
  // copy, while the 1000 bytes of README.txt can wait in it, so the error may show only when the
  // file is closed.
  const Case cases[] = {
      {"source gone after the scan", "music1.mp3", removeSource,
       "Could not write music1.mp3 to:" + cannotWrite, "DCWWWW"},
      {"source cannot be read", "music1.mp3", folderAsSource,
       "Could not write music1.mp3 to:" + cannotWrite, "DCWWWW"},
      {"destination is a folder", "music2.mp3", folderAsTarget,
       "Could not write music2.mp3 to:" + cannotWrite, "DDCWWW"},
      {"disk full while writing", "Tovarel", fullDisk,
       "The disk is full or not writable while copying Tovarel.", "CWWWWW"},
      {"disk full when closing", "README.txt", fullDisk,
       "The disk is full or not writable while copying README.txt.", "DDDDCW"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string sourceBytes = read_file_bytes(source + "/" + c.file);
    retry_reset(state);
    c.cause(source, target, c.file);

    ASSERT_EQ(begin_install(state), SetupPage::Installing);
    run_until_done(state);
    EXPECT_EQ(state.page, SetupPage::Failed);
    EXPECT_EQ(state.errorText, c.errorText);
    EXPECT_EQ(statuses(state), c.statuses);
    EXPECT_FALSE(state.finished);
    EXPECT_LT(state.doneWork, state.totalBytes);
    EXPECT_EQ(state.shortcutsDone, 0);
    EXPECT_FALSE(fs::exists(desktop_link()));

    // Take the cause away, go back and install again.
    fs::remove_all(source + "/" + c.file);
    write_file(source + "/" + c.file, sourceBytes);
    // Clears the folder or device at the target path, or what an earlier copy left there.
    fs::remove_all(target + "/" + c.file);
    retry_reset(state);
    ASSERT_EQ(begin_install(state), SetupPage::Installing);
    run_until_done(state);
    EXPECT_EQ(state.page, SetupPage::Finished);
    expect_installed_copies();
    // The next case expects no desktop shortcut after its failure, so the one from this retry must
    // go.
    fs::remove(desktop_link());
  }
}

// A symbolic link at a target path is replaced by the copied file; what it
// pointed to stays untouched, whether a file, a missing file or a device.
TEST_F(InstallTest, ALinkAtATargetPathIsReplacedNotWrittenThrough) {
  const std::string outside = root + "/outside";
  write_file(outside, "somebody else's file");
  fs::create_directories(target);
  // Written through, these links would change the outside file, create the missing one, or fail
  // with a full disk, and the checks below would notice each.
  fs::create_symlink(outside, target + "/Tovarel");
  fs::create_symlink(root + "/dangling", target + "/README.txt");
  fs::create_symlink("/dev/full", target + "/LICENSE.txt");
  fs::create_directories(home + "/Desktop");
  fs::create_symlink(outside, desktop_link());

  ASSERT_EQ(begin_install(state), SetupPage::Installing);
  run_until_done(state);
  ASSERT_EQ(state.page, SetupPage::Finished) << state.errorText;
  expect_installed_copies();
  for (const char* name : {"Tovarel", "README.txt", "LICENSE.txt"}) {
    EXPECT_FALSE(fs::is_symlink(target + "/" + name)) << name;
  }
  EXPECT_FALSE(fs::is_symlink(desktop_link()));
  EXPECT_NE(read_file_bytes(desktop_link()).find("Exec="), std::string::npos);
  EXPECT_EQ(read_file_bytes(outside), "somebody else's file");
  EXPECT_FALSE(fs::exists(root + "/dangling"));
  // The replaced program still gets its run bit.
  EXPECT_NE(fs::status(target + "/Tovarel").permissions() & fs::perms::owner_exec, fs::perms::none);
}

}  // namespace
