// SPDX-License-Identifier: MIT
#include "backend/pacing.h"

namespace pf {

bool VsyncMeasure::done() const {
  if (at_60_hz() || presents_ >= max_measured_presents) return true;
  // Measuring takes at most a second: a presentation that would, at the
  // pace of the last, end past it is not begun. The first is always shown.
  return presents_ > 0 && (last_ - start_) + last_interval_ > 1000.0;
}

void VsyncMeasure::presented(double now) {
  last_interval_ = now - last_;
  last_ = now;
  ++presents_;
  // 1000 / 60 in whole milliseconds is 16; one either side is still 60 Hz.
  const bool good = last_interval_ >= 15.0 && last_interval_ <= 17.0;
  good_in_row_ = good ? good_in_row_ + 1 : 0;
}

void FramePacer::pace_by_clock(int64_t start_ms) {
  on_vsync_ = false;
  target_ = start_ms;
  spare_ = 0;
}

int64_t FramePacer::clock_wait(int64_t now) {
  target_ += 16;
  spare_ += 40;  // 1000 - 16 x 60, spread over the frames
  if (spare_ >= 60) {
    spare_ -= 60;
    target_ += 1;
  }
  if (target_ > now) return target_ - now;
  target_ = now;  // late: start afresh rather than rush the next frames
  return 0;
}

}  // namespace pf
