#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the libraries the Windows program links (SDL2, zlib, libpng,
# FreeType, libogg, libvorbis) as static libraries with Debian's MinGW-w64
# cross compiler, from Debian's own source packages, and installs them into
# a cached prefix. The last line printed is that prefix.
#
#   tools/windows_libs.sh            reuse the cache when it was built by this
#                                    script with this compiler
#   tools/windows_libs.sh --rebuild  fetch the sources and build afresh
#
# The sources come through apt-get source with a private apt setup
# (tools/debian_source.sh). No library source is kept in the repository.
# The cache lives in $ORLENVAULT_WINDOWS_CACHE, or
# ~/.cache/orlenvault/windows-libs.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
toolchain="$here/../cmake/mingw64.cmake"
rebuild=0
[ "${1:-}" = "--rebuild" ] && rebuild=1

cc=x86_64-w64-mingw32-gcc-posix
command -v "$cc" >/dev/null ||
  { echo "windows_libs: $cc not found (Debian's g++-mingw-w64-x86-64-posix package)" >&2; exit 1; }

cache="${ORLENVAULT_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/orlenvault/windows-libs}"
key="$( ("$cc" --version | head -1; cat "$here/windows_libs.sh" "$here/debian_source.sh" "$toolchain") |
        sha256sum | cut -c1-16)"
prefix="$cache/$key"
if [ "$rebuild" = 0 ] && [ -f "$prefix/.complete" ]; then
  echo "windows_libs: cached ($(tr '\n' ' ' < "$prefix/versions.txt"))" >&2
  echo "$prefix"
  exit 0
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/orlenvault-windows-libs.XXXXXX")"
trap 'rm -rf "$work"' EXIT
rm -rf "$prefix"
mkdir -p "$prefix"

# --- The sources -------------------------------------------------------------
source "$here/debian_source.sh"
export DEBIAN_SOURCE_VERSIONS="$prefix/versions.txt"
echo "windows_libs: fetching the sources" >&2
debian_source_setup "$work"

# --- Building ----------------------------------------------------------------
# The decoders run a few times at start-up; the game's own code is what runs
# every frame.
export CFLAGS="-O2"
jobs=2
cmake_lib() {
  local src="$1"
  shift
  cmake -S "$src" -B "$src/build-mingw" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" >"$src/configure.log" 2>&1 ||
    { cat "$src/configure.log" >&2; return 1; }
  cmake --build "$src/build-mingw" -j"$jobs" >"$src/build.log" 2>&1 || { tail -40 "$src/build.log" >&2; return 1; }
  cmake --install "$src/build-mingw" >/dev/null
}

src="$(fetch_source zlib)"
echo "windows_libs: zlib" >&2
# zlib's configure script builds the static library alone (its CMake file
# would add a DLL of the same name); Debian's source has no MinGW makefile.
(cd "$src" && CC="$cc" AR=x86_64-w64-mingw32-ar RANLIB=x86_64-w64-mingw32-ranlib \
  CHOST=x86_64-w64-mingw32 ./configure --static --prefix="$prefix" >configure.log 2>&1 &&
  make -j"$jobs" libz.a >build.log 2>&1 && make install >/dev/null 2>&1) ||
  { cat "$src/configure.log" "$src/build.log" >&2; exit 1; }

src="$(fetch_source libpng1.6)"
echo "windows_libs: libpng" >&2
cmake_lib "$src" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
  -DZLIB_INCLUDE_DIR="$prefix/include" -DZLIB_LIBRARY="$prefix/lib/libz.a"

src="$(fetch_source freetype)"
echo "windows_libs: FreeType" >&2
# Only the game's own TrueType font is read: no bitmap fonts, no shaping.
# Its gzip reader takes the zlib above: its own copy would clash with it.
cmake_lib "$src" -DFT_REQUIRE_ZLIB=ON -DZLIB_INCLUDE_DIR="$prefix/include" \
  -DZLIB_LIBRARY="$prefix/lib/libz.a" -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON

src="$(fetch_source libogg)"
echo "windows_libs: libogg" >&2
cmake_lib "$src" -DINSTALL_DOCS=OFF -DBUILD_TESTING=OFF

src="$(fetch_source libvorbis)"
echo "windows_libs: libvorbis" >&2
cmake_lib "$src"

src="$(fetch_source libsdl2)"
echo "windows_libs: SDL2" >&2
# Static, inside the program: one file to ship and nothing to mismatch. SDL's
# dynamic API still lets a player point SDL_DYNAMIC_API at a newer SDL2.dll.
cmake_lib "$src" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_STATIC_PIC=OFF

touch "$prefix/.complete"
echo "windows_libs: built ($(tr '\n' ' ' < "$prefix/versions.txt"))" >&2
echo "$prefix"
