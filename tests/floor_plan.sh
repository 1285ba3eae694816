#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The game's floors hold in the tree, and tools/check_layout.sh catches each
# way of crossing them: an include up a floor, an include of the platform's
# insides, a platform library's own header.
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
bash "$src/tools/check_layout.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/tools"
cp "$src/tools/check_layout.sh" "$work/tools/"

cases=(
  'base/sound.cpp|#include "play/player.h"'
  'play/round.cpp|#include "present/hud.h"'
  'present/hud.cpp|#include "shell/menu.h"'
  'play/player.cpp|#include "platform/render/canvas.h"'
  'shell/game.cpp|#include "platform/backend.h"'
  'base/assets.cpp|#include "platform/sdl/sdl_backend.h"'
  'present/backdrop.cpp|#include <SDL.h>'
)
failed=0
for c in "${cases[@]}"; do
  file=${c%%|*}
  line=${c#*|}
  rm -rf "$work/base" "$work/play" "$work/present" "$work/shell"
  cp -r "$src/base" "$src/play" "$src/present" "$src/shell" "$work/"
  echo "$line" >>"$work/$file"
  if out=$(bash "$work/tools/check_layout.sh" 2>&1); then
    echo "FAIL: $file with '$line' passed the floor check" >&2
    failed=1
  elif ! grep -q "$file" <<<"$out"; then
    echo "FAIL: the floor check refused $file with '$line' without naming it: $out" >&2
    failed=1
  fi
done
exit "$failed"
