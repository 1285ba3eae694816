// SPDX-License-Identifier: MIT
#include "platform/quoting.h"

namespace pf {

namespace {

// Appends the text escaped, as much of it as fits in `room` characters;
// false when some of it did not fit.
bool append_escaped(std::string& out, std::string_view text, size_t room) {
  constexpr char hex[] = "0123456789abcdef";
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    char shown[4] = {ch};
    size_t n = 1;
    if (c == '\\' || c == '"') {
      shown[0] = '\\', shown[1] = ch, n = 2;
    } else if (c < 0x20 || c >= 0x7f) {
      shown[0] = '\\', shown[1] = 'x', shown[2] = hex[c >> 4], shown[3] = hex[c & 15], n = 4;
    }
    if (n > room) return false;
    out.append(shown, n);
    room -= n;
  }
  return true;
}

}  // namespace

std::string escaped(std::string_view text, size_t limit) {
  std::string out;
  if (!append_escaped(out, text, limit)) out += "...";
  return out;
}

std::string in_quotes(std::string_view text, size_t limit) {
  std::string out = "\"";
  const bool whole = append_escaped(out, text, limit);
  out += '"';
  if (!whole) out += "... (" + std::to_string(text.size()) + " bytes)";
  return out;
}

}  // namespace pf
