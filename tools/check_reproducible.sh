#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Shows that the Debian package is reproducible: two clones of the last
# commit, in folders of different names and depths, are built one after the
# other (so at different times) by their own tools/package.sh, with a
# different time zone, language and umask each, and must give bit-identical
# .deb files (the game's and its debug symbols'). Prints both builds' times
# and each file's checksum; exits 1 when anything differs, naming the files
# inside that do. It makes two whole package builds, one after the other;
# DEB_BUILD_OPTIONS=nocheck leaves out the unit tests of both.
# Usage: tools/check_reproducible.sh
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
commit=$(git -C "$repo" rev-parse HEAD)
echo "commit $commit"

# build N DIR TZ LANG UMASK: clones the commit into DIR and builds it there.
build() {
  local n=$1 dir=$2
  mkdir -p "$(dirname "$dir")"
  git clone -q --no-local "$repo" "$dir"
  git -C "$dir" checkout -q --detach "$commit"
  echo "build $n in $dir at $(date -u '+%F %T') UTC (TZ=$3 LC_ALL=$4 umask $5)"
  (umask "$5" && cd "$dir" && TZ=$3 LC_ALL=$4 bash tools/package.sh --no-lintian) >"$work/build$n.log" 2>&1 ||
    { tail -n 40 "$work/build$n.log" >&2; echo "check_reproducible: build $n failed" >&2; exit 1; }
}
build 1 "$work/a/orlenvault" UTC C.UTF-8 022
build 2 "$work/second/build/folder/ov" Pacific/Kiritimati C 002

same=1
for f in "$work"/a/orlenvault/build-package/*.deb "$work"/a/orlenvault/build-package/*.ddeb; do
  [ -e "$f" ] || continue
  name=$(basename "$f")
  other="$work/second/build/folder/ov/build-package/$name"
  sha256sum "$f" "$other" | sed "s|$work/||"
  if ! cmp -s "$f" "$other"; then
    same=0
    echo "check_reproducible: $name differs between the builds" >&2
    mkdir -p "$work/x1/$name" "$work/x2/$name"
    dpkg-deb -R "$f" "$work/x1/$name" && dpkg-deb -R "$other" "$work/x2/$name"
    diff -r "$work/x1/$name" "$work/x2/$name" >&2 || true
    diff <(dpkg-deb -c "$f") <(dpkg-deb -c "$other") >&2 || true
  fi
done
if [ "$same" -eq 1 ]; then
  echo "check_reproducible: the two builds are bit-identical"
else
  exit 1
fi
