#include "platform/c_file.h"

#include "platform/windows/wide_text.h"

namespace velka::platform {

std::FILE* open_c_file(const std::filesystem::path& path, const char* mode) {
  return ::_wfopen(path.c_str(), to_wide(mode).c_str());
}

}  // namespace velka::platform
