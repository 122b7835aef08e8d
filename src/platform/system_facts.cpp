#include "platform/system_facts.h"

namespace velka::platform {

float processor_load_percent(const ProcessorTimes& before, const ProcessorTimes& after) {
  if (after.total <= before.total) return 0.0f;
  const std::uint64_t total = after.total - before.total;
  const std::uint64_t idle = after.idle >= before.idle ? after.idle - before.idle : 0;
  const double idle_share = idle >= total ? 1.0 : static_cast<double>(idle) / total;
  return static_cast<float>(100.0 * (1.0 - idle_share));
}

}  // namespace velka::platform
