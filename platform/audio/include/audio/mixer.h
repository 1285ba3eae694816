// SPDX-License-Identifier: MIT
#pragma once
// The channel table and the mixing of its voices into the output. The game
// thread changes channels; the output device's thread pulls mixed frames.
#include <cstdint>
#include <mutex>
#include <vector>

#include "audio/limiter.h"
#include "backend/audio_record.h"
#include "platform/audio.h"

namespace pf {

class Mixer {
 public:
  static constexpr int default_rate = 44100;
  static constexpr int max_block = 1024;  // frames mixed per pass, the device's block

  explicit Mixer(int output_rate = default_rate);
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;

  // The rate the device really runs at; voices keep their place.
  void set_output_rate(int rate);

  // Channel operations, as the pf:: audio calls describe them. Ids are never
  // reused, so a stale id can only ever name nothing.
  Channel cue(const SoundRef& sound);
  Channel allocate();
  void set_volume(Channel ch, float volume);
  float volume(Channel ch);
  void pause(Channel ch);
  void resume(Channel ch);
  void stop(Channel ch);
  bool playing(Channel ch);

  // Writes `frames` stereo frames (left, right interleaved) at the output
  // rate: every unpaused voice summed, then brought into 16 bits by the
  // limiter. The limiter's look-ahead is mixed from the voices as they
  // stand, not held back: a sound is heard the moment it starts, never
  // later. Voices that reach their end are finished here. Allocates
  // nothing; safe to call from the device's thread.
  void mix(int16_t* out, int frames);
  // The limiter's gain on the last frame mixed (1: nothing held down).
  float limiter_gain();
  // Lets `frames` output frames pass as mix would, without working out a
  // sample: every voice ends up where mix would leave it (the same place,
  // finished or not). For a back end with no sound card, where nobody hears
  // the mix.
  void play_out(int frames);

  void set_recording(bool on);
  std::vector<StartedSound> take_started();

 private:
  struct Voice {
    Channel id = 0;
    SoundRef sound;
    // Place in the sound, in its own frames, as 32.32 fixed point: the whole
    // part is the frame, the fraction the way to the next one.
    uint64_t pos = 0;
    float volume = 1.0f;
    bool paused = true;
    bool started = false;  // resumed at least once
    bool finished = false;
  };

  Voice* find(Channel ch);  // under lock_
  // Finished voices leave the table on the game thread, so that freeing a
  // sound never happens on the device's thread.
  void sweep(std::vector<SoundRef>& dropped);  // under lock_
  // Adds `frames` frames into acc_ and moves the voice on, then `ahead`
  // more after them without moving it. Under lock_.
  void mix_voice(Voice& v, int frames, int ahead);
  void skip_voice(Voice& v, int frames);  // moves it on as mix_voice does, under lock_
  // Adds `frames` frames of the voice's sound from `pos` into `acc`, as far
  // as `count` frames are there (all of them once the sound is whole);
  // returns the place after them. `ended`: a sound played once ran out.
  uint64_t add_voice(const Voice& v, uint64_t pos, int32_t* acc, int frames, bool whole,
                     int64_t count, bool& ended) const;
  uint64_t add_partial(const Voice& v, uint64_t pos, int32_t* acc, int frames, int64_t have) const;

  std::mutex lock_;
  int rate_;
  Channel next_id_ = 1;
  std::vector<Voice> voices_;
  int32_t acc_[2 * (max_block + Limiter::max_ahead)];  // the frames mixed, then a look ahead
  Limiter limiter_;

  std::mutex record_lock_;
  bool recording_ = false;
  std::vector<StartedSound> started_;
};

// The mixer behind the pf:: audio calls, pulled by the output device.
Mixer& mixer();

}  // namespace pf
