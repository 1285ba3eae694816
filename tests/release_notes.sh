#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The releases players read about agree everywhere: NEWS.md, the metainfo's
# releases and the Debian changelog list the same versions and dates, the
# metainfo says the same words, and the newest is the project's version. Each
# kind of drift, made in a copy of the three files, is caught and named.
# Usage: release_notes.sh BUILD_DIR
set -uo pipefail
build="$(cd "${1:?usage: release_notes.sh BUILD_DIR}" && pwd)"
tree="$(cd "$(dirname "$0")/.." && pwd)"
check="$tree/tools/check_release_notes.py"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
  echo "FAIL: $*" >&2
  failed=$((failed + 1))
}

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
[ -n "$version" ] || { echo "FAIL: no project version in $build/CMakeCache.txt" >&2; exit 1; }
python3 "$check" --version "$version" "$tree" || fail "the tree's release notes disagree (above)"

metainfo=packaging/io.github.tinderkite.Orlenvault.metainfo.xml
# A copy of the three files with one change; the check must refuse it and
# name what it found. Each case: file | sed script | words expected in the report.
cases=(
  "NEWS.md|s/^## $version (/## 9.9 (/|the project's version is $version"
  "NEWS.md|s/^\(## $version (\)[0-9-]*)/\12020-01-01)/|are not NEWS.md's"
  "NEWS.md|0,/^The first/s/^The first/The second/|words for $version differ"
  "$metainfo|s/<release version=\"$version\" date=\"[0-9-]*\"/<release version=\"$version\" date=\"2020-01-01\"/|the metainfo's releases"
  "debian/changelog|1s/^orlenvault ($version)/orlenvault (0.1)/|debian/changelog's releases"
  "debian/changelog|s/^\( -- .*>  \).*/\1Wed, 01 Jan 2020 12:00:00 +0000/|debian/changelog dates $version 2020-01-01"
)
for c in "${cases[@]}"; do
  IFS='|' read -r file script expected <<<"$c"
  copy="$work/tree"
  rm -rf "$copy"
  mkdir -p "$copy/packaging" "$copy/debian"
  cp "$tree/NEWS.md" "$copy/"
  cp "$tree/$metainfo" "$copy/packaging/"
  cp "$tree/debian/changelog" "$copy/debian/"
  sed -i "$script" "$copy/$file"
  if cmp -s "$tree/$file" "$copy/$file"; then
    fail "the case '$script' changed nothing in $file: fix the test"
    continue
  fi
  if python3 "$check" --version "$version" "$copy" 2>"$work/report"; then
    fail "a $file changed by '$script' passed"
  elif ! grep -qF -- "$expected" "$work/report"; then
    fail "a $file changed by '$script' was reported without '$expected': $(cat "$work/report")"
  fi
done

if [ "$failed" -gt 0 ]; then
  echo "release notes: $failed checks failed" >&2
  exit 1
fi
echo "release notes: all checks passed"
