#!/usr/bin/env bash
# Each file compiles on its own. The usual build compiles a target's files in unity batches
# (cmake/Tabloria.cmake), where a file that uses a header only another file of its batch
# includes still compiles, until the batches are regrouped. This builds in a folder of its own
# with the batches off (-DTABLORIA_UNITY_BATCH=0) and without optimisation, which includes do
# not depend on, so a missing include fails here first. What it costs: docs/building.md.
#
#   scripts/check-includes.sh [--all] [build-folder]    (default folder: build-includes)
#
# By default the program's files (every library and main.cpp); --all the tests, benchmarks and
# tools as well. Arguments after -- go to the build tool (-- -j2).
set -euo pipefail
cd "$(dirname "$0")/.."

target=tabloria
if [ "${1:-}" = "--all" ]; then
  target=all
  shift
fi
build_dir=build-includes
if [ $# -gt 0 ] && [ "$1" != "--" ]; then
  build_dir=$1
  shift
fi
if [ "${1:-}" = "--" ]; then shift; fi

sqlcipher_dir=$(./scripts/setup.sh | tail -n 1)
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSQLCIPHER_DIR="$sqlcipher_dir" \
      -DTABLORIA_UNITY_BATCH=0 -DCMAKE_CXX_FLAGS_RELEASE=-DNDEBUG -DCMAKE_C_FLAGS_RELEASE=-DNDEBUG \
      >/dev/null
cmake --build "$build_dir" --target "$target" -- "$@"
echo "Every file of $target compiles on its own."
