#!/usr/bin/env bash
# Sets up the machine, builds the optimised benchmarks into build/bench and runs each of them,
# every benchmark's repetitions interleaved with those of its baseline; ends with the summary
# of ratios. Arguments go to every benchmark program (e.g. --benchmark_filter=fetch).
set -euo pipefail
repo_root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$repo_root"
scripts/setup.sh
cmake --preset release -B build/bench -DVELKA_BUILD_BENCH=ON
benchmarks=(velka_fetch_bench velka_install_bench velka_handoff_bench velka_window_start_bench
  velka_json_memory_bench)
cmake --build build/bench --target "${benchmarks[@]}"
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
for benchmark in "${benchmarks[@]}"; do
  build/bench/bench/"$benchmark" --benchmark_enable_random_interleaving=true "$@" | tee -a "$log"
done
echo
echo "Summary (ratios of medians, then of the fastest repetitions):"
grep '^ratio ' "$log"
