#pragma once

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "accounts/launch_identity.h"
#include "harness/environment_variables.h"
#include "harness/processes.h"
#include "harness/system_values.h"
#include "harness/temp_dir.h"
#include "harness/whole_file.h"
#include "launch/launch_spec.h"
#include "platform/process.h"

namespace velka::test {

// Polls until `condition` holds or `limit` has passed; whether it held. Generous limits:
// the suite runs on a machine whose every core is busy.
inline bool wait_until(const std::function<bool()>& condition,
                       std::chrono::milliseconds limit = std::chrono::seconds(30)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

// Sets variables of this process, which the stand-in game inherits, and restores them.
class ScopedEnvironment {
 public:
  ScopedEnvironment() = default;
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
  ~ScopedEnvironment() {
    for (const auto& [name, previous] : previous_) {
      if (previous) {
        velka::test::set_environment_variable(name, *previous);
      } else {
        velka::test::unset_environment_variable(name);
      }
    }
  }

  ScopedEnvironment& set(const std::string& name, const std::string& value) {
    if (!previous_.contains(name)) {
      const char* old = ::getenv(name.c_str());
      previous_[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    velka::test::set_environment_variable(name, value);
    return *this;
  }

 private:
  std::map<std::string, std::optional<std::string>> previous_;
};

// A data folder for the stand-in game: it runs there, with its output in
// logs/vkclient-latest.log and its markers in .handoff, and records its events in
// stand-in-game.txt there.
class StandInFolder {
 public:
  const std::filesystem::path& root() const { return dir_.path(); }
  std::filesystem::path handoff_dir() const { return root() / ".handoff"; }
  std::filesystem::path log_file() const { return root() / "logs" / "vkclient-latest.log"; }
  std::filesystem::path record_file() const { return root() / "stand-in-game.txt"; }

  // A start of the stand-in: with the marker folder for a hand-off start, without for a
  // plain one.
  LaunchSpec spec(bool handoff, std::vector<std::string> extra_args = {}) const {
    std::vector<std::string> args = {"-Xmx1024M"};
    if (handoff) args.push_back("-Dvkclient.preload=" + handoff_dir().string());
    args.insert(args.end(), {"--gameDir", root().string()});
    args.insert(args.end(), extra_args.begin(), extra_args.end());
    LaunchSpec spec;
    spec.java_program = VELKA_STAND_IN_GAME;
    spec.args = std::move(args);
    spec.working_dir = root();
    spec.log_file = log_file();
    if (handoff) spec.preload_dir = handoff_dir();
    return spec;
  }

  // The recorded events, one a line, their backslashes, CRs and LFs as they were.
  std::vector<std::string> events() const {
    std::vector<std::string> lines;
    const std::string text = read_whole_file(record_file()).value_or("");
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
      lines.push_back(unescaped(text.substr(start, end - start)));
    }
    return lines;
  }
  bool has_event(const std::string& event) const {
    for (const std::string& line : events()) {
      if (line == event) return true;
    }
    return false;
  }
  bool wait_for_event(const std::string& event) const {
    return wait_until([&] { return has_event(event); });
  }
  // Every event that begins with `prefix`, without it.
  std::vector<std::string> events_after(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const std::string& line : events()) {
      if (line.starts_with(prefix)) found.push_back(line.substr(prefix.size()));
    }
    return found;
  }

  // Whether the stand-in was started with its three standard streams alone; where that
  // cannot be seen, true after saying why.
  bool inherited_only_standard_streams() const {
    if (case_left_out("the descriptors inherited", descriptor_lists_unavailable_reason())) {
      return true;
    }
    return has_event("fds 0 1 2");
  }

  // The marker's content: the game's clock in Unix milliseconds. A marker that is there is
  // read until it can be: on Windows the stand-in's rename that made it may hold it open,
  // barring readers that do not share its deletion, for a moment after it appears.
  std::optional<long long> marker_time(const std::string& marker) const {
    std::optional<std::string> text;
    wait_until([&] {
      text = read_whole_file(handoff_dir() / marker);
      return (text && !text->empty()) || !std::filesystem::exists(handoff_dir() / marker);
    });
    if (!text || text->empty()) return std::nullopt;
    return std::stoll(*text);
  }

 private:
  // The record writes "\" as "\\", CR as "\r" and LF as "\n".
  static std::string unescaped(const std::string& line) {
    std::string text;
    for (std::size_t i = 0; i < line.size(); ++i) {
      if (line[i] != '\\' || i + 1 == line.size()) {
        text += line[i];
        continue;
      }
      const char next = line[++i];
      text += next == 'n' ? '\n' : next == 'r' ? '\r' : next;
    }
    return text;
  }

  TempDir dir_;
};

inline LaunchIdentity identity_named(const std::string& name) {
  LaunchIdentity identity;
  identity.name = name;
  return identity;
}

inline long long unix_millis_now() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Waits for the child's end within a deadline; none when it still runs.
inline std::optional<platform::ExitStatus> wait_for_exit(platform::ChildProcess& child) {
  std::optional<platform::ExitStatus> status;
  wait_until([&] {
    const Result<std::optional<platform::ExitStatus>> polled = child.try_wait();
    if (polled) status = *polled;
    return status.has_value();
  });
  return status;
}

// Ends a game a test left running; nothing when it has ended.
class GameReaper {
 public:
  explicit GameReaper(std::optional<platform::ChildProcess>& game) : game_(game) {}
  GameReaper(const GameReaper&) = delete;
  GameReaper& operator=(const GameReaper&) = delete;
  ~GameReaper() {
    if (!game_) return;
    (void)game_->terminate();
    (void)game_->wait();
  }

 private:
  std::optional<platform::ChildProcess>& game_;
};

}  // namespace velka::test
