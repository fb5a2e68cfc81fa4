#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless, then the memory-checked run
# (scripts/memcheck.sh). Exits non-zero on a failure. Arguments go to ctest; a -j goes to the
# memory-checked build and run too, which a selection of tests (-R, -E, -L) leaves out.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/build.sh
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "${TABLORIA_BUILD_DIR:-build}" --output-on-failure -j "$(nproc)" "$@"
jobs=()
selected=0
args=("$@")
for ((i = 0; i < ${#args[@]}; i++)); do
  case "${args[i]}" in
    -j | --parallel) jobs=(-j "${args[i + 1]:-$(nproc)}") ;;
    -j*) jobs=("${args[i]}") ;;
    -R | -E | -L | -LE | -I | --tests-regex | --exclude-regex | --label-regex) selected=1 ;;
  esac
done
if [ "$selected" -eq 0 ] && [ "${TABLORIA_MEMCHECK:-1}" != 0 ]; then
  ./scripts/memcheck.sh "${jobs[@]+"${jobs[@]}"}"
fi
