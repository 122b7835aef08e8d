#include "platform/c_file.h"

#include <sys/types.h>

namespace velka::platform {

std::FILE* open_c_file(const std::filesystem::path& path, const char* mode) {
  return std::fopen(path.c_str(), mode);
}

// off_t holds 64 bits on the 64-bit systems the launcher is built for.
int seek_c_file(std::FILE* file, std::int64_t offset, int origin) {
  return ::fseeko(file, static_cast<off_t>(offset), origin);
}

std::int64_t tell_c_file(std::FILE* file) {
  return ::ftello(file);
}

}  // namespace velka::platform
