// SPDX-License-Identifier: MIT
// Reading the runner's input timeline: every event's form, and the lines that
// must stop a run before it starts.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/timeline_file.h"

namespace {

using Kind = pf::TimelineEvent::Kind;

// One line that must parse, with the event it must give. Fields left out default to zero, so an
// event with fewer arguments is checked against 0 in a, b and value: "1 plug" must leave all three
// at 0, and an axis event keeps its number in value with a as the axis (x is 0, y is 1).
struct GoodLine {
  const char* line;
  int frame;
  Kind kind;
  int a = 0, b = 0;
  float value = 0;
};

class TimelineGood : public testing::TestWithParam<GoodLine> {};

// ASSERT stops the case if the line does not parse as an event, printing why. value is compared
// with exact float equality, so "0.5" and "1.0" must read back exactly.
TEST_P(TimelineGood, ReadsTheEvent) {
  const GoodLine& c = GetParam();
  pf::TimelineEvent e;
  std::string why;
  ASSERT_EQ(pf::parse_timeline_line(c.line, e, why), pf::TimelineLine::event) << why;
  EXPECT_EQ(e.frame, c.frame);
  EXPECT_EQ(e.kind, c.kind);
  EXPECT_EQ(e.a, c.a);
  EXPECT_EQ(e.b, c.b);
  EXPECT_EQ(e.value, c.value);
}

// The cases sit on the edges of each range: key 0 and 255, mouse 1 and 3, joy 0 and 31, and
// negative or off-screen move coordinates. The last two show that leading and trailing blanks,
// tabs, runs of spaces and a trailing carriage return are all passed over.
INSTANTIATE_TEST_SUITE_P(
    Events, TimelineGood,
    testing::Values(
        GoodLine{"1 key 13", 1, Kind::key, 13}, GoodLine{"240 key 0", 240, Kind::key, 0},
        GoodLine{"7 key 255", 7, Kind::key, 255}, GoodLine{"3 mouse 1", 3, Kind::mouse, 1},
        GoodLine{"3 mouse 3", 3, Kind::mouse, 3},
        GoodLine{"5 move 320 240", 5, Kind::move, 320, 240},
        GoodLine{"5 move -4 500", 5, Kind::move, -4, 500}, GoodLine{"9 joy 0", 9, Kind::joy, 0},
        GoodLine{"9 joy 31", 9, Kind::joy, 31}, GoodLine{"2 axis x -1", 2, Kind::axis, 0, 0, -1.0f},
        GoodLine{"2 axis y 0.5", 2, Kind::axis, 1, 0, 0.5f},
        GoodLine{"2 axis y 1.0", 2, Kind::axis, 1, 0, 1.0f}, GoodLine{"1 plug", 1, Kind::plug},
        GoodLine{"8 unplug", 8, Kind::unplug}, GoodLine{"100 close", 100, Kind::close},
        GoodLine{"4 suspend", 4, Kind::suspend}, GoodLine{"6 resume", 6, Kind::resume},
        GoodLine{"  12\tkey   32  ", 12, Kind::key, 32},
        GoodLine{"12 key 32\r", 12, Kind::key, 32}));

// Empty, blank-only and lone "\r" lines are skipped, and so is any line whose first non-blank byte
// is '#', even when the rest would be a valid event.
TEST(Timeline, SkipsBlankAndCommentLines) {
  for (const char* line : {"", "   ", "\t", "# 5 key 13", "   #comment", "\r"}) {
    pf::TimelineEvent e;
    std::string why;
    EXPECT_EQ(pf::parse_timeline_line(line, e, why), pf::TimelineLine::skipped)
        << '"' << line << '"';
  }
}

// why_contains is only a substring of the reason, so the wording around it may change without
// breaking a case.
struct BadLine {
  const char* line;
  const char* why_contains;
};

class TimelineBad : public testing::TestWithParam<BadLine> {};

TEST_P(TimelineBad, SaysWhatIsWrong) {
  pf::TimelineEvent e;
  std::string why;
  // ASSERT here keeps the reason check from running when the line was not reported malformed at
  // all.
  ASSERT_EQ(pf::parse_timeline_line(GetParam().line, e, why), pf::TimelineLine::malformed);
  EXPECT_NE(why.find(GetParam().why_contains), std::string::npos) << why;
}

// A trailing "# Enter" after the arguments counts as one argument too many, not as a comment.
// Event names are case-sensitive. Leading zeros read as decimal, so "0000000300" fails as key 300
// out of range, not as a bad word. Control bytes are named in \xNN form even on a comment line.
// Bytes above 0x7f and quotes in the echoed word are escaped.
INSTANTIATE_TEST_SUITE_P(
    Lines, TimelineBad,
    testing::Values(BadLine{"0 key 13", "frame"}, BadLine{"-3 key 13", "frame"},
                    BadLine{"x key 13", "frame"}, BadLine{"1.5 key 13", "frame"},
                    BadLine{"99999999999 key 13", "frame"}, BadLine{"5", "no event"},
                    BadLine{"5 jump", "unknown event"}, BadLine{"5 Key 13", "unknown event"},
                    BadLine{"5 key", "argument"}, BadLine{"5 key 13 14", "argument"},
                    BadLine{"5 key 13 # Enter", "argument"}, BadLine{"5 plug 1", "argument"},
                    BadLine{"5 move 3", "argument"}, BadLine{"5 key 256", "outside"},
                    BadLine{"5 key -1", "outside"}, BadLine{"5 key enter", "whole number"},
                    BadLine{"5 key 0x0d", "whole number"}, BadLine{"5 mouse 0", "outside"},
                    BadLine{"5 mouse 4", "outside"}, BadLine{"5 joy 32", "outside"},
                    BadLine{"5 move 1 y", "whole number"}, BadLine{"5 axis z 0.5", "x or y"},
                    BadLine{"5 axis x 1.01", "-1 to 1"}, BadLine{"5 axis y -2", "-1 to 1"},
                    BadLine{"5 axis x nan", "-1 to 1"}, BadLine{"5 axis x half", "-1 to 1"},
                    BadLine{"5 axis x", "argument"}, BadLine{"5 key \x1b[2J", "control byte \\x1b"},
                    BadLine{"5\vkey 13", "control byte \\x0b"},
                    BadLine{"# \x7f", "control byte \\x7f"},
                    BadLine{"5 \xc3\xa9v\"nt", "unknown event \"\\xc3\\xa9v\\\"nt\""},
                    BadLine{"5 key 0000000300", "key code 300 is outside"}));

// Whatever a line holds, the reason is one short line of plain text.
TEST(Timeline, ReasonsAreShortPlainText) {
  // A word of 1 << 20 bytes (1048576) checks that the reason never echoes the input whole.
  const std::string huge(1 << 20, 'k');
  // Each line goes wrong at a different word: the event name, a key, the axis name, the axis
  // value, the second move coordinate, or a control byte after the huge word. The 10-byte
  // constructor keeps the embedded NUL that a C string would end at.
  const std::string lines[] = {
      "5 " + huge,         "5 key " + huge,    "5 axis " + huge + " 1",
      "5 axis x " + huge,  "5 move 1 " + huge, std::string("5 key 1\0 3", 10),
      "5 " + huge + "\x01"};
  for (const std::string& line : lines) {
    pf::TimelineEvent e;
    std::string why;
    ASSERT_EQ(pf::parse_timeline_line(line, e, why), pf::TimelineLine::malformed);
    // Only the first 300 bytes are printed on failure, since why may be exactly what is too long.
    EXPECT_LT(why.size(), 120u) << why.substr(0, 300);
    for (const char c : why) EXPECT_TRUE(c >= 0x20 && c < 0x7f) << why;
  }
  pf::TimelineEvent e;
  std::string why;
  // The exact shortened echo: the first 40 bytes in quotes, then "..." and the word's full length
  // in bytes.
  pf::parse_timeline_line("5 " + huge, e, why);
  EXPECT_EQ(why, "unknown event \"" + huge.substr(0, 40) + "\"... (1048576 bytes)");
}

// Events come out in file order, including two at the same frame 240, and the comment and blank
// lines add none.
TEST(Timeline, WholeFileKeepsOrderAndSkipsComments) {
  std::istringstream in("# opening\n1 plug\n\n240 key 13\n   # later\n240 mouse 1\n");
  std::vector<pf::TimelineEvent> events;
  std::string error;
  ASSERT_TRUE(pf::parse_timeline(in, "run.txt", events, error)) << error;
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].kind, Kind::plug);
  EXPECT_EQ(events[1].kind, Kind::key);
  EXPECT_EQ(events[2].kind, Kind::mouse);
  EXPECT_EQ(events[2].frame, 240);
}

