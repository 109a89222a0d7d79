#!/usr/bin/env bash
# Installs what a fresh Debian machine lacks for building, testing and linting Vantrel, checking
# each package first, then configures and builds into the given directory.
#   [BUILD_TARGETS="a b"] scripts/setup.sh BUILD_DIR [extra cmake arguments...]
#   scripts/setup.sh --packages-only
set -euo pipefail

packages=(g++ make cmake pkg-config libgtest-dev libgmock-dev libbenchmark-dev llvm-14 llvm-14-dev
          clang-14 libclang-rt-14-dev lld-14 mingw-w64-common clang-format-14 clang-tidy-14 rapidjson-dev
          python3-jsonschema time python3-dev python3-pybind11 pybind11-dev python3-pytest)
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if [ "${1:-}" = "--packages-only" ]; then
  exit 0
fi
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:?usage: scripts/setup.sh BUILD_DIR [cmake arguments...]}
shift
cmake -S "$root" -B "$build" "$@" >/dev/null
# BUILD_TARGETS (space-separated) narrows the build to those targets.
targets=()
for target in ${BUILD_TARGETS:-}; do targets+=(--target "$target"); done
cmake --build "$build" -j "$(nproc)" "${targets[@]}"
