#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Records the stored recordings in tests/replays/ by playing the real game in
# a real window: a virtual X server with a window manager, keys and clicks
# from xdotool, the game started with --record. Each take is checked by
# replaying it headless (what it should show, and the best score the real
# game wrote to its file) and played again when it did not come out as
# meant; then its expected record is written beside it.
#
# Usage: tools/record_replays.sh [BUILD] [NAME...]
#   BUILD  a build folder to make a Release build in (default build-replays)
#   NAME   the takes to play again (default all): level3 poison_gas
#          flew_away pause_mid_fall menu_options joystick
# ATTEMPTS (default 6) limits the takes of each recording.
#
# Winning rounds needs the bomb dropped onto the diamond at the right frame:
# tools/diamond_pilot.py watches the screen and presses Enter for it. The
# joystick game is played with orlenvault-virtual-pad-test, the real game
# with a virtual pad that this script works through a file.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build-replays}")
shift $(($# > 0 ? 1 : 0))
takes=("$@")
[ ${#takes[@]} -gt 0 ] || takes=(level3 poison_gas flew_away pause_mid_fall menu_options joystick)
attempts=${ATTEMPTS:-6}
replays="$root/tests/replays"

source "$root/tools/packages.sh"
bash "$root/tools/deps.sh" "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" || exit 1
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DORLENVAULT_TESTS=ON >/dev/null || exit 1
cmake --build "$build" -j2 --target orlenvault orlenvault-headless orlenvault-virtual-pad-test \
  >/dev/null || exit 1

work=$(mktemp -d)
source "$root/tests/lib/x_session.sh"
source "$root/tests/lib/real_play.sh"
# No sound card on these machines: a silent device that still runs in real time.
export SDL_AUDIODRIVER=dummy
start_x_session
make_best_reference
start_screen_reader

# --- Pieces of play ----------------------------------------------------------

# Game point (x, y) on the screen.
screen_xy() { echo "$(($1 * 2)) $(($2 * 2 + 32))"; }
# A left click on title or pause menu row $1 (0 at game y 240, 40 apart).
click_row() {
  # shellcheck disable=SC2046
  timeout 5 xdotool mousemove $(screen_xy 320 $((240 + 40 * $1))) click 1 2>/dev/null
}
key() { timeout 5 xdotool key "$@" 2>/dev/null; }
pilot() { nice -n -10 python3 "$root/tools/diamond_pilot.py" "$@" 2>>"$work/pilot.log"; }

# Starts the game ($1: the program, then its arguments) from a fresh program
# folder, recording into $take, and waits for its window.
start_take() {
  rm -rf "$work/game" "$take"
  program_folder "$work/game"
  [ "$1" = pad ] && cp "$build/orlenvault-virtual-pad-test" "$work/game/"
  if [ "$1" = pad ]; then
    start_game "$work/game/orlenvault-virtual-pad-test" --pad "$work/pad" --record "$take"
  else
    start_game "$work/game/orlenvault" --record "$take"
  fi
  focus_game
}

# Skips the intro once it shows, with the xdotool command given, and waits
# for the title menu.
skip_intro() {
  press_until intro 20 || return 1
  sleep 0.5
  timeout 5 xdotool "$@" 2>/dev/null
  press_until title 10
}

# Waits up to $1 seconds for the game to leave by itself; false otherwise.
leaves_within() { await_exit $(($1 * 10)) && [ "$game_status" = 0 ]; }

# One round: waits for the next flight and drops onto the diamond; false
# when the pilot could not.
win_round() { pilot --timeout 15 >>"$work/pilot.log"; }

# --- The takes ---------------------------------------------------------------
# Each plays one game and returns 0 when the game left by itself; shows[NAME]
# says what it shows, the first lines of its expected record.
declare -A shows

shows[level3]="the intro skipped with Space, a game won to level 3 or beyond with Enter dropped onto each diamond, then poison gas; Esc on the title leaves"
play_level3() {
  start_take game
  skip_intro key space || return 1
  click_row 0
  local level=1
  while [ "$level" -lt 3 ]; do
    win_round || return 1
    level=$((level + 1))
  done
  # A miss on purpose: three columns right of the diamond.
  pilot --timeout 15 --aim-off 3 >>"$work/pilot.log" || return 1
  press_until title 30 || return 1
  key Escape
  leaves_within 10
}
check_level3() {
  grep -qE '^level: ([3-9]|[1-9][0-9])' "$summary" && grep -q ' poison gas: ' "$summary" &&
    ! grep -q 'flown away' "$summary"
}

shows[poison_gas]="the intro skipped with Esc, Enter pressed while the mountain scrolls in drops the bomb as the flight begins, poison gas; Esc on the title leaves"
play_poison_gas() {
  start_take game
  skip_intro key Escape || return 1
  click_row 0
  sleep 0.5
  key Return
  press_until banner 20 || return 1
  press_until title 30 || return 1
  key Escape
  leaves_within 10
}
check_poison_gas() {
  grep -q ' poison gas: score [1-9]' "$summary" && grep -q 'bomb dropped over x 72$' "$summary"
}

shows[flew_away]="the intro skipped with a left click, a round in which the craft flies away with the bomb, then Exit Game clicked on the title"
play_flew_away() {
  start_take game
  skip_intro mousemove 640 512 click 1 || return 1
  click_row 0
  press_until play 20 || return 1
  press_until title 30 || return 1
  click_row 4
  leaves_within 10
}
check_flew_away() {
  grep -q 'flown away with the bomb' "$summary" && grep -q 'left click x3' "$summary"
}

shows[pause_mid_fall]="the intro skipped with Space, the bomb dropped with a right click in the approach, Space pauses while it falls and Space resumes, Esc pauses again and Resume Game is clicked; Esc on the title leaves"
play_pause_mid_fall() {
  start_take game
  skip_intro key space || return 1
  click_row 0
  press_until play 20 || return 1
  # The bomb falls for about 0.8 s from the start of the flight, 1.35 s
  # after the round began: right-click early, pause in the middle of the fall.
  sleep 0.3
  timeout 5 xdotool click 3 2>/dev/null
  sleep 1.35
  key space
  press_until pause 5 || return 1
  sleep 0.8
  key space
  sleep 0.15
  key Escape
  press_until pause 5 || return 1
  sleep 0.5
  click_row 0
  # After the round (most likely poison gas, else a diamond and a new round).
  press_until title 30 && { key Escape; leaves_within 10; return; }
  return 1
}
check_pause_mid_fall() {
  grep -q 'pause menu with the bomb falling' "$summary" &&
    [ "$(grep -c 'play resumes' "$summary")" -ge 2 ]
}

shows[menu_options]="the intro skipped with Esc, the title menu's rows clicked: Retro FX on, Sound Volume three times (10 wraps to 0, then 1, 2), Music Volume twice (0, 1); a game with Retro FX on (Enter in the approach, poison gas); Retro FX off again, then Exit Game"
play_menu_options() {
  start_take game
  skip_intro key Escape || return 1
  click_row 1
  sleep 0.3
  for _ in 1 2 3; do click_row 2; sleep 0.3; done
  for _ in 1 2; do click_row 3; sleep 0.3; done
  click_row 0
  sleep 0.5
  key Return
  # The screen reader cannot read the score line through the scanlines:
  # wait out the round (about 4 s) before looking for the title.
  sleep 4
  press_until title 30 || return 1
  click_row 1
  sleep 0.3
  click_row 4
  leaves_within 10
}
check_menu_options() {
  grep -q 'Retro FX 1' "$summary" && grep -q 'Retro FX 0' "$summary" &&
    grep -q 'sound volume 2' "$summary" && grep -q 'music volume 1' "$summary" &&
    grep -q 'poison gas' "$summary"
}

shows[joystick]="a game played with a game pad: plugged in before the start, button 0 skips the intro, the stick takes the pointer down to Sound Volume and back up to Play Game, button 0 chooses them and drops the bomb, button 1 pauses and resumes while it falls, the pad is pulled out and plugged in again; Esc on the title leaves"
pad() { echo "$*" >>"$work/pad"; }
play_joystick() {
  : >"$work/pad"
  pad plug
  start_take pad
  press_until intro 20 || return 1
  sleep 0.5
  pad press 0
  press_until title 10 || return 1
  # The stick at full deflection moves the pointer 6 pixels a frame: down
  # from Play Game (y 240) into the Sound Volume row (300..339), and back.
  pad axis 1 32767
  sleep 0.22
  pad axis 1 0
  sleep 0.3
  pad press 0
  sleep 0.4
  pad axis 1 -32768
  sleep 0.22
  pad axis 1 0
  sleep 0.3
  pad press 0
  press_until play 20 || return 1
  sleep 1.6
  pad press 0
  sleep 0.3
  pad press 1
  press_until pause 5 || return 1
  sleep 0.6
  pad press 1
  sleep 0.3
  pad unplug
  sleep 0.5
  pad plug
  press_until title 30 || return 1
  key Escape
  leaves_within 10
}
check_joystick() {
  grep -q 'sound volume 0' "$summary" && grep -q 'a new game' "$summary" &&
    grep -q 'pause menu with the bomb falling' "$summary" &&
    grep -q 'play resumes' "$summary" &&
    grep -q 'joystick plugged in x2' "$summary" && grep -q 'joystick pulled out' "$summary" &&
    grep -q 'joystick button 1 x2' "$summary"
}

# --- Taking and checking -------------------------------------------------------

# Replays $take headless into $work/trace and writes its summary.
replay_take() {
  rm -rf "$work/replay" && mkdir -p "$work/replay" && cp -r "$build/data" "$work/replay/data" &&
    rm -f "$work/replay/data/hiscore.dat" "$work/replay/data/settings.txt" || return 1
  timeout 300 "$build/orlenvault-headless" --dir "$work/replay" --input "$take" \
    --trace "$work/trace" 2>"$work/replay.err" || return 1
  python3 "$root/tests/lib/replay_record.py" summary "$take" "$work/trace" >"$summary"
}

# The best score the real game kept equals the one its replay reaches.
same_best() {
  local kept replayed
  kept=$(best_in_file "$work/game")
  [ "$kept" = none ] && kept=0
  replayed=$(sed -n 's/^best: \([0-9]*\) .*/\1/p' "$summary")
  [ "$kept" = "$replayed" ] && return 0
  echo "  the real game kept best score $kept, its replay reached $replayed" >&2
  return 1
}

made=0
for name in "${takes[@]}"; do
  declare -F "play_$name" >/dev/null || { echo "no take called $name" >&2; exit 2; }
  take="$work/$name.rec" summary="$work/$name.summary"
  done_ok=""
  for attempt in $(seq "$attempts"); do
    echo "== $name: take $attempt" >&2
    : >"$work/pilot.log"
    "play_$name"
    played=$?
    end_game
    if [ "$played" -ne 0 ]; then
      echo "  the take did not play out as meant; screen: $shown; pilot: $(tail -n1 "$work/pilot.log")" >&2
      continue
    fi
    replay_take || { echo "  the replay failed: $(head -c 300 "$work/replay.err")" >&2; continue; }
    if ! "check_$name"; then
      echo "  the take does not show what it should:" >&2
      sed -n '/^input:/,$p' "$summary" | head -n 30 >&2
      continue
    fi
    same_best || continue
    done_ok=1
    break
  done
  if [ -z "$done_ok" ]; then
    echo "FAIL: no good take of $name in $attempts tries" >&2
    continue
  fi
  mkdir -p "$replays"
  cp "$take" "$replays/$name.rec"
  python3 "$root/tests/lib/replay_record.py" make "$replays/$name.rec" "$work/trace" \
    "${shows[$name]}" >"$replays/$name.expected"
  echo "== $name: recorded, $(grep -c '' "$replays/$name.rec") lines; $(sed -n 's/^frames: //p' "$summary") frames, score $(sed -n 's/^score: //p' "$summary"), level $(sed -n 's/^level: //p' "$summary")" >&2
  made=$((made + 1))
done
echo "recorded $made of ${#takes[@]}"
[ "$made" -eq ${#takes[@]} ]
