#pragma once

#include <filesystem>

#include "perf/perf_report.h"
#include "settings/ui_language.h"
#include "ui/runner.h"

namespace velka {

// The PERFORMANCE CHECK box, drawn each frame from a copy of the probe's report: the rows,
// the score with its rating and bar, the tips, and Close. True when it is to close: Close
// was clicked, or Escape pressed while `reads_escape` (no overlay lies above it).
bool draw_performance_check(ui::UiContext& ctx, const PerfReport& report, UiLanguage language,
                            const std::filesystem::path& options_txt, bool reads_escape);

}  // namespace velka
