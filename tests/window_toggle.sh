#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# F11 and Alt+Enter in the real window, under a virtual X server with a
# window manager on a 1280x1024 desktop: F11 makes the full-screen game an
# ordinary window of the fitted size (640x480 here: 1280x960 leaves no room
# for a frame), centred, where a click picks a menu row; in play Alt+Enter
# and F11 switch without dropping the bomb, and the picture stays
# letterboxed over the whole desktop; a window the player made larger is
# remembered while over the whole desktop and saved in the settings at
# exit; --window then opens a window of that size.
# Usage: window_toggle.sh BUILD_DIR
# shellcheck disable=SC2317  # the checks are called by name, through settles
set -uo pipefail
build=${1:?usage: window_toggle.sh BUILD_DIR}
work=$(mktemp -d)

source "$(dirname "$0")/lib/x_session.sh"
source "$(dirname "$0")/lib/real_play.sh"

# Sets geometry to the game window's size (WxH), as X has it now.
read_geometry() {
  geometry=$(timeout 5 xdotool getwindowgeometry "$window" 2>/dev/null | awk '/Geometry/ {print $2}')
}

# Waits up to 10 s for the game's window to measure $1; sets geometry.
await_geometry() {
  for _ in $(seq 100); do
    read_geometry
    [ "$geometry" = "$1" ] && return 0
    sleep 0.1
  done
  return 1
}

# Mean brightness (0..1) and brightest value of each region given, one
# line for all, from a single screenshot; a failure's screenshot is kept.
measure() {
  import -window root "$work/shot.png" 2>/dev/null || return 1
  local args=() region
  for region in "$@"; do
    args+=(\( -clone 0 -crop "$region" +repage -format '%[fx:mean] %[fx:maxima] ' -write info: +delete \))
  done
  convert "$work/shot.png" -colorspace gray "${args[@]}" null: 2>/dev/null
}

# Keeps the screenshot beside the build for a failure's reader.
keep_shot() {
  cp "$work/shot.png" "$build/window_toggle_$1.png" 2>/dev/null &&
    echo "screenshot kept in $build/window_toggle_$1.png" >&2
}

# True when the whole desktop shows a lit picture doubled to 1280x960 with
# black bars of 32 rows above and below it.
letterboxed() {
  local picture top bottom
  read -r picture _ _ top _ bottom <<<"$(measure 1280x960+0+32 1280x32+0+0 1280x32+0+992)"
  awk -v p="$picture" -v t="$top" -v b="$bottom" 'BEGIN { exit !(p > 0.01 && t == 0 && b == 0) }'
}

# True when the game's window lies centred on the desktop (give or take its
# frame) and shows a lit picture; sets where, win_x and win_y to its
# upper-left corner.
window_lit() {
  local info x y picture
  info=$(timeout 5 xwininfo -id "$window" 2>/dev/null)
  x=$(awk '/Absolute upper-left X/ {print $4}' <<<"$info")
  y=$(awk '/Absolute upper-left Y/ {print $4}' <<<"$info")
  where="$x,$y" win_x=$x win_y=$y
  [[ $x =~ ^[0-9]+$ && $y =~ ^[0-9]+$ ]] || return 1
  [ "$x" -ge 312 ] && [ "$x" -le 328 ] && [ "$y" -ge 264 ] && [ "$y" -le 320 ] || return 1
  read -r picture _ <<<"$(measure "640x480+$x+$y")"
  awk -v p="$picture" 'BEGIN { exit !(p > 0.01) }'
}

# Waits until the window has measured $1 on three looks in a row: a switch
# has settled, and nothing of it is still on its way to the window manager.
await_steady() {
  local same=0
  for _ in $(seq 100); do
    read_geometry
    if [ "$geometry" = "$1" ]; then
      same=$((same + 1))
      [ "$same" -ge 3 ] && return 0
    else
      same=0
    fi
    sleep 0.1
  done
  return 1
}

# Resizes the game's window to $1x$2 as a player dragging its corner would.
# A resize asked while the window manager still settles the window (a
# switch just made) can be dropped or undone: asked again until it takes,
# bounded by looks, not by the clock.
resize_window() {
  for _ in $(seq 10); do
    timeout 5 xdotool windowsize "$window" "$1" "$2"
    for _ in $(seq 20); do
      read_geometry
      [ "$geometry" = "$1x$2" ] && await_steady "$1x$2" && return 0
      sleep 0.1
    done
  done
  return 1
}

