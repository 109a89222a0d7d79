#!/usr/bin/env bash
# Compares two vantrel binaries on every top-level header of the mingw-w64 header set: each header
# is preprocessed as `vantrel preprocess --msvc -I bench/stubs HEADER` by both, and the output,
# the error text and the exit code must agree byte for byte. Used to show that a change of the
# preprocessor leaves every real header's result as it was.
#
#   tests/preprocessor/compare_mingw_preprocess.sh OLD_VANTREL NEW_VANTREL [HEADER_DIR]
#
# Prints one line per header that differs, then the counts; exits 1 when any header differs.
# JOBS (default 8) sets how many headers run at once.
set -euo pipefail

if [[ $# -lt 2 || $# -gt 3 ]]; then
    echo "usage: $0 OLD_VANTREL NEW_VANTREL [HEADER_DIR]" >&2
    exit 2
fi
old=$(realpath "$1")
new=$(realpath "$2")
headers=${3:-/usr/share/mingw-w64/include}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
jobs=${JOBS:-8}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One header: a line "same ok", "same failed" or "differs" followed by the header's name.
compare_one() {
    local header=$1 old=$2 new=$3 work=$4
    local name
    name=$(basename "$header")
    local prefix="$work/$name"
    local oldCode=0 newCode=0
    "$old" preprocess --msvc -I bench/stubs "$header" >"$prefix.old.out" 2>"$prefix.old.err" || oldCode=$?
    "$new" preprocess --msvc -I bench/stubs "$header" >"$prefix.new.out" 2>"$prefix.new.err" || newCode=$?
    local verdict
    if [[ $oldCode == "$newCode" ]] && cmp -s "$prefix.old.out" "$prefix.new.out" &&
        cmp -s "$prefix.old.err" "$prefix.new.err"; then
        if [[ $oldCode == 0 ]]; then verdict="same ok"; else verdict="same failed"; fi
    else
        verdict="differs (exit $oldCode -> $newCode)"
    fi
    rm -f "$prefix".*
    echo "$verdict $name"
}
export -f compare_one

cd "$root"
find "$headers" -maxdepth 1 -type f -name '*.h' -print0 | sort -z |
    xargs -0 -P "$jobs" -I{} bash -c 'compare_one "$1" "$2" "$3" "$4"' _ {} "$old" "$new" "$work" \
        >"$work/verdicts"

grep '^differs' "$work/verdicts" || true
total=$(wc -l <"$work/verdicts")
ok=$(grep -c '^same ok' "$work/verdicts" || true)
failed=$(grep -c '^same failed' "$work/verdicts" || true)
differs=$(grep -c '^differs' "$work/verdicts" || true)
echo "headers compared: $total; identical: $((ok + failed)) ($ok preprocess, $failed fail alike); differ: $differs"
[[ $differs == 0 ]]
