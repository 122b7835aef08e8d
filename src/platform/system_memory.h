#pragma once

#include <cstdint>
#include <optional>

namespace velka::platform {

// The machine's total physical memory in bytes; none when the system does not say.
std::optional<std::uint64_t> total_physical_memory();

}  // namespace velka::platform
