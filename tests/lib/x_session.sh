# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Shared by the tests that drive the real program in a real window: a
# virtual X server with a window manager, the game started in it, and
# everything cleaned up on every way out. Sourced, not run.
# The caller sets `work` (a scratch folder) before sourcing.
# shellcheck disable=SC2154  # work is the caller's
xvfb_pid="" wm_pid="" probe_pid="" game_pid="" window="" game_status=""
helper_pids=()  # anything else a test keeps running, ended at cleanup

# Ends one process this script started: SIGTERM, then SIGKILL when it is
# still there after $2 tenths of a second (default 30). A stopped process
# is let go on first, or SIGTERM would only wait in its queue. Never waits
# without a limit: the reap after SIGKILL returns at once.
stop_process() {
  local p=$1 grace=${2:-30}
  [ -n "$p" ] || return 0
  if kill -0 "$p" 2>/dev/null; then
    kill -CONT "$p" 2>/dev/null
    kill -TERM "$p" 2>/dev/null
    for _ in $(seq "$grace"); do
      kill -0 "$p" 2>/dev/null || break
      sleep 0.1
    done
    if kill -0 "$p" 2>/dev/null; then
      echo "note: process $p outlived SIGTERM; killing it" >&2
      kill -KILL "$p" 2>/dev/null
    fi
  fi
  # Its status is the signal's: no failure for a caller under `set -e`.
  wait "$p" 2>/dev/null || true
  return 0
}

stop_x_session() {
  stop_process "$probe_pid"
  stop_process "$wm_pid"
  stop_process "$xvfb_pid"
  probe_pid="" wm_pid="" xvfb_pid=""
}

