// SPDX-License-Identifier: MIT
// The presentation rule: the display's opening measures whether vertical
// sync gives 60 frames a second; if not, the clock paces every frame.
#include "backend/pacing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "headless/headless_backend.h"
#include "platform/display.h"
#include "platform/draw.h"

namespace {

// Runs frames that take no time to draw; returns the clock afterwards.
int64_t run_clock_frames(pf::FramePacer& pacer, int64_t now, int frames,
                         std::vector<int64_t>* waits = nullptr) {
  for (int i = 0; i < frames; ++i) {
    const int64_t wait = pacer.clock_wait(now);
    if (waits) waits->push_back(wait);
    now += wait;
  }
  return now;
}

TEST(ClockPacing, SixtyFramesTakeExactlyOneSecond) {
  pf::FramePacer pacer;
  pacer.pace_by_clock(500);
  EXPECT_FALSE(pacer.on_vsync());
  std::vector<int64_t> waits;
  EXPECT_EQ(run_clock_frames(pacer, 500, 60, &waits), 1500);
  for (int64_t w : waits) EXPECT_TRUE(w == 16 || w == 17) << w;
  // No drift over a longer run either.
  EXPECT_EQ(run_clock_frames(pacer, 1500, 600), 11500);
}

TEST(ClockPacing, DrawingTimeIsTakenFromTheWait) {
  pf::FramePacer pacer;
  pacer.pace_by_clock(0);
  int64_t now = run_clock_frames(pacer, 0, 3);  // 50 ms: 16 + 17 + 17
  ASSERT_EQ(now, 50);
  now += 10;  // drawing the frame took 10 ms of its 16
  EXPECT_EQ(pacer.clock_wait(now), 6);
}

TEST(ClockPacing, LateFrameResetsTheTargetAndLaterFramesAreNotShortened) {
  pf::FramePacer pacer;
  pacer.pace_by_clock(0);
  int64_t now = run_clock_frames(pacer, 0, 6);
  ASSERT_EQ(now, 100);
  now += 200;  // a frame that took far too long
  EXPECT_EQ(pacer.clock_wait(now), 0);
  // From the late frame on, the next frames get their full length again
  // rather than rushing to make up the lost 200 ms.
  std::vector<int64_t> waits;
  const int64_t end = run_clock_frames(pacer, now, 60, &waits);
  for (int64_t w : waits) EXPECT_GE(w, 16);
  EXPECT_EQ(end - now, 1000);
}

struct MeasureCase {
  const char* name;
  std::vector<double> intervals;  // between presentation returns, from the start
  int ends_after;                 // presentations shown before the measuring ends
  bool at_60_hz;
};

// Failures name the case rather than dump its bytes.
void PrintTo(const MeasureCase& c, std::ostream* os) {
  *os << c.name;
}

class VsyncMeasuring : public testing::TestWithParam<MeasureCase> {};

TEST_P(VsyncMeasuring, DecidesFromPresentationIntervalsWithinOneSecond) {
  const MeasureCase& c = GetParam();
  const double start = 250.0;
  pf::VsyncMeasure measure(start);
  double now = start;
  int shown = 0;
  for (double interval : c.intervals) {
    if (measure.done()) break;
    now += interval;
    measure.presented(now);
    ++shown;
  }
  ASSERT_TRUE(measure.done()) << "the intervals ran out";
  EXPECT_EQ(shown, c.ends_after);
  EXPECT_EQ(measure.at_60_hz(), c.at_60_hz);
  EXPECT_LE(now - start, 1000.0);
}

std::vector<double> repeat(double interval, int n) {
  return std::vector<double>(static_cast<size_t>(n), interval);
}

std::vector<double> concat(std::vector<double> a, const std::vector<double>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

INSTANTIATE_TEST_SUITE_P(
    Displays, VsyncMeasuring,
    testing::Values(
        MeasureCase{"at_60_hz", repeat(1000.0 / 60, 10), 3, true},
        MeasureCase{"edges_of_the_tolerance", {15.0, 17.0, 15.0}, 3, true},
        MeasureCase{
            "a_hiccup_starts_the_count_again", {16.7, 16.7, 40.0, 16.7, 16.7, 16.7}, 6, true},
        // The last presentation begun is the one still ending within the
        // second: 67 x 14.9 = 998.3 ms, 58 x 17.1 = 991.8, 29 x 33.4 = 968.6.
        MeasureCase{"just_too_fast", repeat(14.9, 100), 67, false},
        MeasureCase{"just_too_slow", repeat(17.1, 100), 58, false},
        MeasureCase{"at_30_hz", repeat(33.4, 40), 29, false},
        MeasureCase{"two_good_then_slow", concat({16.0, 16.0}, repeat(100.0, 20)), 11, false},
        MeasureCase{"a_long_present_ends_it_early", {16.0, 500.0, 400.0}, 2, false},
        // A vsync that does not wait, on a clock that does not move.
        MeasureCase{"presents_that_take_no_time", repeat(0.0, 2000), pf::max_measured_presents,
                    false}),
    [](const testing::TestParamInfo<MeasureCase>& c) { return std::string(c.param.name); });

// A display on a fake clock. With vsync on, a presentation returns at the
// display's next refresh, refreshes falling on whole multiples of the period;
// the first `settling` presentations instead take the times given, as right
// after a window appears. With vsync off, or a period of 0 (a vsync that does
// not wait), a presentation returns at once.
class FakeDisplay : public pf::Backend {
 public:
  FakeDisplay(double period_ms, std::vector<double> settling)
      : period_(period_ms), settling_(std::move(settling)) {}

  // Whole seconds are refreshes at 60, 75 and 144 Hz alike: the display
  // opens just after one, as after the window's own first present.
  double now = 5000.25;
  std::vector<bool> vsync_calls;
  int shown = 0;
  bool first_shown_black = false;
  std::vector<double> game_frames;  // when each presentation of the game returned
  int64_t slept_ms = 0;

  bool open_display(const std::string&, std::string*) override { return true; }
  void show_frame(const uint32_t* pixels) override {
    if (shown++ == 0) {
      first_shown_black = std::all_of(pixels, pixels + pf::screen_w * pf::screen_h,
                                      [](uint32_t p) { return p == 0; });
    }
    if (!vsync_ || period_ == 0) return;
    if (next_settling_ < settling_.size()) {
      now += settling_[next_settling_++];
    } else {
      now = (std::floor(now / period_ + 1e-9) + 1) * period_;
    }
  }
  bool set_vsync(bool on) override {
    vsync_calls.push_back(on);
    vsync_ = on;
    return true;
  }
  bool can_vsync() override { return true; }
  void frame_presented() override { game_frames.push_back(now); }
  void pump_events(pf::InputState&) override {}
  void move_pointer(int, int) override {}
  void hide_pointer() override {}
  int64_t now_ms() override { return static_cast<int64_t>(now); }
  double now_precise_ms() override { return now; }
  void sleep_ms(int64_t ms) override {
    now += static_cast<double>(ms);
    slept_ms += ms;
  }

 private:
  double period_;
  std::vector<double> settling_;
  size_t next_settling_ = 0;
  bool vsync_ = false;
};

class FlipTest : public testing::Test {
 protected:
  void TearDown() override { pf::set_backend(nullptr); }
};

struct OpeningCase {
  const char* name;
  double period_ms;
  std::vector<double> settling;
  int black_frames;  // shown by the opening
  bool on_vsync;
};

void PrintTo(const OpeningCase& c, std::ostream* os) {
  *os << c.name;
}

class DisplayOpening : public FlipTest, public testing::WithParamInterface<OpeningCase> {};

TEST_P(DisplayOpening, MeasuresBeforeTheGameAndPacesEveryGameFrame) {
  const OpeningCase& c = GetParam();
  FakeDisplay d(c.period_ms, c.settling);
  pf::set_backend(&d);
  const double opened = d.now;
  pf::open_display(640, 480, 32, 60, 2);

  EXPECT_EQ(d.shown, c.black_frames);
  EXPECT_TRUE(d.first_shown_black);
  EXPECT_TRUE(d.game_frames.empty()) << "a measuring frame counted as the game's";
  EXPECT_LE(d.now - opened, 1000.0);
  // Another rate must not go on pacing the game: vsync is off before the
  // clock takes over.
  const std::vector<bool> vsync_calls =
      c.on_vsync ? std::vector<bool>{true} : std::vector<bool>{true, false};
  EXPECT_EQ(d.vsync_calls, vsync_calls);

  // The game's frames, drawn in no time: from the first on, 16 or 17 ms
  // apart (a refresh at 60 Hz), and 60 of them a second.
  const double game_start = d.now;
  for (int i = 0; i < 60; ++i) pf::flip();
  ASSERT_EQ(d.game_frames.size(), 60u);
  double previous = game_start;
  for (double t : d.game_frames) {
    EXPECT_GE(t - previous, 16.0 - 1e-6);
    EXPECT_LE(t - previous, 17.0 + 1e-6);
    previous = t;
  }
  EXPECT_NEAR(d.now - game_start, 1000.0, 1e-6);
  EXPECT_EQ(d.slept_ms, c.on_vsync ? 0 : 1000);
  EXPECT_EQ(d.shown, c.black_frames + 60);
}

INSTANTIATE_TEST_SUITE_P(
    Displays, DisplayOpening,
    testing::Values(
        OpeningCase{"60_hz", 1000.0 / 60, {}, 3, true},
        // Two good presentations, a hiccup, then a part refresh before three whole ones.
        OpeningCase{
            "60_hz_after_an_irregular_start", 1000.0 / 60, {0.1, 0.2, 16.5, 16.3, 30.0}, 9, true},
        // The measuring fills the second and no more: 75 and 144 presentations,
        // the last returning at 999.75 ms.
        OpeningCase{"75_hz", 1000.0 / 75, {}, 75, false},
        OpeningCase{"144_hz", 1000.0 / 144, {}, 144, false},
        // Refreshes 400 ms apart, as a desktop may give a window it does not
        // show: a fourth would end past the second.
        OpeningCase{"throttled_to_2_5_hz", 400.0, {}, 3, false},
        OpeningCase{"vsync_that_does_not_wait", 0.0, {}, pf::max_measured_presents, false}),
    [](const testing::TestParamInfo<OpeningCase>& c) { return std::string(c.param.name); });

TEST_F(FlipTest, HeadlessShowsNothingAtOpeningAndTheClockPacesFromIt) {
  pf::HeadlessBackend b;
  pf::set_backend(&b);
  b.advance_clock(1234);
  pf::open_display(640, 480, 32, 60, 2);
  EXPECT_EQ(b.presentations(), 0);
  EXPECT_EQ(b.now_ms(), 1234);
  for (int i = 0; i < 60; ++i) pf::flip();
  EXPECT_EQ(b.now_ms(), 1234 + 1000);
  EXPECT_EQ(b.presentations(), 60);

  b.advance_clock(300);  // a frame far too slow to draw
  pf::flip();
  EXPECT_EQ(b.now_ms(), 1234 + 1000 + 300);
  const int64_t after_late = b.now_ms();
  for (int i = 0; i < 60; ++i) pf::flip();
  EXPECT_EQ(b.now_ms() - after_late, 1000);
}

class NoScreen : public pf::HeadlessBackend {
 public:
  bool open_display(const std::string&, std::string* error) override {
    *error = "no screen found";
    return false;
  }
};

TEST_F(FlipTest, DisplayThatCannotOpenEndsTheProgramWithOneLine) {
  NoScreen b;
  pf::set_backend(&b);
  EXPECT_EXIT(pf::open_display(640, 480, 32, 60, 2), testing::ExitedWithCode(1),
              "^orlenvault: cannot open the display: no screen found\n$");
}

// The game has one display; a call asking for another, in any one of its
// five values, is refused before any window opens.
TEST_F(FlipTest, DisplayOtherThanTheGamesEndsTheProgramWithOneLine) {
  struct Case {
    int width, height, depth, hertz, flags;
    const char* asked;
  };
  const Case cases[] = {
      {800, 480, 32, 60, 2, "800x480, 32 bits, 60 Hz, mode 2"},
      {640, 400, 32, 60, 2, "640x400, 32 bits, 60 Hz, mode 2"},
      {640, 480, 16, 60, 2, "640x480, 16 bits, 60 Hz, mode 2"},
      {640, 480, 32, 50, 2, "640x480, 32 bits, 50 Hz, mode 2"},
      {640, 480, 32, 60, 1, "640x480, 32 bits, 60 Hz, mode 1"},
  };
  pf::HeadlessBackend b;
  pf::set_backend(&b);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked);
    EXPECT_EXIT(pf::open_display(c.width, c.height, c.depth, c.hertz, c.flags),
                testing::ExitedWithCode(1),
                std::string("^orlenvault: cannot open a display of ") + c.asked +
                    ": the game's is 640x480, 32 bits, 60 Hz, mode 2\n$");
  }
}

}  // namespace
