#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the game as a web page into build-web/ with Debian's emscripten:
#   tools/build_web.sh          build, report the page's size, say how to serve it
#   tools/build_web.sh --test   build, then test the page in headless Chromium
#                               (the runner's reference frames come from a
#                               native build in build-web/native/)
# The libraries come from tools/web_libs.sh (built once from Debian's
# sources, then cached); the steps the Windows build shares are
# tools/cross_build.sh's.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
test_after=0
[ "${1:-}" = "--test" ] && test_after=1

source tools/packages.sh
source tools/cross_build.sh
bash tools/deps.sh "${WEB_PACKAGES[@]}"
[ "$test_after" = 1 ] && bash tools/deps.sh "${BUILD_PACKAGES[@]}" "${WEB_TEST_PACKAGES[@]}"
# emscripten's JavaScript tools need Debian's acorn when node is not Debian's.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"

prefix="$(bash tools/web_libs.sh | tail -1)"
build="$root/build-web"
# The page, with the WebAssembly libraries.
build_page() {
  emcmake cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_FIND_ROOT_PATH="$prefix" >/dev/null
  cmake --build "$build" -j2
}
cross_build "$build" "$prefix" build_page

# What a player's browser fetches, as sent plain and gzip-compressed.
echo
echo "The page's files (bytes, and gzip -9 as a server may send them):"
total=0
total_gz=0
for f in index.html orlenvault.js orlenvault.wasm orlenvault.data sound_worklet.js favicon.png; do
  size=$(stat -c %s "$build/$f")
  gz=$(gzip -9 -c "$build/$f" | wc -c)
  total=$((total + size))
  total_gz=$((total_gz + gz))
  printf '  %-18s %9d %9d\n' "$f" "$size" "$gz"
done
printf '  %-18s %9d %9d\n' "in all" "$total" "$total_gz"

if [ "$test_after" = 1 ]; then
  native_runner "$build/native"
  bash tests/web_page.sh "$build/native" --always
  exit
fi
cat <<MSG

The page is in build-web/. Serve it and open it in a browser:
  cd build-web && python3 -m http.server 8000
  then open http://localhost:8000/
MSG
