#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The stored recordings of real play (tests/replays/*.rec) as the regression
# suite: each is replayed by the headless runner and its trace compared frame
# by frame with the expected record beside it. The first frame that differs
# fails the test, naming the recording, the frame, the fields that differ
# and both values. A change that is meant is looked at and then taken in
# with tools/refresh_replays.sh.
# Usage: replays.sh BUILD_DIR
set -uo pipefail
build="$(cd "${1:?usage: replays.sh BUILD_DIR}" && pwd)"
here=$(cd "$(dirname "$0")" && pwd)
runner="$build/orlenvault-headless"
[ -x "$runner" ] || { echo "no runner at $runner"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A program folder with the sounds only: no best score or settings of a
# run in the build folder may reach the replays (a recording brings its own).
mkdir -p "$work/game" && cp -r "$build/data" "$work/game/" &&
  rm -f "$work/game/data/hiscore.dat" "$work/game/data/settings.txt" || exit 1

passed=0
failed=0
recordings=("$here"/replays/*.rec)
if [ ! -e "${recordings[0]}" ]; then
  echo "FAIL: no recordings in $here/replays"
  exit 1
fi
for rec in "${recordings[@]}"; do
  name=$(basename "$rec" .rec)
  expected="${rec%.rec}.expected"
  if [ ! -f "$expected" ]; then
    echo "FAIL: $name.rec has no expected record beside it (make it with tools/refresh_replays.sh)"
    failed=$((failed + 1))
    continue
  fi
  # The timeout only guards against a hang: a replay takes seconds.
  if ! timeout 120 "$runner" --dir "$work/game" --input "$rec" --trace "$work/$name.trace" --check-frames \
    >"$work/out" 2>"$work/err"; then
    echo "FAIL: $name: the runner stopped with an error:"
    head -c 1000 "$work/err"
    failed=$((failed + 1))
    continue
  fi
  if python3 "$here/lib/replay_record.py" check "$rec" "$work/$name.trace" "$expected"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
  fi
  # A replay writes none of the player's files.
  if [ -e "$work/game/data/hiscore.dat" ] || [ -e "$work/game/data/settings.txt" ]; then
    echo "FAIL: replaying $name wrote the player's files"
    failed=$((failed + 1))
    rm -f "$work/game/data/hiscore.dat" "$work/game/data/settings.txt"
  fi
done
echo "replays: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
