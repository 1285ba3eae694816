#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The program's command line: --help and --version answer and leave, and a
# mistake is refused with status 2 before any window is tried (so no display
# is needed for any of this): an unknown argument, a recording aimed at a
# file the game reads or runs, at something that is no plain file or at a
# file of another kind (through a link too, which stays), a recording
# to replay that is empty, cut in its header or of a newer format, and the
# window's trace for the tests held to the same rules. Paths in
# its lines are shown as the system writes them, and a copy whose data
# folder cannot be written says once where the player's files go instead.
# Usage: program_cli.sh BUILD_DIR
set -uo pipefail
build="$(cd "${1:?usage: program_cli.sh BUILD_DIR}" && pwd)"
game="$build/orlenvault"
work="$(mktemp -d)"
# A folder locked for the test is let go first, or it could not be removed.
trap 'chattr -i "$work/Jörg/game/data" 2>/dev/null; rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*" >&2; failed=$((failed + 1)); }

# run ARGS...: sets status, out and err; never waits long.
run() {
  env -u DISPLAY -u WAYLAND_DISPLAY timeout 10 "$game" "$@" >"$work/out" 2>"$work/err"
  status=$?
  out=$(cat "$work/out")
  err=$(cat "$work/err")
}

run --help
[ "$status" -eq 0 ] || fail "--help gave status $status"
grep -q -- '--fullscreen' <<<"$out" || fail "--help does not list --fullscreen: $out"
[ -z "$err" ] || fail "--help said on stderr: $err"

run --version
[ "$status" -eq 0 ] || fail "--version gave status $status"
[[ "$out" =~ ^orlenvault\ [0-9]+\.[0-9]+$ ]] || fail "--version printed '$out'"

# Refused before the display is looked at: the message is about the
# argument, not about a missing display.
for args in "--speed 2" "level3" "--window extra"; do
  # shellcheck disable=SC2086
  run $args
  [ "$status" -eq 2 ] || fail "'$args' gave status $status"
  grep -q "orlenvault: " <<<"$err" || fail "'$args' said nothing: $err"
  grep -qi "display" <<<"$err" && fail "'$args' went as far as the display: $err"
done

# A terminal escape in an argument is not passed on to the terminal.
run $'--\e[2Jboom'
[ "$status" -eq 2 ] || fail "escape argument gave status $status"
grep -q $'\e' "$work/err" && fail "an escape byte reached stderr"

# --- Recordings: what is refused, before any window -----------------------------
# A copy of the program beside its data, with a best score and settings to lose.
game="$work/game/orlenvault"
mkdir -p "$work/game" && cp "$build/orlenvault" "$work/game/" && cp -r "$build/data" "$work/game/data" ||
  exit 1
printf '\xf4\x01\x00\x00' >"$work/game/data/hiscore.dat"
printf 'full_screen 0\nwindow_width 800\nwindow_height 600\n' >"$work/game/data/settings.txt"
ln -s "$work/game/data/hiscore.dat" "$work/score-link"
ln -s "$work/game/orlenvault" "$work/program-link"
echo "the player's own notes" >"$work/notes.txt"
mkfifo "$work/pipe"
mkdir "$work/folder"
echo "a game cut short" >"$work/old.rec.part"
first='# Orlenvault 1.6 recording: replay it with orlenvault --replay FILE'
printf '' >"$work/empty.rec"
printf '%s\nformat 2\n' "$first" >"$work/killed.rec"
printf '%s\nformat 3\nseed 1\n' "$first" >"$work/newer.rec"
snapshot() { cat "$work/game/data/hiscore.dat" "$work/game/data/settings.txt" | od -c; ls "$work"; }
before=$(snapshot)
# name | folder to start in | arguments | part of the one line said
while IFS='|' read -r -u 3 name from args says; do
  # shellcheck disable=SC2086
  (cd "$from" && env -u DISPLAY -u WAYLAND_DISPLAY timeout 10 "$game" $args >"$work/out" 2>"$work/err")
  status=$?
  err=$(cat "$work/err")
  [ "$status" -eq 2 ] || fail "$name: status $status ($err)"
  [ "$(grep -c . "$work/err")" -eq 1 ] || fail "$name: not one line: $err"
  grep -qF -- "$says" <<<"$err" || fail "$name: '$says' not said: $err"
  grep -qi "display" <<<"$err" && fail "$name: went as far as the display: $err"
  [ "$(snapshot)" = "$before" ] || fail "$name: a file changed"
