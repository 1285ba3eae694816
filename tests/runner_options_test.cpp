// SPDX-License-Identifier: MIT
// The headless runner's command line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "programs/runner/options.h"

namespace {

// With no arguments the options keep these defaults, and the parse succeeds.
TEST(RunnerOptions, DefaultsWithNoArguments) {
  RunnerOptions o;
  std::string error;
  ASSERT_TRUE(parse_runner_args({}, o, error));
  EXPECT_EQ(o.dir, "");
  EXPECT_EQ(o.seed, 1);
  EXPECT_EQ(o.frames, 5000);
  EXPECT_EQ(o.input, "");
  EXPECT_TRUE(o.shots.empty());
  EXPECT_EQ(o.trace, "");
  EXPECT_FALSE(o.check_frames);
}

TEST(RunnerOptions, ReadsEveryOption) {
  RunnerOptions o;
  std::string error;
  // A negative seed and "-" as the input value are both accepted.
  ASSERT_TRUE(parse_runner_args(
      {"--dir", "/tmp/game", "--seed", "-42", "--frames", "700", "--input", "-", "--shot",
       "1:a.png", "--shot", "700:/tmp/x:y.png", "--trace", "t.jsonl", "--check-frames"},
      o, error))
      << error;
  EXPECT_EQ(o.dir, "/tmp/game");
  EXPECT_EQ(o.seed, -42);
  EXPECT_EQ(o.frames, 700);
  EXPECT_EQ(o.input, "-");
  ASSERT_EQ(o.shots.size(), 2u);
  EXPECT_EQ(o.shots[0].presentation, 1);
  EXPECT_EQ(o.shots[0].path, "a.png");
  EXPECT_EQ(o.shots[1].presentation, 700);
  EXPECT_EQ(o.shots[1].path, "/tmp/x:y.png");  // only the first colon splits
  EXPECT_EQ(o.trace, "t.jsonl");
  EXPECT_TRUE(o.check_frames);
}

// error_contains only has to appear somewhere in the error message.
struct BadArgs {
  std::vector<std::string> args;
  const char* error_contains;
};

class RunnerBadArgs : public testing::TestWithParam<BadArgs> {};

// Each case must make the parse fail and leave a message naming the reason.
TEST_P(RunnerBadArgs, AreRefusedWithAReason) {
  RunnerOptions o;
  std::string error;
  EXPECT_FALSE(parse_runner_args(GetParam().args, o, error));
  EXPECT_NE(error.find(GetParam().error_contains), std::string::npos) << error;
}

// Frames must be a positive whole number with no trailing characters, and the seed must fit its
// type. A shot needs a number of at least 1, a colon and a path. The last case cuts an over-long
// value to a prefix and adds its full length in bytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, RunnerBadArgs,
    testing::Values(
        BadArgs{{"--speed", "2"}, "unknown option"}, BadArgs{{"frames"}, "unexpected argument"},
        BadArgs{{"--frames"}, "--frames needs a whole number"},
        BadArgs{{"--dir", ""}, "--dir needs a folder"}, BadArgs{{"--frames", "0"}, "--frames"},
        BadArgs{{"--frames", "-5"}, "--frames"}, BadArgs{{"--frames", "12x"}, "--frames"},
        BadArgs{{"--seed", "one"}, "--seed"}, BadArgs{{"--seed", "99999999999"}, "--seed"},
        BadArgs{{"--shot", "a.png"}, "--shot"}, BadArgs{{"--shot", "0:a.png"}, "--shot"},
        BadArgs{{"--shot", "3:"}, "--shot"}, BadArgs{{"--shot", ":a.png"}, "--shot"},
        // What came from outside is shown escaped and cut.
        BadArgs{{"--x\x1b[2J\xc3\xa9"}, "unknown option \"--x\\x1b[2J\\xc3\\xa9\""},
        BadArgs{{"--seed", std::string(5000, '7')},
                "--seed needs a whole number, not \"7777777777777777777777777777777777777777\"... "
                "(5000 bytes)"}));

}  // namespace
