#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The game's web page in headless Chromium, in Chromium as a phone, and in
# Firefox ESR in a window on a virtual X display with a window manager
# (tests/web/page_test.mjs): frames equal to the headless runner's, a game
# played with the mouse (a finger on the phone) and Enter, the menus from the
# keyboard and a pad's D-pad, the best score kept over a reload, a page hidden
# behind another tab standing still, 60 frames a second on a 144 Hz display,
# no scrolling, zooming or selecting under the fingers, consoles without
# errors; a file that cannot be fetched or a program that cannot start ends
# the loader with the page's line, the WebAssembly sent with the wrong type
# still plays, and a second visit offline starts from the browser's cache.
#
#   web_page.sh BUILD_DIR            from the suite: skipped (status 77) unless
#                                    emscripten, Chromium and Firefox ESR are
#                                    installed and build-web/ was built; then
#                                    build-web/ is brought up to date first
#   web_page.sh BUILD_DIR --always   from tools/build_web.sh --test: never skipped
# BUILD_DIR holds the native orlenvault-headless that gives the reference frames.
set -uo pipefail
src="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:?usage: web_page.sh BUILD_DIR [--always]}" && pwd)"
always=0
[ "${2:-}" = "--always" ] && always=1
page="$src/build-web"
chromium="$(command -v chromium || true)"
firefox="$(command -v firefox-esr || true)"

missing() {
  if [ "$always" = 1 ]; then
    echo "FAIL: $*"
    exit 1
  fi
  echo "SKIP: $* (tools/build_web.sh --test installs what it needs, builds the page and runs this test)"
  exit 77
}
command -v emcc >/dev/null || missing "emscripten is not installed"
[ -n "$chromium" ] || missing "chromium is not installed"
[ -n "$firefox" ] || missing "firefox-esr is not installed"
for tool in Xvfb openbox xdotool; do
  command -v "$tool" >/dev/null || missing "$tool is not installed"
done
command -v node >/dev/null || missing "node is not installed"
# The page's build shortens its JavaScript with Debian's terser.
[ -f /usr/share/nodejs/terser/package.json ] || missing "node-terser is not installed"
[ -f "$page/orlenvault.wasm" ] || missing "build-web/ is not built"
[ -x "$build/orlenvault-headless" ] || missing "no headless runner in $build"

# One build and one test of the page at a time: several people's suites
# share build-web/, and a page rebuilt under a running test is not the page
# it checks. The wait is bounded well inside the suite's timeout.
exec 9>"$page/.lock"
flock -w 240 9 || { echo "FAIL: build-web/ stayed locked by another build or test for 4 minutes"; exit 1; }

# The page as the sources are now: a page built before the game changed
# would differ from the runner's frames for no fault of its own.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
if ! cmake --build "$page" -j2 >"$page/last_build.log" 2>&1; then
  tail -30 "$page/last_build.log"
  echo "FAIL: build-web/ does not build"
  exit 1
fi

work="$(mktemp -d)"
# Firefox plays in a window: a virtual X server with a window manager that
# gives the window the focus (x_session.sh ends both, and removes $work).
source "$src/tests/lib/x_session.sh"
start_x_session
# The runner's program folder: the shipped sounds only, no best score.
mkdir -p "$work/game/data"
cp "$src"/data/*.ogg "$work/game/data/"
# The test ends the browsers itself; the timeout only guards against a hang
# (the test takes about three minutes). The browsers do not hold the lock.
timeout -k 10 420 node "$src/tests/web/page_test.mjs" "$page" "$build/orlenvault-headless" \
  "$work/game" "$chromium" "$work" "$firefox" "$DISPLAY" 9>&-
