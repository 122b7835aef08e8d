#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velka::platform {

// A hardware graphics adapter; software renderers (llvmpipe, Microsoft Basic Render Driver)
// are never listed.
struct GraphicsAdapter {
  std::string name;
  std::uint16_t vendor_id = 0;
  std::uint16_t device_id = 0;
  std::optional<std::uint64_t> video_memory;  // bytes, where the driver tells
};

// The adapters of this machine in the system's order.
std::vector<GraphicsAdapter> read_graphics_adapters();

}  // namespace velka::platform
