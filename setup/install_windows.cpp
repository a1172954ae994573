// Windows side of the installer: the program and its two SDL libraries, the
// per-user Programs folder, .lnk shortcuts on the Desktop and in the Start
// menu written through the shell-link interface, and the game started with
// CreateProcessW. Paths are handed to the system as wide-character data and
// never pass through a command interpreter.
#ifndef _CRT_SECURE_NO_WARNINGS
#define _CRT_SECURE_NO_WARNINGS  // _wfopen and _wgetenv are used as intended
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include "setup/install_platform.h"

#include <windows.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <stdio.h>
#include <stdlib.h>

#include <string>

#include "engine/strings.h"
#include "setup/install.h"

namespace {

std::wstring widen(const std::string& text) {
  if (text.empty()) return std::wstring();
  int size = static_cast<int>(text.size());
  int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
  if (length <= 0) return std::wstring();
  std::wstring wide(static_cast<size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, &wide[0], length);
  return wide;
}

std::string narrow(const wchar_t* text) {
  int length = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (length <= 1) return std::string();
  std::string utf8(static_cast<size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, &utf8[0], length, nullptr, nullptr);
  utf8.resize(static_cast<size_t>(length - 1));
  return utf8;
}

// A path for the shell, which wants backslashes.
std::wstring native_path(const std::string& path) {
  std::wstring wide = widen(path);
  for (wchar_t& c : wide) {
    if (c == L'/') c = L'\\';
  }
  return wide;
}

// An environment variable as UTF-8 (the narrow getenv gives the ANSI code
// page), or "." when it is unset or empty.
std::string folder_from_environment(const wchar_t* name) {
  const wchar_t* value = _wgetenv(name);
  std::string utf8 = value ? narrow(value) : std::string();
  return utf8.empty() ? std::string(".") : utf8;
}

}  // namespace

const std::vector<std::string>& install_files() {
  static const std::vector<std::string> files = {
      "Tovarel.exe",
      "SDL2.dll",
      "SDL2_ttf.dll",
      "music1.mp3",
      "music2.mp3",
      "music3.mp3",
      "README.txt",
      "LICENSE.txt",
  };
  return files;
}

std::vector<std::string> install_folder_candidates() {
  return {
      path_join(folder_from_environment(L"LOCALAPPDATA"), "Programs/Tovarel"),
      "C:/Games/Tovarel",
      "D:/Games/Tovarel",
  };
}

std::string desktop_shortcut_path() {
  return path_join(folder_from_environment(L"USERPROFILE"), "Desktop/Tovarel.lnk");
}

std::string start_menu_shortcut_path() {
  return path_join(folder_from_environment(L"APPDATA"),
                   "Microsoft/Windows/Start Menu/Programs/Tovarel.lnk");
}

bool make_shortcut(const std::string& link, const std::string& target,
                   const std::string& workingFolder) {
  std::wstring linkPath = native_path(link);
  std::wstring targetPath = native_path(target);
  std::wstring folderPath = native_path(workingFolder);
  if (linkPath.empty() || targetPath.empty() || folderPath.empty()) return false;

  // COM may already be running on this thread, possibly in the other
  // apartment model; the shell link works in either.
  HRESULT init = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE);
  if (FAILED(init) && init != RPC_E_CHANGED_MODE) return false;

  bool saved = false;
  IShellLinkW* shellLink = nullptr;
  if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                 reinterpret_cast<void**>(&shellLink)))) {
    IPersistFile* file = nullptr;
    if (SUCCEEDED(shellLink->SetPath(targetPath.c_str())) &&
        SUCCEEDED(shellLink->SetWorkingDirectory(folderPath.c_str())) &&
        SUCCEEDED(shellLink->SetDescription(L"Tovarel")) &&
        SUCCEEDED(shellLink->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
      saved = SUCCEEDED(file->Save(linkPath.c_str(), TRUE));
      file->Release();
    }
    shellLink->Release();
  }
  if (SUCCEEDED(init)) CoUninitialize();
  return saved;
}

bool start_program(const std::string& program) {
  std::wstring application = native_path(program);
  // Windows file names cannot hold a double quote; one here is no path.
  if (application.empty() || application.find(L'"') != std::wstring::npos) return false;
  // The program is named separately; the command line is only its own
  // quoted name, as the game's first argument.
  std::wstring commandLine = L"\"" + application + L"\"";
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessW(application.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                      nullptr, &startup, &process)) {
    return false;
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

std::FILE* open_for_reading(const std::string& path) {
  std::wstring wide = widen(path);
  return wide.empty() ? nullptr : _wfopen(wide.c_str(), L"rb");
}

std::FILE* open_for_writing(const std::string& path, bool /*executable*/) {
  std::wstring wide = widen(path);
  if (wide.empty()) return nullptr;
  // A symbolic link (or other reparse point) standing at the path is
  // replaced, never written through: it could point anywhere.
  DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
      !(attributes & FILE_ATTRIBUTE_DIRECTORY) && !DeleteFileW(wide.c_str())) {
    return nullptr;
  }
  return _wfopen(wide.c_str(), L"wb");
}
