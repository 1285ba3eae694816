#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is missing, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")"
source tools/packages.sh
bash tools/deps.sh "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${FORMAT_PACKAGES[@]}"
bash tools/check_layout.sh
cmake -S . -B build-test -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORLENVAULT_SANITIZE=ON -DORLENVAULT_TESTS=ON \
  -DORLENVAULT_WERROR=ON >/dev/null
cmake --build build-test -j"$(nproc)"
cd build-test
# libvorbis keeps a little memory on some damaged chained files: let only that through.
export LSAN_OPTIONS="suppressions=$PWD/../fuzz/lsan_suppressions.txt"
ctest --output-on-failure -j"$(nproc)"
