#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes the expected records of the stored recordings (tests/replays/) anew
# from the game as it is now, on purpose: after a change to the game that is
# meant to change what the recordings play. For each recording it prints
# what changed (the summaries' differences and the first frame that
# differs) for a person to look at before committing; `git diff
# tests/replays/` shows every frame.
#
# Usage: tools/refresh_replays.sh [BUILD] [NAME...]
#   BUILD  a build folder to make the headless runner in (default build-replays)
#   NAME   the recordings to refresh (default all)
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(realpath -m "${1:-$root/build-replays}")
shift $(($# > 0 ? 1 : 0))
replays="$root/tests/replays"

source "$root/tools/packages.sh"
bash "$root/tools/deps.sh" "${BUILD_PACKAGES[@]}" python3 || exit 1
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null || exit 1
cmake --build "$build" -j2 --target orlenvault-headless >/dev/null || exit 1

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/game" && cp -r "$build/data" "$work/game/" &&
  rm -f "$work/game/data/hiscore.dat" "$work/game/data/settings.txt" || exit 1

names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for rec in "$replays"/*.rec; do names+=("$(basename "$rec" .rec)"); done
fi
changed=0
for name in "${names[@]}"; do
  rec="$replays/$name.rec" expected="$replays/$name.expected"
  [ -f "$rec" ] || { echo "no recording $rec" >&2; exit 2; }
  if ! "$build/orlenvault-headless" --dir "$work/game" --input "$rec" --trace "$work/trace" \
    2>"$work/err"; then
    echo "$name: the runner stopped with an error:" >&2
    cat "$work/err" >&2
    exit 1
  fi
  # What the recording shows is a person's words: they stay.
  shows=$(sed -n 's/^shows: //p' "$expected" 2>/dev/null)
  python3 "$root/tests/lib/replay_record.py" make "$rec" "$work/trace" \
    "${shows:-(say what this recording shows)}" >"$work/new" || exit 1
  echo "$name:"
  if [ -f "$expected" ]; then
    python3 "$root/tests/lib/replay_record.py" compare "$expected" "$work/new"
    cmp -s "$expected" "$work/new" || changed=$((changed + 1))
  else
    echo "  new:"
    sed -n '/^shows:/,/^trace:/p' "$work/new" | sed '$d; s/^/  /'
    changed=$((changed + 1))
  fi
  cp "$work/new" "$expected"
done
echo "$changed of ${#names[@]} expected records changed"
