#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The installed game. `cmake --install` into a fresh prefix gives Debian's
# layout for games, file for file (the Debian package's files); the menu entry
# and the metainfo pass their checkers and name the installed icon; the icons
# have see-through corners and the scalable one draws as the 64-pixel one;
# every place that states the version agrees; the installed package's own
# tests of the window and of the desktop's launch (debian/tests) pass on the
# tree (not the one that takes the package out: a tree is no package); and
# the tree, moved elsewhere, still finds its sounds and keeps the best score
# and settings in $XDG_DATA_HOME and nowhere else.
# Usage: install_and_package.sh BUILD_DIR
set -uo pipefail
build="$(cd "${1:?usage: install_and_package.sh BUILD_DIR}" && pwd)"
work=$(mktemp -d)
game_pid=
stop_game() {  # SIGTERM, then SIGKILL after five seconds; sets game_status
  [ -n "$game_pid" ] || return 0
  kill -TERM "$game_pid" 2>/dev/null
  for _ in $(seq 50); do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -KILL "$game_pid" 2>/dev/null
  wait "$game_pid"
  game_status=$?
  game_pid=
}
trap 'stop_game; rm -rf "$work"' EXIT

failed=0
fail() {
  echo "FAIL: $*" >&2
  failed=$((failed + 1))
}

app=io.github.tinderkite.Orlenvault
# Everything an installation holds, under its prefix; nothing else (no
# headless runner, no tests) may be there.
expected="$work/expected.txt"
{
  echo games/orlenvault
  for s in expld flyin dbomb start dmond psgas music; do echo "share/games/orlenvault/$s.ogg"; done
  echo "share/applications/$app.desktop"
  for n in 16 24 32 48 64 128 256; do echo "share/icons/hicolor/${n}x$n/apps/$app.png"; done
  echo "share/icons/hicolor/scalable/apps/$app.svg"
  echo "share/metainfo/$app.metainfo.xml"
  echo share/man/man6/orlenvault.6.gz
} | sort >"$expected"
files_under() { (cd "$1" && find . -type f -o -type l | sed 's|^\./||' | sort); }

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || { echo "FAIL: no project version in $build/CMakeCache.txt" >&2; exit 1; }

# --- cmake --install -------------------------------------------------------------
prefix="$work/usr"
if ! cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1; then
  cat "$work/install.log" >&2
  echo "FAIL: cmake --install" >&2
  exit 1
fi
files_under "$prefix" >"$work/installed.txt"
diff -u "$expected" "$work/installed.txt" >&2 || fail "the installed files differ from the layout (- expected, + installed)"
[ -x "$prefix/games/orlenvault" ] || fail "games/orlenvault is not executable"
for n in 16 24 32 48 64 128 256; do
  icon="$prefix/share/icons/hicolor/${n}x$n/apps/$app.png"
  file -b "$icon" | grep -q "^PNG image data, $n x $n, 8-bit/color RGBA," ||
    fail "the ${n}x$n icon is not a $n by $n PNG with transparency"
  # A tile with round corners: its corner pixel shows the desktop through,
  # its middle does not.
  read -r corner middle <<<"$(convert "$icon" -format "%[fx:p{0,0}.a] %[fx:p{$((n / 2)),$((n / 2))}.a]" info:)"
  { [ "$corner" = 0 ] && [ "$middle" = 1 ]; } ||
    fail "the ${n}x$n icon's corner is not see-through ($corner) or its middle is ($middle)"
done
# The scalable icon, drawn at 64 pixels as a desktop draws it, is the 64x64
# picture but for the smoothing of its round corners.
svg="$prefix/share/icons/hicolor/scalable/apps/$app.svg"
if rsvg-convert -w 64 -h 64 "$svg" -o "$work/svg64.png" 2>"$work/svg.err"; then
  differ=$(compare -metric AE -fuzz 3% "$work/svg64.png" "$prefix/share/icons/hicolor/64x64/apps/$app.png" null: 2>&1)
  { [[ "$differ" =~ ^[0-9]+$ ]] && [ "$differ" -le 48 ]; } ||
    fail "the scalable icon drawn at 64x64 differs from the 64x64 picture in $differ pixels"
else
  fail "the scalable icon does not draw: $(cat "$work/svg.err")"
fi

desktop="$prefix/share/applications/$app.desktop"
desktop-file-validate "$desktop" >&2 || fail "desktop-file-validate"
entry() { sed -n "s/^$1=//p" "$2"; }
[ "$(entry Exec "$desktop")" = "$prefix/games/orlenvault" ] ||
  fail "the menu entry starts \"$(entry Exec "$desktop")\", not the installed program"
[ "$(entry Icon "$desktop")" = "$app" ] || fail "the menu entry's icon is \"$(entry Icon "$desktop")\", not $app"
for c in Game ArcadeGame; do
  entry Categories "$desktop" | tr ';' '\n' | grep -qx "$c" || fail "the menu entry is not in category $c"
done

metainfo="$prefix/share/metainfo/$app.metainfo.xml"
appstreamcli validate --no-net --pedantic --no-color "$metainfo" >"$work/appstream.log" 2>&1 ||
  { cat "$work/appstream.log" >&2; fail "appstreamcli validate"; }
