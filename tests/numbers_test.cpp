// SPDX-License-Identifier: MIT
// The one way numbers are read from text: what counts as a whole number or a
// float, and what is refused.
#include "platform/numbers.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace {

using pf::NumberRead;

struct IntCase {
  std::string word;
  int low, high;
  NumberRead read;
  int value;  // what out holds afterwards (it starts at 77)
};

TEST(Numbers, WholeNumbersAreDigitsAndNothingElse) {
  const IntCase cases[] = {
      {"0", 0, 10, NumberRead::ok, 0},
      {"-12", INT_MIN, INT_MAX, NumberRead::ok, -12},
      {"0000000300", 0, 1000, NumberRead::ok, 300},
      {"2147483647", INT_MIN, INT_MAX, NumberRead::ok, INT_MAX},
      {"-2147483648", INT_MIN, INT_MAX, NumberRead::ok, INT_MIN},
      // The range's ends are in it; one past is not.
      {"10", 0, 10, NumberRead::ok, 10},
      {"11", 0, 10, NumberRead::outside, 77},
      {"-1", 0, 10, NumberRead::outside, 77},
      // One no int holds is no number at all.
      {"2147483648", INT_MIN, INT_MAX, NumberRead::not_a_number, 77},
      {"99999999999", 0, 10, NumberRead::not_a_number, 77},
      {"", 0, 10, NumberRead::not_a_number, 77},
      {"-", 0, 10, NumberRead::not_a_number, 77},
      {"+5", 0, 10, NumberRead::not_a_number, 77},
      {" 5", 0, 10, NumberRead::not_a_number, 77},
      {"5 ", 0, 10, NumberRead::not_a_number, 77},
      {"5x", 0, 10, NumberRead::not_a_number, 77},
      {"1.5", 0, 10, NumberRead::not_a_number, 77},
      {"0x0d", 0, 100, NumberRead::not_a_number, 77},
      {std::string("5\0", 2), 0, 10, NumberRead::not_a_number, 77},
  };
  for (const IntCase& c : cases) {
    int out = 77;
    EXPECT_EQ(pf::read_int(c.word, c.low, c.high, out), c.read) << '"' << c.word << '"';
    EXPECT_EQ(out, c.value) << '"' << c.word << '"';
  }
}

TEST(Numbers, FloatsAreFiniteAndWhole) {
  struct FloatCase {
    std::string word;
    bool ok;
    float value;
  };
  const FloatCase cases[] = {
      {"0.5", true, 0.5f}, {"-1", true, -1.0f}, {"1e-3", true, 0.001f}, {"", false, 7},
      {"inf", false, 7},   {"nan", false, 7},   {"1e99", false, 7},     {"+1", false, 7},
      {"0.5x", false, 7},  {" 0.5", false, 7},  {"0x1p3", false, 7},
  };
  for (const FloatCase& c : cases) {
    float out = 7;
    EXPECT_EQ(pf::read_float(c.word, out), c.ok) << '"' << c.word << '"';
    EXPECT_EQ(out, c.value) << '"' << c.word << '"';
  }
}

}  // namespace
