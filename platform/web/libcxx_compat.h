// SPDX-License-Identifier: MIT
#pragma once
// Forced into every file of the browser build: what the C++ library of
// Debian's emscripten (3.1.6, libc++ 13) lacks of what the game's code uses.
// Newer libraries have all of it; then this adds nothing.
#include <strings.h>

#include <bit>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#if defined(_LIBCPP_VERSION) && _LIBCPP_VERSION < 14000
namespace std {

// The compiler has the builtin; only the library's name for it is missing.
template <class To, class From>
requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> &&
         is_trivially_copyable_v<From>) constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}

// Floats read as the standard's from_chars reads them in its general
// format: an optional minus, digits with an optional point, an optional
// exponent, or inf, infinity and nan; no leading blank or plus, no hex.
// The value is the correctly rounded one (strtof's).
inline from_chars_result from_chars(const char* first, const char* last, float& value,
                                    chars_format = chars_format::general) {
  const char* p = first;
  if (p < last && *p == '-') ++p;
  auto word = [&](const char* w) {
    const size_t n = strlen(w);
    return static_cast<size_t>(last - p) >= n && strncasecmp(p, w, n) == 0 ? n : 0;
  };
  const char* end = p;
  if (size_t n = word("infinity"); n || (n = word("inf"))) {
    end = p + n;
  } else if (size_t len = word("nan")) {
    end = p + len;
    if (end < last && *end == '(') {
      const char* q = end + 1;
      while (q < last && (isalnum(static_cast<unsigned char>(*q)) || *q == '_')) ++q;
      if (q < last && *q == ')') end = q + 1;
    }
  } else {
    const char* digits = end;
    while (end < last && isdigit(static_cast<unsigned char>(*end))) ++end;
    size_t count = static_cast<size_t>(end - digits);
    if (end < last && *end == '.') {
      const char* fraction = ++end;
      while (end < last && isdigit(static_cast<unsigned char>(*end))) ++end;
      count += static_cast<size_t>(end - fraction);
    }
    if (count == 0) return {first, errc::invalid_argument};
    if (end < last && (*end == 'e' || *end == 'E')) {
      const char* q = end + 1;
      if (q < last && (*q == '+' || *q == '-')) ++q;
      if (q < last && isdigit(static_cast<unsigned char>(*q))) {
        while (q < last && isdigit(static_cast<unsigned char>(*q))) ++q;
        end = q;
      }
    }
  }
  if (end == p) return {first, errc::invalid_argument};
  char text[128];
  const size_t n = static_cast<size_t>(end - first);
  if (n >= sizeof text) return {first, errc::invalid_argument};
  memcpy(text, first, n);
  text[n] = '\0';
  errno = 0;
  const float v = strtof(text, nullptr);
  // Out of range: the value is left alone. A result rounded to zero from a
  // non-zero text is out of range too, as the standard has it.
  if (errno == ERANGE && (std::isinf(v) || v == 0.0f)) return {end, errc::result_out_of_range};
  value = v;
  return {end, errc{}};
}

// The shortest text that reads back as exactly this float: the fewest
// significant digits that round-trip, then fixed or scientific notation,
// whichever is shorter (fixed on a tie), as the standard's to_chars has it.
inline to_chars_result to_chars(char* first, char* last, float value) {
  char text[64];
  int length = 0;
  if (std::isnan(value)) {
    length = snprintf(text, sizeof text, "%s", std::signbit(value) ? "-nan" : "nan");
  } else if (std::isinf(value)) {
    length = snprintf(text, sizeof text, "%s", value < 0 ? "-inf" : "inf");
  } else if (value == 0.0f) {
    length = snprintf(text, sizeof text, "%s", std::signbit(value) ? "-0" : "0");
  } else {
    // Significant digits and a decimal exponent: d.ddd x 10^exp.
    char digits[16] = {};
    int count = 0, exp = 0;
    for (int precision = 1; precision <= 9 && count == 0; ++precision) {
      char sci[32];
      snprintf(sci, sizeof sci, "%.*e", precision - 1, static_cast<double>(std::fabs(value)));
      if (strtof(sci, nullptr) != std::fabs(value)) continue;
      int n = 0;
      for (const char* c = sci; *c && *c != 'e'; ++c) {
        if (*c != '.') digits[n++] = *c;
      }
      exp = atoi(strchr(sci, 'e') + 1);
      while (n > 1 && digits[n - 1] == '0') --n;
      count = n;
    }
    char fixed[64], scientific[32];
    int f = 0, s = 0;
    const char* sign = value < 0 ? "-" : "";
    // Fixed: the digits with the point moved, zeros to fill.
    f += snprintf(fixed + f, sizeof fixed - f, "%s", sign);
    if (exp < 0) {
      f += snprintf(fixed + f, sizeof fixed - f, "0.");
      for (int i = -1; i > exp; --i) fixed[f++] = '0';
      for (int i = 0; i < count; ++i) fixed[f++] = digits[i];
    } else {
      for (int i = 0; i <= exp || i < count; ++i) {
        if (i == exp + 1) fixed[f++] = '.';
        fixed[f++] = i < count ? digits[i] : '0';
      }
    }
    fixed[f] = '\0';
    // Scientific: d[.ddd]e±XX, at least two exponent digits.
    s += snprintf(scientific + s, sizeof scientific - s, "%s%c", sign, digits[0]);
    if (count > 1) {
      scientific[s++] = '.';
      for (int i = 1; i < count; ++i) scientific[s++] = digits[i];
    }
    s += snprintf(scientific + s, sizeof scientific - s, "e%c%02d", exp < 0 ? '-' : '+',
                  std::abs(exp));
    length = f <= s ? f : s;
    memcpy(text, f <= s ? fixed : scientific, static_cast<size_t>(length));
  }
  if (last - first < length) return {last, errc::value_too_large};
  memcpy(first, text, static_cast<size_t>(length));
  return {first + length, errc{}};
}

}  // namespace std
#endif
