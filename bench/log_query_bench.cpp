// The log tracker's search over a large log history: the tracker runs it inside one frame
// whenever the query or the scope changes.
#include <benchmark/benchmark.h>

#include <string>

#include "logs/log_query.h"

namespace {

// Ten game sessions of 20,000 lines each, in the game's own line format.
velka::GameLogs large_history() {
  velka::GameLogs logs;
  for (std::uint64_t file = 0; file < 10; ++file) {
    velka::LogFile log{"2024-05-0" + std::to_string(file) + "-1.log.gz", "2024-05-01", {}};
    for (int i = 0; i < 20'000; ++i) {
      switch (i % 4) {
        case 0:
          log.lines.push_back("[17:30:05] [Render thread/INFO]: [CHAT] <Steve> hello there");
          break;
        case 1:
          log.lines.push_back(
              "[17:30:06] [Server thread/WARN]: Can't keep up! Is the server overloaded?");
          break;
        case 2:
          log.lines.push_back(
              "[17:30:07] [main/ERROR]: \u00A7cMixin apply failed: java.lang.Exception");
          break;
        default:
          log.lines.push_back("[17:30:08] [Render thread/INFO]: Loaded 1234 recipes");
          break;
      }
    }
    logs.visits.push_back({"play.example.net", "2024-05-01 17:30:05", file, 0, log.lines.size()});
    logs.files.push_back(std::move(log));
  }
  return logs;
}

void BM_Search(benchmark::State& state, const char* query_text) {
  const auto logs = large_history();
  const auto query = velka::compile_log_query(query_text);
  for (auto _ : state) benchmark::DoNotOptimize(velka::run_log_query(logs, query, {}));
  state.SetItemsProcessed(state.iterations() * 200'000);
}

BENCHMARK_CAPTURE(BM_Search, everything, "");
BENCHMARK_CAPTURE(BM_Search, lag_topic, "lag");
BENCHMARK_CAPTURE(BM_Search, errors_without_mixin, "error -mixin");
BENCHMARK_CAPTURE(BM_Search, chat_from_after, "chat from:steve after:17:30");

}  // namespace

BENCHMARK_MAIN();
