#!/usr/bin/env bash
# The house style over the whole tree: the include layering of ARCHITECTURE.md, clang-format-14
# over every tracked C/C++ file, and clang-tidy-14 with the repository's .clang-tidy over every
# source of the build (libraries, CLI, tests, benchmarks and fuzz targets), in parallel.
#   scripts/lint.sh        (LINT_BUILD_DIR picks the directory of the compilation database)
# examples/, fuzz/corpus/ and the tests' data/ folders hold input headers, not code: the tests count
# their lines, so they keep the layout they were written with.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${LINT_BUILD_DIR:-$root/build-lint}
cd "$root"
"$root/scripts/setup.sh" --packages-only
jobs=$(nproc)
[ "$jobs" -le 8 ] || jobs=8

echo "== include layering"
"$root/scripts/check_layers.sh"

echo "== clang-format-14"
mapfile -t files < <(git ls-files -- '*.c' '*.cc' '*.cpp' '*.h' '*.hpp' ':!:examples/**' ':!:fuzz/corpus/**' ':!:tests/**/data/**')
clang-format-14 --dry-run -Werror "${files[@]}"

echo "== clang-tidy-14"
# Configuring is enough, since no source is generated; with clang the fuzz targets are configured
# too, so every source of the tree is in the database.
CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$build" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
  -DVANTREL_BUILD_TESTS=ON -DVANTREL_BUILD_BENCHMARKS=ON -DVANTREL_BUILD_FUZZERS=ON >/dev/null
mapfile -t sources < <(sed -n 's/^ *"file": "\(.*\)",\{0,1\}$/\1/p' "$build/compile_commands.json" |
  grep -E "^$root/(parser|dllimport|tools|python|tests|bench|fuzz)/" | sort -u)
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
# One log per source, so that parallel runs do not interleave their diagnostics.
status=0
printf '%s\0' "${sources[@]}" | xargs -0 -P "$jobs" -I{} sh -c \
  'clang-tidy-14 -p "$0" --quiet "$1" > "$2/$(printf %s "$1" | tr / _).log" 2>/dev/null' \
  "$build" {} "$logs" || status=$?
if [ "$status" -ne 0 ]; then
  # A header's findings come once per source that includes it: each is shown once.
  cat "$logs"/*.log | grep -E '^[^ ]+:[0-9]+:[0-9]+: (error|warning):' | sed "s|^$root/||" | sort -u
  echo "clang-tidy-14 found the above in ${#sources[@]} sources"
  exit 1
fi
echo "clang-tidy-14: ${#sources[@]} sources clean"
