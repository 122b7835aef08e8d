#include "platform/system_memory.h"

#include "platform/system_facts.h"

namespace velka::platform {

std::optional<std::uint64_t> total_physical_memory() {
  const std::optional<MemoryStatus> memory = read_memory_status();
  return memory ? std::optional(memory->total) : std::nullopt;
}

}  // namespace velka::platform
