#!/usr/bin/env bash
# Says, for every top-level header of an SDK's include folder, whether 'vantrel check --msvc' reads
# it to the end: alone, and after windows.h (a root text including windows.h, then the header), as
# C and as C++ (-D __cplusplus=199711L). One line per case on stdout, sorted, tab-separated:
#   HEADER  alone|after  c|cpp  reads|stops  [first error line]
# With --clang the same cases go to clang-14 instead (--target=i686-pc-windows-msvc, -undef plus the
# --msvc macros, -fsyntax-only; C++ as -x c++ -std=c++98, which defines __cplusplus as 199711L), and
# the verdict is reads|rejects with clang's first error held against it. Errors that come from the
# MSVC macro set itself are not: the headers test the compiler's own architecture macros (__i386__),
# which -undef drops, and place a __declspec after the declarator for compilers other than GCC.
# With --reads only the cases that read to the end are written, as HEADER MODE LANG: the list that
# tests/sdk/sdk_test.sh holds vantrel to (tests/sdk/reads.txt).
#   sdk_verdicts.sh [--clang|--reads] VANTREL_OR_CLANG
#   HEADERS=DIR (default /usr/share/mingw-w64/include)  STUBS=DIR (default the benchmarks' stubs)
#   JOBS=N (default the processor count)  TIMEOUT=SECONDS per case (default 60)
#   CASES=FILE: only the cases listed (HEADER MODE LANG per line)
#   CLANG_ERRORS=DIR keeps clang's error lines per case and reuses them on the next run
# tests/sdk/clang_verdicts.txt holds clang's verdicts, which take long to compute.
set -euo pipefail
tool=vantrel
list=""
case ${1:-} in
--clang) tool=clang && shift ;;
--reads) list=reads && shift ;;
esac
exe=${1:?usage: sdk_verdicts.sh [--clang|--reads] VANTREL_OR_CLANG}
[[ $exe == */* ]] && exe=$(realpath "$exe")
here=$(cd "$(dirname "$0")" && pwd)
export HEADERS=${HEADERS:-/usr/share/mingw-w64/include}
export STUBS=${STUBS:-$here/../../bench/stubs}
export TIMEOUT=${TIMEOUT:-60}
export CLANG_ERRORS=${CLANG_ERRORS:-}
jobs=${JOBS:-$(nproc)}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export work exe

# The macros of 'vantrel check --msvc' for x86, given to clang by hand since -undef drops its own.
export MSVC_MACROS="-D_MSC_VER=1900 -D_MSC_FULL_VER=190024210 -D_MSC_EXTENSIONS=1 -D_WIN32=1 -DWIN32=1 \
-D_M_IX86=600 -D_X86_=1 -D_INTEGRAL_MAX_BITS=64 -D_MT=1"
# Macros of the SDK that stand for a __declspec, which clang rejects after a declarator.
DECLSPEC_MACROS=$(grep -rhoE '^[[:space:]]*#[[:space:]]*define[[:space:]]+[A-Za-z_][A-Za-z0-9_]*(\([^)]*\))?[[:space:]]+__declspec' \
    "$HEADERS" | sed -E 's/.*define[[:space:]]+([A-Za-z0-9_]+).*/\1/' | sort -u | tr '\n' '|')
export DECLSPEC_MACROS="${DECLSPEC_MACROS}__declspec"

vantrel_case() {
    local header=$1 mode=$2 lang=$3 args=(check --msvc --jobs 1 -I "$STUBS" -I "$HEADERS") roots=()
    [[ $lang == cpp ]] && args+=(-D __cplusplus=199711L)
    [[ $mode == after ]] && roots+=("$HEADERS/windows.h")
    roots+=("$HEADERS/$header")
    local err="$work/$header.$mode.$lang.err" rc=0
    timeout "$TIMEOUT" "$exe" "${args[@]}" "${roots[@]}" >/dev/null 2>"$err" || rc=$?
    if [[ $rc == 0 ]]; then
        printf '%s\t%s\t%s\treads\n' "$header" "$mode" "$lang"
    else
        local first
        if [[ $rc == 124 ]]; then
            first="timed out after $TIMEOUT s"
        else
            first=$(grep -m1 ': error: ' "$err" || true)
            [[ -n $first ]] || first="exit status $rc: $(head -c 300 "$err" | head -n1)"
        fi
        printf '%s\t%s\t%s\tstops\t%s\n' "$header" "$mode" "$lang" "${first//$HEADERS\//}"
    fi
    rm -f "$err"
}

# Whether a clang error line comes from the MSVC macro set rather than from the header: an #error
# naming the architecture (the SDK's, and clang's own intrinsics headers'); the names winnt.h maps to intrinsics only in its architecture sections; a
# __declspec after the declarator or inside it, where clang expects the ';' or the name (the
# attribute may start the next line).
clang_forgiven() {
    local line=$1 file row col text
    if [[ $line =~ ^(.*):([0-9]+):[0-9]+:\ error:\ .*[Aa]rchitecture ]]; then
        text=$(sed -n "${BASH_REMATCH[2]}p" "${BASH_REMATCH[1]}" 2>/dev/null)
        [[ $text =~ ^[[:space:]]*#[[:space:]]*error ]] && return 0
    fi
    [[ $line =~ error:\ (use\ of\ undeclared\ identifier|no\ matching\ function\ for\ call\ to)\ \'_?Interlocked ]] &&
        return 0
    [[ $line =~ ^(.*):([0-9]+):([0-9]+):\ error:\ expected\  ]] || return 1
    file=${BASH_REMATCH[1]} row=${BASH_REMATCH[2]} col=${BASH_REMATCH[3]}
    text=$(sed -n "${row}p;$((row + 1))p" "$file" 2>/dev/null | tr '\n' ' ' | cut -c"$col"-)
    [[ $text =~ ^[[:space:]]*($DECLSPEC_MACROS)([^A-Za-z0-9_]|$) ]]
}

clang_case() {
    local header=$1 mode=$2 lang=$3 dir errors rc=0
    dir="$work/$header.$mode.$lang"
    local macros args
    read -ra macros <<<"$MSVC_MACROS"
    args=(--target=i686-pc-windows-msvc -undef "${macros[@]}" -fsyntax-only -ferror-limit=0 -w -I "$HEADERS")
    [[ $lang == cpp ]] && args+=(-x c++ -std=c++98)
    errors="$CLANG_ERRORS/$header.$mode.$lang"
    if [[ -z $CLANG_ERRORS || ! -f $errors ]]; then
        [[ -n $CLANG_ERRORS ]] || errors="$dir.errors"
        mkdir -p "$dir"
        { [[ $mode == after ]] && echo '#include <windows.h>'; echo "#include <$header>"; } >"$dir/root.c"
        timeout "$TIMEOUT" "$exe" "${args[@]}" "$dir/root.c" >/dev/null 2>"$dir/stderr" || rc=$?
        grep -aE '(fatal )?error: ' "$dir/stderr" | sed "s|^$dir/||" >"$errors.part" || true
        [[ $rc == 124 ]] && echo "timed out after $TIMEOUT s" >>"$errors.part"
        mv "$errors.part" "$errors"
        rm -rf "$dir"
    fi
    local line first=""
    while IFS= read -r line; do
        if ! clang_forgiven "$line"; then
            first=$line
            break
        fi
    done <"$errors"
    [[ -z $CLANG_ERRORS ]] && rm -f "$errors"
    if [[ -z $first ]]; then
        printf '%s\t%s\t%s\treads\n' "$header" "$mode" "$lang"
    else
        printf '%s\t%s\t%s\trejects\t%s\n' "$header" "$mode" "$lang" "${first//$HEADERS\//}"
    fi
}
export -f vantrel_case clang_case clang_forgiven
[[ -n $CLANG_ERRORS ]] && mkdir -p "$CLANG_ERRORS"

if [[ -n ${CASES:-} ]]; then
    cat "$CASES"
else
    find "$HEADERS" -maxdepth 1 -type f -name '*.h' -printf '%f\n' | sort |
        awk '{ for (m = 0; m < 2; ++m) for (l = 0; l < 2; ++l) print $0, (m ? "after" : "alone"), (l ? "cpp" : "c") }'
fi | xargs -P "$jobs" -L 1 bash -c "${tool}_case \"\$@\"" _ >"$work/verdicts"
if [[ $list == reads ]]; then
    echo "# The cases that 'vantrel check --msvc' reads to the end; written by: tests/sdk/sdk_verdicts.sh --reads VANTREL"
    awk -F'\t' -v OFS='\t' '$4 == "reads" { print $1, $2, $3 }' "$work/verdicts" | LC_ALL=C sort
else
    [[ $tool == clang ]] && echo "# clang-14's verdicts; written by: tests/sdk/sdk_verdicts.sh --clang clang-14"
    LC_ALL=C sort "$work/verdicts"
fi
