#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Two copies of the game on one data folder: the real program in its window
# and the headless runner beside it, as a player has them with the game
# installed twice or a build folder open. Whoever leaves first, the file
# ends with the higher best score, and a copy that changed no setting leaves
# the other's settings alone:
# - the window idles with best 5 while the runner plays to 26 and leaves;
#   then the window leaves (it once wrote back its 5, and its settings);
# - the window plays while the runner idles with best 5 and leaves first;
# - the runner idles with best 5 (held stopped) while the window plays and
#   leaves; then the runner leaves;
# - two runners leave at the same moment, with 36 and 81: this test holds
#   the folder's lock until both say they wait for it, sees the file
#   untouched, lets go, and the higher score stays.
# Usage: two_copies.sh BUILD_DIR
set -uo pipefail
build=${1:?usage: two_copies.sh BUILD_DIR}
work=$(mktemp -d)
source "$(dirname "$0")/lib/x_session.sh"
source "$(dirname "$0")/lib/real_play.sh"
runner="$build/orlenvault-headless"

# The poison-gas game of tests/replays (seed 842): 26 points, then Esc on
# the title leaves. A game won to level 2 (seed 581), paused with 36 points
# or, after a second diamond, with 81: each won round writes its new best at
# once, or, while the folder is held, as soon as it is let go.
poison_gas=$'41 key 27\n48 mouse 1\n88 key 13\n289 key 27\n'
paused_36=$'37 key 32\n41 mouse 1\n146 key 13\n230 key 32\n'
paused_81=$'37 key 32\n41 mouse 1\n146 key 13\n409 key 13\n480 key 32\n'

put_best() {
  python3 -c 'import struct, sys; sys.stdout.buffer.write(struct.pack("<i", int(sys.argv[1])))' \
    "$2" >"$1/data/hiscore.dat"
}

# runner_in FOLDER NAME SEED FRAMES TIMELINE: starts a runner in the
# folder in the background, its trace in FOLDER/NAME.jsonl; sets runner_pid.
runner_in() {
  printf '%s' "$5" >"$1/$2.txt"
  "$runner" --dir "$1" --seed "$3" --frames "$4" --input "$1/$2.txt" --trace "$1/$2.jsonl" \
    >"$1/$2.out" 2>&1 &
  runner_pid=$!
  helper_pids+=("$runner_pid")
}

# await_runner PID NAME FOLDER: waits up to 120 s for a runner to end, with
# status 0 and no sanitizer report.
await_runner() {
  local status
  for _ in $(seq 1200); do
    kill -0 "$1" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$1" 2>/dev/null; then
    fail "$2: the runner still runs after 120 s"
    stop_process "$1"
    return 1
  fi
  wait "$1"
  status=$?
  [ "$status" -eq 0 ] || fail "$2: the runner ended with status $status: $(head -c 400 "$3/$2.out")"
  ! grep -qE 'AddressSanitizer|runtime error' "$3/$2.out" || fail "$2: sanitizer report in the runner"
}

# Lines in a trace so far (presentations shown).
trace_lines() {
  [ -f "$1" ] && wc -l <"$1" || echo 0
}

# The window's game leaves by Escape, with status 0 and no sanitizer report.
leave_window() {
  focus_game
  escape_until_exit
  if [ -n "$game_pid" ]; then
    fail "$1: the window did not end after Escape"
    end_game
  elif [ "$game_status" -ne 0 ]; then
    fail "$1: the window ended with status $game_status"
    game_stderr
  fi
  sanitizer_free || { fail "$1: sanitizer report" && game_stderr; }
}

other_window=$'full_screen 0\nwindow_width 800\nwindow_height 600\n'
window_setting() {
  awk '$1 == "full_screen" || $1 ~ /^window_/ {printf "%s ", $2}' "$1/data/settings.txt" 2>/dev/null
}

start_x_session
make_best_reference
start_screen_reader

# --- The window idles with 5, the runner plays to 26 and leaves first -----
dir="$work/idle-window"
program_folder "$dir"
put_best "$dir" 5
start_game SDL_AUDIODRIVER=dummy "$dir/orlenvault"
if to_title; then
  [ "$shown" = 5 ] || fail "idle window: the title shows best score $shown, not 5"
  # Another copy of the game went to an 800x600 window meanwhile.
  printf '%s' "$other_window" >"$dir/data/settings.txt"
  runner_in "$dir" player 842 5000 "$poison_gas"
  await_runner "$runner_pid" player "$dir"
  [ "$(best_in_file "$dir")" = 26 ] || fail "idle window: the runner left $(best_in_file "$dir"), not 26"
  leave_window "idle window"
  [ "$(best_in_file "$dir")" = 26 ] ||
    fail "idle window: the window's exit left $(best_in_file "$dir") in the file, not the runner's 26"
  [ "$(window_setting "$dir")" = "0 800 600 " ] ||
    fail "idle window: the settings hold '$(window_setting "$dir")' after two copies that changed nothing, not '0 800 600'"
