// Running a real program from a test: its environment changed per run, in a
// process group of its own, its output captured, a hard deadline after which
// the group is killed (SDL's X11 message box is modal, and a program that
// should not end must still be stopped), a virtual X server of the test's
// own, and the BMP files the programs write as screenshots. Linux only
// (posix_spawn, Xvfb).
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "file_bytes.h"

extern char** environ;

// Variables to set for one run; a null value removes the variable.
using EnvChanges = std::map<std::string, const char*>;

struct ProgramResult {
  int exit_code = -1;       // -1 when it did not exit by itself
  bool timed_out = false;   // killed at the deadline
  std::string output_text;  // what it wrote to standard output
  std::string error_text;   // what it wrote to standard error
  double seconds = 0.0;     // from start to exit (or to the kill)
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

// Starts `command` (the program and its arguments) in `folder` with the
// environment changed by `changes`, in a process group of its own: SDL shows
// its error box from a forked process, and ending the group ends both.
// Standard output goes to `output_fd` and standard error to `error_fd` where
// they are given (the caller keeps and closes them); otherwise standard
// output goes to /dev/null and standard error stays the test's. The child's
// id, or -1 when it could not start.
inline pid_t start_program(const std::vector<std::string>& command, const EnvChanges& changes,
                           const std::string& folder = ".", int output_fd = -1, int error_fd = -1) {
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
  if (output_fd >= 0) {
    posix_spawn_file_actions_adddup2(&actions, output_fd, 1);
  } else {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  }
  if (error_fd >= 0) posix_spawn_file_actions_adddup2(&actions, error_fd, 2);
  posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
  posix_spawnattr_setpgroup(&attributes, 0);
  pid_t child = -1;
  if (posix_spawnp(&child, argv[0], &actions, &attributes, argv.data(), envp.data()) != 0) child = -1;
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  return child;
}

// Ends the child's whole process group at once.
inline void kill_group(pid_t child) {
  if (child > 0) kill(-child, SIGKILL);
}

inline bool still_running(pid_t child) {
  int status = 0;
  return waitpid(child, &status, WNOHANG) == 0;
}

// Waits up to `seconds` for the child to exit, then ends its group. The exit
// code, or -1 when it was killed at the deadline (`timed_out`, when given,
// says so) or died by a signal.
inline int wait_for_exit(pid_t child, double seconds, bool* timed_out = nullptr) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  int status = 0;
  while (true) {
    const pid_t done = waitpid(child, &status, WNOHANG);
    if (done == child) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (done < 0) return -1;
    if (std::chrono::steady_clock::now() >= deadline) {
      kill_group(child);
      waitpid(child, &status, 0);
      if (timed_out != nullptr) *timed_out = true;
      return -1;
    }
    usleep(2000);
  }
}

// Runs `command` as start_program does until it exits or `seconds` have
// passed (then it is killed), with what it writes to standard output and
// standard error.
inline ProgramResult run_program(const std::vector<std::string>& command, const EnvChanges& changes,
                                 double seconds, const std::string& folder = ".") {
  ProgramResult result;
  int output[2], error[2];
  if (pipe2(output, O_CLOEXEC) != 0) return result;
  if (pipe2(error, O_CLOEXEC) != 0) {
    close(output[0]);
    close(output[1]);
    return result;
  }
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = start_program(command, changes, folder, output[1], error[1]);
  close(output[1]);
  close(error[1]);
  if (child < 0) {
    close(output[0]);
    close(error[0]);
    return result;
  }

  // Both pipes close when the program ends; then wait a little more for its
  // exit.
  const auto deadline = start + std::chrono::duration<double>(seconds);
  pollfd streams[2] = {{output[0], POLLIN, 0}, {error[0], POLLIN, 0}};
  std::string* texts[2] = {&result.output_text, &result.error_text};
  int open = 2;
  char buffer[4096];
  while (open > 0 && std::chrono::steady_clock::now() < deadline) {
    if (poll(streams, 2, 20) <= 0) continue;
    for (int k = 0; k < 2; ++k) {
      if (streams[k].fd < 0 || streams[k].revents == 0) continue;
      const ssize_t n = read(streams[k].fd, buffer, sizeof buffer);
      if (n > 0) {
        texts[k]->append(buffer, static_cast<size_t>(n));
      } else {
        streams[k].fd = -1;  // poll skips it from now on
        --open;
      }
    }
  }
  close(output[0]);
  close(error[0]);
  const double left = std::chrono::duration<double>(deadline - std::chrono::steady_clock::now()).count();
  result.exit_code = wait_for_exit(child, left, &result.timed_out);
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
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
