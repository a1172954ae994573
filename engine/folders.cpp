#include "engine/folders.h"

#include <SDL.h>

namespace {

// The path SDL returned, freed, or "./" for none.
std::string taken_path(char* path) {
  if (path == nullptr) return "./";
  std::string folder = path;
  SDL_free(path);
  return folder;
}

}  // namespace

std::string program_folder() { return taken_path(SDL_GetBasePath()); }

std::string preference_folder(const char* organisation, const char* app) {
  return taken_path(SDL_GetPrefPath(organisation, app));
}
