#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the game as a Windows program into build-windows/ with Debian's
# MinGW-w64 cross compiler:
#   tools/build_windows.sh          build the programs, the portable zip and
#                                   the installer, and print their sizes
#   tools/build_windows.sh --test   build, then test them under Wine
#                                   (tests/windows_program.sh and
#                                   tests/windows_install.sh; the Linux
#                                   runner it compares with is built in
#                                   build-windows/native/)
# The libraries come from tools/windows_libs.sh (built once from Debian's
# sources, then cached); the steps the page's build shares are
# tools/cross_build.sh's.
set -euo pipefail
cd "$(dirname "$0")/.."
root="$PWD"
test_after=0
[ "${1:-}" = "--test" ] && test_after=1

source tools/packages.sh
source tools/cross_build.sh
bash tools/deps.sh "${WINDOWS_PACKAGES[@]}"
[ "$test_after" = 1 ] && bash tools/deps.sh "${BUILD_PACKAGES[@]}" "${WINDOWS_TEST_PACKAGES[@]}"

prefix="$(bash tools/windows_libs.sh | tail -1)"
build="$root/build-windows"
# The programs, the zip and the installer, with the Windows libraries.
build_programs() {
  # Static linking needs the libraries' private dependencies too (pkg-config
  # --static). Warnings are errors here too, but for one that MinGW's GCC 12
  # gives wrongly on its own std::string when "[" + std::to_string(n) is
  # inlined.
  cmake -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw64.cmake" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_FIND_ROOT_PATH="$prefix" -DPKG_CONFIG_ARGN=--static \
    -DCMAKE_CXX_FLAGS=-Wno-restrict -DORLENVAULT_TESTS=OFF -DORLENVAULT_WERROR=ON >/dev/null
  cmake --build "$build" -j2 --target orlenvault orlenvault-headless orlenvault-hold-file-test \
    windows_zip
  (cd "$build" && cpack -G NSIS >"$build/cpack.log" 2>&1) || { cat "$build/cpack.log"; exit 1; }
}
cross_build "$build" "$prefix" build_programs

version="$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")"
echo
echo "The Windows programs and what players download (bytes):"
for f in orlenvault.exe orlenvault-headless.exe "orlenvault-$version-windows-x64.zip" \
         "orlenvault-$version-windows-x64-setup.exe"; do
  printf '  %-42s %9d\n' "$f" "$(stat -c %s "$build/$f")"
done

if [ "$test_after" = 1 ]; then
  native_runner "$build/native"
  # Both, whatever the first one finds.
  status=0
  bash tests/windows_program.sh "$build/native" --always || status=1
  bash tests/windows_install.sh "$build/native" --always || status=1
  exit "$status"
fi
