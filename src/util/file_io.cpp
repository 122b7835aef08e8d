#include "util/file_io.h"

#include <fstream>

namespace velka {

std::optional<std::string> read_whole_file(const std::filesystem::path& path) {
  // istream::read turns a failing read (such as the path being a folder) into badbit,
  // where istreambuf_iterator would throw.
  std::ifstream file(path, std::ios::binary);
  std::string text;
  char chunk[16384];
  while (file.read(chunk, sizeof chunk) || file.gcount() > 0) text.append(chunk, file.gcount());
  if (file.bad() || !file.eof()) return std::nullopt;
  return text;
}

}  // namespace velka
