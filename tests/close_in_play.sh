#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Ways out of the real game while points are at stake, and before it has
# shown anything:
# - SIGTERM, SIGHUP, and a quick second SIGTERM or SIGINT a few ms after the
#   first, while the bomb digs (the round not over, so nothing saved yet):
#   the best score of the run is in its file, and the status is 0 (or the
#   second signal's own);
# - a new best score is in the file as soon as the title menu comes back,
#   before any exit (the game is then killed outright);
# - SIGTERM while the window cannot be mapped yet (the window manager is
#   stopped, so start-up waits for the window), sent once the game's own
#   handler is in place: the game ends at once, by that handler.
# All in one X session, each case with a program folder of its own.
# Usage: close_in_play.sh BUILD_DIR
set -uo pipefail
build=${1:?usage: close_in_play.sh BUILD_DIR}
work=$(mktemp -d)
source "$(dirname "$0")/lib/x_session.sh"
source "$(dirname "$0")/lib/real_play.sh"

make_best_reference
start_screen_reader
start_x_session

# A fresh game in folder $1, on the title menu; returns 1, with the failure
# counted, if it does not get there.
fresh_game() {
  folder="$work/$1"
  program_folder "$folder"
  start_game SDL_AUDIODRIVER=dummy "$folder/orlenvault"
  to_title && return 0
  fail "$1: the title menu did not show; $shown"
  end_game
  return 1
}

# name, signals sent a few ms apart, statuses allowed (read from fd 3:
# nothing in the loop may eat the table)
while read -r -u 3 name signals statuses; do
  # A signal ignored when this script started (nohup ignores hang-ups)
  # stays ignored in the game, which keeps it that way on purpose: nothing
  # to test.
  if ignores_signal $$ "${signals%%,*}"; then
    echo "note: $name: SIG${signals%%,*} is ignored where this test runs; case skipped"
    continue
  fi
  fresh_game "$name" || continue
  if ! play_to_points; then
    fail "$name: could not play until points came in; $shown"
    end_game
    continue
  fi
  for s in ${signals//,/ }; do
    kill -"$s" "$game_pid"
    sleep 0.002
  done
  if ! await_exit 100; then
    fail "$name: the game still runs 10 s after the signal; $(game_thread)"
    end_game
    continue
  fi
  [[ "|$statuses|" == *"|$game_status|"* ]] || fail "$name: status $game_status, expected $statuses"
  best_kept_from "$folder" "$best_shown" ||
    fail "$name: best score $best_shown and rising was shown, the file holds '$kept'"
  sanitizer_free || {
    fail "$name: sanitizer report"
    game_stderr
  }
done 3<<'EOF'
sigterm       TERM      0
sighup        HUP       0
sigterm-twice TERM,TERM 0|143
sigint-twice  INT,INT   0|130
EOF

# After a new best score the file is written once the title menu is back.
if fresh_game title-save; then
  if ! play_to_banner; then
    fail "title-save: could not play a round to poison gas; $shown"
    end_game
  elif press_until title 30; then
    # Quietly: the shell would report the kill.
    { kill -KILL "$game_pid" && await_exit 50; } 2>/dev/null
    best_kept "$folder" "$best_shown" ||
      fail "title-save: best score $best_shown was shown, on the title menu the file holds '$kept'"
  else
    fail "title-save: the title menu did not come back after poison gas; $shown"
    end_game
  fi
fi

# Start-up waits for the window to be mapped, which a stopped window manager
# never does: a close signal then must still end the game.
folder="$work/before-first-frame"
program_folder "$folder"
kill -STOP "$wm_pid"
launch_game SDL_AUDIODRIVER=dummy "$folder/orlenvault"
# Signalled once its handler is there: before that, the signal's default
# ends the game just as fast, and nothing would be tested.
for _ in $(seq 600); do
  catches_signal "$game_pid" TERM && break
  kill -0 "$game_pid" 2>/dev/null || break
  sleep 0.05
done
if ! kill -0 "$game_pid" 2>/dev/null; then
  fail "before-first-frame: the game ended before the signal"
  game_stderr
elif ! catches_signal "$game_pid" TERM; then
  fail "before-first-frame: the game had no handler for SIGTERM after 30 s"
  end_game
else
  [ -z "$(timeout 5 xdotool search --onlyvisible --pid "$game_pid" 2>/dev/null)" ] ||
    echo "note: before-first-frame: the game's window showed with the window manager stopped"
  kill -TERM "$game_pid"
  # About a second is what is asked; the guard only keeps a hang out.
  if await_exit 50; then
    [[ "$game_status" == 0 || "$game_status" == 143 ]] ||
      fail "before-first-frame: status $game_status"
    sanitizer_free || {
      fail "before-first-frame: sanitizer report"
      game_stderr
    }
  else
    fail "before-first-frame: the game still runs 5 s after SIGTERM, waiting for its window"
  fi
fi
kill -CONT "$wm_pid"
end_game

finish "close in play"
