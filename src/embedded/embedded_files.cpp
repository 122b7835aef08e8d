#include "embedded/embedded_files.h"

// Each embedded file is a pair of symbols placed around its bytes by the build.
#define VELKA_EMBEDDED_FILE(symbol)                                                \
  extern "C" const unsigned char velka_embedded_##symbol##_begin[];                \
  extern "C" const unsigned char velka_embedded_##symbol##_end[];                  \
  namespace velka::embedded {                                                      \
  std::span<const unsigned char> symbol() {                                        \
    return {velka_embedded_##symbol##_begin, velka_embedded_##symbol##_end};       \
  }                                                                                \
  }

VELKA_EMBEDDED_FILE(window_icon_png)
VELKA_EMBEDDED_FILE(home_background_png)
