#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds Release and measures, in one run: the busy frame against the
# comparison library drawing the same list (pixman, through the peer
# benchmark in ../shared/peer-bench), the headless game's frame time in each
# mode (intro, title, play, pause menu) against one plain fill of the whole
# frame timed in the same process, the runner's start-up to its first frame
# and its peak memory.
#
#   tools/bench.sh [BUILD_DIR]        (default: build-bench/)
#   PEER_BENCH=DIR                    another copy of the peer benchmark
#   ROUNDS=N                          busy-frame rounds, each side once (default 3)
#   FRAMES=N                          frames per headless mode (default 5000)
#
# The busy frame and the peer run by turns, ROUNDS times each, so a busy
# machine slows both alike; the ratio is of their medians. Each mode's figure
# is the median and the mean frame of one run, in processor time, and the
# whole process's processor time over its frames in a second run that does
# not time each frame, each over the fill (see tools/mode_rate.cpp).
set -euo pipefail

src=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$src/build-bench}
peer_src=${PEER_BENCH:-$src/../shared/peer-bench}
rounds=${ROUNDS:-3}
frames=${FRAMES:-5000}
source "$src/tools/packages.sh"
bash "$src/tools/deps.sh" "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${BENCH_PACKAGES[@]}"

cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=Release -DORLENVAULT_SANITIZE=OFF \
  -DORLENVAULT_TESTS=ON >/dev/null
cmake --build "$build" -j2 --target orlenvault-headless orlenvault-bench mode_rate >/dev/null
build=$(cd "$build" && pwd)
work=$(mktemp -d /tmp/bench-XXXXXX)
trap 'rm -rf "$work"' EXIT

peer=""
if [ -f "$peer_src/CMakeLists.txt" ]; then
  cmake -S "$peer_src" -B "$build/peer-bench" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build/peer-bench" -j2 >/dev/null
  peer="$build/peer-bench/peer_bench"
else
  echo "no peer benchmark at $peer_src: the busy frame is timed alone" >&2
fi

median() { sort -g | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }

echo "== busy frame ($rounds rounds, by turns)"
ours=() theirs=()
for _ in $(seq "$rounds"); do
  us=$("$build/orlenvault-bench" --benchmark_filter='^BM_BusyFrame$' --benchmark_min_time=1 \
    --benchmark_format=csv 2>/dev/null | awk -F, '/^"BM_BusyFrame"/ {
      f = $5 == "ns" ? 0.001 : $5 == "ms" ? 1000 : 1; printf "%.1f\n", $3 * f}')
  ours+=("$us")
  line="orlenvault ${us} us"
  if [ -n "$peer" ]; then
    ns=$("$peer" --backend pixman --frames 1000 2>/dev/null | sed -n 's/.*ns_per_frame=\([0-9]*\).*/\1/p')
    theirs+=("$(awk -v n="$ns" 'BEGIN {printf "%.1f", n / 1000}')")
    line="$line, pixman ${theirs[-1]} us"
  fi
  echo "  $line"
done
busy=$(printf '%s\n' "${ours[@]}" | median)
if [ -n "$peer" ]; then
  pix=$(printf '%s\n' "${theirs[@]}" | median)
  awk -v a="$busy" -v b="$pix" \
    'BEGIN {printf "busy frame: orlenvault %.1f us, pixman %.1f us, ratio %.2f\n", a, b, a / b}'
else
  printf 'busy frame: orlenvault %.1f us\n' "$busy"
fi

echo "== headless game per mode ($frames frames each), against one plain fill of the frame"
run=$work/run
mkdir -p "$run"
cp -r "$build/data" "$run/"
for mode in intro title play pause; do
  rm -f "$run/data/hiscore.dat" "$run/data/settings.txt"
  line=$(cd "$run" && "$build/tools/mode_rate" "$mode" "$frames")
  echo "  $line"
  rm -f "$run/data/hiscore.dat" "$run/data/settings.txt"
  whole=$(cd "$run" && "$build/tools/mode_rate" --whole "$mode" "$frames")
  echo "  $whole"
  echo "$line $whole" | tr ' ' '\n' | awk -F= '
    $1 == "fill_us" { fills[++n] = $2 }
    { v[$1] = $2 } END {
    printf "  %s: fill %s us; median frame %s fills, mean %s; whole process %s (fill %s us)\n",
      v["mode"], fills[1], v["ratio"], v["mean_ratio"], v["whole_ratio"], fills[2]}'
done

# Whole runs of one frame: start-up, the first frame and the way out. A
# player's first run makes the best score and settings files (and waits for
# the disk to hold them); every later run finds them as it leaves them.
echo "== orlenvault-headless --frames 1, whole process (5 runs each; median)"
TIMEFORMAT='%3R %3U %3S'
for files in first later; do
  walls=() cpus=()
  for _ in 1 2 3 4 5; do
    if [ "$files" = first ]; then
      rm -f "$run/data/hiscore.dat" "$run/data/settings.txt"
    fi
    t=$( { time "$build/orlenvault-headless" --dir "$run" --frames 1 >/dev/null 2>&1; } 2>&1)
    walls+=("$(echo "$t" | awk '{printf "%.0f", $1 * 1000}')")
    cpus+=("$(echo "$t" | awk '{printf "%.0f", ($2 + $3) * 1000}')")
  done
  printf '  %s run: %s ms wall, %s ms processor time\n' "$files" \
    "$(printf '%s\n' "${walls[@]}" | median)" "$(printf '%s\n' "${cpus[@]}" | median)"
done

# Through every mode once, so the pictures each keeps are all in memory.
echo "== orlenvault-headless, $frames frames from start: intro, title, play, pause, title..."
rm -f "$run/data/hiscore.dat" "$run/data/settings.txt"
printf '2 key 27\n3 mouse 1\n100 key 32\n200 key 27\n300 mouse 1\n' >"$work/tour.txt"
/usr/bin/time -f '  %e s wall, peak memory %M KB' "$build/orlenvault-headless" --dir "$run" \
  --frames "$frames" --input "$work/tour.txt"
