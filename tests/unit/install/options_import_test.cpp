#include "install/options_import.h"

#include <gtest/gtest.h>

#include "harness/temp_dir.h"
#include "options_test_files.h"

namespace velka {
namespace {

using test::read_file;
using test::write_file;
namespace fs = std::filesystem;

constexpr std::uintmax_t mebibyte = 1024 * 1024;

// A data folder and an official launcher's folder side by side in one temporary folder.
struct ImportFolders {
  test::TempDir temp;
  fs::path official = temp.path() / "official";
  DataLayout layout{temp.path() / "data"};

  ImportFolders() {
    fs::create_directories(official);
    fs::create_directories(layout.root());
  }
  void official_options(const std::string& text) { write_file(official / "options.txt", text); }
  void official_pack(const std::string& name, const std::string& bytes = "pack bytes") {
    write_file(official / "resourcepacks" / name, bytes);
  }
  void import() { import_game_options(layout, official); }
  std::string data_options() { return read_file(layout.options_txt_path()); }
};

std::string packs_line_of(const std::string& packs_json) {
  return "renderDistance:12\r\nresourcePacks:" + packs_json + "\r\n";
}

TEST(ImportGameOptions, LeavesOutFullscreenAndLastServerKeepsBlankLinesAndEndsInCrlf) {
  ImportFolders folders;
  folders.official_options(
      "fullscreen:true\nlang:de_de\n\nlastServer:mc.example.com:25565\n"
      "fullscreenResolution:1920x1080\n maxFps:60");
  folders.import();
  EXPECT_EQ(folders.data_options(),
            "lang:de_de\r\n\r\nfullscreenResolution:1920x1080\r\n maxFps:60\r\n");
}

TEST(ImportGameOptions, UnreadableOfficialOptionsGiveTheSixDefaults) {
  ImportFolders folders;
  folders.import();
  EXPECT_EQ(folders.data_options(),
            "renderDistance:6\r\nsimulationDistance:5\r\nmaxFps:144\r\nentityShadows:false\r\n"
            "cutoutLeaves:false\r\nresourcePacks:[\"vanilla\"]\r\n");
}

TEST(ImportGameOptions, CopiesListedFilePacksInOrderAndLeavesOutTheRest) {
  ImportFolders folders;
  folders.official_pack("B.zip", "bytes of B");
  folders.official_pack("A.zip", "bytes of A");
  folders.official_pack("zAzAvIdEz-old.zip");
  fs::create_directories(folders.official / "resourcepacks" / "Folder");
  folders.official_options(
      "renderDistance:12\r\nresourcePacks:[\"vanilla\",\"file/B.zip\",\"programmer_art\","
      "\"file/zAzAvIdEz-old.zip\",\"file/Missing.zip\",\"file/Folder\",\"file/A.zip\"]\r\n");
  folders.import();
  EXPECT_EQ(folders.data_options(), packs_line_of(R"(["vanilla","file/B.zip","file/A.zip"])"));
  const auto packs = folders.layout.resourcepacks_dir();
  EXPECT_EQ(read_file(packs / "B.zip"), "bytes of B");
  EXPECT_EQ(read_file(packs / "A.zip"), "bytes of A");
  EXPECT_FALSE(fs::exists(packs / "zAzAvIdEz-old.zip"));
  EXPECT_FALSE(fs::exists(packs / "Folder"));
  EXPECT_FALSE(fs::exists(packs / "A.zip.part"));
}

TEST(ImportGameOptions, KeepsAPackAlreadyInTheDataFolderUnchanged) {
  ImportFolders folders;
  folders.official_pack("A.zip", "official bytes");
  write_file(folders.layout.resourcepacks_dir() / "A.zip", "player's own bytes");
  folders.official_options(packs_line_of(R"(["file/A.zip"])"));
  folders.import();
  EXPECT_EQ(folders.data_options(), packs_line_of(R"(["vanilla","file/A.zip"])"));
  EXPECT_EQ(read_file(folders.layout.resourcepacks_dir() / "A.zip"), "player's own bytes");
}

TEST(ImportGameOptions, ImportsOnlyPacksShorterThan64MiB) {
  const std::vector<std::pair<std::uintmax_t, std::string>> cases = {
      {64 * mebibyte - 1, R"(["vanilla","file/big.zip"])"},
      {64 * mebibyte, R"(["vanilla"])"},
  };
  for (const auto& [size, expected] : cases) {
    ImportFolders folders;
    folders.official_pack("big.zip", "");
    fs::resize_file(folders.official / "resourcepacks" / "big.zip", size);
    folders.official_options(packs_line_of(R"(["file/big.zip"])"));
    folders.import();
    EXPECT_EQ(folders.data_options(), packs_line_of(expected)) << size;
  }
}

TEST(ImportGameOptions, SkipsPackNamesThatLeaveThePacksFolder) {
  ImportFolders folders;
  const fs::path outside = folders.temp.path() / "outside.zip";
  write_file(outside, "outside");
  write_file(folders.official / "escape.zip", "escape");
  folders.official_pack("sub/inner.zip");
  folders.official_pack("back\\slash.zip");
  const std::string escaping_names[] = {
      "../escape.zip", "sub/inner.zip", "back\\\\slash.zip", outside.string(), "..", ".", ""};
  std::string list = "[";
  for (const auto& name : escaping_names) list += "\"file/" + name + "\",";
  list.back() = ']';
  folders.official_options(packs_line_of(list));

  folders.import();

  EXPECT_EQ(folders.data_options(), packs_line_of(R"(["vanilla"])"));
  EXPECT_FALSE(fs::exists(folders.layout.resourcepacks_dir()));
  EXPECT_FALSE(fs::exists(folders.layout.root() / "escape.zip"));
}

TEST(ImportGameOptions, CopiesServerListOnlyWhenTheDataFolderHasNone) {
  ImportFolders folders;
  write_file(folders.official / "servers.dat", "official servers");
  folders.import();
  EXPECT_EQ(read_file(folders.layout.root() / "servers.dat"), "official servers");

  write_file(folders.official / "servers.dat", "changed servers");
  folders.import();
  EXPECT_EQ(read_file(folders.layout.root() / "servers.dat"), "official servers");
}

TEST(ImportGameOptions, ExistingOptionsAreKeptButTheServerListIsStillCopied) {
  ImportFolders folders;
  write_file(folders.layout.options_txt_path(), "lang:en_us\n");
  folders.official_options("lang:de_de\n");
  write_file(folders.official / "servers.dat", "servers");
  folders.import();
  EXPECT_EQ(folders.data_options(), "lang:en_us\n");
  EXPECT_EQ(read_file(folders.layout.root() / "servers.dat"), "servers");
}

TEST(ImportGameOptions, NoOfficialFolderDoesNothing) {
  ImportFolders folders;
  import_game_options(folders.layout, std::nullopt);
  import_game_options(folders.layout, folders.temp.path() / "no-such-folder");
  EXPECT_TRUE(fs::is_empty(folders.layout.root()));
}

}  // namespace
}  // namespace velka
