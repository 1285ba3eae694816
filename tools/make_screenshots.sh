#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Remakes the screenshots in docs/ with the headless runner, at 1280x960
# (each game pixel doubled, as the window shows it) and without the menu
# pointer: the title menu, the first round mid-dig with the bomb blasting its
# column down towards the diamond, and the pause menu over that round. The
# pictures are committed; the metainfo shows them from the release's tag.
# Usage: tools/make_screenshots.sh [BUILD]   (without BUILD: builds build/ as play.sh does)
set -euo pipefail
cd "$(dirname "$0")/.."
if [ $# -ge 1 ]; then
  build=$1
else
  source tools/packages.sh
  bash tools/deps.sh "${BUILD_PACKAGES[@]}" python3 imagemagick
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
# The pointer waits off the screen while a menu is photographed, and comes
# onto "Play Game" only to click it.
cat >"$work/timeline.txt" <<'TIMELINE'
1 key 27
40 move -100 -100
59 move 405 250
60 mouse 1
192 key 13
227 key 27
230 move -100 -100
TIMELINE
mkdir -p docs
"$build/orlenvault-headless" --dir "$work/game" --seed 1 --frames 240 --input "$work/timeline.txt" \
  --trace "$work/trace.jsonl" --shot 58:"$work/title.png" --shot 226:"$work/play.png" \
  --shot 240:"$work/pause.png" >/dev/null

# Say so if the game has changed under the timeline, rather than leave a
# picture of something else.
/usr/bin/python3 - "$work/trace.jsonl" <<'CHECK'
import json, sys
frames = {d["frame"]: d for d in map(json.loads, open(sys.argv[1]))}
title, play, pause = frames[58], frames[226], frames[240]
problems = []
if title["game_mode"] != 4:
    problems.append("frame 58 is not the title menu")
if not (play["game_mode"] == 2 and play["round_phase"] == 1 and play["bomb_on"] == 1
        and play["bomb_x"] == play["dmd_x"] and play["blocks"] > 0):
    problems.append("frame 226 is not the bomb digging down onto the diamond")
if pause["game_mode"] != 3:
    problems.append("frame 240 is not the pause menu")
if problems:
    sys.exit("make_screenshots.sh: " + "; ".join(problems) + ": adjust the timeline")
CHECK
# Each game pixel doubled, nothing else: no time stamps, so a picture made
# again from the same game is the same file.
for shot in title play pause; do
  convert "$work/$shot.png" -filter point -resize 200% -strip -define png:exclude-chunks=date,time \
    "docs/$shot.png"
done
git status --short docs || true
