#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The page's key handler in Node (tests/web/keys_test.mjs): Alt+Enter by the
# Enter event's own Alt switches the page and drops no bomb; every other
# Enter reaches the game's queue at once. Needs no web build; skipped
# (status 77) where Node is not installed.
# Usage: web_keys.sh [BUILD_DIR]
set -uo pipefail
src="$(cd "$(dirname "$0")/.." && pwd)"
if ! command -v node >/dev/null; then
  echo "SKIP: node is not installed (tools/deps.sh nodejs)"
  exit 77
fi
timeout 60 node "$src/tests/web/keys_test.mjs" "$src/platform/web/web_library.js"
