// Stands in for the game (as `java_path` or the runtime's bin/java) and plays the game's side
// of the hand-off: with -Dvkclient.preload=DIR it clears the markers, "loads", writes
// logs/startup-time.txt in its game folder (--gameDir, else its working folder), creates
// DIR/ready and reads its standard input line by line: "show" or "show join=ADDRESS" shows
// it (DIR/shown), "quit" ends it at once, the end of its input ends it while it is hidden.
// A shown game that has played its time creates DIR/closing, waits a moment and ends. Without
// the property it is "visible" once loaded and ignores its input. Markers hold the Unix time in
// milliseconds. It writes "stand-in game output" on stdout and "stand-in game diagnostics"
// on stderr.
//
// Environment, for test scenarios:
//   STAND_IN_RECORD     file that gets one line per event (default: stand-in-game.txt in
//                       the working folder): "start pid=N", "cwd DIR", "arg A" (one per
//                       argument), "stdin pipe|other", "fds 0 1 2..." ("fds unknown" on
//                       Windows), "ready", "line L"
//                       (each input line), "shown", "join ADDRESS", "input ended",
//                       "closing", "quit", "exit N", "signal N", "limit reached"; texts
//                       with "\" escaped and CR and LF written as \r and \n
//   STAND_IN_SCENARIO   normal (default), crash_before_ready, never_ready, ignore_show,
//                       close_input_after_ready (closes its input as it becomes ready and stays
//                       hidden), closing_as_folder (creates `closing` as a folder),
//                       slow_ready_stale_markers (leaves old markers alone; loads 300 ms),
//                       never_reads_input (becomes ready but never reads its input, so
//                       the pipe fills and stays full)
//   STAND_IN_LOAD_MS    loading time (default 0)
//   STAND_IN_PLAY_MS    how long it plays once shown or visible (default: until it is
//                       ended or reaches the limit)
//   STAND_IN_CLOSING_MS how long it waits between creating `closing` and ending (default
//                       60, as the game does)
//   STAND_IN_EXIT_CODE  its exit code at the end (default 0; 1 for crash_before_ready)
//   STAND_IN_SIGNAL     ends by this signal instead of an exit code
//   STAND_IN_LIMIT_MS   it ends by itself after this long, so no test leaves it running
//                       (default 120000)
//   STAND_IN_LOAD_UNTIL, STAND_IN_PLAY_UNTIL, STAND_IN_CLOSING_UNTIL
//                       a file whose appearance ends loading, playing (once shown or
//                       visible, after STAND_IN_PLAY_MS if that is set too) or the wait
//                       after creating `closing`, so a test holds the game in one state for
//                       as long as it looks
#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "tools/stand_in_system.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using velka::stand_in::Record;

std::optional<std::string> env(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

std::optional<long> env_number(const char* name) {
  const std::optional<std::string> text = env(name);
  if (!text || text->empty()) return std::nullopt;
  return std::stol(*text);
}

std::optional<fs::path> env_path(const char* name) {
  const std::optional<std::string> text = env(name);
  if (!text || text->empty()) return std::nullopt;
  return fs::path(*text);
}

std::optional<milliseconds> env_millis(const char* name) {
  if (const std::optional<long> number = env_number(name)) return milliseconds(*number);
  return std::nullopt;
}

std::string escaped(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else {
      out += c;
    }
  }
  return out;
}

