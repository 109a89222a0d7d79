#!/usr/bin/env bash
# Compares two vantrel binaries on every top-level header of the mingw-w64 header set, to show that a
# change leaves every real header's result as it was. Each header is run by both binaries as
# `vantrel MODE --msvc --target T -I bench/stubs [-D __cplusplus=199711L] HEADER` for every mode
# (preprocess, check, parse, parse --json), target (x86, x64) and language (C, C++); standard output,
# standard error and the exit code must agree byte for byte (check's timing is masked).
#
#   scripts/compare_mingw.sh OLD_VANTREL NEW_VANTREL [HEADER_DIR]
#
# MODES, TARGETS and LANGS narrow the runs ("preprocess check parse json", "x86 x64", "c cpp");
# STRIDE=N takes every Nth header; JOBS (default: the cores) sets how many headers run at once.
# Prints one line per run that differs, then the counts; the outputs of the first 20 of those runs
# are kept in KEEP (default /tmp/compare_mingw); exits 1 when any run differs.
set -euo pipefail

if [[ $# -lt 2 || $# -gt 3 ]]; then
    echo "usage: $0 OLD_VANTREL NEW_VANTREL [HEADER_DIR]" >&2
    exit 2
fi
old=$(realpath "$1")
new=$(realpath "$2")
headers=${3:-/usr/share/mingw-w64/include}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
jobs=${JOBS:-$(nproc)}
stride=${STRIDE:-1}
export MODES=${MODES:-"preprocess check parse json"} TARGETS=${TARGETS:-"x86 x64"} LANGS=${LANGS:-"c cpp"}
export KEEP=${KEEP:-/tmp/compare_mingw}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
rm -rf "$KEEP"

# One header, every mode, target and language: a line "same EXIT ..." or "differs (OLD -> NEW) ..."
# per run.
compare_one() {
    local header=$1 old=$2 new=$3 work=$4
    local name target lang mode
    name=$(basename "$header")
    for target in $TARGETS; do
        for lang in $LANGS; do
            for mode in $MODES; do
                local options=(--msvc --target "$target" -I bench/stubs) command=("$mode")
                [[ $lang == cpp ]] && options+=(-D __cplusplus=199711L)
                [[ $mode == json ]] && command=(parse --json)
                local prefix="$work/$name.$target.$lang.$mode" oldCode=0 newCode=0
                "$old" "${command[@]}" "${options[@]}" "$header" >"$prefix.old.out" 2>"$prefix.old.err" || oldCode=$?
                "$new" "${command[@]}" "${options[@]}" "$header" >"$prefix.new.out" 2>"$prefix.new.err" || newCode=$?
                if [[ $mode == check ]]; then
                    sed -i -E 's/ in [0-9.e+-]+ ?m?s/ in T s/g' "$prefix".*.out "$prefix".*.err
                fi
                if [[ $oldCode == "$newCode" ]] && cmp -s "$prefix.old.out" "$prefix.new.out" &&
                    cmp -s "$prefix.old.err" "$prefix.new.err"; then
                    echo "same $oldCode $name $target $lang $mode"
                else
                    echo "differs ($oldCode -> $newCode) $name $target $lang $mode"
                    # The outputs of the first 20 differing runs: a change of every document differs
                    # everywhere, and whole documents fill a disk.
                    mkdir -p "$KEEP"
                    if [[ $(find "$KEEP" -type f | wc -l) -lt 80 ]]; then
                        cp "$prefix".* "$KEEP"/
                    fi
                fi
                rm -f "$prefix".*
            done
        done
    done
}
export -f compare_one

cd "$root"
find "$headers" -maxdepth 1 -type f -name '*.h' | sort | awk -v stride="$stride" 'NR % stride == 0' |
    xargs -P "$jobs" -I{} bash -c 'compare_one "$1" "$2" "$3" "$4"' _ {} "$old" "$new" "$work" \
        >"$work/verdicts"

grep '^differs' "$work/verdicts" || true
total=$(wc -l <"$work/verdicts")
ok=$(grep -c '^same 0 ' "$work/verdicts" || true)
same=$(grep -c '^same' "$work/verdicts" || true)
differs=$(grep -c '^differs' "$work/verdicts" || true)
echo "runs compared: $total; identical: $same ($ok succeed, $((same - ok)) fail alike); differ: $differs"
[[ $differs == 0 ]]
