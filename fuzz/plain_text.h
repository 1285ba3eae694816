// SPDX-License-Identifier: MIT
#pragma once
// The runner's messages: whatever the input held, one short line of plain
// text, so that nothing from outside reaches the terminal raw.
#include <string>

inline bool short_plain_text(const std::string& text, size_t longest) {
  if (text.empty() || text.size() > longest) return false;
  for (const char c : text) {
    if (c < 0x20 || c >= 0x7f) return false;
  }
  return true;
}
