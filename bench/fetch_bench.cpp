// Fetch throughput over loopback: ~4,000 small files and 20 large ones fetched with 8
// workers and with 1, each file alone in its own batch (a new connection each), and the
// deep check of the fetched tree.
#include <benchmark/benchmark.h>

#include <numeric>

#include "install/fetcher.h"
#include "loopback_files.h"

namespace velka::bench {
namespace {

struct Corpus {
  std::vector<ServedFile> small = make_files("small-", 4000, 1024, 8 * 1024);
  std::vector<ServedFile> large = make_files("large-", 20, 1024 * 1024, 10 * 1024 * 1024);
  LoopbackFileServer server{both(small, large)};  // declared last: it stops before the files go

  static std::vector<const ServedFile*> both(const std::vector<ServedFile>& a,
                                             const std::vector<ServedFile>& b) {
    std::vector<const ServedFile*> all;
    for (const ServedFile& file : a) all.push_back(&file);
    for (const ServedFile& file : b) all.push_back(&file);
    return all;
  }
  const std::vector<ServedFile>& set(std::int64_t index) const {
    return index == 0 ? small : large;
  }
};

Corpus& corpus() {
  static Corpus files;
  return files;
}

std::vector<DownloadItem> items_for(const std::vector<ServedFile>& files,
                                    const std::filesystem::path& folder) {
  std::vector<DownloadItem> items;
  for (const ServedFile& file : files) {
    items.push_back({file.content.size(),
                     folder / file.name.substr(file.name.size() - 2) / file.name, file.sha1,
                     std::nullopt, corpus().server.url(file.name)});
  }
  return items;
}

void run_batch(benchmark::State& state, std::vector<DownloadItem> items, bool deep,
               std::size_t workers) {
  InstallProgress progress;
  FetchOptions options;
  options.workers = workers;
  if (const Status fetched = fetch_all(std::move(items), progress, deep, options); !fetched) {
    state.SkipWithError(fetched.error().c_str());
  }
}

// Client connections the server saw in one iteration, on average.
void report_connections(benchmark::State& state, std::size_t connections) {
  state.counters["connections"] =
      static_cast<double>(connections) / static_cast<double>(state.iterations());
}

void report_rates(benchmark::State& state, const std::vector<ServedFile>& files) {
  const double bytes =
      std::accumulate(files.begin(), files.end(), 0.0, [](double sum, const ServedFile& file) {
        return sum + static_cast<double>(file.content.size());
      });
  const auto iterations = static_cast<double>(state.iterations());
  state.counters["files/s"] = benchmark::Counter(static_cast<double>(files.size()) * iterations,
                                                 benchmark::Counter::kIsRate);
  state.counters["MB/s"] =
      benchmark::Counter(bytes / 1e6 * iterations, benchmark::Counter::kIsRate);
  state.SetLabel(&files == &corpus().small ? "4000 files of 1-8 KiB" : "20 files of 1-10 MiB");
}

// Arguments: the file set (0 small, 1 large) and the worker count.
void fetch(benchmark::State& state) {
  const std::vector<ServedFile>& files = corpus().set(state.range(0));
  const ScratchFolder folder;
  std::size_t connections = 0;
  for (auto _ : state) {
    state.PauseTiming();
    folder.empty();
    std::vector<DownloadItem> items = items_for(files, folder.path());
    corpus().server.take_connection_count();
    state.ResumeTiming();
    run_batch(state, std::move(items), false, static_cast<std::size_t>(state.range(1)));
    connections += corpus().server.take_connection_count();
  }
  report_rates(state, files);
  report_connections(state, connections);
}

// Every small file in a batch of its own: a new worker thread, so a new connection, each.
void fetch_each_file_alone(benchmark::State& state) {
  const std::vector<ServedFile>& files = corpus().small;
  const ScratchFolder folder;
  std::size_t connections = 0;
  for (auto _ : state) {
    state.PauseTiming();
    folder.empty();
    std::vector<DownloadItem> items = items_for(files, folder.path());
    corpus().server.take_connection_count();
    state.ResumeTiming();
    for (DownloadItem& item : items) run_batch(state, {std::move(item)}, false, 1);
    connections += corpus().server.take_connection_count();
  }
  report_rates(state, files);
  report_connections(state, connections);
}

// Arguments as for `fetch`; the files are in place, so the check only reads and hashes.
void deep_check(benchmark::State& state) {
  const std::vector<ServedFile>& files = corpus().set(state.range(0));
  const ScratchFolder folder;
  run_batch(state, items_for(files, folder.path()), false, 8);
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<DownloadItem> items = items_for(files, folder.path());
    state.ResumeTiming();
    run_batch(state, std::move(items), true, static_cast<std::size_t>(state.range(1)));
  }
  report_rates(state, files);
}

void set_and_workers(benchmark::internal::Benchmark* benchmark) {
  benchmark->ArgNames({"large", "workers"})->Args({0, 8})->Args({0, 1})->Args({1, 8})->Args({1, 1});
  benchmark->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
}

BENCHMARK(fetch)->Apply(set_and_workers);
BENCHMARK(fetch_each_file_alone)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(deep_check)->Apply(set_and_workers);

}  // namespace
}  // namespace velka::bench

BENCHMARK_MAIN();
