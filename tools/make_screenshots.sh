#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Remakes the screenshots in docs/ with the headless runner: the title menu
# with the pointer on "Play Game", and the first round mid-dig, the bomb
# blasting its column down towards the diamond. The pictures are committed.
# Usage: tools/make_screenshots.sh [BUILD]   (without BUILD: builds build/ as play.sh does)
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -ge 1 ]; then
  build=$1
else
  source tools/packages.sh
  bash tools/deps.sh "${BUILD_PACKAGES[@]}" python3
  cmake -S . -B build -DCMAKE_BUILD_TYPE=Release -DORLENVAULT_TESTS=OFF >/dev/null
  cmake --build build -j"$(nproc)" --target orlenvault-headless
  build=build
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A program folder of its own with only the sounds: no best score from
# earlier runs shows on the score line.
mkdir -p "$work/game/data"
cp data/*.ogg "$work/game/data/"

# Seed 1 stops the diamond under x 472; the craft carries the bomb there by
# frame 192, so the bomb let go then digs straight down onto the diamond.
cat >"$work/timeline.txt" <<'TIMELINE'
1 key 27
40 move 405 250
60 mouse 1
192 key 13
TIMELINE
mkdir -p docs
"$build/orlenvault-headless" --dir "$work/game" --seed 1 --frames 226 --input "$work/timeline.txt" \
  --trace "$work/trace.jsonl" --shot 59:docs/title.png --shot 226:docs/play.png >/dev/null

# Say so if the game has changed under the timeline, rather than leave a
# picture of something else.
/usr/bin/python3 - "$work/trace.jsonl" <<'CHECK'
import json, sys
frames = {d["frame"]: d for d in map(json.loads, open(sys.argv[1]))}
title, play = frames[59], frames[226]
problems = []
if title["game_mode"] != 4:
    problems.append("frame 59 is not the title menu")
if not (play["game_mode"] == 2 and play["round_phase"] == 1 and play["bomb_on"] == 1
        and play["bomb_x"] == play["dmd_x"] and play["blocks"] > 0):
    problems.append("frame 226 is not the bomb digging down onto the diamond")
if problems:
    sys.exit("make_screenshots.sh: " + "; ".join(problems) + ": adjust the timeline")
CHECK
git status --short docs || true
