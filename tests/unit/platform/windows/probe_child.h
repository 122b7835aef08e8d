#pragma once

// Starting the Windows probe program (tests/tools/windows/windows_probe.cpp) as a child and
// reading what it wrote.

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/process.h"

namespace velka::test {

inline std::filesystem::path probe_program() {
  return VELKA_WINDOWS_PROBE;
}

inline std::string read_bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs the probe to its end with `args` after the program and gives what it wrote to its
// standard output, or the error text.
inline Result<std::string> run_probe(const std::vector<std::string>& args,
                                     const std::filesystem::path& output_path) {
  Result<platform::OutputFile> output = platform::OutputFile::create(output_path);
  if (!output) return output.failure();
  Result<platform::ChildProcess> child =
      platform::spawn_process({.program = probe_program(), .args = args, .stdout_file = &*output});
  if (!child) return child.failure();
  Result<platform::ExitStatus> status = child->wait();
  if (!status) return status.failure();
  if (status->exit_code != 0)
    return fail("the probe ended with {}", platform::exit_status_text(*status));
  return read_bytes(output_path);
}

// Polls `condition` until it holds or a generous deadline passes.
inline bool eventually(const std::function<bool()>& condition) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

}  // namespace velka::test
