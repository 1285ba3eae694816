# SPDX-License-Identifier: MIT
# shellcheck shell=bash
# Fetches Debian source packages for the libraries built for other systems
# (tools/web_libs.sh, tools/windows_libs.sh). Sourced, not run:
#
#   debian_source_setup WORK    a private apt setup under WORK (its own deb-src
#                               entries, copied from the system's deb entries,
#                               and its own package lists), then reads them
#   fetch_source PKG            unpacks the newest fetchable version of PKG
#                               under WORK/src, appends "PKG VERSION" to
#                               $DEBIAN_SOURCE_VERSIONS and prints the
#                               source folder
#
# Nothing of the system's apt configuration changes and no root is needed
# (nor are the system's package lists or apt's caches touched).

debian_source_setup() {
  debian_source_work="$1"
  local work="$1" f
  # deb-src entries with the same addresses, suites and keys as the system's
  # deb entries: one-line lists and deb822 .sources files alike.
  mkdir -p "$work/apt/parts" "$work/apt/lists/partial" "$work/apt/cache/archives/partial" "$work/src"
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" >> "$work/apt/parts/system-src.list"
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    sed 's/^Types:.*\bdeb\b.*$/Types: deb-src/' "$f" > "$work/apt/parts/$(basename "$f")"
  done
  debian_source_apt=(-o "Dir::Etc::SourceList=/dev/null" -o "Dir::Etc::SourceParts=$work/apt/parts"
                     -o "Dir::State::Lists=$work/apt/lists" -o "Dir::Cache=$work/apt/cache"
                     -o "APT::Sandbox::User=$(id -un)")
  echo "reading the source package lists" >&2
  apt-get "${debian_source_apt[@]}" -qq update
}

# The newest version first; a version whose files the archive does not
# serve (seen with the security archive's pool) gives way to the next.
fetch_source() {
  local pkg="$1" v versions
  local src="$debian_source_work/src"
  versions="$(apt-cache "${debian_source_apt[@]}" showsrc "$pkg" | sed -n 's/^Version: //p' | sort -u)"
  # dpkg has the last word on the order of Debian versions.
  versions="$(for v in $versions; do echo "$v"; done |
              python3 -c 'import sys,functools,subprocess
vs=[l.strip() for l in sys.stdin if l.strip()]
def cmp(a,b):
    if a==b: return 0
    return 1 if subprocess.run(["dpkg","--compare-versions",a,"gt",b]).returncode==0 else -1
print("\n".join(sorted(vs,key=functools.cmp_to_key(cmp),reverse=True)))')"
  for v in $versions; do
    rm -rf "${src:?}/$pkg"
    mkdir -p "$src/$pkg"
    if (cd "$src/$pkg" && apt-get "${debian_source_apt[@]}" -qq source "$pkg=$v" >"$src/$pkg.log" 2>&1); then
      echo "$pkg $v" >> "$DEBIAN_SOURCE_VERSIONS"
      find "$src/$pkg" -mindepth 1 -maxdepth 1 -type d
      return 0
    fi
  done
  echo "no source of $pkg could be fetched:" >&2
  cat "$src/$pkg.log" >&2
  return 1
}
