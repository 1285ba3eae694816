#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the package's own test (debian/tests/) with autopkgtest on this very
# machine (its "null" test bed): autopkgtest installs the package that
# tools/package.sh made, and the test's dependencies, into this system, then
# the test starts the installed game under Xvfb, sees its window and ends it.
# Usage: tools/autopkgtest.sh   (after tools/package.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/packages.sh
bash tools/deps.sh "${AUTOPKGTEST_PACKAGES[@]}"
debs=(build-package/orlenvault_*.deb)
srcs=(build-package/orlenvault-*/)
{ [ -f "${debs[0]}" ] && [ -d "${srcs[0]}" ]; } ||
  { echo "autopkgtest.sh: no package in build-package/: run tools/package.sh first" >&2; exit 1; }
echo "autopkgtest.sh: installs ${debs[0]} into this system"
autopkgtest "${debs[0]}" "${srcs[0]}" -- null
