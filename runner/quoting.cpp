/*
 * Makes arbitrary bytes printable. A backslash or double quote gets a backslash before it, and
 * other bytes below 0x20 or from 0x7f up become \x and two lowercase hex digits. Only the first
 * limit bytes are kept, with a mark added when text was cut.
 */
#include "runner/quoting.h"

namespace {

void append_escaped(std::string& out, std::string_view text) {
  constexpr char hex[] = "0123456789abcdef";
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '\\' || c == '"') {
      out += '\\';
      out += ch;
    } else if (c < 0x20 || c >= 0x7f) {
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += ch;
    }
  }
}

}  // namespace

std::string escaped(std::string_view text, size_t limit) {
  std::string out;
  append_escaped(out, text.substr(0, limit));
  if (text.size() > limit) out += "...";
  return out;
}

std::string in_quotes(std::string_view text, size_t limit) {
  std::string out = "\"";
  append_escaped(out, text.substr(0, limit));
  out += '"';
  // For example, limit 4 on the 10-byte "abcdefghij" gives "abcd" in quotes followed by "... (10
  // bytes)".
  if (text.size() > limit) out += "... (" + std::to_string(text.size()) + " bytes)";
  return out;
}
