#!/usr/bin/env bash
# Builds the parser, its thread tests and the CLI under ThreadSanitizer and runs the parse over
# threads: the two-parses-at-once and parse-over-threads tests, then `check` and `parse --json` of
# mingw-w64's windows.h with --jobs 8. Any report of a data race fails the run.
#   [TSAN_BUILD_DIR=DIR] [BUILD_JOBS=N] scripts/tsan.sh
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${TSAN_BUILD_DIR:-$root/build-tsan}
"$root/scripts/setup.sh" --packages-only
flags="-fsanitize=thread -fno-omit-frame-pointer"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVANTREL_BUILD_TESTS=ON \
  -DVANTREL_BUILD_BENCHMARKS=OFF -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS=-fsanitize=thread \
  -DCMAKE_SHARED_LINKER_FLAGS=-fsanitize=thread >/dev/null
cmake --build "$build" -j "${BUILD_JOBS:-$(nproc)}" --target vantrel test_declarations test_frontend

export TSAN_OPTIONS="halt_on_error=1 exitcode=66 ${TSAN_OPTIONS:-}"
"$build/tests/test_declarations" --gtest_filter='PerThreadState.*:ParallelParse*:*ParallelParseOfCraftedText*'
"$build/tests/test_frontend" --gtest_filter='ParseThreadsErrors.*:TopLevelSplit*'

windows=/usr/share/mingw-w64/include/windows.h
if [ ! -f "$windows" ]; then
  echo "tsan: mingw-w64 headers are not installed; windows.h skipped"
  exit 0
fi
output=$(mktemp -d)
trap 'rm -rf "$output"' EXIT
vantrel=$build/tools/vantrel/vantrel
"$vantrel" check --msvc -I "$root/bench/stubs" --jobs 8 "$windows"
"$vantrel" parse --json --msvc -I "$root/bench/stubs" --jobs 8 -o "$output/windows.json" "$windows"
"$vantrel" parse --json --msvc -I "$root/bench/stubs" --jobs 1 -o "$output/windows-1.json" "$windows"
cmp "$output/windows.json" "$output/windows-1.json"
echo "tsan: no data race"
