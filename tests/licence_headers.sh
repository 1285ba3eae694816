#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every source file and script carries its licence line, and the check
# notices a file that lost it.
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
bash "$src/tools/check_licence.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/play" "$work/tools"
cases=(
  'play/bare.cpp|int x;'
  'tools/bare.sh|#!/usr/bin/env bash'
  'tools/bare.py|"""A generator."""'
)
for case in "${cases[@]}"; do
  file=${case%%|*}
  rm -rf "${work:?}"/play/* "${work:?}"/tools/*
  printf '%s\n' "${case#*|}" >"$work/$file"
  if bash "$src/tools/check_licence.sh" "$work" 2>/dev/null; then
    echo "licence_headers: a $file without its licence line was let through" >&2
    exit 1
  fi
  printf '%s\n%s\n' '// SPDX-License-Identifier: MIT' 'int y;' >"$work/play/ok.cpp"
  rm "$work/$file"
  bash "$src/tools/check_licence.sh" "$work" || { echo "licence_headers: a file with its line was refused" >&2; exit 1; }
done
echo "licence_headers: every source file carries its licence line; a bare one is refused"
