#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A real game recorded and replayed: the program plays one short game in a
# real window (Space skips the intro; from the keyboard alone, cursor down
# twice to Sound Volume, cursor left turns it down a step, cursor up twice
# and Enter on Play Game; Enter while the mountain scrolls in drops the bomb
# as the flight begins, Esc leaves from the title) with --record; the
# headless runner then replays the recording twice. The replay must reach
# what the real game reached: the best score in its file and on its screen,
# the volume set from the keys, and the score line (score, best score,
# level) the real game showed on the title at the end, pixel for pixel. The
# two replays' traces must be the same. A copy cut short replays in the
# window until it runs out and no further; a game killed while recording
# over an older recording leaves that one whole and its own in FILE.part.
# Usage: recorded_game.sh BUILD_DIR
set -uo pipefail
build=$(cd "${1:?usage: recorded_game.sh BUILD_DIR}" && pwd)
work=$(mktemp -d)
source "$(dirname "$0")/lib/x_session.sh"
source "$(dirname "$0")/lib/real_play.sh"

start_x_session
make_best_reference
start_screen_reader
program_folder "$work/game"
export SDL_AUDIODRIVER=dummy

# --- The real game, recorded --------------------------------------------------
start_game "$work/game/orlenvault" --record "$work/game.rec"
focus_game
press_until intro 30 || fail "no intro (screen: $shown)"
timeout 5 xdotool key space 2>/dev/null
press_until title 20 || fail "Space did not skip the intro to the title (screen: $shown)"
# The pointer rests on Play Game; the menu's keys go a frame or more apart.
timeout 5 xdotool mousemove 640 512 2>/dev/null
timeout 10 xdotool key --delay 150 Down Down Left Up Up Return 2>/dev/null
press_until play 10 || fail "the keys did not start a game from the menu (screen: $shown)"
sleep 0.4
timeout 5 xdotool key Return 2>/dev/null
# The round ends (poison gas, unless the diamond lay right under the
# start of the flight and the game goes on until the craft flies away).
press_until banner 30 || fail "no outcome banner with points (screen: $shown)"
best_shown=$shown
press_until title 40 || fail "the title did not come back after the game (screen: $shown)"
# The score line the title shows after a game: score, best score and level.
import -window root "$work/real.png" 2>/dev/null || fail "no screenshot of the title"
timeout 5 xdotool key Escape 2>/dev/null
await_exit 200 || fail "the game did not leave on Esc from the title"
end_game
[ "${game_status:-}" = 0 ] || fail "the game left with status ${game_status:-none}"
sanitizer_free || { fail "the game's stderr holds a sanitizer report"; game_stderr; }
kept=$(best_in_file "$work/game")
[ "$kept" = "$best_shown" ] || fail "the best-score file holds $kept, the screen showed $best_shown"
[ "$failures" -eq 0 ] || finish recorded_game

# --- Replayed twice -----------------------------------------------------------
replay() {  # replay N [more runner arguments]
  local dir="$work/replay$1"
  shift
  mkdir -p "$dir" && cp -r "$build/data" "$dir/" &&
    rm -f "$dir/data/hiscore.dat" "$dir/data/settings.txt" || exit 1
  timeout 120 "$build/orlenvault-headless" --dir "$dir" --input "$work/game.rec" \
    --trace "$dir/trace" "$@" 2>"$dir/err"
}
replay 1 || fail "the first replay failed: $(head -c 500 "$work/replay1/err")"
last=$(tail -n1 "$work/replay1/trace")
field() { python3 -c 'import json, sys; print(json.loads(sys.argv[1])[sys.argv[2]])' "$last" "$1"; }
frames=$(field frame) score=$(field score) level=$(field level) best=$(field best_sc)
[ "$(field sound_lvl)" = 9 ] || fail "the replay's sound volume is step $(field sound_lvl), not the 90% set by cursor left"
for key in 40 37 38 13; do
  grep -q "^[0-9]* key $key\$" "$work/game.rec" || fail "the recording holds no press of key $key"
done
replay 2 --shot "$frames:$work/replayed.png" ||
  fail "the second replay failed: $(head -c 500 "$work/replay2/err")"
cmp -s "$work/replay1/trace" "$work/replay2/trace" ||
  fail "two replays of one recording gave different traces: $(cmp "$work/replay1/trace" "$work/replay2/trace")"

[ "$best" = "$kept" ] || fail "the replay reached best score $best, the real game kept $kept"
# One game from no best score: its score is the best score.
[ "$score" = "$kept" ] || fail "the replay ended with score $score, the real game's best is $kept"
# The score line, pixel for pixel: the screen's doubled picture sampled
# back to 640 wide, against the replay's last frame.
{ convert "$work/real.png" -crop 1280x44+0+32 +repage -sample 640x22 "$work/real_line.png" &&
  convert "$work/replayed.png" -crop 640x22+0+0 +repage "$work/replayed_line.png"; } ||
  fail "the score lines could not be cut out"
differing=$(compare -metric AE "$work/real_line.png" "$work/replayed_line.png" null: 2>&1)
[ "$differing" = 0 ] ||
  fail "the score line on the real title and in the replay's last frame differ in $differing pixels (replay: score $score, best $best, level $level)"
echo "real game: best $kept; replay: $frames frames, score $score, level $level, best $best"
grep -q '^end [0-9]' "$work/game.rec" || fail "the recording of a finished game has no end line"

# --- Cut short, replayed in the window ----------------------------------------
# Without its end line and its last event (Esc on the title), as a game
# killed there leaves it: the window's replay stops at the end of what it
# holds, says so in one line, and does not wait for Esc.
grep -v '^end ' "$work/game.rec" | head -n -1 >"$work/cut.rec"
start_game "$work/game/orlenvault" --replay "$work/cut.rec"
if await_exit 600; then
  [ "$game_status" = 0 ] || fail "the cut recording's replay left with status $game_status"
  grep -q 'cut short' "$work/game.err" || fail "the replay did not say its recording was cut short"
  grep -q 'the replay is over' "$work/game.err" || fail "the replay did not say it was over"
else
  fail "the window's replay of a cut recording did not end by itself"
  end_game
fi

# --- Killed while recording over an older recording ----------------------------
# The older one stays whole; the game so far is in the .part file and replays.
cp "$work/game.rec" "$work/older.rec"
start_game "$work/game/orlenvault" --record "$work/game.rec"
to_title || fail "no title to kill the game on (screen: $shown)"
kill -KILL "$game_pid" 2>/dev/null
await_exit 100 2>/dev/null
cmp -s "$work/game.rec" "$work/older.rec" || fail "a killed game changed the recording it was to replace"
if [ -f "$work/game.rec.part" ]; then
  timeout 120 "$build/orlenvault-headless" --dir "$work/replay1" --input "$work/game.rec.part" \
    >/dev/null 2>"$work/part.err" || fail "the killed game's .part did not replay: $(head -c 300 "$work/part.err")"
  grep -q 'cut short' "$work/part.err" || fail "the .part replayed without saying it was cut short"
else
  fail "a killed game left no .part file"
fi
finish recorded_game
