// Install engine: the working half of the installer. It checks that the game
// files lie next to `setup`, creates the chosen install folder, copies the
// files into it a slice per frame so that the wizard keeps drawing, makes up
// to two shortcuts and starts the installed game on request.
//
// Everything runs on the installer's single thread, inside its frame loop.
// Error texts come from the localisation table in the current language.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "setup/install_platform.h"

enum class FileStatus : int32_t { Waiting = 0, Copying = 1, Done = 2 };

enum class SetupPage : int32_t {
  Welcome = 0,
  License = 1,
  Location = 2,
  Installing = 3,
  Finished = 4,
  Failed = 5,
};

// One file to install.
struct FileEntry {
  std::string name;   // bare file name
  uint64_t size = 0;  // bytes, from the scan
  FileStatus status = FileStatus::Waiting;
};

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using FileStream = std::unique_ptr<std::FILE, FileCloser>;

constexpr uint64_t kCopyBudgetPerStep = 3u * 1024u * 1024u;  // bytes per frame
constexpr size_t kCopyBufferSize = 64u * 1024u;
constexpr uint64_t kShortcutWork = 1u << 20;  // progress units per shortcut

// The one state record of `setup`, alive for the whole run. The fields from
// `page` to `candidateIndex`, `installFolder`, `errorText` and
// `licenseScroll` belong to the wizard pages, the rest to the engine.
struct InstallerState {
  SetupPage page = SetupPage::Welcome;
  bool licenseAccepted = false;
  bool desktopShortcut = true;
  bool startMenuShortcut = true;
  bool launchAfter = true;
  std::vector<std::string> candidates;
  int32_t candidateIndex = 0;
  std::string sourceFolder;
  std::string installFolder;
  std::string errorText;    // lines separated by "\n"
  float licenseScroll = 0;  // pixels
  bool installStarted = false;
  bool finished = false;
  std::vector<FileEntry> files;  // copy order
  uint64_t totalBytes = 0;
  uint64_t totalWork = 0;    // one unit per byte, kShortcutWork per shortcut
  uint64_t doneWork = 0;
  uint64_t currentFile = 0;  // file being copied, or the count when all are
  int32_t shortcutsDone = 0;
  int32_t shortcutTotal = 0;
  FileStream input;   // source file being copied
  FileStream output;  // destination file being written
};

// Lists the game files of the source folder with their sizes in `files` and
// `totalBytes`. On the first file that is missing or not a regular file,
// appends its name to `missing` and returns false; the entries before it
// stay listed.
bool scan_sources(InstallerState& state, std::string& missing);
// The Failed page's text for a game file missing next to `setup`.
std::string missing_files_text(const std::string& name);

// Starts an install into `installFolder`: creates the folder and sets up the
// progress. Returns the new page, Installing or Failed.
SetupPage begin_install(InstallerState& state);
// Copies the next slice of at most 3 MiB, in 64 KiB pieces. Called once per
// frame while the page is Installing and `finished` is false.
void copy_step(InstallerState& state);
// Makes the next shortcut, at most one per call, or finishes the install.
// Called after copy_step while the page is still Installing and every file
// has been copied.
void shortcut_step(InstallerState& state);
// Starts the installed game without waiting for it.
bool launch_game(const InstallerState& state);
// Prepares a new attempt after a failure and returns to the Location page.
void retry_reset(InstallerState& state);
