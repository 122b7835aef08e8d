// Whole installs over a fixture of realistic shape (about 4,000 asset objects, 100 libraries,
// a runtime of 300 files, 26 mods; about 800 MB), served on loopback: the normal pass over a
// complete folder, the deep verify, the install check, and an install from an official
// launcher's folder. Beside them, the floor for the same files: lstat-ing each one, and
// hashing them with sha1sum in 8 processes; the summary gives the ratios. Every figure is
// with the files in the page cache.
#include <benchmark/benchmark.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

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
  }
  fs::path root() const { return scratch.path() / "complete"; }
  fs::path official() const { return scratch.path() / "official"; }
  InstallContext context() const { return server.fixture().context(root()); }

  test::InstallFixtureServer server{realistic_shape()};
  ScratchFolder scratch;
  Config config = default_config();
  std::vector<fs::path> files;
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

void normal_pass(benchmark::State& state) {
  install_over_complete_folder(state, false);
}
BENCHMARK(normal_pass)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(5)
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

// The floor for a deep verify: sha1sum in 8 processes over the files it hashes (game jar,
// libraries, asset index and objects, mods; the runtime is never hashed).
void sha1sum_in_8_processes(benchmark::State& state) {
  Setup& s = setup();
  const std::string command = "cd '" + s.root().string() +
                              "' && find versions libraries assets mods -type f -print0 | "
                              "xargs -0 -P8 -n 64 sha1sum > /dev/null";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError("sha1sum failed");
  }
}
BENCHMARK(sha1sum_in_8_processes)
    ->Name("sha1sum8")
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
                                        {"deep_verify/sha1sum8", "deep_verify", "sha1sum8"}});
}
