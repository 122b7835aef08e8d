#include "platform/c_file.h"

#include "platform/windows/wide_text.h"

namespace velka::platform {

std::FILE* open_c_file(const std::filesystem::path& path, const char* mode) {
  return ::_wfopen(path.c_str(), to_wide(mode).c_str());
}

int seek_c_file(std::FILE* file, std::int64_t offset, int origin) {
  return ::_fseeki64(file, offset, origin);
}

std::int64_t tell_c_file(std::FILE* file) {
  return ::_ftelli64(file);
}

}  // namespace velka::platform
