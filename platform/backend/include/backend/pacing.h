// SPDX-License-Identifier: MIT
#pragma once
// The presentation rule: when the display opens, black frames are shown with
// vertical sync and timed for at most a second; three in a row of 16 ms (give
// or take 1) mean the display runs at 60 Hz and vsync paces the game.
// Otherwise the millisecond clock paces it: 16 ms a frame and 1 ms more on
// two frames in three (60 frames = 1000 ms); a late frame resets the target.
#include <cstdint>

namespace pf {

// No display refreshes this often within a second: that many presentations
// mean vsync does not wait at all (and a clock that stands still cannot keep
// the opening measuring forever).
constexpr int max_measured_presents = 1000;

// Decides from timed presentations, shown with vsync as the display opens,
// whether the display keeps the game's 60 frames a second by itself.
class VsyncMeasure {
 public:
  // start_ms: the precise clock just before the first presentation.
  explicit VsyncMeasure(double start_ms) : start_(start_ms), last_(start_ms) {}

  // True once the answer is known: a 60 Hz run was seen, or another
  // presentation, at the pace of the last one, would end past the first
  // second.
  bool done() const;
  bool at_60_hz() const { return good_in_row_ >= 3; }

  // After each presentation, at the moment it returned.
  void presented(double now_ms);

 private:
  double start_;
  double last_;  // the previous return, or the start before the first
  double last_interval_ = 0;
  int presents_ = 0;
  int good_in_row_ = 0;
};

// Paces the game's own frames once the opening has decided how.
class FramePacer {
 public:
  void pace_by_vsync() { on_vsync_ = true; }
  // start_ms: the moment the clock's first frame is counted from.
  void pace_by_clock(int64_t start_ms);

  bool on_vsync() const { return on_vsync_; }

  // Clock pacing: the milliseconds to wait before showing this frame.
  int64_t clock_wait(int64_t now_ms);

 private:
  bool on_vsync_ = false;
  int64_t target_ = 0;
  int spare_ = 0;
};

}  // namespace pf
