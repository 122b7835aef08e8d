// Fetch throughput over loopback: ~4,000 small files and 20 large ones fetched with 8 workers
// and with 1, the small ones also each in a batch of its own (as an install's stages follow
// each other, on the same workers) and by curl with 8 parallel transfers; then the deep check
// of the fetched tree. The summary gives the ratios against one worker and against curl.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <numeric>

#include "install/fetcher.h"
#include "install/fetcher_workers.h"
#include "loopback_files.h"
#include "ratio_report.h"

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
};

Corpus& corpus() {
  static Corpus files;
  return files;
}

std::filesystem::path destination(const ServedFile& file, const std::filesystem::path& folder) {
  return folder / file.name.substr(file.name.size() - 2) / file.name;
}

std::vector<DownloadItem> items_for(const std::vector<ServedFile>& files,
                                    const std::filesystem::path& folder) {
  std::vector<DownloadItem> items;
  for (const ServedFile& file : files) {
    items.push_back({file.content.size(), destination(file, folder), file.sha1, std::nullopt,
                     corpus().server.url(file.name)});
  }
  return items;
}

void run_batch(benchmark::State& state, std::vector<DownloadItem> items, bool deep,
               std::size_t workers, FetchWorkers* pool = nullptr) {
  InstallProgress progress;
  FetchOptions options;
  options.workers = workers;
  options.pool = pool;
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

// Every iteration starts from an empty folder; the time is the fetch alone.
template <typename Fetch>
void fetch_into_empty_folder(benchmark::State& state, const std::vector<ServedFile>& files,
                             Fetch fetch) {
  const ScratchFolder folder;
  std::size_t connections = 0;
  for (auto _ : state) {
    state.PauseTiming();
    folder.empty();
    corpus().server.take_connection_count();
    state.ResumeTiming();
    fetch(folder.path());
    connections += corpus().server.take_connection_count();
  }
  report_rates(state, files);
  report_connections(state, connections);
}

void fetch(benchmark::State& state, const std::vector<ServedFile>& files, std::size_t workers) {
  fetch_into_empty_folder(state, files, [&](const std::filesystem::path& folder) {
    run_batch(state, items_for(files, folder), false, workers);
  });
}

void fetch_8_workers(benchmark::State& state) {
  fetch(state, corpus().small, 8);
}
void fetch_1_worker(benchmark::State& state) {
  fetch(state, corpus().small, 1);
}
void fetch_large_8_workers(benchmark::State& state) {
  fetch(state, corpus().large, 8);
}
void fetch_large_1_worker(benchmark::State& state) {
  fetch(state, corpus().large, 1);
}

// Every small file in a batch of its own on one set of workers, as an install runs its
// batches one after another: their connections carry over from batch to batch.
void fetch_one_batch_per_file(benchmark::State& state) {
  fetch_into_empty_folder(state, corpus().small, [&](const std::filesystem::path& folder) {
    FetchWorkers pool;
    for (DownloadItem& item : items_for(corpus().small, folder)) {
      run_batch(state, {std::move(item)}, false, 8, &pool);
    }
  });
}

// The same small files by curl, 8 transfers at a time, from a list of addresses and outputs.
void curl_parallel(benchmark::State& state) {
  if (std::system("curl --version > /dev/null 2>&1") != 0) {
    state.SkipWithError("curl is not installed");
    return;
  }
  const ScratchFolder lists;
  const std::filesystem::path list = lists.path() / "transfers.txt";
  fetch_into_empty_folder(state, corpus().small, [&](const std::filesystem::path& folder) {
    if (!std::filesystem::exists(list)) {
      std::ofstream out(list);
      for (const ServedFile& file : corpus().small) {
        out << "url = \"" << corpus().server.url(file.name) << "\"\noutput = \""
            << destination(file, folder).string() << "\"\n";
      }
    }
    const std::string command =
        "curl --parallel --parallel-max 8 --silent --fail --create-dirs -K '" + list.string() + "'";
    if (std::system(command.c_str()) != 0) state.SkipWithError("curl failed");
  });
}

// The files are in place, so the check only reads and hashes.
void deep_check(benchmark::State& state, const std::vector<ServedFile>& files) {
  const ScratchFolder folder;
  run_batch(state, items_for(files, folder.path()), false, 8);
  for (auto _ : state) {
    state.PauseTiming();
    std::vector<DownloadItem> items = items_for(files, folder.path());
    state.ResumeTiming();
    run_batch(state, std::move(items), true, 8);
  }
  report_rates(state, files);
}

void deep_check_small(benchmark::State& state) {
  deep_check(state, corpus().small);
}
void deep_check_large(benchmark::State& state) {
  deep_check(state, corpus().large);
}

void timed(benchmark::internal::Benchmark* benchmark) {
  benchmark->UseRealTime()->Unit(benchmark::kMillisecond);
}

void timed_for_ratios(benchmark::internal::Benchmark* benchmark) {
  timed(benchmark);
  benchmark->Iterations(3)->Apply(repeat_for_ratios);
}

BENCHMARK(fetch_8_workers)->Apply(timed_for_ratios);
BENCHMARK(fetch_1_worker)->Apply(timed_for_ratios);
BENCHMARK(curl_parallel)->Apply(timed_for_ratios);
BENCHMARK(fetch_large_8_workers)->Apply(timed)->MinTime(1.0);
BENCHMARK(fetch_large_1_worker)->Apply(timed)->MinTime(1.0);
BENCHMARK(fetch_one_batch_per_file)->Apply(timed)->Iterations(3);
BENCHMARK(deep_check_small)->Apply(timed)->MinTime(1.0);
BENCHMARK(deep_check_large)->Apply(timed)->MinTime(1.0);

}  // namespace
}  // namespace velka::bench

int main(int argc, char** argv) {
  return velka::bench::run_with_ratios(
      argc, argv,
      {{"fetch_1_worker/8_workers", "fetch_1_worker", "fetch_8_workers"},
       {"fetch_8_workers/curl_parallel", "fetch_8_workers", "curl_parallel"}});
}
