#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The program's command line: --help and --version answer and leave, and a
# mistake is refused with status 2 before any window is tried (so no display
# is needed for any of this).
# Usage: program_cli.sh BUILD_DIR
set -uo pipefail
build="$(cd "${1:?usage: program_cli.sh BUILD_DIR}" && pwd)"
game="$build/orlenvault"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAIL: $*" >&2; failed=$((failed + 1)); }

# run ARGS...: sets status, out and err; never waits long.
run() {
  env -u DISPLAY -u WAYLAND_DISPLAY timeout 10 "$game" "$@" >"$work/out" 2>"$work/err"
  status=$?
  out=$(cat "$work/out")
  err=$(cat "$work/err")
}

run --help
[ "$status" -eq 0 ] || fail "--help gave status $status"
grep -q -- '--fullscreen' <<<"$out" || fail "--help does not list --fullscreen: $out"
[ -z "$err" ] || fail "--help said on stderr: $err"

run --version
[ "$status" -eq 0 ] || fail "--version gave status $status"
[[ "$out" =~ ^orlenvault\ [0-9]+\.[0-9]+$ ]] || fail "--version printed '$out'"

# Refused before the display is looked at: the message is about the
# argument, not about a missing display.
for args in "--speed 2" "level3" "--window extra"; do
  # shellcheck disable=SC2086
  run $args
  [ "$status" -eq 2 ] || fail "'$args' gave status $status"
  grep -q "orlenvault: " <<<"$err" || fail "'$args' said nothing: $err"
  grep -qi "display" <<<"$err" && fail "'$args' went as far as the display: $err"
done

# A terminal escape in an argument is not passed on to the terminal.
run $'--\e[2Jboom'
[ "$status" -eq 2 ] || fail "escape argument gave status $status"
grep -q $'\e' "$work/err" && fail "an escape byte reached stderr"

if [ "$failed" -gt 0 ]; then
  echo "program command line: $failed check(s) failed" >&2
  exit 1
fi
echo "program command line: all checks passed"
