// SPDX-License-Identifier: MIT
#include "platform/numbers.h"

#include <charconv>
#include <cmath>

namespace pf {

// from_chars for int refuses '+', blanks and values too large for an int, and `at != end` catches
// a trailing part such as "12x", so all of these read as not_a_number.
NumberRead read_int(std::string_view word, int low, int high, int& out) {
  const char* end = word.data() + word.size();
  int value = 0;
  const auto [at, ec] = std::from_chars(word.data(), end, value);
  if (word.empty() || ec != std::errc() || at != end) return NumberRead::not_a_number;
  if (value < low || value > high) return NumberRead::outside;
  out = value;
  return NumberRead::ok;
}

// from_chars also parses "inf" and "nan", which isfinite refuses; a value past the float range
// such as "1e50" fails with an error code.
bool read_float(std::string_view word, float& out) {
  const char* end = word.data() + word.size();
  float value = 0;
  const auto [at, ec] = std::from_chars(word.data(), end, value);
  if (word.empty() || ec != std::errc() || at != end || !std::isfinite(value)) return false;
  out = value;
  return true;
}

}  // namespace pf
