#!/bin/sh
# Configures and builds Ostrevin into build/ (the program folder is build/bin).
# With target names (e.g. "ostrevin") only those and what they need are built;
# without, everything: the program, the tests and the benchmarks.
set -eu
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
if [ "$#" -gt 0 ]; then
  for target in "$@"; do
    cmake --build build --target "$target"
  done
else
  cmake --build build
fi
