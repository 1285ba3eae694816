// SPDX-License-Identifier: MIT
#pragma once
// The last step of the mix: many effects at once over the music add up past
// what 16 bits hold. Sums below the knee pass untouched, so any one of the
// game's sounds plays exactly as it is; above the knee the gain comes down at
// once on a soft curve that never reaches the ceiling, holds a moment, then
// comes back to 1. One gain for both sides, so a sound keeps its place.
#include <cstdint>

namespace pf {

class Limiter {
 public:
  static constexpr float knee = 26000.0f;     // -2.0 dB of full scale
  static constexpr float ceiling = 32000.0f;  // -0.2 dB: no sample is ever at full scale
  static constexpr float hold_seconds = 0.02f;
  // How fast the held peak falls once the hold is over (its time constant):
  // from the loudest sum the game can make, the gain is back to 1 well
  // inside a quarter of a second.
  static constexpr float release_seconds = 0.05f;

  explicit Limiter(int rate);
  void set_rate(int rate);

  // Turns `frames` stereo frames of summed voices (left, right interleaved)
  // into 16-bit samples.
  void run(const int32_t* in, int16_t* out, int frames);

  // The gain on the last frame run: 1 unless the sum passed the knee lately.
  float gain() const { return gain_; }

 private:
  float peak_ = 0;  // the sum's held peak, the level the gain answers
  int hold_left_ = 0;
  int hold_frames_ = 0;
  float fall_ = 0;  // the held peak's fall per frame after the hold
  float gain_ = 1;
};

}  // namespace pf
