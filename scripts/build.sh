#!/usr/bin/env bash
# Set-up plus an incremental build in build/ (Release). Used by run.sh and test.sh.
set -euo pipefail
cd "$(dirname "$0")/.."
sqlcipher_dir=$(./scripts/setup.sh | tail -n 1)
build_dir="${TABLORIA_BUILD_DIR:-build}"
if [ ! -f "$build_dir/build.ninja" ]; then
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSQLCIPHER_DIR="$sqlcipher_dir"
fi
cmake --build "$build_dir" "$@"
