#include "harness/process_counts.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace velka::test {
namespace {

std::uint64_t status_kilobytes(const std::string& field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with(field + ":")) {
      std::istringstream value(line.substr(field.size() + 1));
      std::uint64_t kilobytes = 0;
      value >> kilobytes;
      return kilobytes;
    }
  }
  throw std::runtime_error("no " + field + " in /proc/self/status");
}

std::uint64_t peak_memory_bytes() {
  return status_kilobytes("VmHWM") * 1024;
}

// "5" resets the peak resident size to the present one.
std::uint64_t reset_peak_memory() {
  std::ofstream("/proc/self/clear_refs") << "5";
  return peak_memory_bytes();
}

}  // namespace

// Bytes this process has read through read() so far, from the kernel's own count.
std::uint64_t bytes_read_by_process() {
  std::ifstream io("/proc/self/io");
  std::string key;
  std::uint64_t value = 0;
  while (io >> key >> value) {
    if (key == "rchar:") return value;
  }
  return 0;
}

const std::optional<std::string>& read_counts_unavailable_reason() {
  static const std::optional<std::string> none;
  return none;
}

MemoryRise::MemoryRise() : start_(reset_peak_memory()) {}

std::uint64_t MemoryRise::bytes() const {
  return peak_memory_bytes() - start_;
}

}  // namespace velka::test
