#!/usr/bin/env bash
# What a cold build costs: everything (program, tests, benchmarks, tools) in a fresh build
# folder, ccache off, pinned to two cores as CI builds. Prints wall, user and system seconds,
# the five slowest steps and the five costliest targets (from .ninja_log).
#
#   scripts/build-cost.sh [--edits] [build-folder]      (default folder: build-cost)
#
# --edits then also times the rebuild after touching each header that nearly every
# folder reaches (platform/Color.h, formattedtext/FTDocument.h).
# BUILD_COST_CORES picks other cores than 0,1 (same count: two).
set -euo pipefail
cd "$(dirname "$0")/.."

edits=0
if [ "${1:-}" = "--edits" ]; then
  edits=1
  shift
fi
build_dir="${1:-build-cost}"
cores="${BUILD_COST_CORES:-0,1}"
edited_headers=(platform/Color.h formattedtext/FTDocument.h)

sqlcipher_dir=$(./scripts/setup.sh | tail -n 1)
export CCACHE_DISABLE=1
rm -rf "$build_dir"

# timed <label> <log> <command...>: runs the command pinned to the cores, its output into
# <log>, and prints "<label>: wall W s, user U s, system S s (S/U %)".
timed() {
  local label=$1 log=$2
  shift 2
  local stats
  stats=$(mktemp)
  /usr/bin/time -f '%e %U %S' -o "$stats" taskset -c "$cores" "$@" >"$log" 2>&1
  read -r wall user sys <"$stats"
  rm -f "$stats"
  awk -v l="$label" -v w="$wall" -v u="$user" -v s="$sys" 'BEGIN {
    printf "%s: wall %.0f s (%.1f min), user %.0f s, system %.0f s (%.0f%% of user)\n",
           l, w, w / 60, u, s, (u > 0 ? 100 * s / u : 0) }'
}

echo "machine: $(nproc) cores,$(uptime | sed 's/.*load average/ load average/')"
echo "tree: $(git log -1 --format='%h %s' 2>/dev/null || echo 'not a git checkout')"

# The number of steps ninja ran, from the "[done/total]" of its last line.
steps_run() { tail -n 1 "$1" | sed -n 's|^\[[0-9]*/\([0-9]*\)\].*|\1|p'; }

timed "configure" "$build_dir.configure.log" cmake -S . -B "$build_dir" -G Ninja \
  -DCMAKE_BUILD_TYPE=Release -DSQLCIPHER_DIR="$sqlcipher_dir"
timed "cold build (-j2)" "$build_dir.build.log" ninja -C "$build_dir" -j2 all
echo "  $(steps_run "$build_dir.build.log") steps"

# .ninja_log: start and end in milliseconds, then the output. A step with several outputs
# appears once per output with the same times; count it once.
echo "five slowest steps:"
awk -F'\t' 'NR > 1 && !seen[$1 FS $2]++ { printf "%8.1f s  %s\n", ($2 - $1) / 1000, $4 }' \
  "$build_dir/.ninja_log" | sort -rn | head -5
echo "five costliest targets (seconds of their steps added up):"
awk -F'\t' 'NR > 1 && !seen[$1 FS $2]++ {
    t = $4
    if (match(t, /CMakeFiles\/[^\/]+\.dir\//)) t = substr(t, RSTART + 11, RLENGTH - 16)
    else if (match(t, /[^\/]+_qt\//)) t = substr(t, RSTART, RLENGTH - 4) " (moc, rcc)"
    else sub(/.*\//, "", t)
    cost[t] += ($2 - $1) / 1000
  } END { for (t in cost) printf "%8.1f s  %s\n", cost[t], t }' \
  "$build_dir/.ninja_log" | sort -rn | head -5

if [ "$edits" = 1 ]; then
  ninja -C "$build_dir" -j2 all >/dev/null
  for header in "${edited_headers[@]}"; do
    touch "$header"
    timed "after an edit of $header (-j2)" "$build_dir.edit.log" ninja -C "$build_dir" -j2 all
    echo "  $(steps_run "$build_dir.edit.log") steps"
  done
fi
echo "machine afterwards:$(uptime | sed 's/.*load average/ load average/')"
