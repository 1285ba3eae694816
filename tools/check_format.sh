#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Checks that C++ files are as .clang-format lays them out, with the one
# pinned formatter (Debian's clang-format-14, FORMAT_PACKAGES in
# tools/packages.sh), so that the layout cannot drift with whichever version a
# machine has.
#   tools/check_format.sh [FILE...]        lists the files that differ, fails if any
#   tools/check_format.sh --fix [FILE...]  formats them in place
# Without files: every C++ file of the tree, committed or not (build folders aside).
set -euo pipefail
cd "$(dirname "$0")/.."
format=clang-format-14
if ! command -v "$format" >/dev/null; then
  echo "$format is missing: tools/deps.sh clang-format-14 installs it" >&2
  exit 1
fi
fix=0
if [ "${1:-}" = "--fix" ]; then
  fix=1
  shift
fi
if [ $# -gt 0 ]; then
  files=("$@")
else
  mapfile -t files < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' |
    grep -vE '^build[^/]*/' || true)
fi
if [ "$fix" = 1 ]; then
  "$format" -i "${files[@]}"
  exit 0
fi
bad=()
for f in "${files[@]}"; do
  [ -f "$f" ] || continue  # deleted in the working tree, not yet in the index
  "$format" --dry-run --Werror "$f" >/dev/null 2>&1 || bad+=("$f")
done
if [ ${#bad[@]} -ne 0 ]; then
  printf '%s\n' "${bad[@]}" >&2
  echo "${#bad[@]} files are not as .clang-format lays them out: tools/check_format.sh --fix FILE..." >&2
  exit 1
fi
