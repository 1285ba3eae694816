#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A close while the game is in the background: with its window unfocused
# (another window activated) or minimised, in the intro, on the title menu
# and in play, SIGTERM, SIGINT and the window manager's close each end the
# game within a few seconds, status 0, through its exit sequence (the best
# score file is written). Each state meets each way of closing once, and
# the two kinds of background alternate so that every state and every way
# meets both. One X session; each case a fresh game in a folder of its own.
# Usage: close_in_background.sh BUILD_DIR
set -uo pipefail
build=${1:?usage: close_in_background.sh BUILD_DIR}
work=$(mktemp -d)
source "$(dirname "$0")/lib/x_session.sh"
source "$(dirname "$0")/lib/real_play.sh"

make_best_reference
start_screen_reader
start_x_session

# Another window to hand the focus to.
xmessage -title ov-other -timeout 900 "another window" >/dev/null 2>&1 &
helper_pids+=($!)
other=""
for _ in $(seq 100); do
  other=$(timeout 5 xdotool search --onlyvisible --name '^ov-other$' 2>/dev/null | head -n1)
  [ -n "$other" ] && break
  sleep 0.1
done
[ -n "$other" ] || {
  echo "FAIL: the other window did not show" >&2
  exit 1
}

# Puts the game in state $1 (intro, title, play); returns 1 if it cannot.
reach() {
  case $1 in
    intro) press_until intro 10 ;;  # which lasts seconds
    title) to_title ;;
    play) to_title && click_play && press_until play 5 ;;
  esac
}

# Sends the game to the background: unfocused or minimised.
background() {
  case $1 in
    unfocused)
      timeout 10 xdotool windowactivate --sync "$other" >/dev/null 2>&1
      [ "$(timeout 5 xdotool getactivewindow 2>/dev/null)" != "$window" ]
      ;;
    minimised) timeout 10 xdotool windowminimize --sync "$window" >/dev/null 2>&1 ;;
  esac
}

close_game() {
  case $1 in
    sigterm) kill -TERM "$game_pid" ;;
    sigint) kill -INT "$game_pid" ;;
    wm-close) timeout 5 wmctrl -i -c "$window" ;;
  esac
}

# state, background, way of closing (read from fd 3: nothing in the loop may
# eat the table)
while read -r -u 3 state bg way; do
  name="$state/$bg/$way"
  folder="$work/${name//\//-}"
  program_folder "$folder"
  start_game SDL_AUDIODRIVER=dummy "$folder/orlenvault"
  focus_game
  if ! reach "$state"; then
    fail "$name: could not reach the $state; $shown"
    end_game
    continue
  fi
  if ! background "$bg"; then
    fail "$name: the game's window could not be sent to the background"
    end_game
    continue
  fi
  # Time for the game to see its window go to the background before the close.
  sleep 0.5
  close_game "$way"
  if ! await_exit 50; then
    fail "$name: the game still runs 5 s after the close"
    end_game 10
    continue
  fi
  [ "$game_status" -eq 0 ] || fail "$name: status $game_status"
  kept=$(best_in_file "$folder")
  [ "$kept" = 0 ] || fail "$name: the best-score file holds '$kept', not 0: no exit sequence"
  sanitizer_free || {
    fail "$name: sanitizer report"
    game_stderr
  }
done 3<<'EOF'
intro unfocused sigterm
intro minimised sigint
intro unfocused wm-close
title minimised sigterm
title unfocused sigint
title minimised wm-close
play  unfocused sigterm
play  minimised sigint
play  unfocused wm-close
EOF

finish "close in background"
