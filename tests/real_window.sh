#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The real program in a real window: under a virtual X server with a window
# manager, the game opens a full-screen window captioned "Orlenvault" whose
# class is the menu entry's id, shows a picture letterboxed at the desktop
# size, leaves with status 0 when Escape is pressed (intro, then title menu)
# and on SIGTERM; without any display it stops at once with one clear line;
# a sound that cannot be loaded shows in a box the player closes with Enter.
# Usage: real_window.sh BUILD_DIR
set -uo pipefail
build=${1:?usage: real_window.sh BUILD_DIR}
work=$(mktemp -d)
# A copy of the program beside its data, so what it saves at exit (best
# score, settings) lands here, and nothing a run in the build folder left
# there (a window in place of full screen, say) changes what is tested.
mkdir -p "$work/game" && cp "$build/orlenvault" "$work/game/" && cp -r "$build/data" "$work/game/" &&
  rm -f "$work/game/data/hiscore.dat" "$work/game/data/settings.txt" || exit 1
game="$work/game/orlenvault"
failures=0

source "$(dirname "$0")/lib/x_session.sh"

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# --- Without any display: one line on stderr and a failure status ------------
env -u DISPLAY timeout 30 "$game" >"$work/out" 2>"$work/err"
status=$?
if [ "$status" -eq 0 ] || [ "$status" -eq 124 ]; then
  fail "without a display the program gave status $status"
fi
if [ "$(wc -l <"$work/err")" -ne 1 ] || ! grep -qi display "$work/err"; then
  fail "without a display stderr should be one line naming the display:"
  cat "$work/err" >&2
fi

# --- A virtual screen and a window manager ---------------------------------
start_x_session

# Mean brightness (0..1) and brightest value of a region of the screen.
measure() {
  convert "$work/shot.png" -crop "$1" +repage -colorspace gray -format '%[fx:mean] %[fx:maxima]' info:
}

# True when the window covers the whole desktop; sets geometry.
full_screen() {
  geometry=$(xdotool getwindowgeometry "$window" 2>/dev/null | awk '/Geometry/ {print $2}')
  [ "$geometry" = "1280x1024" ]
}

# True when the screenshot shows a lit 640x480 picture doubled to 1280x960
# with 32 rows of black bar above and below; sets picture and bars.
letterboxed() {
  import -window root "$work/shot.png" 2>/dev/null || return 1
  read -r picture _ <<<"$(measure 1280x960+0+32)"
  read -r _ top <<<"$(measure 1280x32+0+0)"
  read -r _ bottom <<<"$(measure 1280x32+0+992)"
  bars="$top $bottom"
  awk -v p="$picture" -v t="$top" -v b="$bottom" 'BEGIN { exit !(p > 0.01 && t == 0 && b == 0) }'
}

start_game "$game"
caption=$(xdotool getwindowname "$window")
[ "$caption" = "Orlenvault" ] || fail "window caption is '$caption'"
# A dock finds the menu entry and icon by the window's class.
wm_class=$(timeout 5 xprop -id "$window" WM_CLASS 2>/dev/null)
[ "$wm_class" = 'WM_CLASS(STRING) = "io.github.tinderkite.Orlenvault", "io.github.tinderkite.Orlenvault"' ] ||
  fail "the window's class is not the menu entry's id: $wm_class"
# The window manager takes a moment to give the window the whole desktop.
for _ in $(seq 100); do
  full_screen && break
  sleep 0.1
done
full_screen || fail "window is '$geometry', not the whole 1280x1024 desktop"
xdotool windowactivate --sync "$window" 2>/dev/null

# The intro may fade in from black: look until the picture shows.
for _ in $(seq 40); do
  letterboxed && break
  sleep 0.5
done
if ! letterboxed; then
  fail "no lit letterboxed picture (picture brightness $picture, brightest in the bars $bars)"
  cp "$work/shot.png" "$build/real_window_shot.png"
  echo "screenshot kept in $build/real_window_shot.png" >&2
fi

escape_until_exit
if [ -n "$game_pid" ]; then
  fail "the game did not end after Escape"
else
  [ "$game_status" -eq 0 ] || fail "exit status after Escape was $game_status"
fi

# SIGTERM asks the game to close: once it shows its picture, it leaves
# through its exit sequence. (Before its first frame it just ends.)
start_game "$game"
for _ in $(seq 40); do
  letterboxed && break
  sleep 0.5
done
kill -TERM "$game_pid"
if await_exit 200; then
  [ "$game_status" -eq 0 ] || fail "exit status after SIGTERM was $game_status"
else
  fail "the game did not end after SIGTERM"
fi

# --- What the player must read also shows in a box ---------------------------
# A game started from its menu entry has nobody reading stderr: a sound that
# cannot be loaded shows in a box over the window as well, before the intro
# plays; Enter closes it and the game plays on without that sound.
mkdir -p "$work/nosound" && cp "$game" "$work/nosound/" && cp -r "$work/game/data" "$work/nosound/" &&
  rm -f "$work/nosound/data/dmond.ogg" "$work/nosound/data/hiscore.dat" || exit 1
launch_game env -u ORLENVAULT_NO_MESSAGE_BOXES "$work/nosound/orlenvault"
if await_box 300; then
  grep -q "no sound from .*dmond.ogg" "$work/game.err" || fail "the box came without its line on stderr"
  close_box "$build/real_window_box.png" || fail "Enter did not close the box"
  await_window || fail "no game window after the box"
  focus_game
  for _ in $(seq 40); do
    letterboxed && break
    sleep 0.5
  done
  letterboxed || fail "the game did not play on after the box"
  escape_until_exit
  [ "${game_status:-}" = 0 ] || fail "after the box the game left with status ${game_status:-none}"
else
  fail "no box told the player of the missing sound: $(head -c 300 "$work/game.err")"
fi
end_game

# A fatal error (here a video system that cannot start, as a broken
# driver would) shows its line in an error box too; once it is closed the
# program ends with status 1.
launch_game env -u ORLENVAULT_NO_MESSAGE_BOXES SDL_VIDEODRIVER=no-such-driver "$game"
if await_box 300; then
  grep -q "cannot open the display" "$work/game.err" || fail "the error box came without its line on stderr"
  close_box
  await_exit 100 || fail "the program did not end once its error box was closed"
  [ "${game_status:-}" = 1 ] || fail "after its error box the program ended with status ${game_status:-none}"
else
  fail "no box told the player of the fatal error: $(head -c 300 "$work/game.err")"
fi
end_game

# Without a display there is no box to show either: still one line, at once.
env -u DISPLAY -u ORLENVAULT_NO_MESSAGE_BOXES timeout 30 "$game" >"$work/out" 2>"$work/err"
status=$?
{ [ "$status" -ne 0 ] && [ "$status" -ne 124 ] && [ "$(wc -l <"$work/err")" -eq 1 ]; } ||
  fail "without a display, boxes allowed: status $status, stderr: $(head -c 300 "$work/err")"

if [ "$failures" -gt 0 ]; then
  echo "real window: $failures check(s) failed" >&2
  exit 1
fi
echo "real window: all checks passed"
