#!/usr/bin/env bash
# Ways out of the real game while points are at stake, and before it has
# shown anything:
# - SIGTERM, SIGHUP, and a quick second SIGTERM or SIGINT a few ms after the
#   first, while the poison-gas banner is up: the best score of the run is
#   in its file, and the status is 0 (or the second signal's own);
# - a new best score is in the file as soon as the title menu comes back,
#   before any exit (the game is then killed outright);
# - SIGTERM while the window cannot be mapped yet (the window manager is
#   stopped, so start-up waits for the window): the game ends at once.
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

# A fresh game played until the bomb has ended in poison gas; folder and
# best_shown are set. Returns 1, with the failure counted, if that fails.
game_at_banner() {
  folder="$work/$1"
  program_folder "$folder"
  start_game SDL_AUDIODRIVER=dummy "$folder/orlenvault"
  if to_title && play_to_banner; then
    return 0
  fi
  fail "$1: could not play a round to poison gas (best score shown: '$best_shown')"
  end_game
  return 1
}

# Checks the end of the game of case $1: it ended within the guard, with
# one of the statuses in $2 (separated by |), the best score shown in the
# file, and no sanitizer report.
check_end() {
  if ! await_exit 100; then
    fail "$1: the game still runs 10 s after the signal"
    end_game
    return
  fi
  [[ "|$2|" == *"|$game_status|"* ]] || fail "$1: status $game_status, expected $2"
  best_kept "$folder" "$best_shown" ||
    fail "$1: best score $best_shown was shown, the file holds '$kept'"
  sanitizer_free || {
    fail "$1: sanitizer report"
    game_stderr
  }
}

# name, signals sent a few ms apart, statuses allowed (read from fd 3:
# nothing in the loop may eat the table)
while read -r -u 3 name signals statuses; do
  game_at_banner "$name" || continue
  for s in ${signals//,/ }; do
    kill -"$s" "$game_pid"
    sleep 0.005
  done
  check_end "$name" "$statuses"
done 3<<'EOF'
sigterm       TERM      0
sighup        HUP       0
sigterm-twice TERM,TERM 0|143
sigint-twice  INT,INT   0|130
EOF

# After a new best score the file is written once the title menu is back.
if game_at_banner title-save; then
  if press_until title 15; then
    kill -KILL "$game_pid"
    await_exit 50
    best_kept "$folder" "$best_shown" ||
      fail "title-save: best score $best_shown was shown, on the title menu the file holds '$kept'"
  else
    fail "title-save: the title menu did not come back after poison gas"
    end_game
  fi
fi

# Start-up waits for the window to be mapped, which a stopped window manager
# never does: a close signal then must still end the game.
folder="$work/before-first-frame"
program_folder "$folder"
kill -STOP "$wm_pid"
launch_game SDL_AUDIODRIVER=dummy "$folder/orlenvault"
sleep 1.5
if ! kill -0 "$game_pid" 2>/dev/null; then
  fail "before-first-frame: the game ended before the signal"
  game_stderr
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
