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
# (tools/debian_source.sh); the cache and the steps the Windows libraries
# share are tools/cross_libs.sh's. No library source is kept in the
# repository. The cache lives in $ORLENVAULT_WEB_CACHE, or
# ~/.cache/orlenvault/web-libs.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/cross_libs.sh"
rebuild=0
[ "${1:-}" = "--rebuild" ] && rebuild=1

command -v emcc >/dev/null || { echo "web_libs: emcc not found (Debian's emscripten package)" >&2; exit 1; }
# Debian's emscripten finds its JavaScript optimiser's parser here when the
# node on PATH is not Debian's own.
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"

cross_libs_open web_libs "${ORLENVAULT_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/orlenvault/web-libs}" \
  "$rebuild" "$(emcc --version | head -1)" "$here/web_libs.sh"

# Size over speed for the decoders: they run as a sound or a picture opens,
# and the page is downloaded before it plays; the game's own code is what
# runs every frame.
export CFLAGS="-Os"
lib_configure=(emconfigure)
lib_make=(emmake make)
lib_cmake=(emcmake cmake)
lib_build=build-wasm

# Of FreeType's modules the page links only what reads and draws the game's
# font: the TrueType driver with its own hinter (the font carries its
# hinting, as on the desktop, where the other modules are never chosen for
# it), the font tables and the anti-aliased rasteriser. The other fonts'
# drivers and the auto-hinter were a third of the page's program.
# Nor does the page build what the game's font does not hold or the game
# never asks for: the Mac's resource forks, font variations, embedded and
# colour bitmaps, SVG glyphs, glyph and table names, BDF properties, fonts
# loaded piece by piece. The font's own outlines and hinting, and so the
# drawn glyphs, stay the desktop's.
freetype_for_the_page() {
  local options="$1/include/freetype/config/ftoption.h" option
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
  cat >"$1/include/freetype/config/ftmodule.h" <<'MODULES'
FT_USE_MODULE( FT_Driver_ClassRec, tt_driver_class )
FT_USE_MODULE( FT_Module_Class, sfnt_module_class )
FT_USE_MODULE( FT_Renderer_Class, ft_smooth_renderer_class )
MODULES
}

# libogg's type-size checks read the sizes out of a compiled test program,
# which emscripten's output does not carry: the sizes are wasm32's, given
# here.
ogg_sizes=()
for t in INT16:2 UINT16:2 U_INT16:2 INT32:4 UINT32:4 U_INT32:4 INT64:8 SHORT:2 INT:4 LONG:4 LONG_LONG:8; do
  ogg_sizes+=("-DHAVE_${t%%:*}_SIZE=TRUE" "-D${t%%:*}_SIZE=${t##*:}")
done

build_zlib
build_libpng -DPNG_HARDWARE_OPTIMIZATIONS=OFF -Dld-version-script=OFF
build_freetype freetype_for_the_page
build_libogg "${ogg_sizes[@]}"
build_libvorbis
cross_libs_close
