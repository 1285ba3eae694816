#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Keeps the game's floors apart. From the bottom up:
#   platform/  the services every part of the game reaches (display, drawing,
#              pictures, fonts, sound, input, files, clock)
#   base/      what every game floor reads: the mode and quit flags, the
#              pictures, the sounds and play_sfx, the options, the drawing helper
#   play/      the round: mountain, craft and bomb, debris and trails
#   present/   the backdrops and the score line drawn around the round
#   shell/     start-up, the frame loop and its keys, intro, menus, files kept
# A game file may include its own floor and the ones below, never one above;
# and it reaches the platform only through its public headers, platform/*.h
# (no back end, renderer or mixer inside, and no SDL, libpng, FreeType or
# Vorbis header).
set -euo pipefail
cd "$(dirname "$0")/.."

floors=(platform base play present shell)
rank() {
  local i
  for i in "${!floors[@]}"; do
    [ "${floors[$i]}" = "$1" ] && { echo "$i"; return; }
  done
  echo -1
}

bad=0
while IFS= read -r hit; do
  file=${hit%%:*}
  rest=${hit#*:}
  line=${rest%%:*}
  target=$(sed -nE 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)".*/\1/p' <<<"${rest#*:}")
  [ -n "$target" ] || continue
  from=$(rank "${file%%/*}")
  to=$(rank "${target%%/*}")
  [ "$to" -ge 0 ] || continue  # a system or generated header: not a floor
  if [ "$to" -gt "$from" ]; then
    echo "$file:$line: includes $target, a floor above ${file%%/*}/" >&2
    bad=1
  elif [ "$to" -eq 0 ] && [[ "$target" == */*/* || "$target" == platform/backend.h ]]; then
    echo "$file:$line: includes $target, inside the platform; use platform/*.h" >&2
    bad=1
  fi
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' base play present shell)

if grep -rnE '#include *[<"](SDL|png\.h|ft2build|freetype|vorbis|ogg)' base play present shell >&2; then
  echo "game code includes a platform library directly; go through platform/" >&2
  bad=1
fi

if [ "$bad" -ne 0 ]; then
  echo "the game's floors are crossed: see the README's layout" >&2
  exit 1
fi