# Runs the check $1 up to $2 times, 0.3 s apart, until it holds.
settles() {
  for _ in $(seq "$2"); do
    "$1" && return 0
    sleep 0.3
  done
  return 1
}

# The settings file's value for $2 in folder $1, or "none".
setting() {
  local v
  v=$(awk -v k="$2" '$1 == k {print $2}' "$1/data/settings.txt" 2>/dev/null)
  echo "${v:-none}"
}

# True when folder $1's settings hold full_screen $2, window_width $3 and
# window_height $4; sets saved to what they hold.
saved_window() {
  saved="$(setting "$1" full_screen) $(setting "$1" window_width) $(setting "$1" window_height)"
  [ "$saved" = "$2 $3 $4" ]
}

# Escape until the game ends, with the focus on its window: exit status 0
# and no sanitizer report.
leave_game() {
  focus_game
  escape_until_exit
  if [ -n "$game_pid" ]; then
    fail "$1: the game did not end after Escape"
    game_stderr
    end_game
  elif [ "$game_status" -ne 0 ]; then
    fail "$1: exit status $game_status"
    game_stderr
  fi
  sanitizer_free || { fail "$1: sanitizer report" && game_stderr; }
}

start_x_session
make_best_reference
start_screen_reader
dir="$work/game"
program_folder "$dir"
rm -f "$dir/data/settings.txt"

# --- Full screen, F11 to a window, a click and Alt+Enter in play ----------
start_game "$dir/orlenvault"
await_geometry 1280x1024 || fail "the game did not open over the whole desktop (window is $geometry)"
if ! to_title; then
  fail "the title menu did not show over the whole desktop"
  game_stderr
  finish "window toggle"
fi
focus_game
timeout 5 xdotool key F11
await_geometry 640x480 || fail "F11 gave a window of $geometry, not 640x480"
if ! settles window_lit 10; then
  fail "no lit picture in a centred 640x480 window (its corner is at $where)"
  keep_shot window
  finish "window toggle"
fi

# The pointer maps to the picture in the window too: a click on "Play Game"
# (row 0, game point 320, 240) starts a round. The round's approach keeps
# presses for the flight: an Alt+Enter taken for Enter would drop the bomb
# as soon as the craft flies, and the bomb digs points. Kept, the craft
# flies away with it and the title comes back with no points scored.
timeout 5 xdotool mousemove $((win_x + 320)) $((win_y + 240)) click 1
focus_game
timeout 5 xdotool key alt+Return
await_geometry 1280x1024 || fail "Alt+Enter in the window gave $geometry, not the whole desktop"
press_until play 5 || fail "a click on Play Game in the window did not start a round"
focus_game
timeout 5 xdotool key alt+Return
await_geometry 640x480 || fail "Alt+Enter in play gave $geometry, not the 640x480 window"
focus_game
timeout 5 xdotool key F11
await_geometry 1280x1024 || fail "F11 in play gave $geometry, not the whole desktop"
if press_until title 30; then
  [ "$shown" = 0 ] || fail "Alt+Enter in play scored: the title shows best score $shown"
  # Letterboxed as at the start, after three switches.
  settles letterboxed 5 || { fail "no lit picture between black bars" && keep_shot full; }
else
  fail "the round did not end with the bomb kept on board"
fi

# The player's own size: F11 gives back the window as it was, made larger
# it is remembered while the game is over the whole desktop.
focus_game
timeout 5 xdotool key F11
await_steady 640x480 || fail "F11 after play gave a window of $geometry, not 640x480"
resize_window 800 600 || fail "the window was not resized to 800x600 (it is $geometry)"
focus_game
timeout 5 xdotool key F11
await_geometry 1280x1024 || fail "F11 from the 800x600 window gave $geometry"
leave_game "first run"
best=$(best_in_file "$dir")
[ "$best" = none ] || [ "$best" = 0 ] || fail "best score $best saved: Alt+Enter dropped the bomb"
saved_window "$dir" 1 800 600 ||
  fail "after F11 from an 800x600 window the settings hold '$saved', not '1 800 600'"

# --- --window over a saved whole desktop: the saved window size ------------
start_game "$dir/orlenvault" --window
await_geometry 800x600 || fail "--window with 800x600 saved opened a window of $geometry"
leave_game "--window"
saved_window "$dir" 0 800 600 || fail "after a window of 800x600 the settings hold '$saved', not '0 800 600'"

finish "window toggle"
