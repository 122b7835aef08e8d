#pragma once

#include <filesystem>

namespace velka::test {

// A fresh, empty folder under the system temporary folder, removed with everything in it
// when this value goes away.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace velka::test
