// SPDX-License-Identifier: MIT
// The strict trace reader: it agrees with what the runner writes, and a
// line whose format has changed fails loudly instead of reading as nothing.
#include <gtest/gtest.h>

#include <string>

#include "tests/scenario.h"

namespace {

// A real line from the runner: the title menu after the intro was skipped.
const std::string& runner_line() {
  static const RunResult run = run_headless({.input = "2 key 27\n", .frames = 3});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.trace.frames(), 3);
  static const std::string line = run.trace.lines.at(2);
  return line;
}

std::string replaced(std::string line, const std::string& from, const std::string& to) {
  const size_t at = line.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  return line.replace(at, from.size(), to);
}

// The line with one scalar field's value written anew.
std::string with_value(const std::string& line, const std::string& field, const std::string& v) {
  const std::string key = "\"" + field + "\": ";
  const size_t at = line.find(key) + key.size();
  return line.substr(0, at) + v + line.substr(line.find(", \"", at));
}

std::string one_column_short(std::string line) {
  const size_t end = line.find("]], \"cloud1_x\"");
  const size_t last = line.rfind(", [", end);
  return line.erase(last, end + 1 - last);
}

TEST(TraceReader, RefusesALineWhoseFormatChanged) {
  const std::string good = with_value(runner_line(), "frame", "1");
  const Trace ok({good});
  ASSERT_EQ(ok.num(1, "game_mode"), 4);
  EXPECT_EQ(ok.mtn(1).size(), 81u);
  EXPECT_EQ(ok.raw(1, "pointer"), "[320, 240]");
  const struct {
    const char* what;
    std::string line;
  } cases[] = {
      {"a field missing", replaced(good, "\"quit_game\": 0, ", "")},
      {"a field renamed", replaced(good, "\"sounds\"", "\"effects\"")},
      {"a field added", replaced(good, "\"frame\": 1, ", "\"frame\": 1, \"extra\": 0, ")},
      {"a fraction in a whole number", with_value(good, "level", "1.5")},
      {"a sound without its volume",
       replaced(good, "\"sounds\": []", "\"sounds\": [{\"name\": \"expld\"}]")},
      {"a column short", one_column_short(good)},
      {"music as a bare flag", replaced(good, "\"music\": {\"playing\": ", "\"music\": ")},
      {"a frame number out of step", with_value(good, "frame", "2")},
      {"a cut line", good.substr(0, good.size() / 2)},
  };
  for (const auto& c : cases) {
    ASSERT_NE(c.line, good) << c.what;
    const Trace t({c.line});
    EXPECT_THROW(t.num(1, "game_mode"), std::exception) << c.what;
    EXPECT_THROW(t.sounds(1), std::exception) << c.what;
  }
  EXPECT_THROW(ok.num(1, "msg_alpha"), std::exception) << "a fraction read as a whole number";
  EXPECT_THROW(ok.num(1, "no_such_field"), std::exception);
  EXPECT_THROW(ok.num(2, "game_mode"), std::exception) << "past the last presentation";
}

}  // namespace
