// Whole installs over a fixture of realistic shape (about 4,000 asset objects, 100 libraries,
// a runtime of 300 files, 26 mods; about 800 MB), served on loopback: the normal pass over a
// complete folder, the deep verify, the install check, and an install from an official
// launcher's folder. Beside them, the floors for the same files: lstat-ing each one on one
// thread and on as many threads as the pass uses, and hashing them with OpenSSL's SHA-1 in 8
// processes and in 8 threads (sha1sum in 8 processes stays as a reference); the summary gives
// the ratios. Every figure is with the files in the page cache.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <openssl/evp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "install/fetcher.h"
#include "install/install_check.h"
#include "install/installer.h"
#include "loopback_files.h"
#include "ratio_report.h"
#include "tools/make_install_fixture.h"

namespace velka::bench {
namespace {

namespace fs = std::filesystem;

test::InstallFixtureShape realistic_shape() {
  test::InstallFixtureShape shape;
  shape.vanilla_libraries = 93;
  shape.other_os_libraries = 30;
  shape.fabric_libraries = 6;  // and the loader jar: 100 library files
  shape.asset_objects = 3900;
  shape.repeated_asset_names = 100;
  shape.runtime_files = 297;  // and bin/java, release, lib/modules
  shape.asset_size = {512, 235 * 1024};
  shape.library_size = {8 * 1024, 2 * 1024 * 1024};
  shape.runtime_size = {1024, 400 * 1024};
  shape.client_jar_size = 39'193'383;
  shape.runtime_modules_size = 130 * 1024 * 1024;
  shape.table_mod_sizes = true;
  shape.java_program = fs::path(VELKA_SOURCE_DIR) / "tests" / "tools" / "fake_java.sh";
  return shape;
}

std::vector<fs::path> files_below(const fs::path& folder) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) files.push_back(entry.path());
  }
  return files;
}

// The files a deep verify hashes: game jar, libraries, asset index and objects, mods (the
// runtime is never hashed).
std::vector<fs::path> hashed_files(const fs::path& root) {
  std::vector<fs::path> files;
  for (const char* folder : {"versions", "libraries", "assets", "mods"}) {
    for (fs::path& file : files_below(root / folder)) files.push_back(std::move(file));
  }
  return files;
}

// Runs `work(index)` for every index below `count` on `threads` threads taking the next
// index in turn, as the fetch workers do.
template <typename Work>
void on_threads(std::size_t threads, std::size_t count, const Work& work) {
  std::atomic<std::size_t> next = 0;
  std::vector<std::jthread> running;
  for (std::size_t t = 0; t < threads; ++t) {
    running.emplace_back([&] {
      for (std::size_t i = next.fetch_add(1); i < count; i = next.fetch_add(1)) work(i);
    });
  }
}

// One file's SHA-1 through OpenSSL, read in 1 MiB pieces, the digest thrown away.
bool openssl_sha1_of(const fs::path& file, std::vector<unsigned char>& buffer) {
  const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return false;
  const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(),
                                                                         EVP_MD_CTX_free);
  EVP_DigestInit_ex(context.get(), EVP_sha1(), nullptr);
  ssize_t got = 0;
  while ((got = ::read(descriptor, buffer.data(), buffer.size())) > 0) {
    EVP_DigestUpdate(context.get(), buffer.data(), static_cast<std::size_t>(got));
  }
  ::close(descriptor);
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  EVP_DigestFinal_ex(context.get(), digest, &length);
  return got == 0;
}

// One complete install and one official launcher's folder, made once for every benchmark.
struct Setup {
  Setup() {
    server.fixture().write_official_launcher(official());
    // Twice: the first install's tuning writes options.txt with other line ends than the pack
    // list's rebuild, so only from the second on is the folder as every later pass finds it.
    for (int pass = 0; pass < 2; ++pass) {
      InstallProgress progress;
      const Status installed = run_install(config, progress, false, context());
      if (!installed) throw std::runtime_error(installed.error());
    }
    config.installed = install_stamp(config);
    files = files_below(root());
    hashed = hashed_files(root());
  }
  fs::path root() const { return scratch.path() / "complete"; }
  fs::path official() const { return scratch.path() / "official"; }
  InstallContext context() const { return server.fixture().context(root()); }

  test::InstallFixtureServer server{realistic_shape()};
  ScratchFolder scratch;
  Config config = default_config();
  std::vector<fs::path> files;
  std::vector<fs::path> hashed;
};

Setup& setup() {
  static Setup made;
  return made;
}

void report_files(benchmark::State& state, std::size_t count) {
  state.counters["files"] = static_cast<double>(count);
}

void install_over_complete_folder(benchmark::State& state, bool deep) {
  Setup& s = setup();
  const InstallContext context = s.context();
  s.server.reset_counts();
  for (auto _ : state) {
    InstallProgress progress;
    const Status installed = run_install(s.config, progress, deep, context);
    if (!installed) state.SkipWithError(installed.error().c_str());
  }
  state.counters["requests"] = static_cast<double>(s.server.requests());
  report_files(state, s.files.size());
}

