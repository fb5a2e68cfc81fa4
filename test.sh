#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test headless. Exits non-zero on a failure.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/build.sh
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "${TABLORIA_BUILD_DIR:-build}" --output-on-failure -j "$(nproc)" "$@"