TEST(Timeline, MalformedLineNamesFileAndLineAndAddsNothing) {
  // The fifth line, "5 key 300", is out of range. Line numbers count from 1 and include the
  // comment and blank lines.
  std::istringstream in("1 plug\n# two\n\n4 key 13\n5 key 300\n6 key 13\n");
  std::vector<pf::TimelineEvent> events;
  std::string error;
  EXPECT_FALSE(pf::parse_timeline(in, "run.txt", events, error));
  EXPECT_EQ(error.rfind("run.txt:5: ", 0), 0u) << error;
  EXPECT_TRUE(events.empty());
}

// The longest line allowed is read; one byte more stops the read there.
TEST(Timeline, LinesHaveALengthCap) {
  // "1 key 13" is 8 bytes, padded with spaces to exactly max_timeline_line bytes; the messages
  // below show that cap as 4096.
  const std::string longest = "1 key 13" + std::string(pf::max_timeline_line - 8, ' ');
  struct Case {
    std::string text;
    const char* error;  // empty: read
  };
  const Case cases[] = {
      {longest + "\n2 plug\n", ""},
      {longest, ""},
      {"1 plug\n" + longest + " \n2 plug\n", "t:2: line longer than 4096 bytes"},
      {"1 plug\n" + std::string(1 << 20, '\0'), "t:2: line longer than 4096 bytes"},
      {std::string("1 plug\n\0\n", 9), "t:2: control byte \\x00 in the line"},
  };
  for (const Case& c : cases) {
    std::istringstream in(c.text);
    std::vector<pf::TimelineEvent> events;
    std::string error;
    // *c.error == 0 means the expected error is empty: the read must succeed and leave error
    // empty.
    EXPECT_EQ(pf::parse_timeline(in, "t", events, error), *c.error == 0) << error;
    EXPECT_EQ(error, c.error);
  }
}