// Forty passes a repetition, and as many lstat rounds in its floor: a pass of a millisecond
// and a half varies by a third from one repetition of five to the next on a shared machine.
void normal_pass(benchmark::State& state) {
  install_over_complete_folder(state, false);
}
BENCHMARK(normal_pass)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(40)
    ->Apply(repeat_for_ratios);

void deep_verify(benchmark::State& state) {
  install_over_complete_folder(state, true);
}
BENCHMARK(deep_verify)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2)
    ->Apply(repeat_for_ratios);

// The floor for a pass that looks at every file's metadata: one lstat per file.
void lstat_every_file(benchmark::State& state) {
  Setup& s = setup();
  for (auto _ : state) {
    for (const fs::path& file : s.files) {
      struct stat info {};
      benchmark::DoNotOptimize(::lstat(file.c_str(), &info));
    }
  }
  report_files(state, s.files.size());
}
BENCHMARK(lstat_every_file)
    ->Name("lstat")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(10)
    ->Apply(repeat_for_ratios);

// The same floor on as many threads as the pass's fetch workers.
void lstat_every_file_on_8_threads(benchmark::State& state) {
  Setup& s = setup();
  const std::size_t threads = FetchOptions{}.workers;
  for (auto _ : state) {
    on_threads(threads, s.files.size(), [&s](std::size_t i) {
      struct stat info {};
      benchmark::DoNotOptimize(::lstat(s.files[i].c_str(), &info));
    });
  }
  state.counters["threads"] = static_cast<double>(threads);
  report_files(state, s.files.size());
}
BENCHMARK(lstat_every_file_on_8_threads)
    ->Name("lstat_8_threads")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(40)
    ->Apply(repeat_for_ratios);

// A hashing tool in 8 processes over the files a deep verify hashes.
void tool_in_8_processes(benchmark::State& state, const std::string& tool) {
  Setup& s = setup();
  const std::string command = "cd '" + s.root().string() +
                              "' && find versions libraries assets mods -type f -print0 | "
                              "xargs -0 -P8 -n 64 " + tool + " > /dev/null";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError("hashing failed");
  }
}

// A reference: coreutils' sha1sum, slower than OpenSSL's SHA-1 on CPUs with SHA extensions.
void sha1sum_in_8_processes(benchmark::State& state) {
  tool_in_8_processes(state, "sha1sum");
}
BENCHMARK(sha1sum_in_8_processes)
    ->Name("sha1sum8")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2)
    ->Apply(repeat_for_ratios);

// The floors for a deep verify: OpenSSL's SHA-1 in 8 processes and in 8 threads; the ratio
// takes the faster of the two.
void openssl_sha1_in_8_processes(benchmark::State& state) {
  tool_in_8_processes(state, "openssl sha1");
}
BENCHMARK(openssl_sha1_in_8_processes)
    ->Name("openssl_sha1_8_processes")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2)
    ->Apply(repeat_for_ratios);

void openssl_sha1_on_8_threads(benchmark::State& state) {
  Setup& s = setup();
  std::atomic<bool> failed = false;
  for (auto _ : state) {
    on_threads(8, s.hashed.size(), [&](std::size_t i) {
      thread_local std::vector<unsigned char> buffer(1 << 20);
      if (!openssl_sha1_of(s.hashed[i], buffer)) failed = true;
    });
  }
  if (failed) state.SkipWithError("a file could not be read");
  report_files(state, s.hashed.size());
}
BENCHMARK(openssl_sha1_on_8_threads)
    ->Name("openssl_sha1_8_threads")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(2)
    ->Apply(repeat_for_ratios);

void is_installed_check(benchmark::State& state) {
  Setup& s = setup();
  const InstallContext context = s.context();
  for (auto _ : state) {
    if (!is_installed(s.config, context)) state.SkipWithError("not installed");
  }
}
BENCHMARK(is_installed_check)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void install_from_official_folder(benchmark::State& state) {
  Setup& s = setup();
  const fs::path root = s.scratch.path() / "from-official";
  const InstallContext context = s.server.fixture().context(root, s.official());
  s.server.reset_counts();
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(root);
    state.ResumeTiming();
    InstallProgress progress;
    const Status installed = run_install(s.config, progress, false, context);
    if (!installed) state.SkipWithError(installed.error().c_str());
  }
  state.counters["requests"] =
      static_cast<double>(s.server.requests()) / static_cast<double>(state.iterations());
  fs::remove_all(root);
}
BENCHMARK(install_from_official_folder)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace
}  // namespace velka::bench

int main(int argc, char** argv) {
  return velka::bench::run_with_ratios(argc, argv,
                                       {{"normal_pass/lstat", "normal_pass", "lstat"},
                                        {"normal_pass/lstat_8_threads", "normal_pass",
                                         "lstat_8_threads"},
                                        {"deep_verify/sha1sum8", "deep_verify", "sha1sum8"},
                                        {"deep_verify/openssl_sha1_8", "deep_verify",
                                         "openssl_sha1_8_processes", "openssl_sha1_8_threads"}});
}
