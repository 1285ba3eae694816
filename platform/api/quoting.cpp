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

// The length of the UTF-8 letter at the start of `text`, or 0 when it is
// not one, or is a control character (C1's, such as U+009B, steer a
// terminal as ESC does).
size_t utf8_letter(std::string_view text) {
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  if (lead >= 0x20 && lead < 0x7f) return 1;
  size_t n = 0;
  unsigned char low = 0x80, high = 0xbf;  // the second byte's range
  if (lead >= 0xc2 && lead <= 0xdf) {
    n = 2;
    if (lead == 0xc2) low = 0xa0;  // U+0080..U+009F
  } else if (lead >= 0xe0 && lead <= 0xef) {
    n = 3;
    if (lead == 0xe0) low = 0xa0;   // no overlong forms
    if (lead == 0xed) high = 0x9f;  // no surrogates
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    n = 4;
    if (lead == 0xf0) low = 0x90;
    if (lead == 0xf4) high = 0x8f;  // nothing past U+10FFFF
  } else {
    return 0;
  }
  if (text.size() < n || byte(1) < low || byte(1) > high) return 0;
  for (size_t i = 2; i < n; ++i)
    if (byte(i) < 0x80 || byte(i) > 0xbf) return 0;
  return n;
}

// Appends the path's letters as they are and the rest as \xHH, as much as
// fits in `room` bytes; false when some of it did not fit.
bool append_path(std::string& out, std::string_view path, size_t room) {
  constexpr char hex[] = "0123456789abcdef";
  for (size_t at = 0; at < path.size();) {
    const size_t n = utf8_letter(path.substr(at));
    const auto c = static_cast<unsigned char>(path[at]);
    const std::string shown =
        n > 0 ? std::string(path.substr(at, n)) : std::string{'\\', 'x', hex[c >> 4], hex[c & 15]};
    if (shown.size() > room) return false;
    out += shown;
    room -= shown.size();
    at += n > 0 ? n : 1;
  }
  return true;
}

// Whatever it shows, a text that did not fit ends in "...".
using Append = bool (*)(std::string&, std::string_view, size_t);

std::string cut(std::string_view text, size_t limit, Append append) {
  std::string out;
  if (!append(out, text, limit)) out += "...";
  return out;
}

// In double quotes, a cut one with its whole length after them.
std::string quoted(std::string_view text, size_t limit, Append append) {
  std::string out = "\"";
  const bool whole = append(out, text, limit);
  out += '"';
  if (!whole) out += "... (" + std::to_string(text.size()) + " bytes)";
  return out;
}

}  // namespace

std::string plain_path(std::string_view path, size_t limit) {
  return cut(path, limit, append_path);
}

std::string shown_path(std::string_view path, size_t limit) {
  return quoted(path, limit, append_path);
}

std::string escaped(std::string_view text, size_t limit) {
  return cut(text, limit, append_escaped);
}

std::string in_quotes(std::string_view text, size_t limit) {
  return quoted(text, limit, append_escaped);
}

}  // namespace pf
