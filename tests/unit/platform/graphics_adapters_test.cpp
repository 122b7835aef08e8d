/*
 * Tests naming of graphics adapters. pci_device_name looks up a vendor line at the start of a line
 * and a device line indented by one tab in pci.ids-style text, falling back to hex ids.
 * read_graphics_adapters scans a DRM folder for cards that have a PCI vendor and device and
 * returns them in card-number order.
 */
#include "platform/graphics_adapters.h"

#include <gtest/gtest.h>

#include <fstream>

#include "harness/temp_dir.h"
#include "platform/linux/system_texts.h"

namespace velka::platform {
namespace {

namespace fs = std::filesystem;

// The sample also holds a comment, a subsystem line indented by two tabs and a class line, none of
// which may be taken as a device.
constexpr std::string_view pci_ids =
    "# comment\n"
    "1002  Advanced Micro Devices, Inc. [AMD/ATI]\n"
    "\t73df  Navi 22 [Radeon RX 6700/6700 XT/6750 XT / 6800M/6850M XT]\n"
    "10de  NVIDIA Corporation\n"
    "\t2786  AD104 [GeForce RTX 4070]\n"
    "\t\t1043 8900  subsystem line\n"
    "8086  Intel Corporation\n"
    "C 03  Display controller\n";

TEST(GraphicsAdapters, NamesComeFromPciIds) {
  struct Case {
    std::uint16_t vendor, device;
    std::string_view ids;
    std::string name;
  };
  for (const Case& c : {
           // A device missing from the table keeps the vendor name with the device in hex. With an
           // empty table a known vendor id still gets a short name, and an unknown vendor gives
           // both ids in hex.
           Case{0x10de, 0x2786, pci_ids, "NVIDIA Corporation AD104 [GeForce RTX 4070]"},
           Case{0x1002, 0x73df, pci_ids,
                "Advanced Micro Devices, Inc. [AMD/ATI] Navi 22 [Radeon RX 6700/6700 XT/6750 XT "
                "/ 6800M/6850M XT]"},
           Case{0x8086, 0x4680, pci_ids, "Intel Corporation 0x4680"},
           Case{0x10de, 0x2786, "", "NVIDIA 0x2786"},
           Case{0x1234, 0x1111, pci_ids, "0x1234 0x1111"},
       }) {
    EXPECT_EQ(pci_device_name(c.vendor, c.device, c.ids), c.name);
  }
}

TEST(GraphicsAdapters, CardsWithAPciDeviceInCardOrder) {
  const test::TempDir drm;
  const auto write = [&](const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
  };
  // card10 is written first and card2 second. The connector entry card2-HDMI-A-1 and card3, which
  // has no vendor file, must both be skipped.
  write(drm.path() / "card10/device/vendor", "0x1002\n");
  write(drm.path() / "card10/device/device", "0x73df\n");
  write(drm.path() / "card10/device/mem_info_vram_total", "12868124672\n");
  write(drm.path() / "card2/device/vendor", "0x10de\n");
  write(drm.path() / "card2/device/device", "0x2786\n");
  write(drm.path() / "card2-HDMI-A-1/status", "connected\n");
  write(drm.path() / "card3/device/modalias", "platform:simple-framebuffer\n");

  const auto adapters = read_graphics_adapters(drm.path(), pci_ids);
  ASSERT_EQ(adapters.size(), 2u);
  // card2 comes before card10, so cards are ordered by number, not as text.
  EXPECT_EQ(adapters[0].name, "NVIDIA Corporation AD104 [GeForce RTX 4070]");
  EXPECT_EQ(adapters[0].vendor_id, 0x10de);
  // Without a mem_info_vram_total file, the video memory stays unknown.
  EXPECT_FALSE(adapters[0].video_memory);
  EXPECT_EQ(adapters[1].device_id, 0x73df);
  EXPECT_EQ(adapters[1].video_memory, 12868124672u);
  EXPECT_TRUE(read_graphics_adapters(drm.path() / "missing", pci_ids).empty());
}

TEST(GraphicsAdapters, ThisMachinesAdaptersAreNamed) {
  // Runs on whatever adapters this machine has and may check none. Every adapter found must have a
  // name and a vendor id.
  for (const GraphicsAdapter& adapter : read_graphics_adapters()) {
    EXPECT_FALSE(adapter.name.empty());
    EXPECT_NE(adapter.vendor_id, 0);
  }
}

}  // namespace
}  // namespace velka::platform
