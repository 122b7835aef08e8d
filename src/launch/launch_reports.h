#pragma once

#include <filesystem>
#include <string_view>

namespace velka {

// Writes a timing report of a launch (logs/last-launch.txt, logs/handoff-test.txt): creates
// its folder and replaces the file whole, so a reader never sees half of it and a link
// planted at its name is replaced, never written through. A failed write is ignored: no
// launch depends on its report.
void write_launch_report(const std::filesystem::path& file, std::string_view text);

}  // namespace velka
