#!/usr/bin/env bash
# Sums up vantrel's verdicts against clang's, per column (alone / after windows.h, C / C++): the
# cases clang reads and vantrel stops, the silent ones (clang rejects, vantrel reads to the end),
# then vantrel's first errors in the cases clang reads, grouped by message and by place, the most
# frequent first, each with the column counts and one example.
#   sdk_summary.sh VANTREL_VERDICTS [CLANG_VERDICTS]   (default tests/sdk/clang_verdicts.txt)
#   TOP=N groups shown (default 15)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
ours=$1
theirs=${2:-$here/clang_verdicts.txt}
awk -F'\t' -v top="${TOP:-15}" '
    NR == FNR { if ($0 !~ /^#/) clang[$1 "\t" $2 "\t" $3] = $4; next }
    $0 ~ /^#/ { next }
    {
        key = $1 "\t" $2 "\t" $3
        column = $2 " " $3
        if (!(key in clang)) { next }
        if (clang[key] == "rejects" && $4 == "reads") { ++silent[column] }
        if (clang[key] != "reads" || $4 == "reads") { next }
        ++stops[column]
        place = $5; sub(/: error: .*/, "", place)
        message = $5; sub(/^[^ ]*: error: /, "", message)
        Count(messages, messageColumns, messageExample, message, column, place)
        Count(places, placeColumns, placeExample, place, column, $1)
    }
    function Count(total, columns, example, group, column, instance) {
        ++total[group]
        ++columns[group, column]
        if (!(group in example)) { example[group] = instance }
    }
    function Show(title, total, columns, example, exampleName,    n, i, j, group, order, swap) {
        n = 0
        for (group in total) { order[++n] = group }
        for (i = 2; i <= n; ++i) {
            for (j = i; j > 1 && total[order[j]] > total[order[j - 1]]; --j) {
                swap = order[j]; order[j] = order[j - 1]; order[j - 1] = swap
            }
        }
        printf "\n%s (cases; alone c, alone cpp, after c, after cpp; %s)\n", title, exampleName
        for (i = 1; i <= n && i <= top; ++i) {
            group = order[i]
            printf "%5d  %3d %3d %3d %3d  %s  [%s]\n", total[group], columns[group, "alone c"],
                columns[group, "alone cpp"], columns[group, "after c"], columns[group, "after cpp"],
                group, example[group]
        }
    }
    END {
        printf "%-28s %9s %9s %9s %9s\n", "", "alone c", "alone cpp", "after c", "after cpp"
        printf "%-28s %9d %9d %9d %9d\n", "clang reads, vantrel stops", stops["alone c"],
            stops["alone cpp"], stops["after c"], stops["after cpp"]
        printf "%-28s %9d %9d %9d %9d\n", "clang rejects, vantrel reads", silent["alone c"],
            silent["alone cpp"], silent["after c"], silent["after cpp"]
        Show("First errors by message", messages, messageColumns, messageExample, "an example place")
        Show("First errors by place", places, placeColumns, placeExample, "an example root header")
    }' "$theirs" "$ours"
