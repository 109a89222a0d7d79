#!/usr/bin/env bash
# Configuring against an LLVM other than the one the demangler's pre-check models stops with a
# message naming the version found and the one needed.
set -euo pipefail
source=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/llvm"
cat >"$work/llvm/LLVMConfig.cmake" <<'CONFIG'
set(LLVM_PACKAGE_VERSION 15.0.7)
set(LLVM_VERSION_MAJOR 15)
set(LLVM_INCLUDE_DIRS /usr/include)
CONFIG
if output=$(cmake -S "$source" -B "$work/build" -DLLVM_DIR="$work/llvm" 2>&1); then
  echo "llvm version test: LLVM 15 was accepted" >&2
  exit 1
fi
if ! tr -s ' \n' '  ' <<<"$output" | grep -q "needs LLVM 14, but LLVM 15.0.7 was found at $work/llvm"; then
  echo "$output" >&2
  exit 1
fi
echo "llvm version test: LLVM 15.0.7 is refused"
