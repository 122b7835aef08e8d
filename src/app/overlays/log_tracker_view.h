#pragma once

#include <filesystem>

#include "app/features/folder_opener.h"
#include "app/features/shared_state.h"
#include "logs/log_tracker.h"
#include "ui/runner.h"

namespace velka {

// What the log tracker acts on outside its own state.
struct LogTrackerPlace {
  SharedState& shared;  // the language, and the status line that says "copied"
  std::filesystem::path logs_dir;
  FolderOpener& folders;  // "Open logs"
};

// The LOG TRACKER overlay, once per frame while it shows: the servers column, the session
// choice, the search field with its count line and up to 400 coloured result lines, and the
// toolbar (Close, Rescan, Copy results, Open logs). Searches again when the query, the server
// or the session changed. Close, or Escape while `reads_escape` (no overlay lies above it),
// clears `logs_open` and keeps everything else.
void draw_log_tracker(ui::UiContext& ctx, LogTrackerState& tracker, const LogTrackerPlace& place,
                      bool reads_escape);

}  // namespace velka
