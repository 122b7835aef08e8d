#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>

namespace velka::platform {

// Opens `path` as the C library's fopen does with `mode`, for libraries that take a FILE*;
// the name reaches the system whole (UTF-16 on Windows). Null with errno set on failure.
std::FILE* open_c_file(const std::filesystem::path& path, const char* mode);

// fseek and ftell with 64-bit offsets on every system: the C library's own take a long,
// which holds 32 bits on Windows, too few for a file past 2 GiB. Their results as the C
// library's: 0 and the offset on success, else -1 with errno set.
int seek_c_file(std::FILE* file, std::int64_t offset, int origin);
std::int64_t tell_c_file(std::FILE* file);

}  // namespace velka::platform
