// SPDX-License-Identifier: MIT
#pragma once
// Sound for a back end without a sound card (the headless runner and the
// tests): the record of every sound started (a cued channel resumed for the
// first time) with the volume it started at, and a way to let sound time
// pass. Not for the game.
#include <cstdint>
#include <string>
#include <vector>

namespace pf {

struct StartedSound {
  std::string name;  // the file's base name without extension: "expld", "music"
  float volume = 0;  // the channel's volume when it started
};

// Recording is off until switched on, so a long real game keeps nothing.
void record_started_sounds(bool on);
// The sounds started since the previous call, oldest first; clears them.
std::vector<StartedSound> take_started_sounds();

// Lets this many output frames (44100 a second) pass as a sound card would
// have played them, without mixing what nobody hears: effects run to their
// end and stop counting as playing, the music moves on. Without it, nothing
// ever finishes when no device pulls the mixer.
void run_sound_without_device(int64_t frames);

// Off where nothing ever pulls the mixer (the headless runner): sounds that
// open_sound opens from then on are checked as always, but not decoded:
// their length, all run_sound_without_device needs, is read from the
// stream, and they keep no samples (the music's 2.7 MB, and the worker's
// decoding, are spared). A file refused before decoding is refused the
// same; damage only decoding would find goes unseen. Mixed, such a sound
// gives silence. On from the start.
void keep_sound_samples(bool keep);

}  // namespace pf
