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

# Runs "$@" pinned to the cores and prints "<label>: wall W s, user U s, system S s (S/U %)".
timed() {
  local label=$1
  shift
  local stats
  stats=$(mktemp)
  /usr/bin/time -f '%e %U %S' -o "$stats" taskset -c "$cores" "$@"
  read -r wall user sys <"$stats"
  rm -f "$stats"
  awk -v l="$label" -v w="$wall" -v u="$user" -v s="$sys" 'BEGIN {
    printf "%s: wall %.0f s (%.1f min), user %.0f s, system %.0f s (%.0f%% of user)\n",
           l, w, w / 60, u, s, (u > 0 ? 100 * s / u : 0) }'
}

echo "machine: $(nproc) cores,$(uptime | sed 's/.*load average/ load average/')"
echo "tree: $(git log -1 --format='%h %s' 2>/dev/null || echo 'not a git checkout')"

timed "configure" cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DSQLCIPHER_DIR="$sqlcipher_dir" >"$build_dir.configure.log"
steps=$(ninja -C "$build_dir" -n all | grep -c '^\[' || true)
timed "cold build ($steps steps, -j2)" ninja -C "$build_dir" -j2 all >"$build_dir.build.log"

# .ninja_log: start and end in milliseconds, then the output. A step with several outputs
# appears once per output with the same times; count it once.
echo "five slowest steps:"
awk -F'\t' 'NR > 1 && !seen[$1 FS $2]++ { printf "%8.1f s  %s\n", ($2 - $1) / 1000, $4 }' \
  "$build_dir/.ninja_log" | sort -rn | head -5
echo "five costliest targets (seconds of their steps added up):"
awk -F'\t' 'NR > 1 && !seen[$1 FS $2]++ {
    t = $4
    if (match(t, /CMakeFiles\/[^\/]+\.dir\//)) t = substr(t, RSTART + 11, RLENGTH - 16)
    else if (match(t, /[^\/]+_autogen\//)) t = substr(t, RSTART, RLENGTH - 9) " (moc)"
    else sub(/.*\//, "", t)
    cost[t] += ($2 - $1) / 1000
  } END { for (t in cost) printf "%8.1f s  %s\n", cost[t], t }' \
  "$build_dir/.ninja_log" | sort -rn | head -5

if [ "$edits" = 1 ]; then
  ninja -C "$build_dir" -j2 all >/dev/null
  for header in "${edited_headers[@]}"; do
    touch "$header"
    steps=$(ninja -C "$build_dir" -n all | grep -c '^\[' || true)
    timed "after an edit of $header ($steps steps, -j2)" ninja -C "$build_dir" -j2 all \
      >"$build_dir.edit.log"
  done
fi
echo "machine afterwards:$(uptime | sed 's/.*load average/ load average/')"
