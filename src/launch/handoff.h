#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/instance_lock.h"
#include "util/result.h"

namespace velka {

// The markers that the game creates in the marker folder, each holding its clock in
// milliseconds since the Unix epoch; the launcher only tests them.
inline constexpr std::string_view ready_marker = "ready";      // loaded, waiting hidden
inline constexpr std::string_view shown_marker = "shown";      // window shown after "show"
inline constexpr std::string_view closing_marker = "closing";  // the shown game shuts down

// The right to use a marker folder, had by one hand-off run at a time in this process or
// any other, so that no run clears another's markers or takes them for its own game's. It
// is a lock file in the folder held open: a run that ends or crashes gives it up.
class MarkerFolderClaim {
 public:
  // Creates the folder when needed. Errors: "the hand-off folder {} is in use by another
  // game start", or "hand-off folder lock {}: {}" with the system's text.
  static Result<MarkerFolderClaim> take(const std::filesystem::path& handoff_dir);

  const std::filesystem::path& folder() const { return folder_; }

 private:
  MarkerFolderClaim(std::filesystem::path folder, platform::InstanceLock lock)
      : folder_(std::move(folder)), lock_(std::move(lock)) {}

  std::filesystem::path folder_;
  platform::InstanceLock lock_;
};

// Whether the marker is there for the poll and Play: an existing entry that is not a
// folder, a link followed (a named pipe counts).
bool marker_present(const std::filesystem::path& handoff_dir, std::string_view marker);

// Creates the marker folder with its parents and deletes the three markers in it, so that
// no marker of an earlier game is taken for the next one's. Failures are ignored.
void clear_markers(const std::filesystem::path& handoff_dir);

// The one line the launcher ever writes to a hidden game: "show\n", or "show join={}\n"
// when a server is given and not empty. Carriage returns and line feeds are taken out of
// the server first, so a setting can never split the line or add a command of its own.
std::string handoff_line(const std::optional<std::string>& server);

}  // namespace velka