// A recording is told from a plain timeline by its first line or a header
// line; in a recording only whole lines count, and "end FRAMES" closes it.
// A plain timeline keeps a last line without its line end, as an editor may
// leave it.
TEST(Timeline, RecordingsByTheirOwnRules) {
  const std::string first = "# Orlenvault 1.6 recording: replay it\n";
  // end_frame is 0 when no end line was read. cut_line is the line at which a cut-off recording
  // stopped, 0 when it ended on a whole line.
  struct Case {
    const char* name;
    std::string text;
    const char* error;  // empty: read
    bool recording;
    size_t events;
    int end_frame;
    long cut_line;
  };
  const Case cases[] = {
      {"plain, last line without its end", "1 plug\n3 key 13", "", false, 2, 0, 0},
      {"plain, a comment of its own first", "# Orlenvault, a test\n1 plug\n", "", false, 1, 0, 0},
      {"whole recording", first + "seed 1\n2 plug\n5 key 13\nend 9\n", "", true, 2, 9, 0},
      {"cut inside a number", first + "seed 1\n2 plug\n5 key 1", "", true, 1, 0, 4},
      {"cut inside the end line", first + "seed 1\n2 plug\nend 1", "", true, 1, 0, 4},
      {"cut after a whole line", first + "seed 1\n2 plug\n", "", true, 1, 0, 0},
      {"cut in the first line", "# Orlen", "", true, 0, 0, 1},
      {"a header line first", "seed 1\n2 plug\n", "", true, 1, 0, 0},
      {"an event at the frame after the end", first + "4 close\nend 3\n", "", true, 1, 3, 0},
      {"nothing", "", "t: empty: neither a recording nor a timeline", false, 0, 0, 0},
      {"an end without its frame", first + "end\n", "t:2: \"end\" wants one value", false, 0, 0, 0},
      {"a line after the end", first + "end 3\n# fine\n2 plug\n", "t:4: a line after the end",
       false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::istringstream in(c.text);
    std::vector<pf::TimelineEvent> events;
    std::string error;
    pf::RecordingLines found;
    // Passing &found turns on recording rules; the header callback accepts every header line so
    // that only the parser's own checks decide each case.
    found.header = [](const std::vector<std::string>&, std::string&) { return true; };
    EXPECT_EQ(pf::parse_timeline(in, "t", events, error, &found), *c.error == 0) << error;
    EXPECT_EQ(error, c.error);
    // After an expected error the other fields are not checked.
    if (*c.error) continue;
    EXPECT_EQ(found.recording, c.recording);
    EXPECT_EQ(events.size(), c.events);
    EXPECT_EQ(found.end_frame, c.end_frame);
    EXPECT_EQ(found.cut_line, c.cut_line);
  }
}

// A stream whose read fails, as standard input redirected from a folder does.
class FailingBuffer : public std::streambuf {
  int_type underflow() override { throw std::runtime_error("read failed"); }
};

TEST(Timeline, FailedReadIsAnError) {
  FailingBuffer buffer;
  std::istream in(&buffer);
  std::vector<pf::TimelineEvent> events;
  std::string error;
  EXPECT_FALSE(pf::parse_timeline(in, "stdin", events, error));
  EXPECT_EQ(error, "stdin:1: cannot be read");
}

TEST(Timeline, FilesThatAreNoTimeline) {
  // A directory and a missing file must both fail as unreadable. /dev/zero opens but gives endless
  // NULs with no line end, so only the length cap ends the read.
  const std::filesystem::path dir = testing::TempDir() + "timeline_files";
  std::filesystem::create_directories(dir);
  const std::filesystem::path good = dir / "good.txt";
  // The last line has no line end and must still count, giving the two events the good case
  // expects.
  std::ofstream(good) << "1 plug\n3 key 13";
  struct Case {
    std::string path;
    const char* error_starts;  // empty: read
  };
  const Case cases[] = {
      {good.string(), ""},
      {dir.string(), "cannot read the input \""},
      {(dir / "none.txt").string(), "cannot read the input \""},
      {"/dev/zero", "/dev/zero:1: line longer than"},
  };
  for (const Case& c : cases) {
    std::vector<pf::TimelineEvent> events;
    std::string error;
    EXPECT_EQ(pf::read_timeline_file(c.path, events, error), *c.error_starts == 0) << c.path;
    EXPECT_EQ(error.rfind(c.error_starts, 0), 0u) << error;
    // A failed read leaves events empty.
    EXPECT_EQ(events.size(), *c.error_starts ? 0u : 2u) << c.path;
  }
  std::filesystem::remove_all(dir);
}

// Every number in a timeline or a recording goes through one reader: the
// word is a plain decimal whole number in range, or the reason says which.
TEST(Timeline, OneReaderForEveryWholeNumber) {
  // timeline_int takes the word, the allowed low and high, a name used in the reason, the value
  // out and the reason out.
  struct Case {
    const char* word;
    int low, high;
    const char* why;  // empty: read, as `value`
    int value;
  };
  // Only an optional single '-' followed by digits is accepted, with leading zeros allowed, and
  // "-0" reads as 0. The int limits themselves read. A word past the int range is "not a whole
  // number" rather than outside, while a word that parses but misses low..high names the range,
  // e.g. "n 101 is outside 0..100".
  const Case cases[] = {
      {"42", 0, 100, "", 42},
      {"-7", -10, 10, "", -7},
      {"-0", 0, 0, "", 0},
      {"0000000300", 0, 1000, "", 300},
      {"2147483647", INT_MIN, INT_MAX, "", INT_MAX},
      {"-2147483648", INT_MIN, INT_MAX, "", INT_MIN},
      {"", 0, 100, "n is not a whole number: \"\"", 0},
      {"+5", 0, 100, "n is not a whole number: \"+5\"", 0},
      {"--5", -10, 100, "n is not a whole number: \"--5\"", 0},
      {"-", -10, 100, "n is not a whole number: \"-\"", 0},
      {"5x", 0, 100, "n is not a whole number: \"5x\"", 0},
      {"5 ", 0, 100, "n is not a whole number: \"5 \"", 0},
      {" 5", 0, 100, "n is not a whole number: \" 5\"", 0},
      {"5.0", 0, 100, "n is not a whole number: \"5.0\"", 0},
      {"0x10", 0, 100, "n is not a whole number: \"0x10\"", 0},
      {"2147483648", INT_MIN, INT_MAX, "n is not a whole number: \"2147483648\"", 0},
      {"-2147483649", INT_MIN, INT_MAX, "n is not a whole number: \"-2147483649\"", 0},
      {"99999999999999999999", 0, 100, "n is not a whole number: \"99999999999999999999\"", 0},
      {"101", 0, 100, "n 101 is outside 0..100", 0},
      {"-1", 0, 100, "n -1 is outside 0..100", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("word \"") + c.word + "\"");
    // The -99 sentinel is checked against the expected value only on success.
    int value = -99;
    std::string why;
    EXPECT_EQ(pf::timeline_int(c.word, c.low, c.high, "n", value, why), *c.why == 0);
    EXPECT_EQ(why, c.why);
    if (*c.why == 0) {
      EXPECT_EQ(value, c.value);
    }
  }
}

// What the writing side makes, the reading side takes back whole: every
// kind of event, the format, the header and the end.
TEST(Timeline, RecordingReadsBackAsWritten) {
  std::vector<pf::TimelineEvent> written;
  const auto add = [&](int frame, Kind kind, int a = 0, int b = 0, float value = 0) {
    written.push_back({.frame = frame, .kind = kind, .a = a, .b = b, .value = value});
  };
  add(1, Kind::plug);
  add(1, Kind::key, 255);
  add(2, Kind::mouse, 3);
  // Move coordinates far beyond the screen in both directions must still round-trip.
  add(2, Kind::move, -100000, 100000);
  add(3, Kind::joy, 31);
  add(3, Kind::axis, 0, 0, -1.0f);
  // 0.1f + 0.2f has no short decimal form, so the writer must print enough digits that the exact
  // float reads back under the exact comparison at the end.
  add(4, Kind::axis, 1, 0, 0.1f + 0.2f);  // no short decimal: must read back as this float
  add(5, Kind::suspend);
  add(5, Kind::resume);
  add(6, Kind::unplug);
  add(7, Kind::close);
  // Events written in two calls and concatenated must read as one list. The version string goes
  // only into the first lines.
  const std::string text =
      pf::recording_first_lines("9.9") + pf::recording_header_line("seed", "-5") +
      pf::recording_event_lines({written.begin(), written.begin() + 4}) +
      pf::recording_event_lines({written.begin() + 4, written.end()}) + pf::recording_end_line(7);
  EXPECT_TRUE(pf::recording_head(text));

  std::istringstream in(text);
  std::vector<pf::TimelineEvent> events;
  std::string error;
  std::vector<std::vector<std::string>> headers;
  pf::RecordingLines found;
  // The format line is taken by the parser itself, so only the "seed -5" line reaches the
  // callback, split into its words.
  found.header = [&](const std::vector<std::string>& words, std::string&) {
    headers.push_back(words);
    return true;
  };
  ASSERT_TRUE(pf::parse_timeline(in, "r", events, error, &found)) << error << "\n" << text;
  EXPECT_TRUE(found.recording);
  EXPECT_EQ(found.format, pf::recording_format);
  EXPECT_EQ(found.end_frame, 7);
  EXPECT_EQ(found.cut_line, 0);
  EXPECT_EQ(headers, (std::vector<std::vector<std::string>>{{"seed", "-5"}}));
  ASSERT_EQ(events.size(), written.size()) << text;
  for (size_t i = 0; i < events.size(); ++i) {
    // Each trace prints the written event in its line form.
    SCOPED_TRACE(pf::event_line(written[i]));
    EXPECT_EQ(events[i].frame, written[i].frame);
    EXPECT_EQ(events[i].kind, written[i].kind);
    EXPECT_EQ(events[i].a, written[i].a);
    EXPECT_EQ(events[i].b, written[i].b);
    EXPECT_EQ(events[i].value, written[i].value);
  }
}

// The format line belongs to the reader: an older file has none, and a
// newer, a second or a bad one stops the read at its line.
TEST(Timeline, RecordingFormatLine) {
  const std::string first = "# Orlenvault 1.6 recording: replay it\n";
  struct Case {
    std::string text;
    const char* error;  // empty: read
    // format is checked only for cases that read.
    int format;
  };
  // With no format line the format is 1. Formats 1 and 2 read and 3 is newer. A second format
  // line, a missing value, 0, "+2" and a header line after an event each stop the read at their
  // own line.
  const Case cases[] = {
      {first + "seed 1\n2 plug\n", "", 1},
      {first + "format 1\nseed 1\n", "", 1},
      {first + "format 2\nseed 1\n", "", 2},
      {first + "format 3\nseed 1\n", "t:2: made by a newer version (format 3)", 0},
      {first + "format 2\nformat 2\n", "t:3: a second \"format\" line", 0},
      {first + "format\n", "t:2: \"format\" wants one value", 0},
      {first + "format 0\n", "t:2: \"0\" is no value for format", 0},
      {first + "format +2\n", "t:2: \"+2\" is no value for format", 0},
      {first + "2 plug\nformat 2\n", "t:3: a header line after the events", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::istringstream in(c.text);
    std::vector<pf::TimelineEvent> events;
    std::string error;
    pf::RecordingLines found;
    found.header = [](const std::vector<std::string>&, std::string&) { return true; };
    EXPECT_EQ(pf::parse_timeline(in, "t", events, error, &found), *c.error == 0);
    EXPECT_EQ(error, c.error);
    if (*c.error == 0) {
      EXPECT_EQ(found.format, c.format);
    }
  }
}

// Only a file that begins as a recording, of whatever version, is one that
// a new recording may replace.
TEST(Timeline, RecordingHeads) {
  struct Case {
    const char* head;
    bool recording;
  };
  // Only the first line counts, and it must be exactly "# " plus the name, any version, then "
  // recording:". A missing colon part, a doubled '#', any line before it, or an empty text is not
  // a recording head.
  const Case cases[] = {
      {"# Orlenvault 1.6 recording: replay it", true},
      {"# Orlenvault 1.2 recording: replay it\nformat 1\n", true},
      {"# Orlenvault 2.0 recording: cut", true},
      {"# Orlenvault 1.6 recording", false},
      {"# Orlenvault, a test\n recording: no\n", false},
      {"1 key 13\n# Orlenvault 1.6 recording: replay it", false},
      {"## Orlenvault 1.6 recording: replay it", false},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(pf::recording_head(c.head), c.recording) << c.head;
}

}  // namespace
