#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Plays long stretches of random input of every kind (keys, clicks, pointer
# moves, a joystick plugged in and pulled out, its buttons and stick, the
# window losing and regaining the activation) and reports time and memory,
# which must stay flat however long the game runs.
#
#   tools/random_play.sh BUILD_DIR [FRAMES...]     (default: 10000 1000000)
#   SEED=N      another game (default 1)
#   REPLAY=0    skip the replay through orlenvault-headless
#
# For each frame count a pilot plays the game in-process, noting its
# resident memory at 1,000, 10,000, 100,000... frames, and writes the input
# timeline it used; orlenvault-headless then replays that timeline. Both run
# under /usr/bin/time -v, and both save the last frame shown: the pictures
# must agree, or the replay did not follow the pilot. Use a Release build
# for figures worth quoting.
set -euo pipefail

if [ $# -lt 1 ] || [ ! -x "$1/orlenvault-headless" ]; then
  echo "usage: $0 BUILD_DIR [FRAMES...]  (BUILD_DIR holds orlenvault-headless)" >&2
  exit 2
fi
build=$(cd "$1" && pwd)
shift
counts=("$@")
[ ${#counts[@]} -gt 0 ] || counts=(10000 1000000)
seed=${SEED:-1}
src=$(cd "$(dirname "$0")/.." && pwd)
source "$src/tools/packages.sh"
bash "$src/tools/deps.sh" "${MEASURE_PACKAGES[@]}"
work=$(mktemp -d /tmp/random-play-XXXXXX)
trap 'rm -rf "$work"' EXIT

cmake --build "$build" -j2 --target random_play_pilot >/dev/null
pilot=$build/tools/random_play_pilot

figures() {
  grep -E 'Elapsed \(wall clock\)|Maximum resident set size' "$1" | sed 's/^[[:space:]]*/  /'
}

# A program folder holding the sounds only: no best score or settings left
# by an earlier game, which would make the replay a different game.
fresh_folder() {
  mkdir -p "$1/data"
  cp "$build"/data/*.ogg "$1/data/"
}

for n in "${counts[@]}"; do
  run="$work/pilot-$n"
  fresh_folder "$run"
  echo "== $n frames, seed $seed"
  (cd "$run" && /usr/bin/time -v "$pilot" "$n" "$seed" "$work/timeline-$n.txt" \
    "$work/pilot-last-$n.png" 2>"$work/pilot-time-$n.txt") || {
    cat "$work/pilot-time-$n.txt" >&2
    exit 1
  }
  echo "timeline: $(wc -l <"$work/timeline-$n.txt") events"
  echo "pilot (game and input maker in one process):"
  figures "$work/pilot-time-$n.txt"
  [ "${REPLAY:-1}" = 0 ] && continue
  run="$work/replay-$n"
  fresh_folder "$run"
  /usr/bin/time -v "$build/orlenvault-headless" --dir "$run" --seed "$seed" --frames "$n" \
    --input "$work/timeline-$n.txt" --shot "$n:$work/replay-last-$n.png" \
    2>"$work/replay-time-$n.txt" || {
    cat "$work/replay-time-$n.txt" >&2
    exit 1
  }
  if ! cmp -s "$work/pilot-last-$n.png" "$work/replay-last-$n.png"; then
    echo "the replay's last frame differs from the pilot's" >&2
    exit 1
  fi
  echo "replay by orlenvault-headless (same last frame):"
  figures "$work/replay-time-$n.txt"
done
