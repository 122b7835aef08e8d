#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>

namespace velka::test {

// Runs `save`, which rewrites `file`, while the disk has no room for the new text, and
// returns what `save` returned. On Linux a forked child runs it under a file-size limit of
// `room` bytes, so a write fails as on a full disk. Wine cannot limit a file's size: on
// Windows `file` is held open, by a handle that lets no one else write, replace or delete
// it, while `save` runs in this process, so the save fails at the same step, after the new
// text was written beside the file, and has to leave the old one whole.
int run_on_full_disk(const std::filesystem::path& file, std::uintmax_t room,
                     const std::function<int()>& save);

// Whether `body` ends within `deadline`, so a test of something that could block for ever
// fails instead of hanging. On Linux it runs in a forked child, killed when it overruns; on
// Windows in a thread of its own, left to the process's end when it overruns.
bool ends_within(std::chrono::milliseconds deadline, const std::function<void()>& body);

}  // namespace velka::test
