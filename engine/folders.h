// The folders that the programs read from and write to, as SDL finds them:
// the program's own folder (the game's music, the installer's package) and
// the per-user preference folder (the game's settings and save). UTF-8
// paths that end in a separator.
#pragma once

#include <string>

// The folder the program was started from; "./" when SDL cannot tell.
std::string program_folder();

// The preference folder of `app` by `organisation`, created on demand; "./"
// when SDL cannot give one.
std::string preference_folder(const char* organisation, const char* app);
