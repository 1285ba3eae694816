// SPDX-License-Identifier: MIT
#pragma once
// The runner's messages: whatever the input held, one short line of plain
// text, so that nothing from outside reaches the terminal raw. Paths keep
// their letters of any script, so UTF-8 passes, but never a control
// character: not C0, DEL nor C1 (U+0080..U+009F, which some terminals obey
// as escapes), nor a byte that is not UTF-8.
#include <string>

inline bool short_plain_text(const std::string& text, size_t longest) {
  if (text.empty() || text.size() > longest) return false;
  for (size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x7f) {
      ++i;
      continue;
    }
    // Decoded the long way round, to check the game's own reader.
    const size_t n = c >= 0xf0 ? 4 : c >= 0xe0 ? 3 : c >= 0xc0 ? 2 : 0;
    if (n == 0 || i + n > text.size()) return false;
    unsigned long code = c & (0x7f >> n);
    for (size_t k = 1; k < n; ++k) {
      const auto t = static_cast<unsigned char>(text[i + k]);
      if ((t & 0xc0) != 0x80) return false;
      code = code << 6 | (t & 0x3f);
    }
    const unsigned long least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < least[n] || code < 0xa0 || code > 0x10ffff || (code >= 0xd800 && code < 0xe000))
      return false;
    i += n;
  }
  return true;
}
