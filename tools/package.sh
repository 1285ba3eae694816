#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package of the last commit the way Debian builds it:
# installs what is missing, exports the commit's files to
# build-package/orlenvault-VERSION/, runs dpkg-buildpackage there (the
# source package and the binary one, the unit tests included unless
# DEB_BUILD_OPTIONS says nocheck), then checks what it made: lintian
# --pedantic --info with no tag left, hardening-check on the program, the
# menu entry and metainfo through their checkers, the documentation folder.
# The package's path is the last line. Install it with:
#   sudo apt install ./build-package/orlenvault_*.deb
# File dates are the last commit's (SOURCE_DATE_EPOCH), so two builds of one
# commit give the same bytes (tools/check_reproducible.sh shows it).
# Usage: tools/package.sh [--no-lintian]   (lintian takes a minute or two)
set -euo pipefail
cd "$(dirname "$0")/.."
lintian=1
[ "${1:-}" = --no-lintian ] && lintian=0
source tools/packages.sh
bash tools/deps.sh "${BUILD_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}"

git rev-parse --verify -q HEAD >/dev/null || { echo "package.sh: no commit to package" >&2; exit 1; }
if [ -n "$(git status --porcelain --untracked-files=no)" ]; then
  echo "package.sh: note: uncommitted changes are not in the package; it is made from the last commit" >&2
fi
version=$(sed -n 's/^project(Orlenvault VERSION \([0-9.]*\) .*/\1/p' CMakeLists.txt)
[ -n "$version" ] || { echo "package.sh: no project version in CMakeLists.txt" >&2; exit 1; }
out=build-package
rm -rf "$out"
mkdir -p "$out"
src="$out/orlenvault-$version"
git archive --format=tar --prefix="orlenvault-$version/" HEAD | tar -x -C "$out"
debian_version=$(dpkg-parsechangelog -l "$src/debian/changelog" -S Version)
[ "${debian_version%%-*}" = "$version" ] ||
  { echo "package.sh: debian/changelog is at $debian_version, the project at $version" >&2; exit 1; }

export SOURCE_DATE_EPOCH
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
jobs="parallel=$(nproc)"
export DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:+$DEB_BUILD_OPTIONS }$jobs"
(cd "$src" && dpkg-buildpackage -us -uc) >"$out/build.log" 2>&1 ||
  { tail -n 60 "$out/build.log" >&2; echo "package.sh: dpkg-buildpackage failed; the whole log is $out/build.log" >&2; exit 1; }
arch=$(dpkg --print-architecture)
deb="$out/orlenvault_${debian_version}_$arch.deb"
changes="$out/orlenvault_${debian_version}_$arch.changes"
{ [ -f "$deb" ] && [ -f "$changes" ]; } || { echo "package.sh: dpkg-buildpackage made no $deb" >&2; exit 1; }
deb=$(realpath "$deb")

look=$(mktemp -d)
trap 'rm -rf "$look"' EXIT
dpkg-deb -x "$deb" "$look"
problems=0
problem() {
  echo "package.sh: $*" >&2
  problems=$((problems + 1))
}
# What a desktop will read from the package must pass its checkers.
desktop-file-validate "$look"/usr/share/applications/*.desktop || problem "desktop-file-validate"
appstreamcli validate --no-net --no-color "$look"/usr/share/metainfo/*.metainfo.xml >/dev/null ||
  problem "appstreamcli validate"
[ "$(sed -n 's/^Exec=//p' "$look"/usr/share/applications/*.desktop)" = /usr/games/orlenvault ] ||
  problem "the menu entry does not start /usr/games/orlenvault"
for f in copyright changelog.gz NEWS.md.gz; do
  [ -f "$look/usr/share/doc/orlenvault/$f" ] || problem "no /usr/share/doc/orlenvault/$f"
done
dpkg-deb -f "$deb" Depends | grep -q libsdl2 || problem "the package's Depends was not computed from the program"
# Every protection the build flags can give: PIE, stack protector, fortified
# functions, read-only relocations, immediate binding, stack clash and
# control-flow protection. Each line must say yes, but for one "unknown":
# hardening-check finds stack clash protection only by the probing loop of a
# stack frame over four pages big or sized at run time, which no function of
# the game has; what each object's compiler recorded shows the flag was
# there (below).
hardening-check "$look/usr/games/orlenvault" >"$out/hardening.txt" 2>&1 ||
  problem "hardening-check failed"
for line in "Position Independent Executable" "Stack protected" "Fortify Source functions" \
  "Read-only relocations" "Immediate binding" "Stack clash protection" "Control flow integrity"; do
  grep -q "^ $line: " "$out/hardening.txt" || problem "hardening-check says nothing of \"$line\""
done
sed 1d "$out/hardening.txt" | grep -v -e ': yes' -e '^ Stack clash protection: unknown, no -fstack-clash' >&2 &&
  problem "hardening-check: a protection is missing"
# Every object of the build was compiled with the protections (the
# compiler's record in its debug information), and on x86-64 carries the
# control-flow mark the linker is asked to give the program (debian/rules
# says why): the mark is true only when every object of the game has it.
mapfile -t objects < <(find "$src"/obj-*/ -path '*/CMakeFiles/*.dir/*' -name '*.o' | sort)
[ "${#objects[@]}" -gt 0 ] || problem "no object files in the build tree to check"
flags=(-fstack-protector-strong -fstack-clash-protection)
[ "$(dpkg --print-architecture)" = amd64 ] && flags+=(-fcf-protection)
for o in "${objects[@]}"; do
  producer=$(readelf --string-dump=.debug_str "$o" 2>&1 | grep 'GNU C' || true)
  for f in "${flags[@]}"; do
    [[ $producer == *" $f"* ]] || problem "${o#"$src"/} was compiled without $f"
  done
  if [ "$(dpkg --print-architecture)" = amd64 ]; then
    notes=$(readelf -n "$o")
    [[ $notes == *"x86 feature: IBT, SHSTK"* ]] || problem "${o#"$src"/} has no control-flow mark"
  fi
done
if [ "$lintian" -eq 1 ]; then
  # No tag at all may be left: what stays is overridden, each with its reason.
  lintian --pedantic --info --fail-on error,warning,info,pedantic "$changes" >"$out/lintian.txt" 2>&1 ||
    { cat "$out/lintian.txt" >&2; problem "lintian"; }
fi
[ "$problems" -eq 0 ] || exit 1

cat "$out/hardening.txt"
dpkg-deb -f "$deb" Package Version Architecture Section Depends
echo "$deb"
