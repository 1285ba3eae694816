#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The X server goes away under the running game, in play while the bomb
# digs and paused mid-dig: the game ends at once with one line naming the
# display, status 1, no sanitizer report, and the best score of the run in
# its file, though the round never ended. Each case has an X server of its
# own, since each ends one.
# Usage: display_lost.sh BUILD_DIR
set -uo pipefail
build=${1:?usage: display_lost.sh BUILD_DIR}
work=$(mktemp -d)
source "$(dirname "$0")/lib/x_session.sh"
source "$(dirname "$0")/lib/real_play.sh"

make_best_reference
start_screen_reader

for state in play paused; do
  start_x_session
  folder="$work/$state"
  program_folder "$folder"
  # A silent sound device that still runs the mixer's thread, as a sound
  # card would, on any machine.
  start_game SDL_AUDIODRIVER=dummy "$folder/orlenvault"
  if ! to_title || ! play_to_points; then
    fail "$state: could not play until points came in; $shown"
    end_game
    stop_x_session
    continue
  fi
  if [ "$state" = paused ]; then
    timeout 5 xdotool key space 2>/dev/null
    if ! press_until pause 5; then
      fail "$state: the pause menu did not show; $shown"
      end_game
      stop_x_session
      continue
    fi
    best_shown=$shown  # no longer rising
  fi

  # The first write to the gone server can come before any read notices
  # it: then only a game that ignores SIGPIPE reaches its exit, so the
  # race that loses the best score now and then is checked every time.
  ignores_signal "$game_pid" PIPE ||
    fail "$state: the game does not ignore SIGPIPE: a lost display may end it unsaved"
  started=$(date +%s%N)
  stop_process "$xvfb_pid"
  xvfb_pid=""
  # About a second is what is asked; the guard only keeps a hang out.
  if await_exit 100; then
    took=$((($(date +%s%N) - started) / 1000000))
    echo "$state: the game ended ${took} ms after the display went, status $game_status"
    [ "$game_status" -eq 1 ] || fail "$state: status $game_status, not 1"
    lines=$(wc -l <"$work/game.err")
    first=$(head -n1 "$work/game.err")
    if ! sanitizer_free; then
      fail "$state: sanitizer report"
      game_stderr
    elif [ "$lines" -ne 1 ] || [[ ! $first =~ ^orlenvault:\ .*display ]]; then
      fail "$state: stderr should be one line 'orlenvault: ...display...', it has $lines"
      game_stderr
    fi
  else
    fail "$state: the game still runs 10 s after its display went; killed"
    stop_process "$game_pid" 0
    game_pid=""
    game_stderr
  fi
  if [ "$state" = paused ]; then
    best_kept "$folder" "$best_shown" ||
      fail "$state: best score $best_shown was shown, the file holds '$kept'"
  else
    best_kept_from "$folder" "$best_shown" ||
      fail "$state: best score $best_shown and rising was shown, the file holds '$kept'"
  fi
  stop_x_session
done

finish "display lost"
