#pragma once

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace velka::bench {

// One figure of the summary: the median time of `numerator` divided by that of
// `denominator`, each a benchmark's name. With `other_denominator`, a second way to reach the
// same floor: the one with the smaller median is the denominator, and the line names it.
struct Ratio {
  std::string label;
  std::string numerator;
  std::string denominator;
  std::string other_denominator = {};
};

// Repetitions for a benchmark that is part of a ratio: enough for a median, and the fastest
// repetition reported beside it.
void repeat_for_ratios(benchmark::internal::Benchmark* benchmark);

// Runs the benchmarks the command line selects with the usual console output, then prints the
// median and the fastest repetition of each benchmark a ratio names, and last one line per
// ratio: "ratio LABEL MEDIANS (fastest FASTEST)", the ratio of the medians and that of the
// fastest repetitions. Pass --benchmark_enable_random_interleaving=true to run the
// repetitions of different benchmarks interleaved, so that a slower spell of a shared machine
// falls on both sides of a ratio.
int run_with_ratios(int argc, char** argv, const std::vector<Ratio>& ratios);

}  // namespace velka::bench
