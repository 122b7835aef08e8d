#include "ratio_report.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

namespace velka::bench {
namespace {

struct Figures {
  double median_seconds = 0;
  double fastest_seconds = 0;
};

// The console report, keeping each benchmark's median and fastest repetition on the way.
class KeepingReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Aggregate || run.error_occurred) continue;
      const double seconds =
          run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
      Figures& figures = figures_[run.run_name.function_name];
      if (run.aggregate_name == "median") figures.median_seconds = seconds;
      if (run.aggregate_name == "fastest") figures.fastest_seconds = seconds;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  const Figures* figures(const std::string& name) const {
    const auto found = figures_.find(name);
    return found == figures_.end() || found->second.median_seconds <= 0 ? nullptr : &found->second;
  }

 private:
  std::map<std::string, Figures> figures_;
};

// The ratio's floor: its denominator, or the other one when that was measured faster.
const std::string& floor_of(const Ratio& ratio, const KeepingReporter& reporter) {
  if (ratio.other_denominator.empty()) return ratio.denominator;
  const Figures* first = reporter.figures(ratio.denominator);
  const Figures* other = reporter.figures(ratio.other_denominator);
  if (other == nullptr) return ratio.denominator;
  if (first == nullptr || other->median_seconds < first->median_seconds) {
    return ratio.other_denominator;
  }
  return ratio.denominator;
}

}  // namespace

void repeat_for_ratios(benchmark::internal::Benchmark* benchmark) {
  benchmark->Repetitions(7)->ReportAggregatesOnly(true)->ComputeStatistics(
      "fastest", [](const std::vector<double>& times) {
        return *std::min_element(times.begin(), times.end());
      });
}

int run_with_ratios(int argc, char** argv, const std::vector<Ratio>& ratios) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  KeepingReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  std::set<std::string> printed;
  for (const Ratio& ratio : ratios) {
    for (const std::string& name :
         {ratio.numerator, ratio.denominator, ratio.other_denominator}) {
      const Figures* figures = reporter.figures(name);
      if (figures == nullptr || !printed.insert(name).second) continue;
      std::printf("%-24s median %10.3f ms   fastest %10.3f ms\n", name.c_str(),
                  figures->median_seconds * 1e3, figures->fastest_seconds * 1e3);
    }
  }
  for (const Ratio& ratio : ratios) {
    const Figures* numerator = reporter.figures(ratio.numerator);
    const std::string& floor = floor_of(ratio, reporter);
    const Figures* denominator = reporter.figures(floor);
    if (numerator == nullptr || denominator == nullptr) {
      std::printf("ratio %s not measured\n", ratio.label.c_str());
      continue;
    }
    std::printf("ratio %s %.2f (fastest %.2f)%s%s\n", ratio.label.c_str(),
                numerator->median_seconds / denominator->median_seconds,
                numerator->fastest_seconds / denominator->fastest_seconds,
                ratio.other_denominator.empty() ? "" : "   floor: ",
                ratio.other_denominator.empty() ? "" : floor.c_str());
  }
  return 0;
}

}  // namespace velka::bench
