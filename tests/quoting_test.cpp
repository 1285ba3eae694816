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

struct ShownPath {
  std::string path;
  const char* shown;
};

// Paths are for the player to find: as the system writes them, letters of
// any script included, and still never a terminal escape.
TEST(Quoting, PathsShowAsTheSystemWritesThem) {
  const ShownPath cases[] = {
      {"C:\\Games\\Orlenvault\\data", "\"C:\\Games\\Orlenvault\\data\""},
      {"/home/j\xc3\xb6rg/\xd0\x98\xd0\xb3\xd1\x80\xd0\xb0/game.rec",
       "\"/home/j\xc3\xb6rg/\xd0\x98\xd0\xb3\xd1\x80\xd0\xb0/game.rec\""},
      {"a\xf0\x9f\x8e\xae.rec", "\"a\xf0\x9f\x8e\xae.rec\""},
      {"\x1b[2J\x7f", "\"\\x1b[2J\\x7f\""},
      // C1 controls, cut letters, overlong forms and surrogates are bytes.
      {"a\xc2\x9b"
       "b",
       "\"a\\xc2\\x9bb\""},
      {"\xc3", "\"\\xc3\""},
      {"\xc0\xaf", "\"\\xc0\\xaf\""},
      {"\xed\xa0\x80", "\"\\xed\\xa0\\x80\""},
      {"\xe2\x82", "\"\\xe2\\x82\""},
  };
  for (const ShownPath& c : cases) EXPECT_EQ(pf::shown_path(c.path), c.shown) << c.path;
  // A letter is shown whole or not at all.
  EXPECT_EQ(pf::shown_path("ab\xc3\xb6", 3), "\"ab\"... (4 bytes)");
  EXPECT_EQ(pf::shown_path(std::string(1000, 'p'), 4), "\"pppp\"... (1000 bytes)");
}

}  // namespace
