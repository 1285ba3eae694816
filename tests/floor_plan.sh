#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The floors hold in the tree, and tools/check_layout.sh catches each way of
# crossing them that the compiler would take (tests/include_walls.sh shows
# the compiler refusing the rest): an include up one of the game's floors
# (the game into a program, a program into the tests), an include around a
# library's wall (".." or its include/ folder by path), a hidden library's
# header on the system's include path, a C++ file in a folder that is on no
# floor, and the architecture page naming a folder that is not there.
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
bash "$src/tools/check_layout.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
folders=(platform assets base play present shell programs tests bench fuzz tools)
for f in "${folders[@]}"; do
  cp -r "$src/$f" "$work/"
done
cp "$src/tools/check_layout.sh" "$work/tools/"
mkdir -p "$work/docs"
cp "$src/docs/ARCHITECTURE.md" "$work/docs/"
# The copy passes as it stands: what fails below fails for its one line.
bash "$work/tools/check_layout.sh"

# shellcheck disable=SC2016  # the backticks are the page's, not the shell's
cases=(
  'base/sound.cpp|#include "play/player.h"'
  'play/round.cpp|#include "present/hud.h"'
  'present/hud.cpp|#include "shell/menu.h"'
  'present/backdrop.cpp|#include <SDL2/SDL.h>'
  'play/round.cpp|#include <png.h>'
  'shell/game.cpp|#include "platform/render/include/render/canvas.h"'
  'base/sound.cpp|#include "../platform/audio/include/audio/mixer.h"'
  'assets/embedded.cpp|#include "base/assets.h"'
  'shell/game.cpp|#include "programs/runner/trace.h"'
  'programs/runner/trace.cpp|#include "tests/trace_reader.h"'
  'scratch/probe.cpp|#include "platform/draw.h"'
  'docs/ARCHITECTURE.md|The mixer lives in `platform/sound/`.'
)
failed=0
for c in "${cases[@]}"; do
  file=${c%%|*}
  line=${c#*|}
  mkdir -p "$(dirname "$work/$file")"
  if [ -f "$src/$file" ]; then cp "$src/$file" "$work/$file"; fi
  echo "$line" >>"$work/$file"
  if out=$(bash "$work/tools/check_layout.sh" 2>&1); then
    echo "FAIL: $file with '$line' passed the floor check" >&2
    failed=1
  elif ! grep -q "^$file" <<<"$out"; then
    echo "FAIL: the floor check refused $file with '$line' without naming it: $out" >&2
    failed=1
  fi
  if [ -f "$src/$file" ]; then cp "$src/$file" "$work/$file"; else rm -f "$work/$file"; fi
done
exit "$failed"
