#!/usr/bin/env bash
# Checks that a keep-going run gives a tree for every top-level header of an SDK's include folder,
# alone, as C and as C++ (-D __cplusplus=199711L): 'vantrel check --keep-going --msvc' must end
# within the time with status 0 or 1 and print its summary line, which it prints only once the tree
# is built. By default no stubs stand in for the files the SDK lacks (mingw-w64's malloc.h includes
# mm_malloc.h, which it does not ship): such an include is one of the errors the run goes on past.
# Prints the number of trees and of errors; a case without a tree fails the test with what it
# printed. Skipped (77) where the headers are not installed.
#   sdk_keep_going.sh VANTREL      HEADERS=DIR (default /usr/share/mingw-w64/include)
#   STUBS=DIR also searched for includes (none by default; sdk_verdicts.sh takes bench/stubs)
#   JOBS=N (default the processor count)  TIMEOUT=SECONDS per case (default 60)
set -euo pipefail
exe=${1:?usage: sdk_keep_going.sh VANTREL}
[[ $exe == */* ]] && exe=$(realpath "$exe")
export HEADERS=${HEADERS:-/usr/share/mingw-w64/include}
export TIMEOUT=${TIMEOUT:-60} STUBS=${STUBS:-}
if [[ ! -f $HEADERS/windows.h ]]; then
    echo "sdk keep-going: no windows.h under $HEADERS, skipped"
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export work exe

# One line per case: HEADER LANG tree|none ERRORS [what the run printed instead of its summary].
keep_going_case() {
    local header=$1 lang=$2 args=(check --keep-going --msvc --jobs 1 -I "$HEADERS") rc=0
    [[ $lang == cpp ]] && args+=(-D __cplusplus=199711L)
    [[ -n $STUBS ]] && args+=(-I "$STUBS")
    local out="$work/$header.$lang.out" err="$work/$header.$lang.err"
    timeout "$TIMEOUT" "$exe" "${args[@]}" "$HEADERS/$header" >"$out" 2>"$err" || rc=$?
    local errors
    errors=$(grep -c ': error: ' "$err" || true)
    if [[ ($rc == 0 || $rc == 1) ]] && grep -qE '^(ok|[0-9]+ errors?): ' "$out"; then
        printf '%s\t%s\ttree\t%s\n' "$header" "$lang" "$errors"
    else
        local what="exit status $rc"
        [[ $rc == 124 ]] && what="timed out after $TIMEOUT s"
        printf '%s\t%s\tnone\t%s\t%s: %s\n' "$header" "$lang" "$errors" "$what" \
            "$(grep -m1 ': error: ' "$err" | sed "s|$HEADERS/||" || head -c 300 "$err" | head -n1)"
    fi
    rm -f "$out" "$err"
}
export -f keep_going_case

find "$HEADERS" -maxdepth 1 -type f -name '*.h' -printf '%f\n' | sort | awk '{ print $0, "c"; print $0, "cpp" }' |
    xargs -P "${JOBS:-$(nproc)}" -L 1 bash -c 'keep_going_case "$@"' _ | LC_ALL=C sort >"$work/cases"

awk -F'\t' '
    { ++cases[$2]; errors += $4 }
    $3 == "tree" { ++trees[$2] }
    END {
        printf "sdk keep-going: trees for %d of %d headers as C, %d of %d as C++; %d errors reported\n",
            trees["c"], cases["c"], trees["cpp"], cases["cpp"], errors
    }' "$work/cases"
if grep -q $'\tnone\t' "$work/cases"; then
    echo "FAIL: cases without a tree:"
    grep $'\tnone\t' "$work/cases" | cut -f1,2,5
    exit 1
fi
