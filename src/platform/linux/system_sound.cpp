#include "platform/system_sound.h"

namespace velka::platform {

bool play_on_system_player(std::span<const unsigned char>) {
  return false;
}

}  // namespace velka::platform
