#pragma once

#include <span>

namespace velka::embedded {

// Read-only files linked into the executable.
std::span<const unsigned char> window_icon_png();
// The sign-in window's icon: 64 x 64, 8-bit RGBA.
std::span<const unsigned char> sign_in_icon_png();
std::span<const unsigned char> home_background_png();
// The game's version document for 26.2 and the Fabric loader's profile, as JSON text.
std::span<const unsigned char> game_version_json();
std::span<const unsigned char> fabric_profile_json();
// The launcher's own resource pack, written to resourcepacks/ZazAvIdez.zip.
std::span<const unsigned char> zazavidez_zip();
// The launcher's two companion mods, written to mods/ under their own file names.
std::span<const unsigned char> vkclient_jar();
std::span<const unsigned char> velkavisuals_jar();
// The window's font faces (TrueType): the launcher fonts, the title, mono and pixel faces,
// and the fallback face.
std::span<const unsigned char> rajdhani_semibold_ttf();
std::span<const unsigned char> rajdhani_bold_ttf();
std::span<const unsigned char> montserrat_medium_ttf();
std::span<const unsigned char> montserrat_semibold_ttf();
std::span<const unsigned char> montserrat_bold_ttf();
std::span<const unsigned char> ubuntu_bold_ttf();
std::span<const unsigned char> play_bold_ttf();
std::span<const unsigned char> russo_one_ttf();
std::span<const unsigned char> poppins_semibold_ttf();
std::span<const unsigned char> orbitron_black_ttf();
std::span<const unsigned char> share_tech_mono_ttf();
std::span<const unsigned char> tiny5_ttf();
std::span<const unsigned char> dejavu_sans_ttf();
std::span<const unsigned char> noto_emoji_ttf();
// The buttons' click: RIFF/WAVE, PCM, mono, 44,100 Hz, 16-bit.
std::span<const unsigned char> click_wav();

}  // namespace velka::embedded
