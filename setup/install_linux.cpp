// Linux side of the installer. The game's libraries come from the system's
// packages, so the installed set is the program, its music and two texts.
// Folders follow the XDG base directories, shortcuts are freedesktop
// desktop entries written directly, and the game is started with
// posix_spawn: no path ever passes through a shell.
#include "setup/install_platform.h"

#include <errno.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/strings.h"
#include "setup/install.h"

extern char** environ;

namespace {

const char* const kShortcutName = "Tovarel.desktop";

std::string environment_value(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

std::string home_folder() {
  std::string home = environment_value("HOME");
  return home.empty() ? std::string(".") : home;
}

// An XDG base directory: the variable when it holds an absolute path (a
// relative one is ignored, as the XDG base directory rules say), else the
// default under home.
std::string xdg_folder(const char* variable, const char* defaultUnderHome) {
  std::string value = environment_value(variable);
  if (!value.empty() && value[0] == '/') return value;
  return path_join(home_folder(), defaultUnderHome);
}

std::string data_home() { return xdg_folder("XDG_DATA_HOME", ".local/share"); }

bool starts_with(const std::string& text, size_t at, const char* prefix) {
  return text.compare(at, std::strlen(prefix), prefix) == 0;
}

size_t skip_blanks(const std::string& line, size_t at) {
  while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
  return at;
}

// The folder of one line `XDG_DESKTOP_DIR="$HOME/..."` or `="/..."` of the
// user-dirs file, read the way xdg-user-dirs writes it; false for any other
// line.
bool parse_desktop_line(const std::string& line, std::string& folder) {
  const char* key = "XDG_DESKTOP_DIR";
  size_t at = skip_blanks(line, 0);
  if (!starts_with(line, at, key)) return false;
  at = skip_blanks(line, at + std::strlen(key));
  if (at >= line.size() || line[at] != '=') return false;
  at = skip_blanks(line, at + 1);
  if (at >= line.size() || line[at] != '"') return false;
  ++at;
  bool underHome = false;
  if (starts_with(line, at, "$HOME")) {
    underHome = true;
    at += 5;
    if (at < line.size() && line[at] == '/') {
      ++at;
    } else if (at >= line.size() || line[at] != '"') {
      return false;
    }
  } else if (at >= line.size() || line[at] != '/') {
    return false;
  }
  std::string value;
  while (at < line.size() && line[at] != '"') {
    if (line[at] == '\\' && at + 1 < line.size()) ++at;
    value += line[at++];
  }
  if (!underHome) {
    folder = value;
  } else {
    folder = value.empty() ? home_folder() : path_join(home_folder(), value);
  }
  return true;
}

// The desktop folder: the user's XDG user-dirs entry when there is one (the
// last one counts, as with the shell), else Desktop under home.
std::string desktop_folder() {
  std::ifstream file(path_join(xdg_folder("XDG_CONFIG_HOME", ".config"), "user-dirs.dirs"));
  std::string folder = path_join(home_folder(), "Desktop");
  std::string line;
  while (std::getline(file, line)) parse_desktop_line(line, folder);
  return folder;
}

bool has_control_character(const std::string& text) {
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) return true;
  }
  return false;
}

// Whether the text is well-formed UTF-8: no stray continuation bytes, no
// overlong forms, no surrogates, nothing above U+10FFFF.
bool is_utf8(const std::string& text) {
  size_t i = 0;
  while (i < text.size()) {
    unsigned char lead = static_cast<unsigned char>(text[i]);
    size_t length = 0;
    uint32_t low = 0;  // smallest code point that needs this length
    if (lead < 0x80) {
      ++i;
      continue;
    } else if ((lead & 0xE0) == 0xC0) {
      length = 2, low = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3, low = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4, low = 0x10000;
    } else {
      return false;
    }
    if (i + length > text.size()) return false;
    uint32_t code = lead & (0x7Fu >> length);
    for (size_t k = 1; k < length; ++k) {
      unsigned char next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3Fu);
    }
    if (code < low || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += length;
  }
  return true;
}

// A value of the desktop entry's string type: backslashes doubled, and a
// leading space kept by its escape.
std::string escape_string_value(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\\') {
      out += "\\\\";
    } else if (text[i] == ' ' && i == 0) {
      out += "\\s";
    } else {
      out += text[i];
    }
  }
  return out;
}

