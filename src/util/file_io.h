#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

#include "util/result.h"

namespace velka {

// Takes each block of a file as it is read; an error stops the reading.
using BlockSink = std::function<Status(std::string_view block)>;

// Reads the file to its end in 1 MiB blocks, into a buffer that each thread keeps for all
// its files, and gives each block to `sink`; the operating system's error text or the
// sink's. What hashing, copying and comparing files read through.
Status read_file_blocks(const std::filesystem::path& path, const BlockSink& sink);

}  // namespace velka