# Two notes stand, both known: the id keeps the menu entry's capital O, and
# Debian 12's AppStream 0.16 predates the <developer> tag of AppStream 1.0.
notes=$(grep -E '^[EWIP]: ' "$work/appstream.log" |
  grep -vE ': cid-contains-uppercase-letter |: unknown-tag developer$')
[ -z "$notes" ] || fail "appstreamcli --pedantic notes: $notes"
for tag in project_license metadata_license; do
  grep -q "<$tag>MIT</$tag>" "$metainfo" || fail "the metainfo's $tag is not MIT"
done
grep -q "<launchable type=\"desktop-id\">$app.desktop</launchable>" "$metainfo" ||
  fail "the metainfo does not launch $app.desktop"

# --- One version everywhere ----------------------------------------------------------
said=$("$prefix/games/orlenvault" --version 2>&1)
[ "$said" = "orlenvault $version" ] || fail "--version says \"$said\", the project is $version"
grep -q "<release version=\"$version\"" "$metainfo" || fail "the metainfo has no release $version"
gzip -t "$prefix/share/man/man6/orlenvault.6.gz" || fail "the manual page is not a sound gzip file"
man_text=$(gzip -dc "$prefix/share/man/man6/orlenvault.6.gz" | sed 's/\\-/-/g')
grep -q "^\.TH ORLENVAULT 6 .*\"orlenvault $version\"" <<<"$man_text" ||
  fail "the manual page is not of orlenvault $version"
# Every option --help shows has its entry in the manual page's OPTIONS.
man_options=$(awk '/^\.SH OPTIONS/ { on = 1; next } /^\.SH/ { on = 0 } on && /^\.B/' <<<"$man_text")
for opt in $("$prefix/games/orlenvault" --help | grep -o -- '--[a-z]*' | sort -u); do
  grep -qE -- "(^|[ \"])$opt([ \"]|\$)" <<<"$man_options" || fail "the manual page does not describe $opt"
done

# --- The installed package's test, on this tree ---------------------------------------
if ! ORLENVAULT_PREFIX="$prefix" bash "$(dirname "$0")/../debian/tests/installed-window" >"$work/window.log" 2>&1; then
  cat "$work/window.log" >&2
  fail "debian/tests/installed-window on the installed tree"
fi
if ORLENVAULT_PREFIX="$prefix" bash "$(dirname "$0")/../debian/tests/desktop-launch" >"$work/desktop.log" 2>&1; then
  grep '^desktop launch:' "$work/desktop.log"  # the launch's times, a figure only
else
  cat "$work/desktop.log" >&2
  fail "debian/tests/desktop-launch on the installed tree"
fi

# --- The tree moved elsewhere --------------------------------------------------------
moved="$work/moved"
mv "$prefix" "$moved"
mkdir -p "$work/home" "$work/xdg"
# run_moved NAME: starts the moved program from / with dummy video and the
# sound written to a file, waits until the music sounds (all sounds are
# loaded by then), and ends it with SIGTERM.
run_moved() {
  rm -f "$work/out.raw"
  (cd / && exec env HOME="$work/home" XDG_DATA_HOME="$work/xdg" SDL_VIDEODRIVER=dummy \
    SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/out.raw" \
    "$moved/games/orlenvault" >"$work/$1.out" 2>"$work/$1.err") &
  game_pid=$!
  sounding=0
  for _ in $(seq 300); do  # up to 30 s
    kill -0 "$game_pid" 2>/dev/null || break
    # Samples above a whisper in the last quarter second of output.
    sounding=$(tail -c 44100 "$work/out.raw" 2>/dev/null | od -An -v -t d2 -w2 |
      awk '{ if ($1 > 200 || $1 < -200) n++ } END { print n + 0 }')
    [ "$sounding" -gt 1000 ] && break
    sleep 0.1
  done
  stop_game
  [ "$game_status" -eq 0 ] || fail "$1: exit status $game_status: $(head -c 400 "$work/$1.err")"
  [ "$sounding" -gt 1000 ] || fail "$1: the music never reached the sound output"
}

run_moved moved
if grep -q "no sound from" "$work/moved.err"; then
  fail "the moved installation misses sounds: $(grep "no sound from" "$work/moved.err")"
fi
for f in hiscore.dat settings.txt; do
  [ -f "$work/xdg/orlenvault/$f" ] || fail "no $f in \$XDG_DATA_HOME/orlenvault after the game ended"
done
[ -z "$(ls -A "$work/home")" ] || fail "the game wrote into the home folder: $(cd "$work/home" && find .)"
files_under "$moved" | diff -u "$expected" - >&2 || fail "the game wrote into its installation"

# The check above can fail: a sound taken away is named, and only that one.
mv "$moved/share/games/orlenvault/expld.ogg" "$work/"
run_moved missing
mv "$work/expld.ogg" "$moved/share/games/orlenvault/"
missing=$(grep "no sound from" "$work/missing.err")
{ [ "$(grep -c . <<<"$missing")" -eq 1 ] && grep -q "share/games/orlenvault/expld.ogg" <<<"$missing"; } ||
  fail "a missing expld.ogg was reported as: ${missing:-nothing}"

if [ "$failed" -gt 0 ]; then
  echo "install and package: $failed checks failed" >&2
  exit 1
fi
echo "install and package: all checks passed"