else
  fail "idle window: the title menu did not show; $shown"
  end_game
fi

# --- The window plays while the runner idles with 5 and leaves first -----
dir="$work/idle-runner-first"
program_folder "$dir"
start_game SDL_AUDIODRIVER=dummy "$dir/orlenvault"
if to_title; then
  put_best "$dir" 5
  runner_in "$dir" idle 1 20 $'2 key 27\n'
  await_runner "$runner_pid" idle "$dir"
  [ "$(best_in_file "$dir")" = 5 ] || fail "idle runner first: it left $(best_in_file "$dir"), not 5"
  if play_to_banner && press_until title 30; then
    leave_window "idle runner first"
    best_kept "$dir" "$best_shown" ||
      fail "idle runner first: the window scored $best_shown, the file holds '$kept'"
  else
    fail "idle runner first: could not play a round to poison gas; $shown"
    end_game
  fi
else
  fail "idle runner first: the title menu did not show; $shown"
  end_game
fi

# --- The runner idles with 5 while the window plays and leaves first -------
# The runner is stopped once it has read the file and shown a few frames,
# and let go once the window has left.
# A runner stopped near its last frame may be at its exit, holding the
# folder's lock, and the window would wait for it: it must be held early.
# An optimised runner shows the title some 50000 times a second, so its run
# is long enough that a poll on a busy machine still catches it early.
dir="$work/idle-runner-last"
program_folder "$dir"
held=0
for _ in 1 2 3; do
  put_best "$dir" 5
  rm -f "$dir/idle.jsonl"
  runner_in "$dir" idle 1 20000 $'2 key 27\n'
  idle_pid=$runner_pid
  for _ in $(seq 3000); do
    [ "$(trace_lines "$dir/idle.jsonl")" -ge 10 ] && break
    kill -0 "$idle_pid" 2>/dev/null || break
    sleep 0.01
  done
  if kill -STOP "$idle_pid" 2>/dev/null && [ "$(trace_lines "$dir/idle.jsonl")" -lt 15000 ]; then
    held=1
    break
  fi
  kill -CONT "$idle_pid" 2>/dev/null
  await_runner "$idle_pid" idle "$dir"
done
if [ "$held" = 1 ]; then
  rm -f "$dir/data/hiscore.dat"  # the window's screen tells a banner by its points from 0
  start_game SDL_AUDIODRIVER=dummy "$dir/orlenvault"
  if to_title && play_to_banner && press_until title 30; then
    leave_window "idle runner last"
    best_kept "$dir" "$best_shown" ||
      fail "idle runner last: the window scored $best_shown, the file holds '$kept'"
  else
    fail "idle runner last: could not play a round to poison gas; $shown"
    end_game
  fi
  kill -CONT "$idle_pid"
  await_runner "$idle_pid" idle "$dir"
  [ "$(best_in_file "$dir")" = "$best_shown" ] ||
    fail "idle runner last: the runner's exit left $(best_in_file "$dir") in the file, not the window's $best_shown"
else
  fail "idle runner last: the runner came near its end before it could be held, three times"
fi

# --- Two runners leave at once, 36 and 81 -----------------------------------
dir="$work/at-once"
mkdir -p "$dir" && cp -r "$build/data" "$dir/data" && rm -f "$dir/data/settings.txt"
put_best "$dir" 5
rm -f "$work/held" "$work/release"
flock "$dir/data" sh -c "touch '$work/held'; while [ ! -e '$work/release' ]; do sleep 0.05; done" &
holder_pid=$!
helper_pids+=("$holder_pid")
for _ in $(seq 200); do
  [ -e "$work/held" ] && break
  sleep 0.05
done
runner_in "$dir" low 581 600 "$paused_36"
low_pid=$runner_pid
runner_in "$dir" high 581 600 "$paused_81"
high_pid=$runner_pid
# Both are at their exit, and say so after a second of waiting for the lock.
waiting=0
for _ in $(seq 2400); do
  if grep -q 'waiting for another copy' "$dir/low.out" && grep -q 'waiting for another copy' "$dir/high.out"; then
    waiting=1
    break
  fi
  { kill -0 "$low_pid" 2>/dev/null && kill -0 "$high_pid" 2>/dev/null; } || break
  sleep 0.05
done
if [ "$waiting" = 1 ]; then
  [ "$(best_in_file "$dir")" = 5 ] || fail "at once: a runner wrote the file while another held its lock"
else
  fail "at once: the runners did not both say they wait at their exit for the lock: $(cat "$dir/low.out" "$dir/high.out" | head -c 600)"
fi
touch "$work/release"
await_runner "$low_pid" low "$dir"
await_runner "$high_pid" high "$dir"
stop_process "$holder_pid"
[ "$(best_in_file "$dir")" = 81 ] || fail "at once: the file holds $(best_in_file "$dir"), not the higher 81"

finish "two copies"
