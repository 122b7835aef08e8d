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
VELKA_EMBEDDED_FILE(sign_in_icon_png)
VELKA_EMBEDDED_FILE(home_background_png)
VELKA_EMBEDDED_FILE(game_version_json)
VELKA_EMBEDDED_FILE(fabric_profile_json)
VELKA_EMBEDDED_FILE(zazavidez_zip)
VELKA_EMBEDDED_FILE(vkclient_jar)
VELKA_EMBEDDED_FILE(velkavisuals_jar)
VELKA_EMBEDDED_FILE(rajdhani_semibold_ttf)
VELKA_EMBEDDED_FILE(rajdhani_bold_ttf)
VELKA_EMBEDDED_FILE(montserrat_medium_ttf)
VELKA_EMBEDDED_FILE(montserrat_semibold_ttf)
VELKA_EMBEDDED_FILE(montserrat_bold_ttf)
VELKA_EMBEDDED_FILE(ubuntu_bold_ttf)
VELKA_EMBEDDED_FILE(play_bold_ttf)
VELKA_EMBEDDED_FILE(russo_one_ttf)
VELKA_EMBEDDED_FILE(poppins_semibold_ttf)
VELKA_EMBEDDED_FILE(orbitron_black_ttf)
VELKA_EMBEDDED_FILE(share_tech_mono_ttf)
VELKA_EMBEDDED_FILE(tiny5_ttf)
VELKA_EMBEDDED_FILE(dejavu_sans_ttf)
VELKA_EMBEDDED_FILE(noto_emoji_ttf)
VELKA_EMBEDDED_FILE(click_wav)
