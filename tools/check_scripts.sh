#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Holds the shell scripts to shellcheck (Debian's, FORMAT_PACKAGES in
# tools/packages.sh) as the C++ is held to its warnings: every script of the
# tree, the files it sources read with it (.shellcheckrc). A warning that is
# meant is marked where it stands, with the reason.
# Usage: tools/check_scripts.sh [TREE]   (the tree this script lives in if none)
set -euo pipefail
tree=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$tree"
if ! command -v shellcheck >/dev/null; then
  echo "shellcheck is missing: tools/deps.sh shellcheck installs it" >&2
  exit 1
fi

# Scripts by their ending, and any other file that starts as one.
scripts=()
while IFS= read -r -d '' file; do
  if [[ $file == *.sh ]] || head -n1 "$file" | grep -qE '^#!.*[/ ](ba)?sh( |$)'; then
    scripts+=("$file")
  fi
done < <(find . \( -name .git -o -name 'build*' -o -path ./tests/golden -o -path ./tests/replays \
  -o -path ./fuzz/corpus -o -name node_modules -o -path ./debian/.debhelper \) -prune -o -type f \
  \( -name '*.sh' -o ! -name '*.*' \) -print0)
if ! shellcheck "${scripts[@]}"; then
  echo "check_scripts: shellcheck has warnings; fix them, or mark the intended ones with the reason" >&2
  exit 1
fi
