#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The Windows player's whole journey under Wine, in a fresh Wine folder, in
# a virtual X server with a window manager, twice: once installed silently
# (/S, as a deployment tool does) and once through the installer's pages
# (Enter on each, as a player accepts them). Each time:
#   - the installer carries its version, and lists the game among the
#     installed apps with its icon, version, an uninstaller that exists, and
#     NoModify and NoRepair as numbers (Windows ignores them as text);
#   - the Start-menu shortcut it made points at the installed program, in
#     its folder, with its icon;
#   - the game started THROUGH that shortcut, as Explorer starts it, opens
#     its window, plays a game to a best score and leaves on Esc with status
#     0, its best score in %APPDATA%\Orlenvault\hiscore.dat;
#   - the uninstaller the installed apps list names takes the program, its
#     folder, its shortcuts and its entry away, and leaves the best score.
#
#   windows_install.sh BUILD_DIR            from the suite: skipped (status
#                                           77) unless MinGW-w64 and Wine are
#                                           installed and build-windows/ was
#                                           built; then it is brought up to date
#   windows_install.sh BUILD_DIR --always   from tools/build_windows.sh --test
# BUILD_DIR holds the Linux orlenvault-headless that draws the screen
# reader's reference digits.
set -uo pipefail
source "$(dirname "$0")/lib/windows_test.sh"

# A Wine folder of this run's own: a player's fresh Windows.
use_wine_prefix "$work/wine"
appdata="$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/Orlenvault"
program_files="$WINEPREFIX/drive_c/Program Files/Orlenvault"
start_menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Orlenvault'

start_x_session
make_best_reference
start_screen_reader

# The uninstall entry's value $1 as `reg query` shows it: "TYPE DATA".
entry() {
  wine_run reg query "$uninstall_key" /v "$1" 2>/dev/null | tr -d '\r' |
    awk -v name="$1" '$1 == name { $1 = ""; sub(/^ +/, ""); print }'
}
# The text that follows the UTF-16 string $2 in the version resource of $1.
version_field() {
  strings -el -n 3 "$1" | grep -A1 -x "$2" | tail -n1
}
# Takes a screenshot of the desktop to $1 (for the failure's message).
desktop_shot() {
  import -window root "$1" 2>/dev/null
}

# The installer's version, as Explorer's properties show it.
[ "$(version_field "$setup" ProductVersion)" = "$version" ] ||
  fail "the installer carries no product version $version ($(version_field "$setup" ProductVersion))"
[ "$(version_field "$setup" FileDescription)" = "Orlenvault installer" ] ||
  fail "the installer carries no file description"

# Installs with $1 (silent or pages) and waits until the installer is done.
install_game() {
  if [ "$1" = silent ]; then
    wine_run "$setup" /S || fail "the silent installer failed"
  else
    # The pages: Welcome (Next), the licence (I Agree), the folder (Next),
    # the Start-menu folder (Install), then Finish: Enter on each.
    launch_game wine "$setup"
    local page=0 installer=""
    for _ in $(seq 600); do
      installer=$(timeout 5 xdotool search --onlyvisible --name "^Orlenvault Setup" 2>/dev/null | head -n1)
      [ -n "$installer" ] && break
      sleep 0.1
    done
    [ -n "$installer" ] || { fail "the installer showed no window"; end_game; return 1; }
    # Enter takes each page's default button; on the page that copies the
    # files it does nothing until they are in.
    for page in $(seq 15); do
      kill -0 "$game_pid" 2>/dev/null || break
      timeout 10 xdotool windowactivate --sync "$installer" >/dev/null 2>&1
      desktop_shot "$work/installer-page-$page.png"
      timeout 5 xdotool key Return 2>/dev/null
      await_exit 15 && break
    done
    [ -z "$game_pid" ] || await_exit 300 || { fail "the installer did not end after $page pages"; end_game; }
    [ "${game_status:-}" = 0 ] || fail "the installer ended with status ${game_status:-none}"
  fi
  for _ in $(seq 100); do [ -f "$program_files/Uninstall.exe" ] && break; sleep 0.1; done
}

# The Start-menu shortcut's fields in lnk_target, lnk_workdir, lnk_icon.
read_shortcut() {
  local field
  lnk_target="" lnk_workdir="" lnk_icon=""
  while IFS='=' read -r key field; do
    case $key in
      target) lnk_target=$field ;;
      workdir) lnk_workdir=$field ;;
      icon) lnk_icon=$field ;;
    esac
  done < <(python3 "$src/tests/lib/lnk.py" "$1")
}

