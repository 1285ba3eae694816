// SPDX-License-Identifier: MIT
#pragma once
// Numbers read from text: the command lines, timelines and recordings, the
// settings file and the page's address all read them this one way.
#include <climits>
#include <string_view>

namespace pf {

enum class NumberRead {
  ok,
  not_a_number,  // not a whole number written plainly, or one no int holds
  outside,       // a whole number, but not in the range asked for
};

// The whole word as a decimal whole number in [low, high]: an optional '-',
// then digits, and nothing else (no '+', blank, point or "0x"). `out` is set
// only when the answer is ok.
NumberRead read_int(std::string_view word, int low, int high, int& out);
// Any whole number an int holds.
inline bool read_int(std::string_view word, int& out) {
  return read_int(word, INT_MIN, INT_MAX, out) == NumberRead::ok;
}

// The whole word as a finite float ("0.5", "-1", "1e-3"); `out` is set only
// when true. Infinities and NaN are no numbers for the game.
bool read_float(std::string_view word, float& out);

}  // namespace pf
