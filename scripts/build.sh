#!/usr/bin/env bash
# Configures (once) and builds incrementally into build/ with Ninja: the
# targets named, or everything the tests need.
set -euo pipefail
cd "$(dirname "$0")/.."
# A build folder configured for another generator is configured anew.
if [ -f build/CMakeCache.txt ] && ! grep -q '^CMAKE_GENERATOR:INTERNAL=Ninja$' build/CMakeCache.txt; then
  rm -rf build
fi
if [ ! -f build/build.ninja ]; then
  cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
targets=()
for target in "$@"; do targets+=(--target "$target"); done
cmake --build build --parallel "$(nproc)" "${targets[@]}"
