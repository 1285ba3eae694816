# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Playing the real game in its real window, for the tests of its ways out.
# Sourced after x_session.sh; the caller sets `build` and `work`.
# shellcheck disable=SC2154  # build and work are the caller's, game_pid and window x_session.sh's
#
# The 640x480 picture is doubled and letterboxed on the 1280x1024 desktop:
# game point (x, y) is screen point (2x, 2y + 32).
lib_dir=$(dirname "${BASH_SOURCE[0]}")
shown="" best_shown="" kept=""

# A frame from the headless runner that shows the best score 1234567890:
# game_screen.py reads the real screen's best score against its digits.
make_best_reference() {
  local dir="$work/reference"
  mkdir -p "$dir/data" || exit 1
  python3 -c 'import struct, sys; sys.stdout.buffer.write(struct.pack("<I", 1234567890))' \
    >"$dir/data/hiscore.dat"
  echo "1 key 27" >"$dir/timeline"
  if ! timeout 120 "$build/orlenvault-headless" --dir "$dir" --frames 4 --input "$dir/timeline" \
    --shot "4:$work/best_reference.png" >"$dir/out" 2>&1; then
    echo "FAIL: the headless runner did not draw the best-score reference:" >&2
    cat "$dir/out" >&2
    exit 1
  fi
}

# The screen reader (game_screen.py serve), started once per test after
# the best-score reference is made; `start_screen_reader --fresh` reads a
# player's first best score without one (see game_screen.py).
# Every look is logged, so that a failed wait can show what was on screen.
start_screen_reader() {
  local reference=${1:-$work/best_reference.png}
  export GAME_SCREEN_LOG=${GAME_SCREEN_LOG:-$work/screen.log}
  coproc SCREEN { exec python3 -u "$lib_dir/game_screen.py" serve "$reference"; }
  helper_pids+=("$SCREEN_PID")
  request_id=0
}

