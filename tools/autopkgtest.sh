#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the package's own tests (debian/tests/) with autopkgtest on this very
# machine (its "null" test bed): autopkgtest installs the package that
# tools/package.sh made, and the tests' dependencies, into this system. The
# tests start the installed game under Xvfb and see its window; start it from
# its menu entry as a desktop does, play a game and find the best score in
# the player's home; and, last, take the package out again with apt-get
# remove (which needs root), showing the player's files stay. The tests'
# screenshots and logs are kept in build-package/autopkgtest/.
# Usage: tools/autopkgtest.sh   (after tools/package.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/packages.sh
bash tools/deps.sh "${AUTOPKGTEST_PACKAGES[@]}"
debs=(build-package/orlenvault_*.deb)
srcs=(build-package/orlenvault-*/)
{ [ -f "${debs[0]}" ] && [ -d "${srcs[0]}" ]; } ||
  { echo "autopkgtest.sh: no package in build-package/: run tools/package.sh first" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || { echo "autopkgtest.sh: installs into this system and removes again: run as root" >&2; exit 1; }
echo "autopkgtest.sh: installs ${debs[0]} into this system, and removes it at the end"
rm -rf build-package/autopkgtest
autopkgtest --output-dir build-package/autopkgtest "${debs[0]}" "${srcs[0]}" -- null
