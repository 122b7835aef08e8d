/*
 * Manages the marker folder that the launcher and a hidden game share. A lock-file claim gives one
 * run exclusive use of it, the three markers can be tested and cleared, and one input line tells
 * the game to show itself. `spawn_for_handoff` takes the claim before the spawn clears any
 * markers.
 */
#include "launch/handoff.h"

#include <fmt/format.h>

#include <algorithm>
#include <system_error>

namespace velka {

namespace fs = std::filesystem;

namespace {

// Beside the markers, which the game clears by name; it never touches this one.
constexpr std::string_view claim_lock_name = "owner.lock";

}  // namespace

Result<MarkerFolderClaim> MarkerFolderClaim::take(const fs::path& handoff_dir) {
  std::error_code ignored;
  // The folder must exist before the lock file can be made in it. A failure here is left for
  // `try_acquire` to report.
  fs::create_directories(handoff_dir, ignored);
  const fs::path lock_file = handoff_dir / claim_lock_name;
  Result<std::optional<platform::InstanceLock>> lock =
      platform::InstanceLock::try_acquire(lock_file);
  if (!lock) return fail("hand-off folder lock {}: {}", lock_file.string(), lock.error());
  // A successful call that returns an empty optional means another holder has the lock.
  if (!*lock) {
    return fail("the hand-off folder {} is in use by another game start", handoff_dir.string());
  }
  return MarkerFolderClaim(handoff_dir, std::move(**lock));
}

bool marker_present(const fs::path& handoff_dir, std::string_view marker) {
  std::error_code error;
  const fs::file_status status = fs::status(handoff_dir / marker, error);
  // `fs::status` follows links. Any error, including a missing entry, gives false.
  return !error && fs::exists(status) && !fs::is_directory(status);
}

void clear_markers(const fs::path& handoff_dir) {
  std::error_code ignored;
  fs::create_directories(handoff_dir, ignored);
  for (const std::string_view marker : {ready_marker, shown_marker, closing_marker}) {
    fs::remove(handoff_dir / marker, ignored);
  }
}

std::string handoff_line(const std::optional<std::string>& server) {
  std::string address = server.value_or(std::string());
  // For example, a server of "mc.host:25565\r\n" gives "show join=mc.host:25565\n", and a server
  // made only of line breaks gives "show\n".
  std::erase_if(address, [](char c) { return c == '\r' || c == '\n'; });
  if (address.empty()) return "show\n";
  return fmt::format("show join={}\n", address);
}

}  // namespace velka
