#!/usr/bin/env bash
# How well a build keeps the cores busy, from ninja's log of it: the wall time, the seconds of
# all steps added up, their ratio (the average number of steps running at once), and how long
# only one step ran while the others waited for it.
#
#   scripts/build-parallelism.sh [--fresh] [-jN] [build-folder]   (default folder: build-parallel)
#
# --fresh first makes the folder anew and builds everything in it, ccache off, with -jN
# (default: every core). Without it the folder's .ninja_log is read as it is: it should hold
# one build only (ninja adds every build to it).
set -euo pipefail
cd "$(dirname "$0")/.."

fresh=0
jobs=$(nproc)
while [ $# -gt 0 ]; do
  case "$1" in
    --fresh) fresh=1; shift ;;
    -j*) jobs=${1#-j}; shift ;;
    *) break ;;
  esac
done
build_dir="${1:-build-parallel}"

if [ "$fresh" = 1 ]; then
  sqlcipher_dir=$(./scripts/setup.sh | tail -n 1)
  export CCACHE_DISABLE=1
  rm -rf "$build_dir"
  echo "machine: $(nproc) cores,$(uptime | sed 's/.*load average/ load average/')"
  echo "tree: $(git log -1 --format='%h %s' 2>/dev/null || echo 'not a git checkout')"
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSQLCIPHER_DIR="$sqlcipher_dir" \
    >"$build_dir.configure.log" 2>&1
  ninja -C "$build_dir" -j"$jobs" all >"$build_dir.build.log" 2>&1
  echo "machine afterwards:$(uptime | sed 's/.*load average/ load average/')"
fi

# .ninja_log: start and end in milliseconds, then the output. A step with several outputs
# appears once per output with the same times; count it once.
steps=$(awk -F'\t' 'NR > 1 && !seen[$1 FS $2]++ { print $1, $2 }' "$build_dir/.ninja_log")
echo "$steps" | awk -v jobs="$jobs" '
  NR == 1 || $1 < first { first = $1 }
  $2 > last { last = $2 }
  { busy += $2 - $1; n++ }
  END {
    printf "%d steps, wall %.1f s, steps added up %.1f s, average parallelism %.2f (-j%d)\n",
           n, (last - first) / 1000, busy / 1000, busy / (last - first), jobs
  }'
# The moments steps start and end, in order (an end before a start at the same moment): the
# time during which one step ran alone.
echo "$steps" | awk '{ print $1, 1; print $2, 0 }' | sort -n -k1,1 -k2,2 | awk '
  NR == 1 { previous = $1 }
  { if (running == 1) alone += $1 - previous
    running += ($2 == 1) ? 1 : -1
    previous = $1
    total = $1 }
  END { printf "one step alone for %.1f s\n", alone / 1000 }'
