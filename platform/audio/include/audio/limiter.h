// SPDX-License-Identifier: MIT
#pragma once
// The last step of the mix: many effects at once over the music can add up
// past what 16 bits hold. A sum that fits passes exactly as it is; only
// where it would not fit is the gain brought down, just enough that the
// loudest frame lands on full scale. The gain looks a moment ahead, so it is
// already down, on a smooth curve, when such a frame comes; it holds a
// moment, then comes back to 1 on a smooth curve of fixed length. One gain
// for both sides, so a sound keeps its place.
#include <cstdint>

namespace pf {

class Limiter {
 public:
  static constexpr double lookahead_seconds = 0.0015;
  static constexpr double hold_seconds = 0.01;
  static constexpr double release_seconds = 0.08;
  static constexpr int max_ahead = 512;  // look-ahead frames at the highest rate a device gives

  explicit Limiter(int rate);
  void set_rate(int rate);

  // Frames of look-ahead run reads after the frames it turns out.
  int ahead() const { return ahead_; }
  int hold_frames() const { return hold_; }
  int release_frames() const { return release_; }

  // Turns `frames` stereo frames of summed voices (left, right interleaved)
  // into 16-bit samples. `in` holds ahead() frames more: what the voices
  // give next if nothing changes. They are only looked at; the next run
  // turns them out as its own frames, whatever they have become.
  void run(const int32_t* in, int16_t* out, int frames);

  // The gain on the last frame run: 1 unless a sum was too loud lately.
  float gain() const { return static_cast<float>(gain_); }

 private:
  int ahead_ = 0, hold_ = 0, release_ = 0;
  // The lowest gain of late, held then released towards 1.
  double held_ = 1;
  int hold_left_ = 0;
  int released_ = 0;  // frames into the release
  double gain_ = 1;
};

}  // namespace pf
