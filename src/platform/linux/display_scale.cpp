#include "platform/display_scale.h"

namespace velka::platform {

float display_scale_at(int, int) {
  return 1.0f;
}

}  // namespace velka::platform
