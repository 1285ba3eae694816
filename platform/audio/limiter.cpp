// SPDX-License-Identifier: MIT
#include "audio/limiter.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pf {

namespace {

constexpr int32_t full_scale = 32767;

// How far a sample is from zero, with -32768 as loud as 32767: both fit.
int32_t loudness(int32_t v) {
  return v >= 0 ? v : -(v + 1);
}

// The gain that brings a frame into 16 bits; 1 for a frame that fits.
double gain_needed(const int32_t* frame) {
  const int32_t loudest = std::max(loudness(frame[0]), loudness(frame[1]));
  return loudest > full_scale ? static_cast<double>(full_scale) / loudest : 1.0;
}

// A half cosine from 0 to 1 as `x` goes from 0 to 1: no corner at either end.
double smooth_step(double x) {
  return 0.5 * (1.0 - std::cos(std::numbers::pi * x));
}

int16_t scaled(int32_t v, double gain) {
  const long s = std::lrint(static_cast<double>(v) * gain);
  return static_cast<int16_t>(std::clamp<long>(s, -32768, full_scale));
}

}  // namespace

Limiter::Limiter(int rate) {
  set_rate(rate);
}

void Limiter::set_rate(int rate) {
  const double r = rate > 0 ? rate : 44100;
  ahead_ = std::clamp(static_cast<int>(std::lround(lookahead_seconds * r)), 1, max_ahead);
  hold_ = static_cast<int>(std::lround(hold_seconds * r));
  release_ = std::max(1, static_cast<int>(std::lround(release_seconds * r)));
}

void Limiter::run(const int32_t* in, int16_t* out, int frames) {
  const int seen = frames + ahead_;
  int next_loud = 0;  // the first frame from here on that does not fit, or `seen`
  for (int i = 0; i < frames; ++i) {
    const int32_t* frame = in + 2 * i;
    // Where the gain stands after the loud frames already gone.
    double after = 1.0;
    if (held_ < 1.0) {
      if (hold_left_ > 0) {
        --hold_left_;
        after = held_;
      } else if (++released_ >= release_) {
        held_ = 1.0;
      } else {
        after = held_ + (1.0 - held_) * smooth_step(static_cast<double>(released_) / release_);
      }
    }
    // What the loud frames coming ask of it now: each one's gain is reached
    // on a half cosine over the look-ahead, ending on that frame.
    double before = 1.0;
    if (next_loud < i) {
      next_loud = i;
      while (next_loud < seen && gain_needed(in + 2 * next_loud) == 1.0) ++next_loud;
    }
    for (int k = next_loud - i; k <= ahead_ && i + k < seen; ++k) {
      const double need = gain_needed(in + 2 * (i + k));
      if (need == 1.0) continue;
      const double x = 1.0 - static_cast<double>(k) / ahead_;
      before = std::min(before, 1.0 - (1.0 - need) * smooth_step(x));
    }
    gain_ = std::min(after, before);
    if (gain_ < after) {
      held_ = gain_;
      hold_left_ = hold_;
      released_ = 0;
    }
    if (gain_ == 1.0) {
      // Untouched: the frame fits in 16 bits as it is.
      out[2 * i] = static_cast<int16_t>(frame[0]);
      out[2 * i + 1] = static_cast<int16_t>(frame[1]);
    } else {
      out[2 * i] = scaled(frame[0], gain_);
      out[2 * i + 1] = scaled(frame[1], gain_);
    }
  }
}

}  // namespace pf
