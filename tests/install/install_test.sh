#!/usr/bin/env bash
# Installs the build into a temporary prefix and builds hosts against it: with CMake's find_package
# (the plain consumer, and a host that sets no C++ standard of its own and names its components,
# which parses a header), and with pkg-config. No host is given LD_LIBRARY_PATH: the run-time path
# its build recorded must find the libraries. A component the package lacks fails the search, named.
set -euo pipefail
build=$1
source=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
run() { env -u LD_LIBRARY_PATH "$@"; }
cmake --install "$build" --prefix "$prefix" >/dev/null

cmake -S "$source/tests/install/consumer" -B "$prefix/consumer" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$prefix/consumer" >/dev/null
run "$prefix/consumer/consumer"

data="$source/tests/install/host/data"
cmake -S "$source/tests/install/host" -B "$prefix/host" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$prefix/host" >/dev/null
run "$prefix/host/host" "$data/shapes.h" "$data/other.h"
# The same host under AddressSanitizer and UndefinedBehaviorSanitizer: what it reads through the
# public headers' inline code (list views, their iterators) must be alive.
cmake -S "$source/tests/install/host" -B "$prefix/host-sanitized" -DCMAKE_PREFIX_PATH="$prefix" \
  "-DCMAKE_CXX_FLAGS=-fsanitize=address,undefined -fno-sanitize-recover=all" >/dev/null
cmake --build "$prefix/host-sanitized" >/dev/null
run "$prefix/host-sanitized/host" "$data/shapes.h" "$data/other.h"

if output=$(cmake -S "$source/tests/install/host" -B "$prefix/unknown" -DCMAKE_PREFIX_PATH="$prefix" \
  "-DVANTREL_HOST_COMPONENTS=Parser;Layout" 2>&1); then
  echo "install test: the unknown component Layout was accepted" >&2
  exit 1
fi
if ! tr -s ' \n' '  ' <<<"$output" | grep -q 'Vantrel has no component Layout: its components are Parser and DllImport.'; then
  echo "$output" >&2
  exit 1
fi

export PKG_CONFIG_PATH="$prefix/lib/pkgconfig"
# shellcheck disable=SC2046 # pkg-config gives several words
g++ -std=c++20 "$source/tests/install/consumer/main.cpp" $(pkg-config --cflags --libs vantrel) -o "$prefix/pc-consumer"
run "$prefix/pc-consumer"
# The Python module, with nothing but the prefix's site-packages on the import path.
modules=$(find "$prefix" -name 'vantrel*.so' -path '*site-packages*' -printf '%h\n' | head -n 1)
if [ -n "$modules" ]; then
  run env PYTHONPATH="$modules" python3 -c 'import sys, vantrel
root = vantrel.parse([sys.argv[1]], msvc=False)
assert root.find("::Shapes::Distance").kind == "function", root.members
print("python host:", vantrel.undecorate("?foo@bar@@QAEHH@Z"))' "$source/tests/install/host/data/shapes.h"
fi
echo "install test: find_package, components, pkg-config and Python hosts run"
