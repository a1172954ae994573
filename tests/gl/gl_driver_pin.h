// Keeps Mesa's DRI driver mapped for the rest of the process.
//
// Mesa unloads its DRI driver when SDL closes the X display; what the driver
// still pointed to would then look leaked. Pinning the loaded driver keeps
// its data mapped, so LeakSanitizer sees those blocks as reachable. Call it
// once a GL context exists.
#pragma once

#ifdef __linux__
#include <dlfcn.h>
#include <link.h>

#include <cstring>
#endif

inline void pin_gl_driver() {
#ifdef __linux__
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void*) {
        const size_t n = std::strlen(info->dlpi_name);
        if (n > 7 && std::strcmp(info->dlpi_name + n - 7, "_dri.so") == 0)
          dlopen(info->dlpi_name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
        return 0;
      },
      nullptr);
#endif
}
