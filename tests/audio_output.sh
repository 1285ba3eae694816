#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The music reaches the sound output: the real program runs in a real window
# (a virtual X server with a window manager) with SDL's disk audio driver,
# which writes the mixed output (16-bit little-endian stereo) to a file; the
# file must come to hold a second of sound while the intro and title show.
# Usage: audio_output.sh BUILD_DIR
set -uo pipefail
build=${1:?usage: audio_output.sh BUILD_DIR}
work=$(mktemp -d)
source "$(dirname "$0")/lib/x_session.sh"

# A copy of the program beside its data, so the best score it writes at exit
# lands here and not in the build folder.
cp "$build/orlenvault" "$work/" || exit 1
cp -r "$build/data" "$work/data" || exit 1
rm -f "$work/data/hiscore.dat" "$work/data/settings.txt"

# Adds what has reached the output since the last look to the count of
# samples that are not silent and to the loudest; each look reads only the
# new bytes, so a long wait costs no more than a short one.
measured=0 sounding=0 peak=0
measure_new() {
  local size n p
  size=$(stat -c %s "$work/out.raw" 2>/dev/null || echo 0)
  size=$((size / 2 * 2))
  [ "$size" -gt "$measured" ] || return 0
  read -r n p < <(tail -c +$((measured + 1)) "$work/out.raw" | head -c $((size - measured)) |
    od -An -v -t d2 -w2 |
    awk '{ v = $1 < 0 ? -$1 : $1; if (v) n++; if (v > p) p = v } END { print n + 0, p + 0 }')
  sounding=$((sounding + n))
  [ "$p" -gt "$peak" ] && peak=$p
  measured=$size
}
enough_sound() {
  [ "$sounding" -ge 44100 ] && [ "$peak" -ge 1000 ]
}

start_x_session
start_game SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/out.raw" "$work/orlenvault"
xdotool windowactivate --sync "$window" 2>/dev/null
# The disk driver writes in real time: a second of music comes in about a
# second, later on a loaded machine. Asked a bounded number of times.
for _ in $(seq 150); do
  measure_new
  enough_sound && break
  kill -0 "$game_pid" 2>/dev/null || break
  sleep 0.2
done

escape_until_exit
if [ -n "$game_pid" ]; then
  echo "FAIL: the game did not end after Escape" >&2
  exit 1
fi
failures=0
if [ "$game_status" -ne 0 ]; then
  echo "FAIL: exit status $game_status" >&2
  cat "$work/game.err" >&2
  failures=$((failures + 1))
fi

# 44100 frames a second of two 16-bit samples: a second of music is far
# more than 44100 samples away from silence.
if [ ! -s "$work/out.raw" ]; then
  echo "FAIL: nothing reached the sound output" >&2
  cat "$work/game.err" >&2
  exit 1
fi
measure_new
echo "sound output: $measured bytes, $sounding samples not silent, peak $peak"
if ! enough_sound; then
  echo "FAIL: the music did not reach the sound output" >&2
  failures=$((failures + 1))
fi

if [ "$failures" -gt 0 ]; then
  exit 1
fi
echo "audio output: all checks passed"
