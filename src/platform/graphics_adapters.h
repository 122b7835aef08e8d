#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velka::platform {

// A hardware graphics adapter. Software renderers such as llvmpipe have no device behind a
// DRM card, so they never appear.
struct GraphicsAdapter {
  std::string name;
  std::uint16_t vendor_id = 0;
  std::uint16_t device_id = 0;
  std::optional<std::uint64_t> video_memory;  // bytes, where the driver exposes it
};

// The adapter's name from a pci.ids text: "vendor name device name" when both are listed,
// else the vendor name (or its id) and the device id, e.g. "NVIDIA Corporation 0x2786".
std::string pci_device_name(std::uint16_t vendor_id, std::uint16_t device_id,
                            std::string_view pci_ids);

// Every cardN under `drm_root` whose device gives a vendor and a device id, in card order.
// `pci_ids` names the devices (empty when the database is not installed).
std::vector<GraphicsAdapter> read_graphics_adapters(const std::filesystem::path& drm_root,
                                                    std::string_view pci_ids);

// The adapters of this machine, named from the system's pci.ids when one is installed.
std::vector<GraphicsAdapter> read_graphics_adapters();

}  // namespace velka::platform