# press_until WHAT SECONDS [COMMAND...]: waits until the screen shows WHAT
# (intro, play, scoring, banner, title, pause: see game_screen.py), running the
# xdotool COMMAND, if any, at once and every 0.4 s meanwhile; sets shown to
# the best score shown then. Returns 1 when SECONDS pass first or the game
# ends, with what the screen last showed, or why nothing was seen, in shown.
# Not in a subshell: the reader's pipes and the request count live in this
# one. SECONDS count only time the reader was awake (see game_screen.py);
# the safety net here counts polls, not the wall clock, for the same reason.
press_until() {
  local what=$1 seconds=$2 reply id status polls
  shift 2
  shown=""
  request_id=$((request_id + 1))
  echo "$request_id $what $seconds $DISPLAY" >&"${SCREEN[1]}"
  # The net is only for a reader that hangs: on a loaded machine the
  # reader's own awake seconds can take twice as many polls and more.
  for ((polls = (seconds + 15) * 5; polls > 0; polls--)); do
    [ $# -eq 0 ] || timeout 5 xdotool "$@" 2>/dev/null
    # Only a whole answer is read: a read with a time limit that runs out
    # in the middle of a line keeps what it read, and the answer is lost.
    # The reader writes each answer in one piece, so once a line has begun
    # to arrive, reading it whole takes no time.
    if [ -z "${SCREEN[0]:-}" ]; then
      echo "FAIL: the screen reader stopped" >&2
      exit 1
    elif ! read -r -t 0 -u "${SCREEN[0]}"; then
      sleep 0.4
    elif read -r -u "${SCREEN[0]}" id status reply; then
      [ "$id" = "$request_id" ] || continue  # the answer to an abandoned wait
      shown=$reply
      [ "$status" = shown ] || { shown+="; $(game_thread)"; return 1; }
      return 0
    else
      echo "FAIL: the screen reader stopped" >&2
      exit 1
    fi
    if ! kill -0 "$game_pid" 2>/dev/null; then
      shown="the game had ended"
      return 1
    fi
  done
  shown="the screen reader did not answer; $(game_thread)"
  return 1
}

# Where the game's threads stand, for a wait that ran out: a game held in
# the kernel (the data folder's lock, a disk write, a thread it waits for)
# says where. The game's own thread comes first.
game_thread() {
  local task out=""
  for task in /proc/"$game_pid"/task/*; do
    out+=" $(cat "$task/comm" 2>/dev/null):$(awk '{print $3}' "$task/stat" 2>/dev/null)"
    out+=":$(cat "$task/wchan" 2>/dev/null)"
  done
  echo "the game's threads:${out:- none}"
}

# True when process $1 ignores signal $2 (a name such as PIPE or HUP).
ignores_signal() {
  local mask
  mask=$(awk '/^SigIgn:/ {print $2}' /proc/"$1"/status 2>/dev/null)
  (((16#${mask:-0} >> ($(kill -l "$2") - 1)) & 1))
}

# True when process $1 has a handler of its own for signal $2.
catches_signal() {
  local mask
  mask=$(awk '/^SigCgt:/ {print $2}' /proc/"$1"/status 2>/dev/null)
  (((16#${mask:-0} >> ($(kill -l "$2") - 1)) & 1))
}

# A copy of the program beside its data in its own folder $1, with no best
# score yet: the best score it writes lands there, not in the build folder.
program_folder() {
  mkdir -p "$1" && cp "$build/orlenvault" "$1/" && cp -r "$build/data" "$1/data" || exit 1
  rm -f "$1/data/hiscore.dat" "$1/data/settings.txt"
}

# The best score in folder $1's file (4 bytes, little-endian), "none" when
# there is no file, "bad" when it is not 4 bytes.
best_in_file() {
  local f="$1/data/hiscore.dat"
  if [ ! -f "$f" ]; then
    echo none
  elif [ "$(stat -c %s "$f")" -ne 4 ]; then
    echo bad
  else
    od -An -t u4 --endian=little "$f" | tr -d ' '
  fi
}

# Brings the game's window to the front with the keyboard's focus.
focus_game() {
  timeout 10 xdotool windowactivate --sync "$window" >/dev/null 2>&1
}

# Space until the title menu shows: Space skips the intro and does nothing
# on the title, where Escape would leave the game.
to_title() {
  focus_game
  press_until title 20 key space
}

# From the title menu, a left click on "Play Game" (row 0, game y 240).
click_play() {
  timeout 5 xdotool mousemove 640 512 click 1 2>/dev/null
}

# From the title menu into play until the bomb digs and points come in:
# the game is mid-round, not over, and its best score not saved yet. Enter
# given during the approach waits for the flight, so an early press is never
# lost, and more presses while the bomb falls only sound again. Sets
# best_shown to the best score seen then (it still rises), or returns 1.
play_to_points() {
  best_shown=""
  click_play
  press_until scoring 20 key Return || return 1
  best_shown=$shown
}

# Plays on until the bomb has ended in poison gas: the outcome banner is up,
# the game over, its best score final for this run. Sets best_shown, or
# returns 1. Needs a run that started without a best score: the banner is
# told from "Get Ready!" by the points.
play_to_banner() {
  play_to_points || return 1
  press_until banner 20 || return 1
  best_shown=$shown
  [ "$best_shown" != "?" ] && [ "$best_shown" -gt 0 ]
}

# True when the file in folder $1 holds the best score $2 shown on screen;
# sets kept to what it holds.
best_kept() {
  kept=$(best_in_file "$1")
  [ "$kept" = "$2" ]
}

# True when the file in folder $1 holds at least the best score $2 seen
# while it was still rising; sets kept.
best_kept_from() {
  kept=$(best_in_file "$1")
  [[ $kept =~ ^[0-9]+$ ]] && [ "$kept" -ge "$2" ]
}

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
failures=0

# The game's stderr so far, for a failure's message.
game_stderr() {
  echo "--- stderr of the game:" >&2
  head -c 3000 "$work/game.err" >&2
}

# True when the game's stderr holds no sanitizer report.
sanitizer_free() {
  ! grep -qE 'AddressSanitizer|runtime error|LeakSanitizer|ThreadSanitizer' "$work/game.err"
}

# Ends the test: status 1 when any check failed, with the screen reader's
# last looks (time, request, what was awaited, what was seen).
finish() {
  if [ "$failures" -gt 0 ]; then
    if [ -s "${GAME_SCREEN_LOG:-}" ]; then
      echo "--- the screen reader's last looks:" >&2
      tail -n 6 "$GAME_SCREEN_LOG" >&2
      # How long the last wait looked: a picture that stood still for long
      # is a game held up, not a look missed.
      awk -v id="$(tail -n 1 "$GAME_SCREEN_LOG" | awk '{print $2}')" \
        '$2 == id { if (n++ == 0) t0 = $1; t1 = $1 }
         END { printf "--- request %s: %d looks over %.1f s\n", id, n, t1 - t0 }' \
        "$GAME_SCREEN_LOG" >&2
    fi
    echo "$1: $failures check(s) failed" >&2
    exit 1
  fi
  echo "$1: all checks passed"
  exit 0
}
