#pragma once

// What the stand-in game asks of its system, so that one stand-in plays the game on Linux
// and on Windows.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace velka::stand_in {

std::uint32_t own_process_id();

// Makes its standard output and error write bytes as they are, as a game's do: the C
// runtime would write each LF as CR LF on Windows.
void write_standard_streams_unchanged();

// The descriptors it was started with, in ascending order, each after a space (" 0 1 2");
// " unknown" where they cannot be listed (a Windows process has no descriptor table to
// list).
std::string inherited_descriptors();

// Whether its standard input is a pipe (not the null device).
bool input_is_pipe();

// Appends whole lines to a file, each with one write, so a test that polls never sees half
// a line. Others may read, write and delete the file meanwhile.
class Record {
 public:
  explicit Record(const std::filesystem::path& file);
  Record(const Record&) = delete;
  Record& operator=(const Record&) = delete;
  ~Record();
  void line(const std::string& text) const;

 private:
  std::intptr_t file_;  // a descriptor, or a handle's value; negative when the open failed
};

// Its standard input.
class Input {
 public:
  // Waits for input until `wait` has passed: the bytes that came, empty at the input's end,
  // none when nothing came in time.
  std::optional<std::string> read(std::chrono::milliseconds wait);
  // Closes it, so that a writer on the other end learns that no one reads.
  void close();
};

}  // namespace velka::stand_in
