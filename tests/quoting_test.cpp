// SPDX-License-Identifier: MIT
// How the runner shows text from outside in its messages: pf::escaped, and cut
// to a few dozen characters with the whole length said.
#include "platform/quoting.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Shown {
  std::string text;
  size_t limit;
  const char* quoted;
};

TEST(Quoting, EscapesAndCutsWhatItShows) {
  const Shown cases[] = {
      {"--speed", 40, "\"--speed\""},
      {"a\"b\\c", 40, "\"a\\\"b\\\\c\""},
      {"\x1b[2J\x7f", 40, "\"\\x1b[2J\\x7f\""},
      {std::string("a\0b", 3), 40, "\"a\\x00b\""},
      {"\xc3\xa9t\xc3\xa9", 40, "\"\\xc3\\xa9t\\xc3\\xa9\""},
      {"abcdef", 6, "\"abcdef\""},
      {"abcdefg", 6, "\"abcdef\"... (7 bytes)"},
      // An escape is shown whole or not at all.
      {"abcd\x1b", 6, "\"abcd\"... (5 bytes)"},
      {std::string(10 << 20, 'k'), 3, "\"kkk\"... (10485760 bytes)"},
  };
  for (const Shown& c : cases) EXPECT_EQ(pf::in_quotes(c.text, c.limit), c.quoted) << c.text.size();
  EXPECT_EQ(pf::escaped("/tmp/\x1b/timeline.txt", 9), "/tmp/\\x1b...");
}

}  // namespace
