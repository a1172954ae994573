// Small string helpers that both programs use: joining a folder and a file
// name, and printf-style formatting into a std::string.
#pragma once

#include <string>

// The name alone for an empty folder; folder + name when the folder ends in
// "/" or "\"; otherwise folder + "/" + name.
std::string path_join(const std::string& folder, const std::string& name);
// printf-style formatting into a 1024-byte buffer; longer output is cut at
// 1023 bytes. A format error gives an empty string.
std::string string_printf(const char* format, ...)
#if defined(__GNUC__)
    __attribute__((format(printf, 1, 2)))
#endif
    ;
