#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Windows programs under Wine, in a virtual X server with a window
# manager:
#   - the same game: orlenvault-headless.exe replays every recording in
#     tests/replays/ to the Linux runner's trace, field for field and frame
#     for frame, and draws the same pixels in chosen frames (intro, title,
#     play, pause menu, Retro FX);
#   - the real program from the portable zip, in a folder named with
#     non-ASCII letters: the intro and the title show, the replayed intro
#     and pause menu on screen equal the runner's frames, a click on Play
#     Game starts a game, Enter drops the bomb, Esc from the title leaves
#     with status 0, the best score lands in data\, and the game recorded
#     with --record replays to the same end in the Linux runner;
#   - bad input: a best-score file that is a folder, read-only or held by
#     another program, no data\ folder, a data\ that cannot be written, a
#     recording named over the game's files by another spelling, into a
#     device or over a .part file left behind: one clear line and nothing
#     lost;
#   - what the player must read shows in a box too: the missing sounds in
#     a warning box before the intro, a fatal error in an error box.
#
#   windows_program.sh BUILD_DIR            from the suite: skipped (status
#                                           77) unless MinGW-w64 and Wine are
#                                           installed and build-windows/ was
#                                           built; then it is brought up to date
#   windows_program.sh BUILD_DIR --always   from tools/build_windows.sh --test
# BUILD_DIR holds the Linux orlenvault-headless the Windows programs are
# compared with.
set -uo pipefail
source "$(dirname "$0")/lib/windows_test.sh"

# Wine's own folder, kept between runs (the first run makes it, in tens of
# seconds); what a test leaves in it is cleared first.
use_wine_prefix "$win/wine"
appdata="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/Orlenvault"
rm -rf "$appdata" "$WINEPREFIX/drive_c/Program Files/Orlenvault"

