// What the install engine needs from the platform it runs on: the installed
// set, the proposed install folders, where shortcuts go and how they are
// written, how files are opened and how the game is started. One source file
// per platform implements it (install_windows.cpp, install_linux.cpp); CMake
// picks the file. Paths are UTF-8 strings throughout.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

// The game's files in copy order, copied flat into the install folder. The
// first one is the game program.
const std::vector<std::string>& install_files();
// The game program's file name inside the install folder: the first of
// install_files (shared code, not a platform function).
const std::string& game_program_name();

// The three proposed install folders, the default first.
std::vector<std::string> install_folder_candidates();

// Full paths of the desktop shortcut and of the Start-menu (applications
// menu) shortcut.
std::string desktop_shortcut_path();
std::string start_menu_shortcut_path();
// Creates or replaces the shortcut file `link` that starts `target` with
// `workingFolder` as its working folder. The paths are handed over as data,
// never through a command interpreter. False when no shortcut was written.
bool make_shortcut(const std::string& link, const std::string& target,
                   const std::string& workingFolder);

// Starts `program` as a separate process with no arguments and does not wait
// for it. No command interpreter is involved. False when it could not start.
bool start_program(const std::string& program);

// Opens a file as raw bytes for reading, or for writing with truncation of
// an existing file; nullptr on failure. An `executable` output is given the
// permission to run where the platform has one.
std::FILE* open_for_reading(const std::string& path);
std::FILE* open_for_writing(const std::string& path, bool executable);
