#include "platform/system_sound.h"

#include <windows.h>
// windows.h first: mmsystem.h builds on its types.
#include <mmsystem.h>

namespace velka::platform {

bool play_on_system_player(std::span<const unsigned char> wav) {
  ::PlaySoundW(reinterpret_cast<LPCWSTR>(wav.data()), nullptr,
               SND_ASYNC | SND_NODEFAULT | SND_MEMORY);
  return true;
}

}  // namespace velka::platform