# A program folder with the shipped sounds and no player's files, in a
# folder whose name holds non-ASCII letters.
odd="$work/Jörg Игра"
game_dir() {
  mkdir -p "$1/data" && cp "$src"/data/*.ogg "$1/data/" || exit 1
}

# --- The same game on both systems -------------------------------------------
# The chosen frames: intro and title of the won game, its play mid-dig, the
# pause menu over a falling bomb, the title with Retro FX on.
declare -A shots=([level3]="10 40 160" [pause_mid_fall]="170" [menu_options]="41")
compare_traces() {  # compare_traces LINUX WINDOWS NAME: the first frame that differs
  python3 - "$1" "$2" "$3" <<'PY'
import json, sys
a, b, name = open(sys.argv[1]).read().splitlines(), open(sys.argv[2]).read().splitlines(), sys.argv[3]
for i, (x, y) in enumerate(zip(a, b)):
    if x != y:
        jx, jy = json.loads(x), json.loads(y)
        diff = [f"{k}: {jx.get(k)} on Linux, {jy.get(k)} on Windows" for k in jx if jx.get(k) != jy.get(k)]
        print(f"{name}: frame {jx.get('frame', i + 1)} differs: " + "; ".join(diff)[:600])
        sys.exit(1)
if len(a) != len(b):
    print(f"{name}: {len(a)} frames on Linux, {len(b)} on Windows")
    sys.exit(1)
PY
}
same_pixels() {  # same_pixels A B: true when the pictures are the same pixels
  local ae
  ae=$(compare -metric AE "$1" "$2" null: 2>&1)
  [ "$ae" = 0 ]
}

for rec in "$src"/tests/replays/*.rec; do
  name=$(basename "$rec" .rec)
  dir="$odd/replays/$name"
  game_dir "$dir/linux"
  game_dir "$dir/windows"
  cp "$rec" "$dir/game.rec"
  lin_shots=() win_shots=()
  for f in ${shots[$name]:-}; do
    lin_shots+=(--shot "$f:$dir/linux-$f.png")
    win_shots+=(--shot "$f:windows-$f.png")
  done
  timeout 120 "$build/orlenvault-headless" --dir "$dir/linux" --input "$dir/game.rec" \
    --trace "$dir/linux.trace" "${lin_shots[@]}" 2>"$dir/linux.err" ||
    { fail "$name: the Linux runner failed: $(head -c 300 "$dir/linux.err")"; continue; }
  # Relative paths from the folder it runs in: Wine hands them over as
  # they are, non-ASCII letters and all.
  (cd "$dir" && wine_run "$win/orlenvault-headless.exe" --dir windows --input game.rec \
    --trace windows.trace "${win_shots[@]}" 2>windows.err) ||
    { fail "$name: the Windows runner failed: $(head -c 300 "$dir/windows.err")"; continue; }
  why=$(compare_traces "$dir/linux.trace" "$dir/windows.trace" "$name") || fail "$why"
  for f in ${shots[$name]:-}; do
    same_pixels "$dir/linux-$f.png" "$dir/windows-$f.png" ||
      fail "$name: frame $f has other pixels on Windows (kept in $build/windows-$name-$f.png)" ||
      cp "$dir/windows-$f.png" "$build/windows-$name-$f.png"
  done
done
recordings=("$src"/tests/replays/*.rec)
[ "$failures" -eq 0 ] && echo "same traces and frames on both systems: ${#recordings[@]} recordings"

# --- The real program, portable ----------------------------------------------
# Paths on the game's command line are taken from here.
cd "$work" || exit 1
start_x_session
make_best_reference
start_screen_reader
portable="$odd/orlenvault-$version-windows-x64"
(cd "$odd" && unzip -q "$win/orlenvault-$version-windows-x64.zip") || fail "the zip does not unpack"
for f in orlenvault.exe README.txt LICENSE.txt data/music.ogg; do
  [ -f "$portable/$f" ] || fail "the zip holds no $f"
done

start_windows_game() {  # start_windows_game FOLDER ARGS...: cwd $work
  local folder=$1
  shift
  launch_game wine "$folder/orlenvault.exe" "$@"
  await_window || { fail "no window from orlenvault.exe"; game_stderr; finish windows_program; }
  focus_game
}
# The frame on screen, as the game drew it: the 640x480 picture is doubled
# and letterboxed on the 1280x1024 desktop.
screen_frame() {
  import -window root "$work/screen.png" 2>/dev/null &&
    convert "$work/screen.png" -crop 1280x960+0+32 +repage -sample 50% "$1"
}
# True when picture $1 is one of the runner's frames $2..$3 in folder $4
# (frame-N.png).
matches_a_frame() {
  for ((f = $2; f <= $3; f++)); do
    same_pixels "$1" "$4/frame-$f.png" && return 0
  done
  return 1
}

# A recorded game replayed in the window shows the runner's frames: the
# intro, then the pause menu over the falling bomb.
ref="$work/reference-frames"
mkdir -p "$ref/game"
game_dir "$ref/game"
ref_shots=()
for f in $(seq 1 34) $(seq 168 221); do ref_shots+=(--shot "$f:$ref/frame-$f.png"); done
timeout 120 "$build/orlenvault-headless" --dir "$ref/game" --input "$src/tests/replays/pause_mid_fall.rec" \
  "${ref_shots[@]}" >/dev/null 2>&1 || fail "the runner drew no reference frames"
cp "$src/tests/replays/pause_mid_fall.rec" "$work/pause.rec"
started=$SECONDS
start_windows_game "$portable" --replay pause.rec
if press_until intro 60; then
  intro_at=$((SECONDS - started))
  screen_frame "$work/intro.png" && matches_a_frame "$work/intro.png" 1 34 "$ref" ||
    fail "the intro on screen is none of the runner's intro frames (kept in $build/windows-intro.png)" ||
    cp "$work/intro.png" "$build/windows-intro.png"
else
  fail "no intro (screen: $shown)"
fi
if press_until pause 60; then
  screen_frame "$work/pause.png" && matches_a_frame "$work/pause.png" 168 221 "$ref" ||
    fail "the pause menu on screen is none of the runner's frames (kept in $build/windows-pause.png)" ||
    cp "$work/pause.png" "$build/windows-pause.png"
else
  fail "the replay showed no pause menu (screen: $shown)"
fi
timeout 5 xdotool key Escape 2>/dev/null
await_exit 200 || fail "the replay did not stop on Esc"
end_game

# A game played in the window, recorded.
rm -f "$portable/data/hiscore.dat" "$portable/data/settings.txt"
started=$SECONDS
start_windows_game "$portable" --record game.rec
press_until intro 60 || fail "no intro (screen: $shown)"
intro_at=$((SECONDS - started))
play_a_game
timeout 5 xdotool key Escape 2>/dev/null
await_exit 200 || fail "the game did not leave on Esc from the title"
end_game
[ "${game_status:-}" = 0 ] || fail "the game left with status ${game_status:-none}"
best_kept "$portable" "$best_shown" || fail "data\\hiscore.dat holds $kept, the screen showed $best_shown"
[ -f "$portable/data/settings.txt" ] || fail "no data\\settings.txt beside the portable program"
[ ! -e "$appdata/hiscore.dat" ] || fail "the portable game wrote into %APPDATA%"
echo "under Wine: the intro after ${intro_at} s, the title after ${title_at} s (intro skipped)"

# The recording made on Windows replays to the same end on Linux, and the
# Windows runner replays it to the same trace.
game_dir "$work/replay-linux"
timeout 120 "$build/orlenvault-headless" --dir "$work/replay-linux" --input "$work/game.rec" \
  --trace "$work/replay-linux.trace" 2>"$work/replay-linux.err" ||
  fail "the Linux runner refused the Windows recording: $(head -c 300 "$work/replay-linux.err")"
last_best=$(tail -n1 "$work/replay-linux.trace" | python3 -c 'import json,sys; print(json.load(sys.stdin)["best_sc"])')
[ "$last_best" = "$best_shown" ] ||
  fail "the Windows recording replays on Linux to best score $last_best, the game showed $best_shown"
game_dir "$work/replay-windows"
(cd "$work" && wine_run "$win/orlenvault-headless.exe" --dir replay-windows --input game.rec \
  --trace replay-windows.trace 2>/dev/null) || fail "the Windows runner refused its own recording"
why=$(compare_traces "$work/replay-linux.trace" "$work/replay-windows.trace" "the game recorded on Windows") ||
  fail "$why"

# The window's close button, Alt+F4 and the session's end (Wine's log-off)
# end the game through its exit sequence: status 0 and the settings written.
for way in close alt+F4 session; do
  rm -f "$portable/data/settings.txt"
  start_windows_game "$portable"
  press_until intro 60 || fail "$way: no intro (screen: $shown)"
  case $way in
    close) timeout 5 wmctrl -i -c "$window" ;;
    alt+F4) timeout 5 xdotool key alt+F4 ;;
    session) wine_run wineboot --end-session >/dev/null 2>&1 ;;
  esac
  await_exit 300 || fail "$way did not end the game"
  end_game
  [ "${game_status:-}" = 0 ] || fail "$way: the game left with status ${game_status:-none}"
  [ -f "$portable/data/settings.txt" ] || fail "$way: the game did not leave through its exit"
done

# --- Ctrl+C in the runner's console ---------------------------------------------
# Wine hands a SIGINT to a console program as Ctrl+C: the run ends after the
# frame in hand, through the game's exit, its trace whole, with the status
# Ctrl+C gives on Windows (0xC000013A, of which a Linux shell sees 0x3A).
game_dir "$odd/break"
(cd "$odd" && exec timeout -k 5 120 wine "$win/orlenvault-headless.exe" --dir break --frames 1000000 \
  --trace break.trace 2>break.err) &
break_pid=$!
helper_pids+=("$break_pid")
for _ in $(seq 600); do
  [ "$({ wc -l <"$odd/break.trace"; } 2>/dev/null || echo 0)" -gt 60 ] && break
  sleep 0.1
done
# The Windows program itself, not the timeout that started it.
kill -INT "$(pgrep -f '^/.*orlenvault-headless\.exe --dir break' | head -n1)" 2>/dev/null
wait "$break_pid"
status=$?
[ "$status" = 58 ] || fail "Ctrl+C ended the Windows runner with status $status"
python3 -c 'import json,sys; json.loads(open(sys.argv[1]).read().splitlines()[-1])' "$odd/break.trace" 2>/dev/null ||
  fail "Ctrl+C left the Windows runner's trace cut mid-line"
[ -f "$odd/break/data/settings.txt" ] || fail "Ctrl+C did not end the Windows runner through the game's exit"

# --- Bad input -------------------------------------------------------------------
# A plain timeline of the won game (no recording's header), so that the
# runner keeps the best score: 106 when it is written.
seed=$(sed -n 's/^seed //p' "$src/tests/replays/level3.rec")
grep -E '^[0-9]+ ' "$src/tests/replays/level3.rec" >"$odd/won.timeline"
bad_run() {  # bad_run NAME: the Windows runner plays the won game in $odd/NAME
  (cd "$odd" && wine_run "$win/orlenvault-headless.exe" --dir "$1" --seed "$seed" \
    --input won.timeline 2>"$1.err")
}
le32() { python3 -c 'import struct,sys; sys.stdout.buffer.write(struct.pack("<I", int(sys.argv[1])))' "$1"; }

game_dir "$odd/folder"
mkdir "$odd/folder/data/hiscore.dat"
bad_run folder || fail "a best-score file that is a folder stopped the runner"
grep -q "best score not saved" "$odd/folder.err" || fail "no line for a best-score file that is a folder"
[ -d "$odd/folder/data/hiscore.dat" ] || fail "the folder in the best score's place was replaced"

# A read-only file is the player's wish: a higher score is not written over
# it, and the line says so.
game_dir "$odd/readonly"
le32 1 >"$odd/readonly/data/hiscore.dat"
(cd "$odd" && wine_run cmd /c attrib +r 'readonly\data\hiscore.dat' >/dev/null 2>&1)
bad_run readonly || fail "a read-only best-score file stopped the runner"
grep -q "best score not saved" "$odd/readonly.err" || fail "no line for a read-only best-score file"
[ "$(od -An -tu4 "$odd/readonly/data/hiscore.dat" | tr -d ' ')" = 1 ] ||
  fail "a read-only best-score file was replaced"

game_dir "$odd/held"
le32 50 >"$odd/held/data/hiscore.dat"
(cd "$odd" && exec timeout -k 5 120 wine "$win/orlenvault-hold-file-test.exe" 'held\data\hiscore.dat' \
  >"$work/held.out" 2>&1) &
helper_pids+=($!)
for _ in $(seq 300); do grep -q held "$work/held.out" 2>/dev/null && break; sleep 0.1; done
grep -q held "$work/held.out" || fail "the test's file holder did not start: $(cat "$work/held.out")"
bad_run held || fail "a best-score file held by another program stopped the runner"
grep -q "best score not saved" "$odd/held.err" || fail "no line for a best-score file held by another program"
[ "$(od -An -tu4 "$odd/held/data/hiscore.dat" | tr -d ' ')" = 50 ] ||
  fail "a best-score file held by another program was overwritten"

# A recording never goes over the game's own files, however the name is
# spelt (one file in any letter case, a trailing dot dropped, a best score
# not written yet), nor into a folder or a device; a .part file a killed run
# left is kept for its game.
game_dir "$odd/outs"
le32 7 >"$odd/outs/data/hiscore.dat"
: >"$odd/outs/cut.rec.part"
record_refused() {  # record_refused PATH WHY: refused with status 2 and a line saying WHY
  (cd "$odd" && wine_run "$win/orlenvault-headless.exe" --dir outs --frames 5 --record "$1" \
    2>outs.err)
  local status=$?
  { [ "$status" = 2 ] && grep -q "$2" "$odd/outs.err"; } ||
    fail "--record $1 ended with status $status, not refused for \"$2\": $(head -c 300 "$odd/outs.err")"
}
record_refused 'outs\DATA\HISCORE.DAT' "the game reads that file"
record_refused 'outs/data/Settings.TXT.' "the game reads that file"
record_refused 'outs\data' "not a plain file"
record_refused 'NUL' "not a plain file"
record_refused 'outs\cut.rec' "is there already"
[ "$(od -An -tu4 "$odd/outs/data/hiscore.dat" | tr -d ' ')" = 7 ] || fail "a refused recording changed the best score"
[ ! -e "$odd/outs/data/settings.txt" ] || fail "a refused recording made the settings file"
{ [ -f "$odd/outs/cut.rec.part" ] && [ ! -e "$odd/outs/cut.rec" ]; } || fail "a refused recording moved the .part file left before"
(cd "$odd" && wine_run "$win/orlenvault-headless.exe" --dir outs --frames 30 --record 'outs\short.rec' \
  2>outs.err) || fail "the Windows runner could not record: $(head -c 300 "$odd/outs.err")"
{ [ -s "$odd/outs/short.rec" ] && [ ! -e "$odd/outs/short.rec.part" ]; } ||
  fail "the Windows runner's recording was not put in place whole"

# No data\ beside the program: no sounds, one line each, and for a player
# who reads no console the same lines in one box over the window before the
# intro plays (Enter closes it); the player's files in %APPDATA%; the game
# still runs and leaves with 0.
rm -rf "$appdata"
nodata="$odd/nodata"
mkdir -p "$nodata" && cp "$portable/orlenvault.exe" "$nodata/"
launch_game env -u ORLENVAULT_NO_MESSAGE_BOXES wine "$nodata/orlenvault.exe"
if await_box 600; then
  close_box "$build/windows-sounds-box.png" || fail "Enter did not close the box"
else
  fail "without data\\ no box told the player of the missing sounds"
fi
await_window || fail "without data\\ no game window"
focus_game
escape_until_exit
end_game
[ "${game_status:-}" = 0 ] || fail "without data\\ the game left with status ${game_status:-none}"
grep -q "music.ogg" "$work/game.err" || fail "without data\\ no line names the missing music"
[ -f "$appdata/hiscore.dat" ] || fail "without data\\ the best score was not kept in %APPDATA%"

# A fatal error (a video system that cannot start, as a broken driver
# would) shows its line in an error box too; once it is closed the program
# ends with status 1.
launch_game env -u ORLENVAULT_NO_MESSAGE_BOXES SDL_VIDEODRIVER=no-such-driver wine "$portable/orlenvault.exe"
if await_box 600; then
  grep -q "cannot open the display" "$work/game.err" || fail "the error box came without its line on stderr"
  close_box
  await_exit 200 || fail "the program did not end once its error box was closed"
  [ "${game_status:-}" = 1 ] || fail "after its error box the program ended with status ${game_status:-none}"
else
  fail "no box told the player of the fatal error: $(grep -v ALSA "$work/game.err" | head -c 300)"
fi
end_game

# A portable copy whose data\ cannot be written (Wine as root writes into a
# read-only folder: the file system's immutable mark stops it) keeps the
# player's files in %APPDATA% and says so once, with both folders as
# Windows writes them, their letters in any script as they are.
rm -rf "$appdata"
locked="$odd/locked"
game_dir "$locked"
cp "$portable/orlenvault.exe" "$locked/"
if lock_folder "$locked/data"; then
  start_windows_game "$locked"
  escape_until_exit
  end_game
  unlock_folders
  said="cannot write into $(windows_path "$locked/data")"
  kept="the best score and settings are kept in $(windows_path "$appdata")"
  kept=${kept%\\}
  { [ "$(grep -cF "$said" "$work/game.err")" = 1 ] && grep -qF "$kept" "$work/game.err"; } ||
    fail "an unwritable data\\ was not said once with where the files go: $(head -c 600 "$work/game.err")"
  [ -f "$appdata/hiscore.dat" ] || fail "an unwritable data\\ did not send the best score to %APPDATA%"
else
  echo "note: chattr cannot lock a folder here: the unwritable data\\ is not tested"
fi

finish windows_program