journey() {  # journey silent|pages
  local how=$1 exe folder
  rm -rf "$appdata"
  install_game "$how"
  [ -f "$program_files/Uninstall.exe" ] || { fail "$how: the installer installed nothing"; return; }
  for f in orlenvault.exe Uninstall.exe sounds/music.ogg LICENSE.txt; do
    [ -f "$program_files/$f" ] || fail "$how: the installer put no $f in Program Files\\Orlenvault"
  done
  [ ! -e "$program_files/data" ] || fail "$how: the installed copy has a data\\ folder"

  # The entry in the installed apps list.
  exe=$(windows_path "$program_files/orlenvault.exe")
  folder=$(windows_path "$program_files")
  folder=${folder%\\}
  [ "$(entry DisplayName)" = "REG_SZ Orlenvault" ] || fail "$how: the installed apps list shows no Orlenvault"
  [ "$(entry DisplayVersion)" = "REG_SZ $version" ] || fail "$how: the entry's version is '$(entry DisplayVersion)'"
  [ "$(entry DisplayIcon)" = "REG_SZ $exe" ] || fail "$how: the entry's icon is '$(entry DisplayIcon)', not $exe"
  [ "$(entry UninstallString)" = "REG_SZ \"$folder\\Uninstall.exe\"" ] ||
    fail "$how: the entry's uninstaller is '$(entry UninstallString)'"
  for value in NoModify NoRepair; do
    [ "$(entry "$value")" = "REG_DWORD 0x1" ] || fail "$how: $value is '$(entry "$value")', not the number 1"
  done

  # The shortcut, as Explorer reads it.
  local lnk="$start_menu/Orlenvault/Orlenvault.lnk"
  if [ ! -f "$lnk" ]; then
    fail "$how: no Start-menu shortcut Orlenvault\\Orlenvault.lnk: $(cd "$start_menu" && find . -name '*.lnk')"
    return
  fi
  read_shortcut "$lnk"
  [ "$lnk_target" = "$exe" ] || fail "$how: the shortcut starts '$lnk_target', not $exe"
  [ "$lnk_workdir" = "$folder" ] || fail "$how: the shortcut starts in '$lnk_workdir', not $folder"
  [ "$lnk_icon" = "$exe,0" ] || fail "$how: the shortcut's icon is '$lnk_icon', not the program's"

  # Started through the shortcut as Explorer starts it, from a folder that
  # is not the game's. `start` returns at once; the game runs on as a
  # process of its own, named by its Windows path, its stderr still ours.
  local started=$SECONDS title_at
  wine_run start /unix "$lnk" >"$work/game.out" 2>"$work/game.err" ||
    fail "$how: the shortcut did not start: $(head -c 300 "$work/game.err")"
  game_pid=""
  for _ in $(seq 300); do
    game_pid=$(pgrep -f 'Orlenvault\\orlenvault\.exe$' | head -n1)
    [ -n "$game_pid" ] && break
    sleep 0.1
  done
  if [ -z "$game_pid" ] || ! await_window; then
    fail "$how: the shortcut started no game window"
    game_stderr
    end_game
    return
  fi
  focus_game
  press_until intro 60 || fail "$how: no intro through the shortcut (screen: $shown)"
  play_a_game "$how"
  timeout 5 xdotool key Escape 2>/dev/null
  # Not this shell's child: no status to read, as for Explorer.
  for _ in $(seq 200); do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$game_pid" 2>/dev/null && fail "$how: the game did not leave on Esc from the title"
  end_game
  kept=$(od -An -t u4 --endian=little "$appdata/hiscore.dat" 2>/dev/null | tr -d ' ')
  { [ -n "$best_shown" ] && [ "$kept" = "$best_shown" ]; } ||
    fail "$how: %APPDATA%\\Orlenvault\\hiscore.dat holds '${kept:-nothing}', the screen showed $best_shown"
  [ ! -e "$program_files/data" ] || fail "$how: the installed game wrote into Program Files"
  echo "$how install: from the shortcut to the title in ${title_at} s (intro skipped), best score $best_shown kept"

  # Uninstalled as the installed apps list does it: its UninstallString.
  if [ "$how" = silent ]; then
    wine_run "$program_files/Uninstall.exe" /S || fail "$how: the uninstaller failed"
  else
    launch_game wine "$program_files/Uninstall.exe"
    local uninstaller=""
    for _ in $(seq 300); do
      uninstaller=$(timeout 5 xdotool search --onlyvisible --name "^Orlenvault Uninstall" 2>/dev/null | head -n1)
      [ -n "$uninstaller" ] && break
      sleep 0.1
    done
    [ -n "$uninstaller" ] || fail "$how: the uninstaller showed no window"
    # Its pages: the question (Uninstall), then Finish.
    for page in $(seq 8); do
      [ -n "$uninstaller" ] || break
      timeout 10 xdotool windowactivate --sync "$uninstaller" >/dev/null 2>&1
      desktop_shot "$work/uninstaller-page-$page.png"
      timeout 5 xdotool key Return 2>/dev/null
      sleep 1.5
      timeout 5 xdotool getwindowname "$uninstaller" >/dev/null 2>&1 || uninstaller=""
    done
    end_game
  fi
  # It runs on from a copy of itself: wait for it to finish (the shortcuts
  # go last).
  for _ in $(seq 300); do
    [ -e "$program_files" ] || [ -e "$start_menu/Orlenvault" ] || break
    sleep 0.1
  done
  [ ! -e "$program_files" ] || fail "$how: the uninstaller left $(cd "$program_files" && find . -type f | head -5)"
  [ ! -e "$start_menu/Orlenvault" ] || fail "$how: the uninstaller left the Start-menu folder"
  [ -z "$(entry DisplayName)" ] || fail "$how: the uninstaller left the game among the installed apps"
  [ "$(od -An -t u4 --endian=little "$appdata/hiscore.dat" 2>/dev/null | tr -d ' ')" = "$best_shown" ] ||
    fail "$how: the uninstaller took the player's best score"
  [ -f "$appdata/settings.txt" ] || fail "$how: the uninstaller took the player's settings"
}

# The player starts things from their own folder, not the game's.
cd "$work" || exit 1
journey silent
journey pages
for shot in "$work"/installer-page-*.png "$work"/uninstaller-page-*.png; do
  [ -f "$shot" ] && cp "$shot" "$build/windows-$(basename "$shot")"
done
finish windows_install
