# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Shared by the tests of the Windows programs under Wine: what they need
# (or the skip), the programs and the installer brought up to date under the
# build's lock, and Wine run bounded and kept out of the Linux desktop.
# Sourced, not run, with the test's own arguments: BUILD_DIR [--always]. It
# sets `src`, `build` and `win`, and brings in x_session.sh and real_play.sh
# with a fresh `work` folder.
src="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="$(cd "${1:?usage: $(basename "$0") BUILD_DIR [--always]}" && pwd)"
always=0
[ "${2:-}" = "--always" ] && always=1
win="$src/build-windows"

missing() {
  if [ "$always" = 1 ]; then
    echo "FAIL: $*"
    exit 1
  fi
  echo "SKIP: $* (tools/build_windows.sh --test installs what it needs, builds the Windows programs and runs this test)"
  exit 77
}
command -v x86_64-w64-mingw32-g++-posix >/dev/null || missing "MinGW-w64 is not installed"
command -v wine >/dev/null || missing "Wine is not installed"
[ -f "$win/orlenvault.exe" ] || missing "build-windows/ is not built"
[ -x "$build/orlenvault-headless" ] || missing "no headless runner in $build"

# One build and one test of the Windows programs at a time; the wait is
# bounded well inside the suite's timeout.
exec 9>"$win/.lock"
flock -w 240 9 || { echo "FAIL: build-windows/ stayed locked by another build or test for 4 minutes"; exit 1; }

# The programs as the sources are now. A new source file sends CMake back to
# pkg-config, which must then see the Windows libraries.
prefix="$(sed -n 's/^CMAKE_FIND_ROOT_PATH:UNINITIALIZED=//p' "$win/CMakeCache.txt")"
export PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" PKG_CONFIG_PATH=""
if ! cmake --build "$win" -j2 --target orlenvault orlenvault-headless orlenvault-hold-file-test \
  windows_zip >"$win/last_build.log" 2>&1; then
  tail -30 "$win/last_build.log"
  echo "FAIL: build-windows/ does not build"
  exit 1
fi
version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$win/CMakeCache.txt")"
setup="$win/orlenvault-$version-windows-x64-setup.exe"
# Made again when the program or anything the installer's script is made of
# is newer than it.
if [ ! -f "$setup" ] || [ "$setup" -ot "$win/orlenvault.exe" ] || [ "$setup" -ot "$win/CPackConfig.cmake" ]; then
  (cd "$win" && cpack -G NSIS >"$win/cpack.log" 2>&1) || { cat "$win/cpack.log"; echo "FAIL: no installer"; exit 1; }
fi

work=$(mktemp -d)
source "$src/tests/lib/x_session.sh"
source "$src/tests/lib/real_play.sh"
unset DISPLAY

# Wine without Mono or Gecko (their installers would ask in a window), its
# own messages off, and no menu entries written into the Linux desktop for
# what a test installs.
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d" WINEARCH=win64

# Makes Wine's folder $1 when it is not there yet (tens of seconds), and
# uses it from here on. Wine's programs outlive a killed `wine` or
# `timeout` in front of them: at the end, whatever still runs in it is
# ended too, before its folder may go with $work.
use_wine_prefix() {
  export WINEPREFIX=$1
  trap 'timeout 30 wineserver -k 2>/dev/null; unlock_folders; cleanup' EXIT
  timeout 300 wineboot -i >"$work/wineboot.log" 2>&1 ||
    { cat "$work/wineboot.log"; echo "FAIL: Wine's folder could not be made"; exit 1; }
}

# Folders a test made unwritable with the file system's immutable mark (Wine
# as root writes into a read-only folder): let go at the end, or they could
# not be removed.
locked_folders=()
lock_folder() {
  chattr +i "$1" 2>/dev/null && locked_folders+=("$1")
}
unlock_folders() {
  for f in "${locked_folders[@]}"; do chattr -i "$f" 2>/dev/null; done
  locked_folders=()
}

# The Windows path of a file under the Wine folder, as Windows writes it.
windows_path() {
  wine_run winepath -w "$1" 2>/dev/null | tr -d '\r'
}

# A Wine program, bounded and in the foreground.
wine_run() {
  timeout -k 5 120 wine "$@"
}

# From the intro, as a player plays: Space to the title (title_at, in
# seconds since $started), Play Game, Enter to drop the bomb, the outcome
# banner with its points (best_shown), and the title again. A failure is
# told with $1 in front.
# shellcheck disable=SC2034,SC2154  # started is the caller's, title_at is for it
play_a_game() {
  local who=${1:+$1: }
  timeout 5 xdotool key space 2>/dev/null
  press_until title 20 || fail "${who}Space did not skip the intro to the title (screen: $shown)"
  title_at=$((SECONDS - started))
  click_play
  sleep 0.4
  timeout 5 xdotool key Return 2>/dev/null
  press_until banner 40 || fail "${who}no outcome banner with points after Play Game and Enter (screen: $shown)"
  best_shown=$shown
  press_until title 90 || fail "${who}the title did not come back after the game (screen: $shown)"
}

# Finds the game's window by its caption: Wine's windows carry the pid of
# the program it runs, which is not always the one started here.
await_window() {
  window=""
  for _ in $(seq 600); do
    window=$(timeout 5 xdotool search --onlyvisible --name '^Orlenvault$' 2>/dev/null | head -n1)
    [ -n "$window" ] && return 0
    kill -0 "$game_pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
