#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every C++ file is as .clang-format lays it out, by the pinned clang-format.
exec bash "$(dirname "$0")/../tools/check_format.sh"
