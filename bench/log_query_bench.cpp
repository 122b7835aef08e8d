// The log tracker's work over a large log history: the search it runs whenever the query or
// the scope changes, and the grouping of visits by server it does once per load. Both run in
// background jobs; these figures say how long the tracker shows its previous results.
#include <benchmark/benchmark.h>

#include <string>

#include "logs/log_query.h"
#include "logs/log_tracker.h"

namespace {

// Ten game sessions of 20,000 lines each, in the game's own line format.
velka::GameLogs large_history() {
  velka::GameLogs logs;
  for (std::uint64_t file = 0; file < 10; ++file) {
    std::string text;
    for (int i = 0; i < 20'000; ++i) {
      switch (i % 4) {
        case 0:
          text += "[17:30:05] [Render thread/INFO]: [CHAT] <Steve> hello there\n";
          break;
        case 1:
          text += "[17:30:06] [Server thread/WARN]: Can't keep up! Is the server overloaded?\n";
          break;
        case 2:
          text += "[17:30:07] [main/ERROR]: \u00A7cMixin apply failed: java.lang.Exception\n";
          break;
        default:
          text += "[17:30:08] [Render thread/INFO]: Loaded 1234 recipes\n";
          break;
      }
    }
    velka::LogFile log{"2024-05-0" + std::to_string(file) + "-1.log.gz", "2024-05-01",
                       velka::LogLines::split(std::move(text))};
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

// `state.range(0)` visits to as many servers as `state.range(1)` names, one line each. The
// grouping must grow with the visits alone, not with visits times servers.
void BM_GroupVisitsByServer(benchmark::State& state) {
  const auto visits = static_cast<std::uint64_t>(state.range(0));
  const auto servers = static_cast<std::uint64_t>(state.range(1));
  velka::GameLogs logs;
  for (std::uint64_t i = 0; i < visits; ++i) {
    logs.visits.push_back({"server-" + std::to_string(i % servers) + ".example",
                           "2024-05-01 17:30:05", 0, i, i + 1});
  }
  for (auto _ : state) benchmark::DoNotOptimize(velka::aggregate_sessions(logs));
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(visits));
}

BENCHMARK(BM_GroupVisitsByServer)
    ->Args({30'000, 30'000})
    ->Args({30'000, 100})
    ->Args({300'000, 300'000})
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
