#!/usr/bin/env bash
# Builds the benchmarks in release mode and runs each of them; each compares against a reference
# tool on the same input in the same run where one exists. bench_peers runs every ratio against the
# peer tools at once, BENCH_RUNS times each command (default 11); with --callgrind it counts the
# instructions of each of those commands once instead, and nothing else runs.
#   bench/run.sh [benchmark-name-filter]
#   bench/run.sh --callgrind
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BENCH_BUILD_DIR:-$root/build-bench}
if [ "${1:-}" = "--callgrind" ]; then
  "$root/bench/peer_packages.sh" castxml valgrind
  "$root/scripts/setup.sh" "$build" -DCMAKE_BUILD_TYPE=Release -DVANTREL_BUILD_TESTS=OFF -DVANTREL_BUILD_BENCHMARKS=ON
  exec "$build/bench/bench_peers" --callgrind
fi
"$root/bench/peer_packages.sh" castxml
"$root/scripts/setup.sh" "$build" -DCMAKE_BUILD_TYPE=Release -DVANTREL_BUILD_TESTS=OFF -DVANTREL_BUILD_BENCHMARKS=ON
shopt -s nullglob
for program in "$build"/bench/bench_*; do
  [ -x "$program" ] || continue
  name=$(basename "$program")
  [[ -z "${1:-}" || "$name" == *"$1"* ]] || continue
  echo "== $name"
  if [ "$name" = bench_peers ]; then
    "$program" --runs "${BENCH_RUNS:-11}"
  else
    "$program" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
  fi
done
