#include "platform/graphics_adapters.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <system_error>
#include <utility>

#include "platform/linux/system_texts.h"
#include "util/text_lines.h"
#include "util/unicode.h"

namespace velka::platform {
namespace {

namespace fs = std::filesystem;

std::optional<std::uint64_t> parse_hex(std::string_view text) {
  if (text.starts_with("0x")) text.remove_prefix(2);
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, 16);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<std::uint64_t> read_number(const fs::path& file, int base) {
  const std::string text = trimmed(read_system_text(file).value_or(""));
  if (base == 16) return parse_hex(text);
  std::uint64_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// A pci.ids entry "hhhh  name" with the id's four hex digits first.
std::optional<std::pair<std::uint16_t, std::string_view>> pci_ids_entry(std::string_view line) {
  if (line.size() < 6) return std::nullopt;
  const auto id = parse_hex(line.substr(0, 4));
  if (!id) return std::nullopt;
  return std::pair{static_cast<std::uint16_t>(*id), trim_unicode_whitespace(line.substr(4))};
}

// Names for the three makers of nearly every PC graphics chip, for when pci.ids is missing.
std::string_view known_vendor(std::uint16_t vendor_id) {
  switch (vendor_id) {
    case 0x10de:
      return "NVIDIA";
    case 0x1002:
      return "AMD";
    case 0x8086:
      return "Intel";
    default:
      return {};
  }
}

std::string hex_id(std::uint16_t id) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%04x", id);
  return text;
}

// The number of a "cardN" folder; none for connectors such as "card0-HDMI-A-1".
std::optional<std::uint64_t> card_number(const std::string& name) {
  if (name.size() <= 4 || !name.starts_with("card") ||
      name.find_first_not_of("0123456789", 4) != std::string::npos) {
    return std::nullopt;
  }
  return std::stoull(name.substr(4));
}

}  // namespace

std::string pci_device_name(std::uint16_t vendor_id, std::uint16_t device_id,
                            std::string_view pci_ids) {
  std::string vendor_name;
  std::string device_name;
  bool in_vendor = false;
  for (std::string_view line : split_lines(pci_ids)) {
    if (line.empty() || line.front() == '#') continue;
    if (line.front() != '\t') {
      if (in_vendor) break;
      const auto entry = pci_ids_entry(line);
      in_vendor = entry && entry->first == vendor_id;
      if (in_vendor) vendor_name = entry->second;
    } else if (in_vendor && line.size() > 1 && line[1] != '\t') {
      const auto entry = pci_ids_entry(line.substr(1));
      if (entry && entry->first == device_id) {
        device_name = entry->second;
        break;
      }
    }
  }
  if (vendor_name.empty()) vendor_name = known_vendor(vendor_id);
  if (vendor_name.empty()) vendor_name = hex_id(vendor_id);
  return vendor_name + " " + (device_name.empty() ? hex_id(device_id) : device_name);
}

std::vector<GraphicsAdapter> read_graphics_adapters(const fs::path& drm_root,
                                                    std::string_view pci_ids) {
  std::vector<std::pair<std::uint64_t, fs::path>> cards;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(drm_root, error)) {
    if (const auto number = card_number(entry.path().filename().string())) {
      cards.emplace_back(*number, entry.path() / "device");
    }
  }
  std::sort(cards.begin(), cards.end());
  std::vector<GraphicsAdapter> adapters;
  for (const auto& [number, device] : cards) {
    const auto vendor = read_number(device / "vendor", 16);
    const auto id = read_number(device / "device", 16);
    if (!vendor || !id) continue;  // no PCI device: a virtual or software display
    GraphicsAdapter adapter;
    adapter.vendor_id = static_cast<std::uint16_t>(*vendor);
    adapter.device_id = static_cast<std::uint16_t>(*id);
    adapter.name = pci_device_name(adapter.vendor_id, adapter.device_id, pci_ids);
    adapter.video_memory = read_number(device / "mem_info_vram_total", 10);
    adapters.push_back(std::move(adapter));
  }
  return adapters;
}

std::vector<GraphicsAdapter> read_graphics_adapters() {
  auto pci_ids = read_system_text("/usr/share/misc/pci.ids");
  if (!pci_ids) pci_ids = read_system_text("/usr/share/hwdata/pci.ids");
  return read_graphics_adapters("/sys/class/drm", pci_ids.value_or(""));
}

}  // namespace velka::platform
