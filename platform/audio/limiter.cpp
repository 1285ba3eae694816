// SPDX-License-Identifier: MIT
#include "platform/audio/limiter.h"

#include <algorithm>
#include <cmath>

namespace pf {

namespace {

constexpr float span = Limiter::ceiling - Limiter::knee;

// What a held peak above the knee is brought down to: it rises with the
// peak, as steeply as the peak at the knee, and flattens towards the ceiling.
float limited(float peak) {
  return Limiter::knee + span * -std::expm1((Limiter::knee - peak) / span);
}

}  // namespace

Limiter::Limiter(int rate) {
  set_rate(rate);
}

void Limiter::set_rate(int rate) {
  const float r = static_cast<float>(rate > 0 ? rate : 44100);
  hold_frames_ = static_cast<int>(hold_seconds * r);
  fall_ = std::exp(-1.0f / (release_seconds * r));
}

void Limiter::run(const int32_t* in, int16_t* out, int frames) {
  for (int i = 0; i < frames; ++i) {
    const int32_t l = in[2 * i], r = in[2 * i + 1];
    const float level =
        std::max(std::fabs(static_cast<float>(l)), std::fabs(static_cast<float>(r)));
    const float was = peak_;
    if (level >= peak_) {
      peak_ = level;
      hold_left_ = hold_frames_;
    } else if (hold_left_ > 0) {
      --hold_left_;
    } else {
      peak_ = std::max(level, peak_ * fall_);
    }
    if (peak_ <= knee) {
      // Untouched: below the knee every sum fits in 16 bits as it is.
      gain_ = 1.0f;
      out[2 * i] = static_cast<int16_t>(l);
      out[2 * i + 1] = static_cast<int16_t>(r);
      continue;
    }
    if (peak_ != was || gain_ == 1.0f) gain_ = limited(peak_) / peak_;
    // Every sample is at most the held peak, so it lands below the ceiling.
    out[2 * i] = static_cast<int16_t>(std::lrintf(static_cast<float>(l) * gain_));
    out[2 * i + 1] = static_cast<int16_t>(std::lrintf(static_cast<float>(r) * gain_));
  }
}

}  // namespace pf
