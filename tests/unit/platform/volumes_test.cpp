#include "platform/volumes.h"

#include <gtest/gtest.h>

#include "platform/linux/system_texts.h"

namespace velka::platform {
namespace {

namespace fs = std::filesystem;

TEST(Volumes, MountinfoKeepsBlockDeviceMountsOnly) {
  constexpr std::string_view mountinfo =
      "22 1 259:2 / / rw,relatime shared:1 - ext4 /dev/nvme0n1p2 rw\n"
      "23 22 0:5 / /proc rw - proc proc rw\n"
      "24 22 0:30 / /tmp rw shared:5 master:2 - tmpfs tmpfs rw\n"
      "25 22 8:17 / /media/my\\040games rw - vfat /dev/sdb1 rw\n"
      "26 22 0:40 / /home rw - btrfs /dev/sda3 rw,subvol=/home\n"
      "27 22 0:41 / /merged rw - overlay overlay rw\n"
      "28 22 0:42 / /net rw - nfs server:/export rw\n"
      "broken line\n";
  EXPECT_EQ(parse_block_mount_paths(mountinfo),
            (std::vector<fs::path>{"/", "/media/my games", "/home"}));
}

TEST(Volumes, ThisMachinesVolumesAreMountedFolders) {
  for (const Volume& volume : read_volumes()) {
    EXPECT_TRUE(volume.mount_path.is_absolute()) << volume.mount_path;
    EXPECT_TRUE(fs::is_directory(volume.mount_path)) << volume.mount_path;
  }
}

}  // namespace
}  // namespace velka::platform
