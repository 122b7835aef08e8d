#pragma once

#include <span>

namespace velka::platform {

// Plays a WAV sound held in memory on the system's own player (PlaySoundW on Windows) and
// returns at once; a new sound replaces one still playing, and a failure is silent. False
// where the system has no such player (Linux): the caller then plays it itself. The bytes
// must stay in place while the sound plays.
bool play_on_system_player(std::span<const unsigned char> wav);

}  // namespace velka::platform
