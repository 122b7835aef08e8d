#include "perf/performance_probe.h"

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/graphics_adapters.h"
#include "platform/process_usage.h"
#include "platform/system_facts.h"
#include "platform/volumes.h"
#include "settings/config.h"
#include "util/unicode.h"

namespace velka {
namespace {

using namespace std::chrono_literals;

// The facts that do not change while the check is open, measured once per probe.
struct FixedFacts {
  std::string cpu_name;
  std::string gpu_names;
  std::string system_name;
  std::uint64_t physical_cores = 0;
  std::uint64_t logical_processors = 0;
};

FixedFacts measure_fixed_facts() {
  std::vector<std::string> adapter_names;
  for (auto& adapter : platform::read_graphics_adapters()) {
    adapter_names.push_back(std::move(adapter.name));
  }
  return {lossy_utf8(platform::read_processor_brand()),
          lossy_utf8(join_adapter_names(adapter_names)), lossy_utf8(platform::read_system_name()),
          platform::read_core_count(), platform::logical_processor_count()};
}

// Mount paths name folders with every link resolved, so the data folder is matched by its
// resolved path too: a folder reached through a link to another disk is measured there.
std::optional<std::uint64_t> game_folder_free_bytes_now(const std::filesystem::path& folder) {
  std::error_code error;
  std::filesystem::path resolved = std::filesystem::weakly_canonical(folder, error);
  if (error) resolved = folder;
  return game_folder_free_bytes(resolved, platform::read_volumes(resolved));
}

// The game process's processor share between two looks at it, as a share of the machine's
// time (idle included) times the processor count: 100 is one processor fully busy.
class GameProcessWatch {
 public:
  // Memory and processor load of `pid`, or none when there is no such running process.
  std::optional<std::pair<std::uint64_t, float>> look(std::uint32_t pid,
                                                      std::uint64_t logical_processors) {
    const auto usage = platform::read_process_usage(pid);
    const auto machine = platform::read_processor_times();
    if (!usage || !machine) {
      previous_.reset();
      return std::nullopt;
    }
    float load = 0.0f;
    const bool same_process =
        previous_ && previous_->pid == pid && previous_->usage.start_ticks == usage->start_ticks;
    if (same_process && machine->total > previous_->machine_total &&
        usage->processor_ticks >= previous_->usage.processor_ticks) {
      const double share =
          static_cast<double>(usage->processor_ticks - previous_->usage.processor_ticks) /
          static_cast<double>(machine->total - previous_->machine_total);
      load = static_cast<float>(share * 100.0 * static_cast<double>(logical_processors));
    }
    previous_ = Sample{pid, *usage, machine->total};
    return std::pair{usage->resident_bytes, load};
  }

 private:
  struct Sample {
    std::uint32_t pid;
    platform::ProcessUsage usage;
    std::uint64_t machine_total;
  };
  std::optional<Sample> previous_;
};

// What one cycle carries to the next: the processor sample that starts its interval, the
// game process's last look, and the memory figures a failed reading keeps.
struct ChangingFacts {
  std::optional<platform::ProcessorTimes> previous_times;
  GameProcessWatch game;
  std::uint64_t total_memory = 0;
  std::uint64_t used_memory = 0;
};

// One cycle's measurements, not yet scored.
PerfReport measure_cycle(const FixedFacts& facts, ChangingFacts& changing, const DataLayout& layout,
                         std::uint32_t game_pid) {
  PerfReport next;
  next.cpu_name = facts.cpu_name;
  next.gpu_names = facts.gpu_names;
  next.system_name = facts.system_name;
  next.physical_cores = facts.physical_cores;
  next.logical_processors = facts.logical_processors;

  if (const auto times = platform::read_processor_times()) {
    if (changing.previous_times) {
      next.cpu_load = platform::processor_load_percent(*changing.previous_times, *times);
    }
    changing.previous_times = times;
  }
  if (const auto memory = platform::read_memory_status()) {
    changing.total_memory = memory->total;
    changing.used_memory = memory->total - std::min(memory->available, memory->total);
  }
  next.total_memory = changing.total_memory;
  next.used_memory = changing.used_memory;
  if (const auto process = changing.game.look(game_pid, facts.logical_processors)) {
    next.game_memory = process->first;
    next.game_cpu = process->second;
  }
  next.disk_free = game_folder_free_bytes_now(layout.root());
  next.last_start_ms = parse_last_start_ms(
      read_startup_time_text(layout.logs_dir() / "startup-time.txt").value_or(""));
  return next;
}

// Sleeps `steps` times 100 ms, looking at the flag before each; false when it was set.
bool pause_unless_stopped(const CancelToken& stop, int steps) {
  for (int step = 0; step < steps; ++step) {
    if (stop.cancelled()) return false;
    std::this_thread::sleep_for(100ms);
  }
  return !stop.cancelled();
}

}  // namespace

void measure_performance(const ProbeSettings& settings, const DataLayout& layout,
                         PerfShared& shared, const CancelToken& stop) {
  const FixedFacts facts = measure_fixed_facts();
  ChangingFacts changing;
  changing.previous_times = platform::read_processor_times();  // the first cycle's interval
  std::this_thread::sleep_for(300ms);
  while (!stop.cancelled()) {
    PerfReport next =
        measure_cycle(facts, changing, layout, shared.game_pid.load(std::memory_order_relaxed));
    next.score = perf_score(next);
    next.advice = perf_advice(next, settings, read_game_options_seen(layout.options_txt_path()));
    {
      const std::lock_guard guard(shared.lock);
      next.cycles = shared.report.cycles + 1;
      shared.report = next;
    }
    if (!pause_unless_stopped(stop, 10)) return;
  }
}

PerformanceProbe::PerformanceProbe(const Config& config, DataLayout layout) {
  job_.start(
      [settings = probe_settings(config), layout = std::move(layout),
       shared = shared_](const CancelToken& stop) {
        measure_performance(settings, layout, *shared, stop);
        return true;
      },
      [this](std::string_view reason) {
        start_failure_ = std::string(reason);
        return false;
      });
}

PerfReport PerformanceProbe::report() const {
  const std::lock_guard guard(shared_->lock);
  return shared_->report;
}

void PerformanceProbe::set_game_pid(std::uint32_t pid) {
  shared_->game_pid.store(pid, std::memory_order_relaxed);
}

void PerformanceProbe::stop() {
  job_.cancel();
}

bool PerformanceProbe::ended_by(std::chrono::steady_clock::time_point deadline) const {
  return job_.ended_by(deadline);
}

}  // namespace velka