// The Exec value: the program as one double-quoted argument, in which a
// quote, backtick, dollar sign or backslash takes a backslash and a percent
// sign is doubled so that it starts no field code. The string escaping is
// applied on top, so a literal backslash ends up as four.
std::string exec_value(const std::string& program) {
  std::string quoted = "\"";
  for (char c : program) {
    if (c == '"' || c == '`' || c == '$' || c == '\\') quoted += '\\';
    if (c == '%') quoted += '%';
    quoted += c;
  }
  quoted += '"';
  return escape_string_value(quoted);
}

std::string desktop_entry(const std::string& target, const std::string& workingFolder) {
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Name=Tovarel\n"
         "Comment=Tovarel\n"
         "Exec=" + exec_value(target) + "\n"
         "Path=" + escape_string_value(workingFolder) + "\n"
         "Terminal=false\n"
         "Categories=Game;Simulation;\n";
}

}  // namespace

const std::vector<std::string>& install_files() {
  static const std::vector<std::string> files = {
      "Tovarel",
      "music1.mp3",
      "music2.mp3",
      "music3.mp3",
      "README.txt",
      "LICENSE.txt",
  };
  return files;
}

// The default lies in the data home's games folder, not at
// $XDG_DATA_HOME/Tovarel: the game keeps its settings and save in
// $XDG_DATA_HOME/Tovarel/Tovarel/, which is where the program would land.
std::vector<std::string> install_folder_candidates() {
  return {
      path_join(data_home(), "games/Tovarel"),
      path_join(home_folder(), "Games/Tovarel"),
      path_join(home_folder(), "Tovarel"),
  };
}

std::string desktop_shortcut_path() { return path_join(desktop_folder(), kShortcutName); }

std::string start_menu_shortcut_path() {
  return path_join(path_join(data_home(), "applications"), kShortcutName);
}

bool make_shortcut(const std::string& link, const std::string& target,
                   const std::string& workingFolder) {
  // A desktop entry has no escape for control characters, and its values
  // must be UTF-8: launchers refuse an entry with other bytes in them.
  for (const std::string* path : {&target, &workingFolder}) {
    if (has_control_character(*path) || !is_utf8(*path)) return false;
  }
  std::error_code error;
  std::filesystem::create_directories(std::filesystem::path(link).parent_path(), error);
  // Desktops launch an entry on the desktop only when it may run.
  std::FILE* file = open_for_writing(link, true);
  if (!file) return false;
  std::string text = desktop_entry(target, workingFolder);
  bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  bool flushed = std::fflush(file) == 0;
  bool closed = std::fclose(file) == 0;
  return written && flushed && closed;
}

bool start_program(const std::string& program) {
  std::string name = program;
  char* arguments[] = {&name[0], nullptr};
  pid_t child = 0;
  return posix_spawn(&child, program.c_str(), nullptr, nullptr, arguments, environ) == 0;
}

std::FILE* open_for_reading(const std::string& path) { return std::fopen(path.c_str(), "rbe"); }

std::FILE* open_for_writing(const std::string& path, bool executable) {
  // A symbolic link standing at the path is replaced, never written through:
  // it could point anywhere, at a system file or another user's.
  const int flags = O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW;
  const mode_t permissions = executable ? 0777 : 0666;
  int fd = ::open(path.c_str(), flags, permissions);
  struct stat link;
  if (fd < 0 && errno == ELOOP && ::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode) &&
      ::unlink(path.c_str()) == 0) {
    fd = ::open(path.c_str(), flags, permissions);
  }
  if (fd < 0) return nullptr;
  if (executable) {
    // An existing file keeps its mode on open: give it the run permission
    // wherever it can be read. Devices and other special files are left alone.
    struct stat info;
    bool ok = ::fstat(fd, &info) == 0;
    if (ok && S_ISREG(info.st_mode)) {
      mode_t mode = info.st_mode & 07777;
      ok = ::fchmod(fd, mode | ((mode & 0444) >> 2)) == 0;
    }
    if (!ok) {
      ::close(fd);
      return nullptr;
    }
  }
  std::FILE* file = ::fdopen(fd, "wb");
  if (!file) ::close(fd);
  return file;
}
