#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "perf/perf_report.h"
#include "settings/ui_language.h"

// The texts of the performance check, built each frame from a copy of the probe's report.
namespace velka {

// The eight (label, value) rows: System, CPU, GPU, Memory, Free disk, CPU load, Game process
// and Last start to title screen; a missing value reads "unknown" (the game "not running").
std::vector<std::pair<std::string, std::string>> perf_info_rows(UiLanguage language,
                                                                const PerfReport& report);

// "Score: 72 / 100   Good", with " : " before the number in French.
std::string perf_score_line(UiLanguage language, std::uint8_t score);

struct PerfTip {
  std::string text;
  bool all_good = false;  // the one tip that says everything fits, drawn in green
};

// One tip per advice code, in the report's order, slots filled: the memory to give the game,
// the threads to leave to the PC, and `render_distance` as options.txt now holds it (empty
// when the key is gone).
std::vector<PerfTip> perf_tips(UiLanguage language, const PerfReport& report,
                               const std::optional<std::string>& render_distance);

// Whether the tips need the current render distance from options.txt.
bool perf_tips_need_render_distance(const PerfReport& report);

}  // namespace velka
