#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every shell script passes shellcheck, and the check finds a script that
# does not, whether or not its name ends in .sh.
set -euo pipefail
src=$(cd "$(dirname "$0")/.." && pwd)
bash "$src/tools/check_scripts.sh"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/tools"
cp "$src/.shellcheckrc" "$work/"
for file in tools/unquoted.sh tools/run; do
  rm -f "$work"/tools/*
  # An unquoted variable: split and globbed where a path was meant.
  # shellcheck disable=SC2016  # the $1 is the bad script's, written as it stands
  printf '#!/usr/bin/env bash\n# SPDX-License-Identifier: MIT\nrm -rf $1/build\n' >"$work/$file"
  if out=$(bash "$src/tools/check_scripts.sh" "$work" 2>&1); then
    echo "shell_scripts: $file with an unquoted variable passed the check" >&2
    exit 1
  elif ! grep -q "$file" <<<"$out"; then
    echo "shell_scripts: the check refused $file without naming it: $out" >&2
    exit 1
  fi
done
echo "shell_scripts: every script passes shellcheck; a script with a warning is refused"
