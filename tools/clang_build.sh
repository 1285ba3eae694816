#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the whole tree (game, headless runner, tests, benchmark, fuzz
# regression runner) with clang, warnings as errors, to keep it clean for a
# second compiler. The compile is the check: nothing is run.
#   tools/clang_build.sh [BUILD_DIR]     (default build-clang/)
# JOBS=N sets the compile jobs (default: the number of cores).
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/packages.sh
bash tools/deps.sh "${BUILD_PACKAGES[@]}" "${TEST_PACKAGES[@]}" "${CLANG_PACKAGES[@]}"
dir=${1:-build-clang}
CC=clang-14 CXX=clang++-14 cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DORLENVAULT_TESTS=ON -DORLENVAULT_WERROR=ON >/dev/null
start=$(date +%s)
cmake --build "$dir" -j"${JOBS:-$(nproc)}"
echo "clang build clean in $(($(date +%s) - start)) s: $dir"
