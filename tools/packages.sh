# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Package lists shared by play.sh and test.sh (sourced, not run).
# shellcheck disable=SC2034  # the lists are read by the scripts that source them
BUILD_PACKAGES=(build-essential cmake pkg-config libsdl2-dev libpng-dev libfreetype-dev
                libvorbis-dev libogg-dev)
# The install test checks the menu entry and metainfo (desktop-file-utils,
# appstream) and the icons (file, imagemagick, and librsvg2-bin to draw the
# scalable one as a desktop does).
TEST_PACKAGES=(libgtest-dev libbenchmark-dev xvfb xauth xdotool openbox wmctrl x11-utils fontconfig
               vorbis-tools python3 imagemagick librsvg2-bin desktop-file-utils appstream file)
# Generators of data/ (sounds and music): only tools/regen_sounds.sh needs these.
TOOLS_PACKAGES=(python3 python3-numpy vorbis-tools sox)
# ...and of assets/ (pictures and font): tools/regen_assets.sh.
TOOLS_PACKAGES+=(python3-fonttools)
# Fuzzing (tools/fuzz.sh): libFuzzer comes with clang's runtime libraries.
FUZZ_PACKAGES=(clang libclang-rt-14-dev)
# The long measured runs (tools/random_play.sh) time themselves with /usr/bin/time.
MEASURE_PACKAGES=(time)
# The layout check in ./test.sh (tools/check_format.sh): one pinned formatter,
# so the layout cannot drift with whichever version a machine has; and the
# scripts' check (tools/check_scripts.sh).
FORMAT_PACKAGES=(clang-format-14 shellcheck)
# The second compiler (tools/clang_build.sh).
CLANG_PACKAGES=(clang-14)
# The Debian package (tools/package.sh): dpkg-buildpackage with debhelper,
# the unit tests it runs (libgtest-dev), then lintian and hardening-check
# (devscripts) on what it made, and the menu entry's and metainfo's checkers.
PACKAGE_PACKAGES=(dpkg-dev debhelper fakeroot libgtest-dev git lintian devscripts
                  desktop-file-utils appstream)
# The installed package's own test (tools/autopkgtest.sh).
AUTOPKGTEST_PACKAGES=(autopkgtest)
# tools/bench.sh: the peer benchmark draws with pixman and a DejaVu font;
# /usr/bin/time gives the runner's peak memory.
BENCH_PACKAGES=(libpixman-1-dev fonts-dejavu-core time)
# The web page (tools/build_web.sh): Debian's emscripten, apt-get source's
# unpacking (dpkg-dev) for the libraries built for it, and terser, which
# shortens the names in the page's JavaScript.
WEB_PACKAGES=(emscripten dpkg-dev cmake pkg-config python3 node-terser)
# Its test in real browsers, driven from Node.js: Debian's Chromium (also as
# a phone, in its mobile emulation) and Firefox ESR, which runs in a virtual
# X server under a window manager that gives it the focus.
WEB_TEST_PACKAGES=(chromium nodejs firefox-esr xvfb xauth openbox)
# The Windows program (tools/build_windows.sh): Debian's MinGW-w64 cross
# compiler (posix threads, for std::thread), apt-get source's unpacking
# (dpkg-dev) for the libraries built for it, NSIS for the installer and zip
# for the portable copy.
WINDOWS_PACKAGES=(g++-mingw-w64-x86-64-posix dpkg-dev cmake pkg-config python3 nsis zip)
# Its tests under Wine, in a real window on Xvfb with a window manager.
WINDOWS_TEST_PACKAGES=(wine wine64 xvfb xauth xdotool openbox wmctrl x11-utils fontconfig imagemagick)
# The installed game's desktop test (debian/tests/desktop-launch, also run by
# the install test): a launcher that starts the menu entry as a desktop does
# (gio, in libglib2.0-bin), and the icon theme's lookup (python3-xdg, over
# hicolor's index.theme), and pgrep (procps) to find the game gio started.
TEST_PACKAGES+=(libglib2.0-bin python3-xdg hicolor-icon-theme procps)
