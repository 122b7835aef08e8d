/*
 * Tests `platform::sha1_file`, the streaming `Sha1` and `same_sha1`. A file's digest comes out as
 * lower-case hex and equals OpenSSL's one-shot digest of the same bytes, even for a file too large
 * for one read. A file that cannot be hashed gives an error that starts with its path and ends
 * with a short reason. Comparing digests ignores letter case but still needs every digit.
 */
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <fstream>
#include <string>
#include <vector>

#include "harness/special_files.h"
#include "harness/temp_dir.h"
#include "platform/file_blocks.h"
#include "util/path_text.h"
#include "util/sha1.h"

namespace velka {
namespace {

namespace fs = std::filesystem;

// Independent reference for the large case: OpenSSL hashes the whole buffer in one call, and each
// digest byte becomes two lower-case hex digits, so no digest has to be written out by hand.
std::string openssl_one_shot_sha1(const std::string& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha1(), nullptr);
  std::string hex;
  for (unsigned int i = 0; i < length; ++i) hex += fmt::format("{:02x}", digest[i]);
  return hex;
}

TEST(FileHash, Sha1FileGivesLowerCaseHexAcrossReadBlocks) {
  // 2 MiB plus 12345 bytes is not a multiple of any power of two above 1, so any power-of-two read
  // block leaves a partial last block. The odd factor 131 makes the bytes run through all 256
  // values.
  std::string large(2 * 1024 * 1024 + 12345, '\0');
  for (std::size_t i = 0; i < large.size(); ++i) large[i] = static_cast<char>(i * 131 % 256);
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
      {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
      {std::string(1'000'000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
      {large, openssl_one_shot_sha1(large)},
  };
  test::TempDir dir;
  // Every case writes to the same path, and the ofstream truncates it, so a case never sees bytes
  // left over from the one before.
  for (const auto& [content, expected] : cases) {
    const fs::path path = dir.path() / "file";
    std::ofstream(path, std::ios::binary) << content;
    const Result<std::string> actual = platform::sha1_file(path);
    ASSERT_TRUE(actual.ok()) << actual.error();
    EXPECT_EQ(*actual, expected) << content.size() << " bytes";
  }
}

TEST(FileHash, Sha1FileNamesTheFileItCouldNotRead) {
  test::TempDir dir;
  const std::vector<std::pair<fs::path, std::string>> cases = {
      {dir.path() / "missing", "not found"},
      {dir.path(), "a folder"},
  };
  for (const auto& [path, reason] : cases) {
    const Result<std::string> actual = platform::sha1_file(path);
    ASSERT_FALSE(actual.ok()) << path;
    // The error is the path as `path_text` renders it, then ": ", then the reason: "not found" for
    // a missing file and "a folder" for a directory.
    EXPECT_EQ(actual.error(), path_text(path) + ": " + reason);
  }
}

// A FIFO with no writer would block the hashing worker for good, and a link to an endless
// device would never end: both are refused unread.
TEST(FileHash, Sha1FileRefusesWhatIsNotARegularFile) {
  test::TempDir dir;
  for (const test::SpecialFile& special : test::special_files()) {
    const fs::path path = dir.path() / special.file_name;
    special.make(path);
    const Result<std::string> actual = platform::sha1_file(path);
    ASSERT_FALSE(actual.ok()) << special.name;
    EXPECT_EQ(actual.error(), path_text(path) + ": not a regular file") << special.name;
  }
}

TEST(FileHash, StreamedDigestEqualsTheFileDigestWhateverThePieces) {
  const std::string text = "The quick brown fox jumps over the lazy dog";
  Sha1 in_pieces;
  // The 43 characters go in as eight 5-byte slices and a last slice of 3 (offset 40), so the
  // streamed digest has to join uneven pieces correctly.
  for (std::size_t i = 0; i < text.size(); i += 5) in_pieces.update(text.substr(i, 5));
  EXPECT_EQ(in_pieces.finish(), "2fd4e1c67a2d28fced849ee1bb76e7391b93eb12");
}

TEST(FileHash, DigestsCompareRegardlessOfLetterCase) {
  const std::string digest = "a9993e364706816aba3e25717850c26c9cd0d89d";
  const std::vector<std::tuple<std::string, std::string, bool>> cases = {
      {"same", digest, true},
      {"capitals", "A9993E364706816ABA3E25717850C26C9CD0D89D", true},
      {"one digit differs", "a9993e364706816aba3e25717850c26c9cd0d89e", false},
      {"shorter", digest.substr(0, 39), false},
      {"empty", "", false},
  };
  // "shorter" is a 39-digit prefix of the digest, so a digest that is only a prefix of the other
  // one does not count as a match.
  for (const auto& [name, other, same] : cases) EXPECT_EQ(same_sha1(digest, other), same) << name;
}

}  // namespace
}  // namespace velka
