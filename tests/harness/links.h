#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "harness/system_values.h"

namespace velka::test {

// Why symbolic links cannot be made on this system (under wine the call that makes one
// reports success and makes nothing); none where they can. Found out once, by trying.
const std::optional<std::string>& links_unavailable_reason();

// Why no link to a folder can be made here; none where one can. Under wine, whose
// CreateSymbolicLinkW makes nothing and which makes no junction either, a folder link is a
// Unix symbolic link, which wine shows as a reparse point: the attribute the launcher reads.
const std::optional<std::string>& folder_links_unavailable_reason();

// Why a link to a folder that is held open, as a walk holds the folders above it, cannot be
// removed here by the system's own call for it (wine's RemoveDirectoryW opens what a Unix
// symbolic link names and meets the open folder); none where it can.
const std::optional<std::string>& folder_links_unremovable_reason();

// Symbolic links as std::filesystem makes them on Linux (the Windows build's standard
// library cannot make them): `target` is stored as given, so a relative one is taken from
// the link's folder. They throw std::filesystem::filesystem_error on failure.
void make_link(const std::filesystem::path& target, const std::filesystem::path& link);
void make_folder_link(const std::filesystem::path& target, const std::filesystem::path& link);

inline bool case_needs_missing_links(std::string_view name) {
  return case_left_out(name, links_unavailable_reason());
}

inline bool case_needs_missing_folder_links(std::string_view name) {
  return case_left_out(name, folder_links_unavailable_reason());
}

}  // namespace velka::test

#define VELKA_SKIP_WITHOUT_LINKS() VELKA_SKIP_WHEN(::velka::test::links_unavailable_reason())
