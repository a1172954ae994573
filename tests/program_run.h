// Running a real program from a test: its environment changed per run,
// standard error captured, a hard deadline after which it is killed (SDL's
// X11 message box is modal, and a program that should not end must still
// be stopped), a virtual X server of the test's own, and the BMP files the
// programs write as screenshots. Linux only (posix_spawn, Xvfb).
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

extern char** environ;

// Variables to set for one run; a null value removes the variable.
using EnvChanges = std::map<std::string, const char*>;

struct ProgramResult {
  int exit_code = -1;      // -1 when it did not exit by itself
  bool timed_out = false;  // killed at the deadline
  std::string error_text;  // what it wrote to standard error
  double seconds = 0.0;    // from start to exit (or to the kill)
};

inline std::vector<std::string> environment_with(const EnvChanges& changes) {
  std::map<std::string, std::string> variables;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string text = *entry;
    const size_t equals = text.find('=');
    if (equals != std::string::npos) variables[text.substr(0, equals)] = text.substr(equals + 1);
  }
  for (const auto& change : changes) {
    if (change.second == nullptr) {
      variables.erase(change.first);
    } else {
      variables[change.first] = change.second;
    }
  }
  std::vector<std::string> entries;
  for (const auto& variable : variables) entries.push_back(variable.first + "=" + variable.second);
  return entries;
}

// Runs `command` (the program and its arguments) in `folder` with the
// environment changed by `changes`, until it exits or `seconds` have passed
// (then it is killed).
inline ProgramResult run_program(const std::vector<std::string>& command, const EnvChanges& changes,
                                 double seconds, const std::string& folder = ".") {
  ProgramResult result;
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) return result;
  std::vector<std::string> entries = environment_with(changes);
  std::vector<char*> envp;
  for (std::string& entry : entries) envp.push_back(&entry[0]);
  envp.push_back(nullptr);
  std::vector<std::string> arguments = command;
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(&argument[0]);
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], 2);
  posix_spawn_file_actions_addclose(&actions, pipe_fds[1]);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  const auto start = std::chrono::steady_clock::now();
  pid_t child = -1;
  const bool started = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0;
  posix_spawn_file_actions_destroy(&actions);
  close(pipe_fds[1]);
  if (!started) {
    close(pipe_fds[0]);
    return result;
  }

  const auto deadline = start + std::chrono::duration<double>(seconds);
  bool open = true;
  char buffer[4096];
  while (open && std::chrono::steady_clock::now() < deadline) {
    pollfd readable = {pipe_fds[0], POLLIN, 0};
    if (poll(&readable, 1, 20) <= 0) continue;
    const ssize_t n = read(pipe_fds[0], buffer, sizeof buffer);
    if (n <= 0) {
      open = false;
    } else {
      result.error_text.append(buffer, static_cast<size_t>(n));
    }
  }
  close(pipe_fds[0]);
  int status = 0;
  // The pipe closes when the program ends; wait a little more for its exit.
  while (waitpid(child, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() >= deadline) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      result.timed_out = true;
      break;
    }
    usleep(2000);
  }
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!result.timed_out && WIFEXITED(status)) result.exit_code = WEXITSTATUS(status);
  return result;
}

// A virtual X server of the test's own (Xvfb on a free display number), so
// that parallel tests never share a pointer or a window.
struct PrivateDisplay {
  pid_t pid = -1;
  std::string name;  // ":N"

  bool start(const char* screen = "1920x1080x24") {
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    const std::string fd = std::to_string(pipe_fds[1]);
    // -noreset: the server keeps its state (the pointer too) when its last
    // client leaves.
    const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen, "-nolisten", "tcp", "-noreset",
                          nullptr};
    const bool started =
        posix_spawnp(&pid, "Xvfb", &actions, nullptr, const_cast<char* const*>(argv), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(pipe_fds[1]);
    std::string number;
    while (started) {
      pollfd readable = {pipe_fds[0], POLLIN, 0};
      char c = 0;
      if (poll(&readable, 1, 10000) <= 0 || read(pipe_fds[0], &c, 1) != 1 || c == '\n') break;
      number += c;
    }
    close(pipe_fds[0]);
    if (number.empty()) {
      stop();
      return false;
    }
    name = ":" + number;
    return true;
  }

  void stop() {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    pid = -1;
  }

  ~PrivateDisplay() { stop(); }
};

inline std::string read_file_bytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

inline void write_file_bytes(const std::string& path, const std::string& bytes) {
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file << bytes;
}

// A BMP's header fields and, for an uncompressed 24-bit one, its pixels as
// top-down RGB rows.
struct BmpImage {
  int width = 0;
  int height = 0;  // rows; positive
  bool bottom_up = true;
  int bits = 0;
  uint32_t compression = 0;
  std::vector<uint8_t> rgb;

  const uint8_t* at(int x, int y) const {
    return &rgb[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3];
  }
};

inline uint32_t bmp_field(const std::string& bytes, size_t at, int count) {
  uint32_t value = 0;
  for (int k = count - 1; k >= 0; --k) value = (value << 8) | static_cast<uint8_t>(bytes[at + static_cast<size_t>(k)]);
  return value;
}

// False when the file is missing, not a BMP or cut short.
inline bool read_bmp(const std::string& path, BmpImage& image) {
  const std::string bytes = read_file_bytes(path);
  if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M') return false;
  const size_t offset = bmp_field(bytes, 10, 4);
  image.width = static_cast<int32_t>(bmp_field(bytes, 18, 4));
  const int32_t height = static_cast<int32_t>(bmp_field(bytes, 22, 4));
  image.bits = static_cast<int>(bmp_field(bytes, 28, 2));
  image.compression = bmp_field(bytes, 30, 4);
  image.bottom_up = height > 0;
  image.height = height > 0 ? height : -height;
  if (image.bits != 24 || image.compression != 0 || image.width <= 0) return true;
  const size_t pitch = (static_cast<size_t>(image.width) * 3 + 3) & ~static_cast<size_t>(3);
  if (bytes.size() < offset + pitch * static_cast<size_t>(image.height)) return false;
  image.rgb.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 3);
  for (int row = 0; row < image.height; ++row) {
    const int file_row = image.bottom_up ? image.height - 1 - row : row;
    const char* source = &bytes[offset + pitch * static_cast<size_t>(file_row)];
    for (int x = 0; x < image.width; ++x) {
      uint8_t* pixel = &image.rgb[(static_cast<size_t>(row) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 3];
      pixel[0] = static_cast<uint8_t>(source[x * 3 + 2]);  // stored as blue, green, red
      pixel[1] = static_cast<uint8_t>(source[x * 3 + 1]);
      pixel[2] = static_cast<uint8_t>(source[x * 3 + 0]);
    }
  }
  return true;
}