done 3<<EOF
the best score|$work|--record $work/game/data/hiscore.dat|the game reads that file
the settings from the data folder|$work/game/data|--record ./settings.txt|the game reads that file
the best score through a link|$work|--record score-link|the game reads that file
a sound|$work/game|--record data/../data/expld.ogg|the game reads that file
the program itself|$work/game|--record orlenvault|the game reads that file
the program through a link|$work|--record program-link|the game reads that file
a file of another kind|$work|--record notes.txt|it is not a recording
a pipe|$work|--record pipe|not a plain file
a folder|$work|--record folder|not a plain file
a recording cut short before|$work|--record old.rec|is there already
an empty recording|$work|--replay empty.rec|empty
a game killed in its start-up|$work|--replay killed.rec|without its header
a newer version's recording|$work|--replay newer.rec|made by a newer version (format 3)
EOF
[ "$(cat "$work/old.rec.part")" = "a game cut short" ] || fail "the .part left before was changed"
[ "$(cat "$work/notes.txt")" = "the player's own notes" ] || fail "the notes were changed"
cmp -s "$build/orlenvault" "$work/game/orlenvault" || fail "the program was changed"

# The trace the tests ask of the window (ORLENVAULT_TRACE) keeps the same
# rules: refused before any window, nothing written.
# name | trace path | part of the one line said
while IFS='|' read -r -u 3 name path says; do
  (cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY ORLENVAULT_TRACE="$path" timeout 10 "$game" \
    >"$work/out" 2>"$work/err")
  status=$?
  err=$(cat "$work/err")
  [ "$status" -eq 2 ] || fail "trace over $name: status $status ($err)"
  grep -qF -- "$says" <<<"$err" || fail "trace over $name: '$says' not said: $err"
  [ "$(snapshot)" = "$before" ] || fail "trace over $name: a file changed"
done 3<<EOF
the best score through a link|score-link|the game reads that file
the program|game/orlenvault|the game reads that file
a file of another kind|notes.txt|it is not a trace
EOF
[ "$(cat "$work/notes.txt")" = "the player's own notes" ] || fail "the notes were changed by a trace"

# The standard output's name is a link (to the terminal, a pipe or, here,
# a file that already holds something): the link is never replaced, and
# what it leads to only when it is a recording.
echo "the log so far" >"$work/log"
stdout_link=$([ -L /dev/stdout ] && echo yes)
(cd "$work" && env -u DISPLAY -u WAYLAND_DISPLAY timeout 10 "$game" --record /dev/stdout \
  >>"$work/log" 2>"$work/err")
status=$?
[ "$status" -eq 2 ] || fail "--record /dev/stdout: status $status ($(cat "$work/err"))"
grep -qF "it is not a recording" "$work/err" || fail "--record /dev/stdout: $(cat "$work/err")"
[ -z "$stdout_link" ] || [ -L /dev/stdout ] || fail "/dev/stdout is no longer a link"
[ "$(cat "$work/log")" = "the log so far" ] || fail "the log behind /dev/stdout was changed"

# --- Paths in the lines, as the system writes them -----------------------------
mkdir -p "$work/Jörg Игра" && echo "a game cut short" >"$work/Jörg Игра/old.rec.part"
run --record "$work/Jörg Игра/old.rec"
grep -qF "\"$work/Jörg Игра/old.rec\"" <<<"$err" || fail "the refused path is not shown as written: $err"

# --- A copy whose data folder cannot be written ---------------------------------
# It keeps the player's files in the player's own folder and says so once,
# before anything else. Write permission alone stops no root: where the
# folder's mode does not lock it, the file system's immutable mark does.
ro="$work/Jörg/game"
mkdir -p "$ro" && cp "$build/orlenvault" "$ro/" && cp -r "$build/data" "$ro/data" || exit 1
rm -f "$ro/data/hiscore.dat" "$ro/data/settings.txt"
chmod a-w "$ro/data"
[ -w "$ro/data" ] && chattr +i "$ro/data" 2>/dev/null
if [ -w "$ro/data" ]; then
  echo "note: no way to lock a folder against writing here: the unwritable data folder is not tested"
else
  HOME="$work/home" env -u XDG_DATA_HOME -u DISPLAY -u WAYLAND_DISPLAY timeout 10 "$ro/orlenvault" \
    >/dev/null 2>"$work/err"
  chattr -i "$ro/data" 2>/dev/null
  said="orlenvault: cannot write into $ro/data: "
  kept="; the best score and settings are kept in $work/home/.local/share/orlenvault"
  { [ "$(grep -cF "$said" "$work/err")" = 1 ] && [ "$(head -n1 "$work/err")" = "$(grep -F "$said" "$work/err")" ] &&
    grep -qF "$kept" "$work/err"; } ||
    fail "an unwritable data folder was not said once, first, with where the files go: $(cat "$work/err")"
  [ -d "$work/home/.local/share/orlenvault" ] || fail "no folder for the player's files in place of data/"
fi
chmod u+w "$ro/data"

if [ "$failed" -gt 0 ]; then
  echo "program command line: $failed check(s) failed" >&2
  exit 1
fi
echo "program command line: all checks passed"
