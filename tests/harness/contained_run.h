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

// Runs `body` while `file`, which exists, is there but cannot be opened, and returns what
// `body` returned. On Linux its modes become 000 (and 0600 again after); root passes every
// permission check, so when the tests run as root `body` runs in a forked child as another
// user, who is given every folder below `folder` (which holds `file`) so that a writer may
// still replace the file. On Windows `file` is held open by a handle that shares nothing, as
// an antivirus scan, a backup or a cloud sync holds a file, while `body` runs here.
int run_while_unopenable(const std::filesystem::path& folder, const std::filesystem::path& file,
                         const std::function<int()>& body);

// Whether `body` ends within `deadline`, so a test of something that could block for ever
// fails instead of hanging. On Linux it runs in a forked child, killed when it overruns; on
// Windows in a thread of its own, left to the process's end when it overruns.
bool ends_within(std::chrono::milliseconds deadline, const std::function<void()>& body);

}  // namespace velka::test
