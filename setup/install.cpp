#include "setup/install.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "engine/localization.h"
#include "engine/strings.h"
#include "engine/text_ids.h"

namespace fs = std::filesystem;

namespace {

// The one copy buffer, shared by every copy for the program's lifetime.
unsigned char copy_buffer[kCopyBufferSize];

void fail(InstallerState& state, std::string text) {
  state.errorText = std::move(text);
  state.page = SetupPage::Failed;
}

// A source or destination that could not be opened or read.
std::string cannot_copy_text(const InstallerState& state, const std::string& name) {
  return string_printf(localized_text(kTextCannotWrite), name.c_str()) + "\n" +
         state.installFolder + "\n\n" + localized_text(kTextCloseTheGame);
}

std::string disk_full_text(const std::string& name) {
  return string_printf(localized_text(kTextDiskFull), name.c_str());
}

// Flushes and closes both streams of a copied file. A destination that fails
// to flush or close has not been written whole.
bool close_copy(InstallerState& state) {
  state.input.reset();
  std::FILE* output = state.output.release();
  bool flushed = std::fflush(output) == 0;
  bool closed = std::fclose(output) == 0;
  return flushed && closed;
}

// Copies from the open streams until the file ends or the budget is spent.
// Returns false after a failure, with the page set to Failed; `ended` tells
// whether the whole file went through.
bool copy_slice(InstallerState& state, uint64_t& budget, bool& ended) {
  const std::string& name = state.files[state.currentFile].name;
  ended = false;
  while (budget > 0) {
    size_t want = static_cast<size_t>(std::min<uint64_t>(budget, kCopyBufferSize));
    size_t n = std::fread(copy_buffer, 1, want, state.input.get());
    if (n > 0) {
      if (std::fwrite(copy_buffer, 1, n, state.output.get()) != n ||
          std::ferror(state.output.get())) {
        fail(state, disk_full_text(name));
        return false;
      }
      state.doneWork += n;
      budget -= n;
    }
    // fread only comes up short at the end of the file or on an error; a
    // read error must never pass for the end of the file.
    if (std::ferror(state.input.get()) || (n < want && !std::feof(state.input.get()))) {
      fail(state, cannot_copy_text(state, name));
      return false;
    }
    if (std::feof(state.input.get())) {
      ended = true;
      return true;
    }
  }
  return true;
}

}  // namespace

const std::string& game_program_name() { return install_files()[0]; }

bool scan_sources(InstallerState& state, std::string& missing) {
  state.files.clear();
  state.totalBytes = 0;
  for (const std::string& name : install_files()) {
    std::error_code error;
    uint64_t size = fs::file_size(fs::u8path(path_join(state.sourceFolder, name)), error);
    if (error) {
      missing += name;
      return false;
    }
    state.files.push_back(FileEntry{name, size, FileStatus::Waiting});
    state.totalBytes += size;
  }
  return true;
}

std::string missing_files_text(const std::string& name) {
  return string_printf(localized_text(kTextFilesMissing), name.c_str()) + "\n\n" +
         localized_text(kTextKeepTogether);
}

SetupPage begin_install(InstallerState& state) {
  state.installStarted = true;
  state.errorText.clear();
  fs::path folder = fs::u8path(state.installFolder);
  std::error_code error;
  fs::create_directories(folder, error);
  // A file standing where the folder should be is an error too, whether or
  // not the library reports it.
  if (!error) {
    bool isFolder = fs::is_directory(folder, error);
    if (!error && !isFolder) error = std::make_error_code(std::errc::not_a_directory);
  }
  if (error) {
    fail(state, std::string(localized_text(kTextFolderFailed)) + "\n" + state.installFolder +
                    "\n\n" + error.message());
    return state.page;
  }
  state.doneWork = 0;
  state.shortcutsDone = 0;
  state.currentFile = 0;
  state.shortcutTotal = (state.desktopShortcut ? 1 : 0) + (state.startMenuShortcut ? 1 : 0);
  state.totalWork = state.totalBytes + kShortcutWork * static_cast<uint64_t>(state.shortcutTotal);
  state.page = SetupPage::Installing;
  return state.page;
}

void copy_step(InstallerState& state) {
  uint64_t budget = kCopyBudgetPerStep;
  while (state.currentFile < state.files.size()) {
    FileEntry& file = state.files[state.currentFile];
    if (!state.input) {
      file.status = FileStatus::Copying;
      // Both are opened before either is tested.
      state.input.reset(open_for_reading(path_join(state.sourceFolder, file.name)));
      state.output.reset(open_for_writing(path_join(state.installFolder, file.name),
                                          file.name == game_program_name()));
      if (!state.input || !state.output) {
        fail(state, cannot_copy_text(state, file.name));
        return;
      }
    }
    bool ended = false;
    if (!copy_slice(state, budget, ended)) return;
    if (!ended) return;  // budget spent in the middle of the file
    if (!close_copy(state)) {
      fail(state, disk_full_text(file.name));
      return;
    }
    file.status = FileStatus::Done;
    ++state.currentFile;
    if (budget == 0) return;
  }
}

void shortcut_step(InstallerState& state) {
  std::string link;
  if (state.desktopShortcut && state.shortcutsDone == 0) {
    link = desktop_shortcut_path();
  } else if (state.startMenuShortcut && state.shortcutsDone < state.shortcutTotal) {
    link = start_menu_shortcut_path();
  } else {
    state.finished = true;
    state.page = SetupPage::Finished;
    return;
  }
  // A shortcut that cannot be made does not stop the install.
  make_shortcut(link, path_join(state.installFolder, game_program_name()), state.installFolder);
  ++state.shortcutsDone;
  state.doneWork += kShortcutWork;
}

bool launch_game(const InstallerState& state) {
  return start_program(path_join(state.installFolder, game_program_name()));
}

void retry_reset(InstallerState& state) {
  state.input.reset();
  state.output.reset();
  for (FileEntry& file : state.files) file.status = FileStatus::Waiting;
  state.shortcutsDone = 0;
  state.installStarted = false;
  state.finished = false;
  state.doneWork = 0;
  state.currentFile = 0;
  state.errorText.clear();
  state.page = SetupPage::Location;
}
