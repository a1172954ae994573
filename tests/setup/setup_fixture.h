// A fresh temporary folder per test that stands in for the user's home, the
// XDG base directories and the installer's source and target folders, with
// small functions to make and compare files.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>

#include "file_bytes.h"
#include "setup/install.h"

namespace fs = std::filesystem;

constexpr uint64_t kMiB = 1048576;

// Deterministic bytes, different per seed, so that a misplaced slice shows.
inline std::string pattern_bytes(size_t size, uint32_t seed) {
  std::string bytes(size, '\0');
  uint32_t x = seed * 2654435761u + 1u;
  for (size_t i = 0; i < size; ++i) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    bytes[i] = static_cast<char>(x >> 24);
  }
  return bytes;
}

inline void write_file(const std::string& path, const std::string& bytes) {
  ASSERT_TRUE(write_file_bytes(path, bytes)) << path;
}

// Waits up to ten seconds for a file that another process writes.
inline bool wait_for_file(const std::string& path) {
  for (int i = 0; i < 1000; ++i) {
    std::error_code error;
    if (fs::exists(path, error) && fs::file_size(path, error) > 0) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

class SetupFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tovarel-setup-XXXXXX").string();
    ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
    root = pattern;
    home = root + "/home";
    source = root + "/source";
    fs::create_directories(home);
    fs::create_directories(source);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
  }

  void TearDown() override {
    // remove_all removes symbolic links, never what they point to.
    std::error_code error;
    fs::remove_all(root, error);
  }

  std::string root;
  std::string home;
  std::string source;
};
