/*
 * Checks that the program folder is the directory of the running executable and that the
 * preference folder is created below XDG_DATA_HOME, both with a trailing slash.
 */
#include "engine/folders.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

TEST(Folders, TheProgramFolderHoldsTheRunningProgram) {
  const std::string folder = program_folder();
  ASSERT_FALSE(folder.empty());
  EXPECT_EQ(folder.back(), '/');
  EXPECT_EQ(fs::path(folder), fs::read_symlink("/proc/self/exe").parent_path() / "");
}

TEST(Folders, ThePreferenceFolderIsMadeUnderTheDataHome) {
  std::string data_home = (fs::temp_directory_path() / "tovarel-folders-XXXXXX").string();
  ASSERT_NE(mkdtemp(&data_home[0]), nullptr);
  const char* old = std::getenv("XDG_DATA_HOME");
  // The value is copied because setenv may invalidate the pointer from getenv; afterwards old is
  // only compared with null, which tells unset from empty.
  const std::string saved = old != nullptr ? old : "";
  setenv("XDG_DATA_HOME", data_home.c_str(), 1);
  const std::string folder = preference_folder("Tovarel", "Tovarel");
  EXPECT_EQ(folder, data_home + "/Tovarel/Tovarel/");
  EXPECT_TRUE(fs::is_directory(folder));
  if (old != nullptr) {
    setenv("XDG_DATA_HOME", saved.c_str(), 1);
  } else {
    unsetenv("XDG_DATA_HOME");
  }
  fs::remove_all(data_home);
}
