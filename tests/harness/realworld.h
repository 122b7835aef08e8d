#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

namespace velka::test {

// The publishers' real documents, kept beside the repository for tests.
inline std::filesystem::path realworld_dir() {
  return std::filesystem::path(VELKA_SOURCE_DIR) / ".." / "shared" / "realworld";
}

// Under CI=true a missing real document fails a test instead of skipping it.
inline bool running_in_ci() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && std::string(ci) == "true";
}

}  // namespace velka::test
