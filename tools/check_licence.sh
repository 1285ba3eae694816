#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every source file and script of the game says its licence in its first
# lines (after a #! or an XML or HTML declaration), so a file copied out of
# the tree still carries it. Pictures, sounds, the font, test data and the
# glyph grids the font is drawn from are not source files.
# Usage: tools/check_licence.sh [TREE]   (the tree this script lives in if none)
set -euo pipefail
tree=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$tree"

bad=0
while IFS= read -r -d '' file; do
  if ! head -n 2 "$file" | grep -q 'SPDX-License-Identifier: MIT'; then
    echo "check_licence: ${file#./} does not start with 'SPDX-License-Identifier: MIT'" >&2
    bad=1
  fi
done < <(find . \( -name .git -o -name 'build*' -o -path ./tests/golden -o -path ./tests/replays \
  -o -path ./fuzz/corpus -o -name node_modules -o -path ./debian/.debhelper \) -prune -o -type f \
  \( -name '*.cpp' -o -name '*.h' -o -name '*.sh' -o -name '*.py' -o -name '*.js' -o -name '*.mjs' \
  -o -name '*.cmake' -o -name CMakeLists.txt -o -name '*.html' -o -name '*.xml' -o -name '*.in' \
  -o -path ./.ci/run \) -print0)
exit "$bad"
