/*
 * Tests how volumes are found: parse_mount_paths turns Linux mountinfo text into mount paths, and
 * read_volumes lists the mounts that may hold a given folder. The first test feeds fixed text. The
 * other two read the live system, and the tmpfs test skips itself where /dev/shm shares the root
 * folder's device.
 */
#include "platform/volumes.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "platform/linux/system_texts.h"

namespace velka::platform {
namespace {

namespace fs = std::filesystem;

TEST(Volumes, MountinfoGivesEveryMountWhateverItsFileSystem) {
  // The mount point is each line's fifth field, and the file system type comes after " - ". The
  // expected result keeps ext4, proc, tmpfs, vfat, btrfs, overlay, nfs, zfs and fuse mounts alike.
  // The escaped \040 comes back as a space in "/media/my games". The "broken line", with too few
  // fields, is dropped without failing the rest.
  constexpr std::string_view mountinfo =
      "22 1 259:2 / / rw,relatime shared:1 - ext4 /dev/nvme0n1p2 rw\n"
      "23 22 0:5 / /proc rw - proc proc rw\n"
      "24 22 0:30 / /tmp rw shared:5 master:2 - tmpfs tmpfs rw\n"
      "25 22 8:17 / /media/my\\040games rw - vfat /dev/sdb1 rw\n"
      "26 22 0:40 / /home rw - btrfs /dev/sda3 rw,subvol=/home\n"
      "27 22 0:41 / /merged rw - overlay overlay rw\n"
      "28 22 0:42 / /net rw - nfs server:/export rw\n"
      "29 22 0:43 / /tank/games rw - zfs tank/games rw\n"
      "30 22 0:44 / /home/player/cloud rw,nosuid - fuse.rclone remote: rw\n"
      "broken line\n";
  EXPECT_EQ(parse_mount_paths(mountinfo),
            (std::vector<fs::path>{"/", "/proc", "/tmp", "/media/my games", "/home", "/merged",
                                   "/net", "/tank/games", "/home/player/cloud"}));
}

TEST(Volumes, OnlyMountsThatMayHoldTheFolderAreListed) {
  const fs::path folder = fs::temp_directory_path();
  const std::vector<Volume> volumes = read_volumes(folder);
  ASSERT_FALSE(volumes.empty()) << "no volume holds " << folder;
  for (const Volume& volume : volumes) {
    EXPECT_TRUE(volume.mount_path.is_absolute()) << volume.mount_path;
    EXPECT_TRUE(fs::is_directory(volume.mount_path)) << volume.mount_path;
    // rfind(prefix, 0) == 0 is a plain test that the folder's text starts with the mount path's
    // text, so "/" passes for any absolute folder.
    EXPECT_EQ(folder.string().rfind(volume.mount_path.string(), 0), 0u) << volume.mount_path;
  }
}

// /dev/shm is a tmpfs of its own on Linux: its source is no device under /dev/, and the
// folder must still be measured there, not on the volume of the root folder.
TEST(Volumes, AFolderOnTmpfsIsMeasuredOnItsOwnVolume) {
  const fs::path tmpfs = "/dev/shm";
  struct stat root_info {
  }, tmpfs_info{};
  // Skips when either stat fails or when both paths report the same st_dev, since /dev/shm is then
  // only a folder on the root file system.
  if (stat("/", &root_info) != 0 || stat(tmpfs.c_str(), &tmpfs_info) != 0 ||
      root_info.st_dev == tmpfs_info.st_dev) {
    GTEST_SKIP() << tmpfs << " is no file system of its own here";
  }
  // This test never creates the folder under /dev/shm, so the mount is found from the path alone.
  const std::vector<Volume> volumes = read_volumes(tmpfs / "VKClient");
  EXPECT_TRUE(std::ranges::any_of(volumes,
                                  [&](const Volume& volume) { return volume.mount_path == tmpfs; }))
      << "the tmpfs mounted at " << tmpfs << " is missing";
}

}  // namespace
}  // namespace velka::platform
