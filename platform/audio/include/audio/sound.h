// SPDX-License-Identifier: MIT
#pragma once
// A decoded sound as the mixer plays it.
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio.h"

namespace pf {

struct Sound {
  std::string name;  // base name of its file, for the record of started sounds
  int rate = 0;      // frames a second, the file's own
  int channels = 0;  // 1 (mono) or 2 (stereo, left first)
  bool loop = false;
  // False for a sound opened for its length alone (keep_sound_samples):
  // samples stays empty and the mixer plays it as silence.
  bool heard = true;
  std::vector<int16_t> samples;  // interleaved frames

  // A sound open_sound gave decodes on a worker and fills from its start.
  // Until it is whole only its first readable() frames may be read, and
  // nothing else of it but its name and loop flag: the worker sets its
  // rate, channels and samples (their full length at once) before the first
  // frame is readable. A sound made any other way is whole from the start.
  bool whole() const { return decoded_.load(std::memory_order_acquire) < 0; }
  // The frames there are to read now; whole says no more will come.
  int64_t readable(bool& whole) const {
    const int64_t d = decoded_.load(std::memory_order_acquire);
    whole = d < 0;
    return whole ? frames() : d;
  }
  // A whole sound's frames.
  int64_t frames() const {
    const int64_t n = length_.load(std::memory_order_acquire);
    if (n >= 0) return n;
    return channels ? static_cast<int64_t>(samples.size()) / channels : 0;
  }
  // Returns once more than `have` frames are readable or the sound is whole.
  void wait_beyond(int64_t have) const;
  // How many readers wait in wait_beyond now: whoever fills the sound can
  // tell that a reader has caught up with it.
  int waiting() const { return waiting_.load(std::memory_order_acquire); }

  // The worker's side: the sound is about to be filled, frames are now
  // readable, the sound is whole with its first `length` frames.
  void start_filling() { decoded_.store(0, std::memory_order_release); }
  void filled(int64_t frames);
  void finish_filling(int64_t length);

 private:
  std::atomic<int64_t> decoded_{-1};  // -1: whole
  std::atomic<int64_t> length_{-1};   // -1: as many frames as the samples hold
  mutable std::atomic<int> waiting_{0};
};

}  // namespace pf
