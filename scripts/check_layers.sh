#!/usr/bin/env bash
# Fails when an #include crosses the layer table of ARCHITECTURE.md: a file of a folder in the
# table may include files of its own folder and of the folders its row names in backticks in the
# last column, nothing else of the repository. A file belongs to the row of the longest folder that
# contains it; files in no row's folder (tests, benchmarks, fuzz targets) are not checked.
#   scripts/check_layers.sh
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

# Rows of the table under "## Layers": "| `folder/` | what it holds | may include |".
declare -A allowed=()
while IFS= read -r row; do
  folder=$(printf '%s\n' "$row" | awk -F'|' '{print $2}' | grep -o '`[^`]*`' | head -n 1 | tr -d '`')
  uses=$(printf '%s\n' "$row" | awk -F'|' '{print $(NF-1)}' | grep -o '`[^`]*/`' | tr -d '`' | tr '\n' ' ' || true)
  allowed[$folder]="$uses"
done < <(awk '/^## Layers/ {inside = 1; next} /^## / {inside = 0} inside && /^\| `/' ARCHITECTURE.md)
if [ ${#allowed[@]} -eq 0 ]; then
  echo "check_layers: no layer table found in ARCHITECTURE.md" >&2
  exit 1
fi

# The folder of the row that `path` belongs to; empty when none.
row_of() {
  local best=""
  for folder in "${!allowed[@]}"; do
    if [[ "$1" == "$folder"* && ${#folder} -gt ${#best} ]]; then
      best=$folder
    fi
  done
  printf '%s' "$best"
}

# The repository path an include names: public headers are included as vantrel/..., the rest from
# the source root, and a bare name from the includer's own folder.
resolve() {
  local included=$1 includer=$2
  case "$included" in
    vantrel/*) printf 'include/%s' "$included" ;;
    parser/* | dllimport/* | tools/* | tests/* | bench/* | fuzz/*) printf '%s' "$included" ;;
    *) realpath -m --relative-to="$root" "$(dirname "$includer")/$included" ;;
  esac
}

failures=0
while IFS= read -r file; do
  folder=$(row_of "$file")
  [ -n "$folder" ] || continue
  while IFS=: read -r line included; do
    # <...> includes are the system's, unless they name a folder of ours.
    case "$included" in
      \<*) included=${included#<}; included=${included%>}
           case "$included" in vantrel/* | parser/* | dllimport/* | tools/*) ;; *) continue ;; esac ;;
      *) included=${included#\"}; included=${included%\"} ;;
    esac
    target=$(resolve "$included" "$file")
    ok=0
    for permitted in "$folder" ${allowed[$folder]}; do
      if [[ "$target" == "$permitted"* ]]; then
        ok=1
        break
      fi
    done
    if [ "$ok" -eq 0 ]; then
      echo "$file:$line: includes $target, which $folder may not include"
      failures=$((failures + 1))
    fi
  done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]' "$file" |
             sed 's/^\([0-9]*\):[[:space:]]*#[[:space:]]*include[[:space:]]*\([<"][^>"]*[>"]\).*/\1:\2/' || true)
done < <(git ls-files -- '*.h' '*.cpp' '*.c' '*.hpp')
if [ "$failures" -gt 0 ]; then
  echo "check_layers: $failures includes cross the layer table of ARCHITECTURE.md"
  exit 1
fi
echo "check_layers: every include keeps to the layer table"
