#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The compiler keeps the platform's libraries apart: a file sees the headers
# of the libraries its target links and no others. Each case compiles one
# line, an include, with the very command the build uses for a file of the
# tree (build/compile_commands.json), and checks the compiler's answer: a
# header it must find, or one it must refuse as not there.
#   tests/include_walls.sh BUILD_DIR
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: include_walls.sh BUILD_DIR}" && pwd)
commands="$build/compile_commands.json"
[ -f "$commands" ] || { echo "FAIL: no $commands" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The folder a file compiles in, then its compile command, one argument a
# line, made to check the probe alone: no object, no dependency file.
command_for() {
  python3 - "$commands" "$src/$1" "$2" <<'PY'
import json, shlex, sys
commands, source, probe = sys.argv[1:]
for entry in json.load(open(commands)):
    if entry["file"] != source:
        continue
    words = entry.get("arguments") or shlex.split(entry["command"])
    out, skip = [], False
    for w in words:
        if skip:
            skip = False
        elif w in ("-o", "-c", "-MF", "-MT", "-MQ"):
            skip = True
        elif w not in ("-MD", "-MMD") and w != entry["file"]:
            out.append(w)
    print("\n".join([entry["directory"]] + out + ["-fsyntax-only", probe]))
    sys.exit(0)
sys.exit(1)
PY
}

# Whose command | what it includes | found or refused
cases=(
  'shell/game.cpp|"platform/draw.h"|found'
  'shell/game.cpp|"render/canvas.h"|refused'
  'shell/game.cpp|"backend/backend.h"|refused'
  'shell/game.cpp|"headless/headless_backend.h"|refused'
  'shell/game.cpp|<SDL.h>|refused'
  'play/round.cpp|"audio/mixer.h"|refused'
  'present/hud.cpp|"system/os_files.h"|refused'
  'base/sound.cpp|"sdl/sdl_backend.h"|refused'
  'platform/api/draw.cpp|"render/canvas.h"|found'
  'platform/api/draw.cpp|"shell/game.h"|refused'
  'platform/render/canvas.cpp|"platform/image.h"|found'
  'platform/render/canvas.cpp|"audio/mixer.h"|refused'
  'platform/render/canvas.cpp|"sdl/sdl_backend.h"|refused'
  'platform/audio/mixer.cpp|"render/canvas.h"|refused'
  'platform/backend/backend.cpp|"render/canvas.h"|refused'
  'platform/system/posix/files.cpp|"backend/backend.h"|refused'
  'platform/system/posix/files.cpp|"base/options.h"|refused'
  'platform/headless/headless_backend.cpp|"sdl/sdl_input.h"|refused'
  'platform/sdl/sdl_backend.cpp|"headless/headless_backend.h"|refused'
  'platform/sdl/sdl_backend.cpp|"base/options.h"|refused'
  'programs/runner/options.cpp|"sdl/sdl_backend.h"|refused'
)
failed=0
i=0
for c in "${cases[@]}"; do
  IFS='|' read -r file header expect <<<"$c"
  i=$((i + 1))
  probe="$work/probe_$i.cpp"
  echo "#include $header" >"$probe"
  if ! command_for "$file" "$probe" >"$work/command"; then
    echo "FAIL: $file is not in $commands" >&2
    failed=1
    continue
  fi
  mapfile -t words <"$work/command"
  status=0
  (cd "${words[0]}" && "${words[@]:1}") >"$work/out" 2>&1 || status=$?
  name=${header//[\"<>]/}
  if [ "$expect" = found ] && [ "$status" -ne 0 ]; then
    echo "FAIL: $file should see $header:" >&2
    head -5 "$work/out" >&2
    failed=1
  elif [ "$expect" = refused ]; then
    if [ "$status" -eq 0 ]; then
      echo "FAIL: $file sees $header, past its library's wall" >&2
      failed=1
    elif ! grep -qF "$name: No such file or directory" "$work/out"; then
      echo "FAIL: $file with $header failed, but not for want of the header:" >&2
      head -5 "$work/out" >&2
      failed=1
    fi
  fi
done
[ "$failed" = 0 ] && echo "include walls: ${#cases[@]} cases hold"
exit "$failed"
