#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the libraries the game links (zlib, libpng, FreeType, libogg,
# libvorbis) for WebAssembly with Debian's emscripten, from Debian's own
# source packages, and installs them into a cached prefix. The last line
# printed is that prefix.
#
#   tools/web_libs.sh            reuse the cache when it was built by this
#                                script with this emscripten
#   tools/web_libs.sh --rebuild  fetch the sources and build afresh
#
# The sources come through apt-get source with a private apt setup
# (tools/debian_source.sh). No library source is kept in the repository. The cache lives in
# $ORLENVAULT_WEB_CACHE, or ~/.cache/orlenvault/web-libs.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
rebuild=0
[ "${1:-}" = "--rebuild" ] && rebuild=1

command -v emcc >/dev/null || { echo "web_libs: emcc not found (Debian's emscripten package)" >&2; exit 1; }
# Debian's emscripten finds its JavaScript optimiser's parser here when the
# node on PATH is not Debian's own.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"

cache="${ORLENVAULT_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/orlenvault/web-libs}"
key="$( (emcc --version | head -1; cat "$here/web_libs.sh" "$here/debian_source.sh") | sha256sum | cut -c1-16)"
prefix="$cache/$key"
# One build of the cache at a time: several people's page builds share it,
# and a second build would empty the prefix under the first.
mkdir -p "$cache"
exec 8>"$cache/.lock"
flock 8
if [ "$rebuild" = 0 ] && [ -f "$prefix/.complete" ]; then
  echo "web_libs: cached ($(tr '\n' ' ' < "$prefix/versions.txt"))" >&2
  echo "$prefix"
  exit 0
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/orlenvault-web-libs.XXXXXX")"
trap 'rm -rf "$work"' EXIT
rm -rf "$prefix"
mkdir -p "$prefix"

# --- The sources -------------------------------------------------------------
source "$here/debian_source.sh"
export DEBIAN_SOURCE_VERSIONS="$prefix/versions.txt"
echo "web_libs: fetching the sources" >&2
debian_source_setup "$work"

# --- Building ----------------------------------------------------------------
# Size over speed for the decoders: they run as a sound or a picture opens,
# and the page is downloaded before it plays; the game's own code is what
# runs every frame.
export CFLAGS="-Os"
jobs=2
cmake_lib() {
  local src="$1"
  shift
  emcmake cmake -S "$src" -B "$src/build-wasm" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" >"$src/configure.log" 2>&1 ||
    { cat "$src/configure.log" >&2; return 1; }
  cmake --build "$src/build-wasm" -j"$jobs" >"$src/build.log" 2>&1 || { tail -40 "$src/build.log" >&2; return 1; }
  cmake --install "$src/build-wasm" >/dev/null
}

src="$(fetch_source zlib)"
echo "web_libs: zlib" >&2
# zlib's own CMake file builds a shared and a static library of one name;
# its configure script builds the static one alone.
(cd "$src" && emconfigure ./configure --static --prefix="$prefix" >configure.log 2>&1 &&
  emmake make -j"$jobs" libz.a >build.log 2>&1 && emmake make install >/dev/null 2>&1) ||
  { cat "$src/configure.log" "$src/build.log" >&2; exit 1; }

src="$(fetch_source libpng1.6)"
echo "web_libs: libpng" >&2
cmake_lib "$src" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
  -DPNG_HARDWARE_OPTIMIZATIONS=OFF -DZLIB_INCLUDE_DIR="$prefix/include" \
  -DZLIB_LIBRARY="$prefix/lib/libz.a" -Dld-version-script=OFF

src="$(fetch_source freetype)"
echo "web_libs: FreeType" >&2
# Only the game's own TrueType font is read: no bitmap fonts, no shaping.
# Its gzip reader takes the zlib above: its own copy would clash with it.
# Of FreeType's modules the page links only what reads and draws that font:
# the TrueType driver with its own hinter (the font carries its hinting, as
# on the desktop, where the other modules are never chosen for it), the
# font tables and the anti-aliased rasteriser. The other fonts' drivers and
# the auto-hinter were a third of the page's program.
# Nor does the page build what the game's font does not hold or the game
# never asks for: the Mac's resource forks, font variations, embedded and
# colour bitmaps, SVG glyphs, glyph and table names, BDF properties, fonts
# loaded piece by piece. The font's own outlines and hinting, and so the
# drawn glyphs, stay the desktop's.
options="$src/include/freetype/config/ftoption.h"
for option in FT_CONFIG_OPTION_MAC_FONTS FT_CONFIG_OPTION_GUESSING_EMBEDDED_RFORK \
    FT_CONFIG_OPTION_INCREMENTAL FT_CONFIG_OPTION_SVG FT_CONFIG_OPTION_POSTSCRIPT_NAMES \
    FT_CONFIG_OPTION_ADOBE_GLYPH_LIST TT_CONFIG_OPTION_EMBEDDED_BITMAPS \
    TT_CONFIG_OPTION_COLOR_LAYERS TT_CONFIG_OPTION_POSTSCRIPT_NAMES TT_CONFIG_OPTION_SFNT_NAMES \
    TT_CONFIG_OPTION_GX_VAR_SUPPORT TT_CONFIG_OPTION_BDF; do
  # Off already, or on here; a name FreeType does not know is a mistake.
  grep -Eq "^(/\* *)?#define $option( *\*/)?\$" "$options" ||
    { echo "web_libs: FreeType's ftoption.h has no $option" >&2; exit 1; }
  sed -i "s/^#define $option\$/\/* #undef $option *\//" "$options"
done
cat >"$src/include/freetype/config/ftmodule.h" <<'MODULES'
FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )
FT_USE_MODULE( FT_Module_Class, sfnt_module_class )
FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )
MODULES
cmake_lib "$src" -DFT_REQUIRE_ZLIB=ON -DZLIB_INCLUDE_DIR="$prefix/include" \
  -DZLIB_LIBRARY="$prefix/lib/libz.a" -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON

src="$(fetch_source libogg)"
echo "web_libs: libogg" >&2
# Its type-size checks read the sizes out of a compiled test program, which
# emscripten's output does not carry: the sizes are wasm32's, given here.
sizes=()
for t in INT16:2 UINT16:2 U_INT16:2 INT32:4 UINT32:4 U_INT32:4 INT64:8 SHORT:2 INT:4 LONG:4 LONG_LONG:8; do
  sizes+=("-DHAVE_${t%%:*}_SIZE=TRUE" "-D${t%%:*}_SIZE=${t##*:}")
done
cmake_lib "$src" -DINSTALL_DOCS=OFF -DBUILD_TESTING=OFF "${sizes[@]}"

src="$(fetch_source libvorbis)"
echo "web_libs: libvorbis" >&2
cmake_lib "$src"

touch "$prefix/.complete"
echo "web_libs: built ($(tr '\n' ' ' < "$prefix/versions.txt"))" >&2
echo "$prefix"
