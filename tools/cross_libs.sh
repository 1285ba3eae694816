# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# The libraries the game links, built for another system from Debian's own
# source packages into a cached prefix: what tools/web_libs.sh and
# tools/windows_libs.sh share. Sourced, not run. A system's script calls
#
#   cross_libs_open NAME CACHE REBUILD COMPILER FILE...
#       NAME names the script in its messages; the prefix is CACHE/KEY, KEY a
#       hash of the COMPILER's version line, the FILEs that shape the
#       libraries (the script itself, a toolchain file), this file and
#       tools/debian_source.sh. A prefix built whole is used as it is (the
#       script prints it and ends there) unless REBUILD is 1; else it is
#       emptied and the sources' apt setup made. Sets $prefix.
#
# then gives its compiler flags in CFLAGS and its compiler's ways to build
# (each array is put before a command):
#
#   lib_configure   runs a configure script  (emconfigure; env CC=... for MinGW)
#   lib_make        runs make                (emmake make; make)
#   lib_cmake       runs CMake's configure   (emcmake cmake; cmake with a toolchain)
#   lib_build       the build folder's name in each source
#
# and builds its libraries with
#
#   fetch_lib PKG LABEL      unpacks Debian's source PKG into $src (its
#                            version goes to the prefix's versions.txt)
#   cmake_lib SRC OPTION...  builds and installs a CMake project statically
#   build_zlib, build_libpng OPTION..., build_freetype [EDIT],
#   build_libogg OPTION..., build_libvorbis
#                            fetch and build the libraries both systems link,
#                            with the system's own CMake options, if any
#   cross_libs_close         marks the prefix whole and prints it, last
#
# shellcheck disable=SC2154 # lib_configure, lib_make, lib_cmake, lib_build: the system's script's

cross_libs_here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$cross_libs_here/debian_source.sh"
jobs=2

cross_libs_open() {
  cross_libs_name="$1"
  local cache="$2" rebuild="$3" compiler="$4" key
  shift 4
  key="$( (echo "$compiler"; cat "$@" "$cross_libs_here/cross_libs.sh" "$cross_libs_here/debian_source.sh") |
          sha256sum | cut -c1-16)"
  prefix="$cache/$key"
  # One build of the cache at a time: several people's builds share it, and
  # a second build would empty the prefix under the first.
  mkdir -p "$cache"
  exec 8>"$cache/.lock"
  flock 8
  if [ "$rebuild" = 0 ] && [ -f "$prefix/.complete" ]; then
    echo "$cross_libs_name: cached ($(tr '\n' ' ' < "$prefix/versions.txt"))" >&2
    echo "$prefix"
    exit 0
  fi

  cross_libs_work="$(mktemp -d "${TMPDIR:-/tmp}/orlenvault-${cross_libs_name//_/-}.XXXXXX")"
  trap 'rm -rf "$cross_libs_work"' EXIT
  rm -rf "$prefix"
  mkdir -p "$prefix"

  # --- The sources -----------------------------------------------------------
  export DEBIAN_SOURCE_VERSIONS="$prefix/versions.txt"
  echo "$cross_libs_name: fetching the sources" >&2
  debian_source_setup "$cross_libs_work"
}

cross_libs_close() {
  touch "$prefix/.complete"
  echo "$cross_libs_name: built ($(tr '\n' ' ' < "$prefix/versions.txt"))" >&2
  echo "$prefix"
}

# --- Building ------------------------------------------------------------------
fetch_lib() {
  src="$(fetch_source "$1")"
  echo "$cross_libs_name: $2" >&2
}

cmake_lib() {
  local src="$1"
  shift
  "${lib_cmake[@]}" -S "$src" -B "$src/$lib_build" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" >"$src/configure.log" 2>&1 ||
    { cat "$src/configure.log" >&2; return 1; }
  cmake --build "$src/$lib_build" -j"$jobs" >"$src/build.log" 2>&1 || { tail -40 "$src/build.log" >&2; return 1; }
  cmake --install "$src/$lib_build" >/dev/null
}

build_zlib() {
  fetch_lib zlib zlib
  # zlib's own CMake file builds a shared and a static library of one name
  # (a DLL beside it, for Windows); its configure script builds the static
  # one alone.
  (cd "$src" && "${lib_configure[@]}" ./configure --static --prefix="$prefix" >configure.log 2>&1 &&
    "${lib_make[@]}" -j"$jobs" libz.a >build.log 2>&1 && "${lib_make[@]}" install >/dev/null 2>&1) ||
    { cat "$src/configure.log" "$src/build.log" >&2; exit 1; }
}

build_libpng() {
  fetch_lib libpng1.6 libpng
  cmake_lib "$src" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DZLIB_INCLUDE_DIR="$prefix/include" -DZLIB_LIBRARY="$prefix/lib/libz.a" "$@"
}

# EDIT, if given, is a function run on the unpacked source (its folder as its
# argument) before it is configured.
build_freetype() {
  fetch_lib freetype FreeType
  [ $# = 0 ] || "$1" "$src"
  # Only the game's own TrueType font is read: no bitmap fonts, no shaping.
  # Its gzip reader takes the zlib above: its own copy would clash with it.
  cmake_lib "$src" -DFT_REQUIRE_ZLIB=ON -DZLIB_INCLUDE_DIR="$prefix/include" \
    -DZLIB_LIBRARY="$prefix/lib/libz.a" -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
    -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
}

build_libogg() {
  fetch_lib libogg libogg
  cmake_lib "$src" -DINSTALL_DOCS=OFF -DBUILD_TESTING=OFF "$@"
}

build_libvorbis() {
  fetch_lib libvorbis libvorbis
  cmake_lib "$src"
}
