#!/usr/bin/env bash
# Installs what is missing, builds, and starts Tabloria: ./run.sh [database-file]
set -euo pipefail
cd "$(dirname "$0")"
./scripts/build.sh --target tabloria
exec "./${TABLORIA_BUILD_DIR:-build}/tabloria" "$@"