cleanup() {
  stop_process "$game_pid"
  game_pid=""
  for p in "${helper_pids[@]}"; do
    stop_process "$p"
  done
  stop_x_session
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM HUP

# The system's GL and D-Bus libraries leave allocations behind at exit in a
# sanitizer build; the game's own leaks are the unit tests' business.
export ASAN_OPTIONS=detect_leaks=0
# Nobody is there to close the game's message boxes: the tests read its
# stderr instead, and the one that looks for a box unsets this.
export ORLENVAULT_NO_MESSAGE_BOXES=1
unset SDL_VIDEODRIVER WAYLAND_DISPLAY

# Starts Xvfb on a display number it picks itself, then openbox: without a
# window manager a full-screen window keeps its first size. Returns once the
# window manager really frames new windows: on a fresh machine openbox first
# builds the font cache, and until then a window asking to be mapped waits
# (SDL's window creation with it, deep in the game's start-up).
start_x_session() {
  # Built here, before the window manager wants it; quick when it is current.
  timeout 240 fc-cache >"$work/fc-cache.log" 2>&1 ||
    echo "note: fc-cache failed: $(head -c 300 "$work/fc-cache.log")" >&2
  rm -f "$work/display"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
  done
  if [ ! -s "$work/display" ]; then
    echo "FAIL: Xvfb did not start" >&2
    cat "$work/xvfb.log" >&2
    exit 1
  fi
  DISPLAY=":$(head -n1 "$work/display")"
  export DISPLAY
  # openbox runs its start-up command once it is fully up: a window mapped
  # earlier, while it still announces itself, is now and then never managed.
  rm -f "$work/wm-ready"
  openbox --startup "touch $work/wm-ready" >"$work/wm.log" 2>&1 &
  wm_pid=$!

  # Then a probe window: when the window manager lists it among the windows
  # it manages and it is on screen, the game's window will be managed too.
  # A probe still not managed after 10 s is replaced.
  local deadline=$((SECONDS + 90)) listed="" shown="" probe_start=0 managed=""
  while [ "$SECONDS" -lt "$deadline" ] && kill -0 "$wm_pid" 2>/dev/null; do
    if [ -z "$probe_pid" ]; then
      if [ -e "$work/wm-ready" ]; then
        xmessage -title ov-probe -timeout 120 "probe" >/dev/null 2>&1 &
        probe_pid=$!
        probe_start=$SECONDS
      fi
    else
      # Read whole before matching: `grep -q` may close the pipe early, and
      # under pipefail the writer's SIGPIPE would count as no match.
      listed=$(timeout 5 wmctrl -l 2>/dev/null)
      shown=$(timeout 5 xwininfo -name ov-probe 2>/dev/null)
      if [[ $listed == *" ov-probe"* && $shown == *IsViewable* ]]; then
        managed=1
        break
      fi
      if [ $((SECONDS - probe_start)) -ge 10 ]; then
        echo "note: probe window not managed after 10 s; trying another" >&2
        stop_process "$probe_pid"
        probe_pid=""
        continue
      fi
    fi
    sleep 0.1
  done
  stop_process "$probe_pid"
  probe_pid=""
  if [ -z "$managed" ]; then
    echo "FAIL: the window manager did not start and manage a probe window within 90 s" >&2
    echo "managed windows: [$listed]; probe window:" >&2
    echo "$shown" | head -n 20 >&2
    cat "$work/wm.log" >&2
    exit 1
  fi
}

# Starts the program given (with any VAR=value words in front) in the
# background and sets game_pid. SIGINT is put back to its default: a
# script's background job would otherwise start with it ignored, unlike a
# game started from a terminal.
launch_game() {
  env --default-signal=INT "$@" >"$work/game.out" 2>"$work/game.err" &
  game_pid=$!
  game_status=""
}

# Waits up to $1 tenths of a second (default 300) for the game's window;
# sets window, or returns 1.
# shellcheck disable=SC2120  # the wait is the default one everywhere so far
await_window() {
  window=""
  for _ in $(seq "${1:-300}"); do
    window=$(timeout 5 xdotool search --onlyvisible --pid "$game_pid" 2>/dev/null | head -n1)
    [ -n "$window" ] && return 0
    kill -0 "$game_pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# Starts the program and waits for its window; sets game_pid and window, or
# fails the test.
start_game() {
  launch_game "$@"
  await_window && return 0
  echo "FAIL: no window from the game" >&2
  cat "$work/game.err" >&2
  exit 1
}

# Waits up to $1 tenths of a second for the game to end; sets game_status.
await_exit() {
  for _ in $(seq "$1"); do
    if ! kill -0 "$game_pid" 2>/dev/null; then
      wait "$game_pid" 2>/dev/null
      game_status=$?
      game_pid=""
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# Ends the game if it is still there (SIGTERM, then SIGKILL after $1 tenths
# of a second, default 30); for a test that gave up waiting.
end_game() {
  [ -n "$game_pid" ] || return 0
  stop_process "$game_pid" "${1:-30}"
  game_pid=""
}

# The game's message box. SDL (and Wine) draw it in a window of its own,
# without the game's pid: the window manager's list finds it, a small window
# captioned as the game. Sets box.
box_shown() {
  box=$(timeout 5 wmctrl -lG 2>/dev/null | awk '$NF == "Orlenvault" && $5 < 1000 {print $1; exit}')
  [ -n "$box" ]
}

# Waits up to $1 tenths of a second for the box while the game runs; sets
# box, or returns 1.
await_box() {
  for _ in $(seq "$1"); do
    box_shown && return 0
    kill -0 "$game_pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}

# Closes the box with Enter, as a player does, after a screenshot of it to
# $1 if one is named; returns 1 when the box stays.
close_box() {
  timeout 10 xdotool windowactivate --sync "$box" >/dev/null 2>&1
  if [ -n "${1:-}" ]; then
    sleep 0.3
    import -window root "$1" 2>/dev/null
  fi
  timeout 5 xdotool key Return 2>/dev/null
  for _ in $(seq 50); do
    box_shown || return 0
    sleep 0.1
  done
  return 1
}

# Escape skips the intro, then leaves from the title menu; sets game_status,
# and leaves game_pid set when the game did not end.
escape_until_exit() {
  # shellcheck disable=SC2034  # the caller reads it
  game_status=""
  for _ in $(seq 40); do
    timeout 5 xdotool key Escape 2>/dev/null
    await_exit 5 && break
  done
}
