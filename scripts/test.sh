#!/usr/bin/env bash
# Builds Vantrel with its tests and runs every test.
#   scripts/test.sh [extra cmake arguments...]   (BUILD_DIR picks the build directory)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BUILD_DIR:-$root/build}
"$root/scripts/setup.sh" "$build" -DVANTREL_BUILD_TESTS=ON -DVANTREL_BUILD_BENCHMARKS=OFF "$@"
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
