#!/usr/bin/env bash
# Checks that vantrel still reads to the end every case of mingw-w64's top-level headers that
# reads.txt lists (header alone or after windows.h, as C or C++): a listed case that now stops fails
# the test with its first error. Cases that newly read to the end are printed, with the command that
# brings the list up to date, and do not fail it. Skipped (77) where the headers are not installed.
#   sdk_test.sh VANTREL            HEADERS=DIR JOBS=N as for sdk_verdicts.sh
set -euo pipefail
vantrel=$1
here=$(cd "$(dirname "$0")" && pwd)
export HEADERS=${HEADERS:-/usr/share/mingw-w64/include}
if [[ ! -f $HEADERS/windows.h ]]; then
    echo "sdk test: no windows.h under $HEADERS, skipped"
    exit 77
fi
verdicts=$(mktemp)
trap 'rm -f "$verdicts"' EXIT
"$here/sdk_verdicts.sh" "$vantrel" >"$verdicts"

regressions=$(awk -F'\t' 'NR == FNR { if ($0 !~ /^#/) listed[$1 "\t" $2 "\t" $3] = 1; next }
    ($1 "\t" $2 "\t" $3) in listed && $4 != "reads"' "$here/reads.txt" "$verdicts")
newly=$(awk -F'\t' 'NR == FNR { if ($0 !~ /^#/) listed[$1 "\t" $2 "\t" $3] = 1; next }
    !(($1 "\t" $2 "\t" $3) in listed) && $4 == "reads"' "$here/reads.txt" "$verdicts")
missing=$(awk -F'\t' 'NR == FNR { seen[$1 "\t" $2 "\t" $3] = 1; next }
    $0 !~ /^#/ && !(($1 "\t" $2 "\t" $3) in seen)' "$verdicts" "$here/reads.txt")
echo "sdk test: $(grep -c $'\treads$' "$verdicts" || true) of $(wc -l <"$verdicts") cases read to the end;" \
    "$(grep -vc '^#' "$here/reads.txt") listed"

if [[ -n $newly ]]; then
    echo "Cases that now read to the end and are not listed in tests/sdk/reads.txt:"
    echo "$newly" | cut -f1-3
    echo "To list them: tests/sdk/sdk_verdicts.sh --reads BUILD/tools/vantrel/vantrel >tests/sdk/reads.txt"
fi
if [[ -n $missing ]]; then
    echo "FAIL: listed cases whose header is gone:"
    echo "$missing"
fi
if [[ -n $regressions ]]; then
    echo "FAIL: listed cases that no longer read to the end:"
    echo "$regressions"
fi
[[ -z $regressions && -z $missing ]]
