#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package: installs what is missing, makes a Release build
# of the game in build-package/ (no tests), packs it with CPack, checks the
# menu entry and metainfo inside it, and prints the package's path as the
# last line. Install it with: sudo apt install ./build-package/orlenvault_*.deb
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/packages.sh
bash tools/deps.sh "${BUILD_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}"
cmake -S . -B build-package -DCMAKE_BUILD_TYPE=Release -DORLENVAULT_TESTS=OFF \
  -DORLENVAULT_SANITIZE=OFF >/dev/null
cmake --build build-package -j"$(nproc)"
rm -f build-package/orlenvault_*.deb
(cd build-package && cpack -G DEB >/dev/null)
debs=(build-package/orlenvault_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "package.sh: CPack made no single package" >&2; exit 1; }
deb=$(realpath "${debs[0]}")

# What a desktop will read from the package must pass its checkers.
look=$(mktemp -d)
trap 'rm -rf "$look"' EXIT
dpkg-deb -x "$deb" "$look"
desktop-file-validate "$look"/usr/share/applications/*.desktop
appstreamcli validate --no-net --no-color "$look"/usr/share/metainfo/*.metainfo.xml >/dev/null
dpkg-deb -f "$deb" Depends | grep -q libsdl2 ||
  { echo "package.sh: the package's Depends was not computed from the program" >&2; exit 1; }
dpkg-deb -f "$deb" Package Version Architecture Section Depends
echo "$deb"
