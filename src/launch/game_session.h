#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "launch/handoff.h"
#include "platform/process.h"

namespace velka {

using SteadyTime = std::chrono::steady_clock::time_point;

// The game the window started hidden, ahead of LAUNCH.
struct Prestart {
  std::string fingerprint = {};  // `preload_fingerprint` of the specification it was started with
  std::optional<std::string> join_server = {};  // the hand-off line carries this one
  SteadyTime spawned_at = {};                   // right after the process was created
  bool ready_seen = false;                      // the game has created `ready`
};

// The window's game-process state; only the UI thread touches it.
struct GameSession {
  std::optional<platform::ChildProcess> game;  // at most one game at a time
  std::optional<Prestart> prestart;  // while the held game is a pre-start not yet ended or stopped
  std::optional<SteadyTime> show_sent_at;  // while set, Play does nothing
  std::optional<SteadyTime> shown_at;      // play time is measured from it
  bool handed_off = false;  // the player has the game: the launcher never stops it on its own
  bool launch_after_install = false;
  bool launch_after_refresh = false;
  bool prestart_after_refresh = false;
  bool launch_again_after_close = false;
  bool stop_requested = false;  // STOP GAME was pressed: the next exit is reported as stopped
  std::optional<SteadyTime> prestart_due;
  std::optional<SteadyTime> close_due;
  // The last game crashed (ended by a signal or with a code other than 0, not by STOP GAME).
  // The next hand-off start keeps its output as `crash_log_name` before the new game's
  // output replaces it, so a pre-start that follows a crash cannot wipe what the player
  // wants to read.
  bool keep_crash_log = false;
  // Held from a pre-start until its game ends or is stopped, so that no other hand-off run
  // (another window or the command line) clears or reads the markers meanwhile.
  std::optional<MarkerFolderClaim> marker_claim;

  // Lets go of the held game without ending it, with its `Prestart` and its marker folder.
  void forget_game() {
    game.reset();
    prestart.reset();
    marker_claim.reset();
  }
};

}  // namespace velka
