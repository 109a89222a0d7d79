#!/usr/bin/env bash
# Counts the instructions of one run of each vantrel command on mingw-w64's windows.h (x86, --msvc,
# -I bench/stubs) under callgrind: a figure that a busy machine does not move, unlike wall times.
# Parse and check run on one thread, so that the count does not depend on how the work was shared.
#   bench/callgrind.sh [VANTREL]     (default: the vantrel that bench/run.sh builds)
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
vantrel=${1:-${BENCH_BUILD_DIR:-$root/build-bench}/tools/vantrel/vantrel}
"$root/bench/peer_packages.sh" valgrind
mingw=/usr/share/mingw-w64/include
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '#include <windows.h>\n' >"$work/plain.h"
printf 'namespace W {\n#include <windows.h>\n}\n' >"$work/namespace.h"
options=(--msvc -I "$root/bench/stubs")
cpp=(-I "$mingw" -D __cplusplus=199711L)

count() {
  local label=$1
  shift
  if ! valgrind --tool=callgrind --callgrind-out-file="$work/out" "$@" >/dev/null 2>"$work/log"; then
    cat "$work/log" >&2
    return 1
  fi
  awk -v label="$label" '/^summary:/ { printf "| %s | %d | %.1f |\n", label, $2, $2 / 1e6 }' "$work/out"
}

echo "| command | instructions | millions |"
echo "|---|---:|---:|"
count "vantrel preprocess" "$vantrel" preprocess "${options[@]}" "$mingw/windows.h"
count "vantrel check --jobs 1" "$vantrel" check --jobs 1 "${options[@]}" "$mingw/windows.h"
count "vantrel parse --json --jobs 1" "$vantrel" parse --json --jobs 1 "${options[@]}" "$mingw/windows.h"
count "vantrel parse --json --jobs 1 (C++), unwrapped" \
  "$vantrel" parse --json --jobs 1 "${options[@]}" "${cpp[@]}" "$work/plain.h"
count "vantrel parse --json --jobs 1 (C++), namespace W { }" \
  "$vantrel" parse --json --jobs 1 "${options[@]}" "${cpp[@]}" "$work/namespace.h"
