#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Times the real program's start on a display: from the moment it is started
# to the moment its first picture (the intro's first frame) goes to the
# window, under a virtual X server with a window manager, a few runs, each
# ended once it has shown that frame. Sound goes to SDL's dummy driver, so a
# machine without a sound card times the same.
#
#   tools/first_frame.sh [BUILD_DIR] [RUNS]    (default: build-bench/, 5 runs)
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$src/build-bench}
runs=${2:-5}
source "$src/tools/packages.sh"
bash "$src/tools/deps.sh" "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
cmake -S "$src" -B "$build" -DCMAKE_BUILD_TYPE=Release -DORLENVAULT_SANITIZE=OFF >/dev/null
cmake --build "$build" -j2 --target orlenvault >/dev/null
build=$(cd "$build" && pwd)

work=$(mktemp -d /tmp/first-frame-XXXXXX)
cc -O2 -shared -fPIC -o "$work/first_frame_shim.so" "$src/tools/first_frame_shim.c" -ldl
mkdir -p "$work/game" && cp "$build/orlenvault" "$work/game/" && cp -r "$build/data" "$work/game/"
# shellcheck source=tests/lib/x_session.sh
source "$src/tests/lib/x_session.sh"
start_x_session

times=()
for run in $(seq "$runs"); do
  rm -f "$work/first" "$work/game/data/hiscore.dat" "$work/game/data/settings.txt"
  launch_game env SDL_AUDIODRIVER=dummy LD_PRELOAD="$work/first_frame_shim.so" \
    OV_FIRST_FRAME="$work/first" OV_T0="$EPOCHREALTIME" "$work/game/orlenvault"
  for _ in $(seq 300); do
    [ -s "$work/first" ] && break
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.05
  done
  end_game 30
  if [ ! -s "$work/first" ]; then
    echo "run $run: no picture came: $(head -c 300 "$work/game.err")" >&2
    exit 1
  fi
  times+=("$(cat "$work/first")")
  echo "  run $run: first intro frame after $(cat "$work/first") ms"
done
printf '%s\n' "${times[@]}" | sort -g |
  awk '{a[NR]=$1} END {printf "first intro frame: median %.1f ms of %d runs (%.1f to %.1f)\n",
    (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2), NR, a[1], a[NR]}'
