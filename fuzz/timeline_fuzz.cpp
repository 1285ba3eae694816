// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes to the runner's timeline reader. The whole file reads
// as its lines do one by one; every event it gives is within the ranges the
// timeline allows and reads back the same from its own written form; every
// refusal is one short line of plain text naming the file and line.
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "fuzz/plain_text.h"
#include "platform/timeline_file.h"

namespace {

using Kind = pf::TimelineEvent::Kind;

bool same(const pf::TimelineEvent& x, const pf::TimelineEvent& y) {
  return x.frame == y.frame && x.kind == y.kind && x.a == y.a && x.b == y.b && (x.value == y.value);
}

void check_ranges(const pf::TimelineEvent& e) {
  FUZZ_CHECK(e.frame >= 1 && e.frame <= 100000000);
  const bool no_b = e.b == 0, no_value = e.value == 0;
  switch (e.kind) {
    case Kind::key:
      FUZZ_CHECK(e.a >= 0 && e.a <= 255 && no_b && no_value);
      break;
    case Kind::mouse:
      FUZZ_CHECK(e.a >= 1 && e.a <= 3 && no_b && no_value);
      break;
    case Kind::joy:
      FUZZ_CHECK(e.a >= 0 && e.a <= 31 && no_b && no_value);
      break;
    case Kind::move:
      FUZZ_CHECK(std::abs(e.a) <= 100000 && std::abs(e.b) <= 100000 && no_value);
      break;
    case Kind::axis:
      FUZZ_CHECK((e.a == 0 || e.a == 1) && no_b && std::isfinite(e.value) && e.value >= -1 &&
                 e.value <= 1);
      break;
    default:
      FUZZ_CHECK(e.a == 0 && no_b && no_value);
  }
}

// The event as a timeline line, in the form a person would write it.
std::string written(const pf::TimelineEvent& e) {
  static const char* const names[] = {"key",  "mouse",  "move",  "joy",     "axis",
                                      "plug", "unplug", "close", "suspend", "resume"};
  std::string line = std::to_string(e.frame) + " " + names[static_cast<int>(e.kind)];
  switch (e.kind) {
    case Kind::key:
    case Kind::mouse:
    case Kind::joy:
      return line + " " + std::to_string(e.a);
    case Kind::move:
      return line + " " + std::to_string(e.a) + " " + std::to_string(e.b);
    case Kind::axis: {
      char number[32];
      const auto end = std::to_chars(number, number + sizeof number, e.value).ptr;
      return line + (e.a == 0 ? " x " : " y ") + std::string(number, end);
    }
    default:
      return line;
  }
}

void check_event(const pf::TimelineEvent& e) {
  check_ranges(e);
  pf::TimelineEvent again;
  std::string why;
  FUZZ_CHECK(pf::parse_timeline_line(written(e), again, why) == pf::TimelineLine::event);
  FUZZ_CHECK(same(e, again));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);

  // Line by line, as the file is split: at '\n', the last line with or
  // without one.
  std::vector<pf::TimelineEvent> expected;
  size_t failed_line = 0;  // numbered from 1; 0: none failed
  for (size_t start = 0, number = 1; start < text.size() && failed_line == 0; ++number) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    pf::TimelineEvent e;
    std::string why;
    switch (pf::parse_timeline_line(line, e, why)) {
      case pf::TimelineLine::event:
        check_event(e);
        expected.push_back(e);
        break;
      case pf::TimelineLine::skipped:
        break;
      case pf::TimelineLine::malformed:
        FUZZ_CHECK(short_plain_text(why, 200));
        failed_line = number;
    }
    if (line.size() > pf::max_timeline_line) failed_line = number;
    start = end + 1;
  }

  std::istringstream in(text);
  std::vector<pf::TimelineEvent> events(1);  // one already there: kept, added to
  std::string error;
  const bool ok = pf::parse_timeline(in, "t.txt", events, error);
  FUZZ_CHECK(ok == (failed_line == 0));
  if (!ok) {
    FUZZ_CHECK(events.size() == 1);
    FUZZ_CHECK(short_plain_text(error, 240));
    FUZZ_CHECK(error.rfind("t.txt:" + std::to_string(failed_line) + ": ", 0) == 0);
    return 0;
  }
  FUZZ_CHECK(events.size() == expected.size() + 1);
  for (size_t i = 0; i < expected.size(); ++i) FUZZ_CHECK(same(events[i + 1], expected[i]));
  return 0;
}