std::string_view trimmed(std::string_view text) {
  const auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

std::string unix_millis() {
  const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
  return std::to_string(std::chrono::duration_cast<milliseconds>(since_epoch).count());
}

// Written whole under another name first, so a reader never sees an empty marker.
void write_file(const fs::path& path, const std::string& text) {
  fs::path partial = path;
  partial += ".part";
  std::ofstream(partial) << text;
  std::error_code ignored;
  fs::rename(partial, path, ignored);
}

struct Settings {
  std::string scenario = env("STAND_IN_SCENARIO").value_or("normal");
  milliseconds load = env_millis("STAND_IN_LOAD_MS")
                          .value_or(milliseconds(scenario == "slow_ready_stale_markers" ? 300 : 0));
  std::optional<milliseconds> play = env_millis("STAND_IN_PLAY_MS");
  milliseconds closing = env_millis("STAND_IN_CLOSING_MS").value_or(milliseconds(60));
  std::optional<long> exit_code = env_number("STAND_IN_EXIT_CODE");
  std::optional<long> signal = env_number("STAND_IN_SIGNAL");
  milliseconds limit = env_millis("STAND_IN_LIMIT_MS").value_or(milliseconds(120'000));
  std::optional<fs::path> load_until = env_path("STAND_IN_LOAD_UNTIL");
  std::optional<fs::path> play_until = env_path("STAND_IN_PLAY_UNTIL");
  std::optional<fs::path> closing_until = env_path("STAND_IN_CLOSING_UNTIL");
};

// How often a game held by a file looks for it.
constexpr milliseconds gate_check_interval{20};

// Whether a state held until `gate` appears may end; a state without a gate always may.
bool gate_open(const std::optional<fs::path>& gate) {
  std::error_code ignored;
  return !gate || fs::exists(*gate, ignored);
}

class Game {
 public:
  Game(Settings settings, const Record& record, fs::path game_dir,
       std::optional<fs::path> marker_dir)
      : settings_(std::move(settings)),
        record_(record),
        game_dir_(std::move(game_dir)),
        marker_dir_(std::move(marker_dir)) {}

  int run() {
    if (marker_dir_ && settings_.scenario != "slow_ready_stale_markers") clear_markers();
    const Clock::time_point loaded_at = started_ + settings_.load;
    const Clock::time_point limit_at = started_ + settings_.limit;
    while (true) {
      const Clock::time_point now = Clock::now();
      if (!loaded_ && settings_.scenario != "never_ready" && now >= loaded_at &&
          gate_open(settings_.load_until)) {
        if (settings_.scenario == "crash_before_ready") return end(1);
        finish_loading();
      }
      if (played_out(now)) return close_and_end(limit_at);
      if (now >= limit_at) {
        record_.line("limit reached");
        return 70;
      }
      Clock::time_point next = limit_at;
      if (!loaded_ && settings_.scenario != "never_ready" && now < loaded_at) {
        next = std::min(next, loaded_at);
      }
      if (playing_since_ && settings_.play && now < *playing_since_ + *settings_.play) {
        next = std::min(next, *playing_since_ + *settings_.play);
      }
      if (waits_for_gate()) next = std::min(next, now + gate_check_interval);
      if (const std::optional<int> code = read_input(next - now)) return *code;
    }
  }

 private:
  void clear_markers() const {
    std::error_code ignored;
    fs::create_directories(*marker_dir_, ignored);
    for (const char* marker : {"ready", "shown", "closing"})
      fs::remove(*marker_dir_ / marker, ignored);
  }

  void finish_loading() {
    loaded_ = true;
    const auto took = std::chrono::duration_cast<milliseconds>(Clock::now() - started_);
    fs::create_directories(game_dir_ / "logs");
    write_file(game_dir_ / "logs" / "startup-time.txt", std::to_string(took.count()));
    if (!marker_dir_) {
      record_.line("visible");
      playing_since_ = Clock::now();
      return;
    }
    // Closed before `ready` appears, so a hand-off after `ready` always finds it closed.
    if (settings_.scenario == "close_input_after_ready") {
      input_.close();
      input_open_ = false;
      record_.line("input closed");
    }
    record_.line("ready");
    write_file(*marker_dir_ / "ready", unix_millis());
    if (show_requested_) show();
  }

  void show() {
    shown_ = true;
    record_.line("shown");
    if (join_) record_.line("join " + escaped(*join_));
    write_file(*marker_dir_ / "shown", unix_millis());
    playing_since_ = Clock::now();
  }

  // Whether a game that is being played has had its time.
  bool played_out(Clock::time_point now) const {
    if (!playing_since_ || (!settings_.play && !settings_.play_until)) return false;
    if (settings_.play && now < *playing_since_ + *settings_.play) return false;
    return gate_open(settings_.play_until);
  }

  // Whether the next step waits for a file rather than for a time or input.
  bool waits_for_gate() const {
    if (!loaded_) return settings_.load_until.has_value();
    return playing_since_ && settings_.play_until;
  }

  int close_and_end(Clock::time_point limit_at) {
    if (marker_dir_) {
      record_.line("closing");
      if (settings_.scenario == "closing_as_folder") {
        fs::create_directory(*marker_dir_ / "closing");
      } else {
        write_file(*marker_dir_ / "closing", unix_millis());
      }
      std::this_thread::sleep_for(settings_.closing);
      while (!gate_open(settings_.closing_until) && Clock::now() < limit_at) {
        std::this_thread::sleep_for(gate_check_interval);
      }
    }
    return end(0);
  }

  int end(long default_code) const {
    if (settings_.signal) {
      const int signal = static_cast<int>(*settings_.signal);
      record_.line("signal " + std::to_string(signal));
      std::signal(signal, SIG_DFL);
      std::raise(signal);
    }
    const long code = settings_.exit_code.value_or(default_code);
    record_.line("exit " + std::to_string(code));
    return static_cast<int>(code);
  }

  // Waits for input until `wait` has passed; a value when the game is to end.
  std::optional<int> read_input(Clock::duration wait) {
    const auto wait_ms = std::chrono::ceil<milliseconds>(wait).count();
    if (!marker_dir_ || !input_open_ || settings_.scenario == "never_reads_input") {
      std::this_thread::sleep_for(milliseconds(wait_ms));
      return std::nullopt;
    }
    const std::optional<std::string> chunk = input_.read(milliseconds(wait_ms));
    if (!chunk) return std::nullopt;
    if (!chunk->empty()) {
      pending_ += *chunk;
      return take_lines();
    }
    input_open_ = false;
    if (!pending_.empty()) {
      if (const std::optional<int> code = handle_line(std::exchange(pending_, {}))) return code;
    }
    record_.line("input ended");
    if (!shown_) return 0;
    return std::nullopt;
  }

  // Lines end at LF, CR or CR LF, as Java's line reader has it.
  std::optional<int> take_lines() {
    std::size_t end;
    while ((end = pending_.find_first_of("\r\n")) != std::string::npos) {
      std::size_t next = end + 1;
      if (pending_[end] == '\r' && next < pending_.size() && pending_[next] == '\n') ++next;
      const std::string line = pending_.substr(0, end);
      pending_.erase(0, next);
      if (const std::optional<int> code = handle_line(line)) return code;
    }
    return std::nullopt;
  }

  std::optional<int> handle_line(const std::string& line) {
    record_.line("line " + escaped(line));
    const std::string_view text = trimmed(line);
    if (text == "quit") {
      record_.line("quit");
      return 0;
    }
    if (!text.starts_with("show") || settings_.scenario == "ignore_show" || shown_) {
      return std::nullopt;
    }
    const std::string_view rest = trimmed(text.substr(4));
    if (rest.starts_with("join=")) join_ = std::string(trimmed(rest.substr(5)));
    show_requested_ = true;
    if (loaded_) show();
    return std::nullopt;
  }

  const Settings settings_;
  const Record& record_;
  const fs::path game_dir_;
  const std::optional<fs::path> marker_dir_;
  const Clock::time_point started_ = Clock::now();
  bool loaded_ = false;
  bool show_requested_ = false;
  bool shown_ = false;
  bool input_open_ = true;
  std::optional<Clock::time_point> playing_since_;
  std::optional<std::string> join_;
  std::string pending_;
  velka::stand_in::Input input_;
};

}  // namespace

int main(int argc, char** argv) {
  const std::string descriptors = velka::stand_in::inherited_descriptors();
  const std::vector<std::string> args(argv + 1, argv + argc);
  const fs::path cwd = fs::current_path();
  const Record record(env_path("STAND_IN_RECORD").value_or(cwd / "stand-in-game.txt"));
  record.line("start pid=" + std::to_string(velka::stand_in::own_process_id()));
  record.line("cwd " + escaped(cwd.string()));
  for (const std::string& arg : args) record.line("arg " + escaped(arg));
  record.line(velka::stand_in::input_is_pipe() ? "stdin pipe" : "stdin other");
  velka::stand_in::write_standard_streams_unchanged();
  record.line("fds" + descriptors);
  std::cout << "stand-in game output" << std::endl;
  std::cerr << "stand-in game diagnostics" << std::endl;

  fs::path game_dir = cwd;
  std::optional<fs::path> marker_dir;
  constexpr std::string_view preload = "-Dvkclient.preload=";
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--gameDir" && i + 1 < args.size()) game_dir = args[i + 1];
    if (args[i].starts_with(preload) && args[i].size() > preload.size()) {
      marker_dir = args[i].substr(preload.size());
    }
  }
  return Game(Settings{}, record, game_dir, marker_dir).run();
}
