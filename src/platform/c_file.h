#pragma once

#include <cstdio>
#include <filesystem>

namespace velka::platform {

// Opens `path` as the C library's fopen does with `mode`, for libraries that take a FILE*;
// the name reaches the system whole (UTF-16 on Windows). Null with errno set on failure.
std::FILE* open_c_file(const std::filesystem::path& path, const char* mode);

}  // namespace velka::platform
