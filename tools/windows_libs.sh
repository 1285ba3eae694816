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
# (tools/debian_source.sh); the cache and the steps the page's libraries
# share are tools/cross_libs.sh's. No library source is kept in the
# repository. The cache lives in $ORLENVAULT_WINDOWS_CACHE, or
# ~/.cache/orlenvault/windows-libs.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/cross_libs.sh"
toolchain="$here/../cmake/mingw64.cmake"
rebuild=0
[ "${1:-}" = "--rebuild" ] && rebuild=1

cc=x86_64-w64-mingw32-gcc-posix
command -v "$cc" >/dev/null ||
  { echo "windows_libs: $cc not found (Debian's g++-mingw-w64-x86-64-posix package)" >&2; exit 1; }

cross_libs_open windows_libs \
  "${ORLENVAULT_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/orlenvault/windows-libs}" \
  "$rebuild" "$("$cc" --version | head -1)" "$here/windows_libs.sh" "$toolchain"

# The decoders run a few times at start-up; the game's own code is what runs
# every frame.
export CFLAGS="-O2"
# zlib's configure script is told the MinGW tools by name: Debian's source
# has no MinGW makefile.
lib_configure=(env CC="$cc" AR=x86_64-w64-mingw32-ar RANLIB=x86_64-w64-mingw32-ranlib
               CHOST=x86_64-w64-mingw32)
lib_make=(make)
lib_cmake=(cmake -DCMAKE_TOOLCHAIN_FILE="$toolchain")
lib_build=build-mingw

build_zlib
build_libpng
build_freetype
build_libogg
build_libvorbis

fetch_lib libsdl2 SDL2
# Static, inside the program: one file to ship and nothing to mismatch. SDL's
# dynamic API still lets a player point SDL_DYNAMIC_API at a newer SDL2.dll.
cmake_lib "$src" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_STATIC_PIC=OFF
cross_libs_close
