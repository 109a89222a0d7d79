#!/usr/bin/env bash
# Builds Vantrel and runs it on the bundled sample header set in examples/.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${BUILD_DIR:-$root/build}
"$root/scripts/setup.sh" "$build" -DVANTREL_BUILD_TESTS=OFF -DVANTREL_BUILD_BENCHMARKS=OFF
vantrel=$build/tools/vantrel/vantrel

cd "$root/examples"
echo "== vantrel parse --msvc -I include sample.h"
"$vantrel" parse --msvc -I include sample.h
echo "== vantrel check --msvc -I include sample.h"
"$vantrel" check --msvc -I include sample.h
