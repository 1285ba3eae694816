#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Keeps the floors apart where the build cannot. The platform's libraries
# are walled off by the build itself: each one's headers reach only the
# targets that link it (platform/platform.cmake), so the compiler refuses the
# game a renderer's or a back end's header, and the platform any of the
# game's (tests/include_walls.sh shows it). The game's own floors share one
# include folder, the top of the tree, so their order is kept here. From the
# bottom up:
#   assets/    the built-in pictures and font, read by base/
#   base/      what every game floor reads: the mode and quit flags, the
#              pictures, the sounds and play_sfx, the options, the drawing helper
#   play/      the round: mountain, craft and bomb, debris and trails
#   present/   the backdrops and the score line drawn around the round
#   shell/     start-up, the frame loop and its keys, intro, menus, files kept
#   programs/  each program's entry, where a back end and the game meet:
#              the desktop program, the page, the headless runner
# and above them all the developers' own programs: tests/, bench/, fuzz/ and
# tools/. A file may include its own floor and the ones below, never one
# above. Also kept here, since the compiler would take them:
# - no include climbs out of its folder ("..") or reaches into a library's
#   include/ folder by its path, around the wall;
# - the game's floors and assets/ include no header of the libraries the
#   platform hides that sits in the system's own include folder (libpng,
#   Vorbis, Ogg, SDL2/ by that name);
# - a C or C++ file in a folder on no floor is refused, so that no folder
#   goes unchecked;
# - every folder, file or header docs/ARCHITECTURE.md names in backticks
#   must be there, so a newcomer's first page never sends them to one that
#   has moved.
set -euo pipefail
cd "$(dirname "$0")/.."

declare -A rank=([platform]=0 [assets]=1 [base]=2 [play]=3 [present]=4 [shell]=5 [programs]=6
  [tests]=7 [bench]=7 [fuzz]=7 [tools]=7)
game_floors=" base play present shell "
include_re='^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]+)"'
library_re='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"](SDL|png\.h|ft2build|freetype|vorbis|ogg)'

# Build folders and hidden ones hold no sources of the tree.
mapfile -t files < <(find . \( -path './build*' -o -path './out' -o -path './.*' \) -prune -o \
  -type f \( -name '*.cpp' -o -name '*.c' -o -name '*.h' \) -print | sed 's#^\./##' | sort)

bad=0
refuse() {
  echo "$1" >&2
  bad=1
}
for file in "${files[@]}"; do
  folder=${file%%/*}
  if [ "$folder" = "$file" ] || [ -z "${rank[$folder]+set}" ]; then
    refuse "$file: in a folder on no floor; give it one in tools/check_layout.sh"
  fi
done

while IFS= read -r hit; do
  file=${hit%%:*}
  rest=${hit#*:}
  n=${rest%%:*}
  line=${rest#*:}
  folder=${file%%/*}
  [ -n "${rank[$folder]+set}" ] || continue
  from=${rank[$folder]}
  game=0
  [[ "$game_floors" == *" $folder "* ]] && game=1
  if [ "$game" = 1 ] || [ "$folder" = assets ]; then
    if [[ "$line" =~ $library_re ]]; then
      refuse "$file:$n: includes a platform library's own header; go through platform/"
      continue
    fi
  fi
  [[ "$line" =~ $include_re ]] || continue
  target=${BASH_REMATCH[1]}
  if [[ "/$target/" == */../* || "/$target" == */include/* ]]; then
    refuse "$file:$n: includes $target, around the libraries' walls; name the header from its library's include/"
    continue
  fi
  to_folder=${target%%/*}
  # A system or generated header ("game_version.h"): on no floor.
  if [ "$to_folder" = "$target" ] || [ -z "${rank[$to_folder]+set}" ]; then continue; fi
  to=${rank[$to_folder]}
  if [ "$to" -gt "$from" ]; then
    refuse "$file:$n: includes $target, a floor above $folder/"
  fi
done < <(grep -HnE '^[[:space:]]*#[[:space:]]*include' "${files[@]}")

# `platform/*.h` names the folder; `platform/NAME/` is one still to be made.
page=docs/ARCHITECTURE.md
# shellcheck disable=SC2016  # the backticks are the page's, not the shell's
named_re='`[a-z_]+/[A-Za-z0-9_./*-]*`'
if [ -f "$page" ]; then
  while IFS= read -r name; do
    [[ "$name" =~ /[A-Z]+(/|$) ]] && continue
    path=${name%%\**}
    # A header may be named as it is included ("render/canvas.h"): it is
    # there when one library's include/ folder holds it.
    found=("$path" platform/*/include/"$path")
    exists=0
    for f in "${found[@]}"; do [ -e "$f" ] && exists=1; done
    [ "$exists" = 1 ] || refuse "$page: names $name, which is not in the tree"
  done < <(grep -oE "$named_re" "$page" | tr -d '`' | sort -u)
else
  refuse "$page is missing: it is the newcomer's map of the floors"
fi

if [ "$bad" -ne 0 ]; then
  echo "the floors are crossed: see the README's layout" >&2
  exit 1
fi
