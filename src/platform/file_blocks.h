#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "util/result.h"

namespace velka::platform {

// Takes each block of a file as it is read; an error stops the reading.
using BlockSink = std::function<Status(std::string_view block)>;

// Reads the regular file that `path` names (a link to one counts) to its end in 1 MiB
// blocks, into a buffer that each thread keeps for all its files, and gives each block to
// `sink`. A pipe, a device or a folder is opened without waiting on it and never read. The
// error names the file, or is the sink's. What hashing, copying and comparing files read
// through.
Status read_file_blocks(const std::filesystem::path& path, const BlockSink& sink);

// The file's SHA-1 as 40 lower-case hexadecimal digits, read with `read_file_blocks`.
Result<std::string> sha1_file(const std::filesystem::path& path);

}  // namespace velka::platform
