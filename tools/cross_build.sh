# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# The game built for another system with the libraries of a cached prefix
# (tools/web_libs.sh, tools/windows_libs.sh): what tools/build_web.sh and
# tools/build_windows.sh share. Sourced, not run:
#
#   cross_build BUILD PREFIX COMMAND...
#       runs COMMAND (the system's configure and build of the game in BUILD)
#       with PREFIX's libraries, one build of BUILD at a time
#   native_runner DIR
#       builds the Linux runner in DIR, for the tests to compare with

cross_build() {
  local build="$1" prefix="$2"
  shift 2
  mkdir -p "$build"
  (
    # One build of the page, or of the Windows programs, at a time (the
    # suite's tests build them too, and hold the same lock as they test).
    flock 9
    # pkg-config's answers stay in the cache: a build made with another
    # prefix of libraries is configured afresh.
    if [ -f "$build/CMakeCache.txt" ] &&
       ! grep -qxF "CMAKE_FIND_ROOT_PATH:UNINITIALIZED=$prefix" "$build/CMakeCache.txt"; then
      rm -f "$build/CMakeCache.txt"
    fi
    # The prefix's pkg-config files, and never the system's.
    export PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig" PKG_CONFIG_PATH=""
    "$@"
  ) 9>"$build/.lock"
}

native_runner() {
  local native="$1" root
  root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
  cmake -S "$root" -B "$native" -DCMAKE_BUILD_TYPE=Release -DORLENVAULT_TESTS=OFF >/dev/null
  cmake --build "$native" -j2 --target orlenvault-headless
}
