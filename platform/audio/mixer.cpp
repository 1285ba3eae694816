// SPDX-License-Identifier: MIT
#include "audio/mixer.h"

#include <algorithm>
#include <cmath>

#include "audio/sound.h"

namespace pf {

namespace {

constexpr float max_volume = 16.0f;  // keeps any sum of voices inside 32 bits
constexpr double fraction_scale = 1.0 / 4294967296.0;

float clean_volume(float v) {
  if (!(v > 0.0f)) return 0.0f;  // negative and NaN alike
  return std::min(v, max_volume);
}

// How far a voice's place moves in the sound per output frame, 32.32 fixed
// point. Rounded up: a step a hair too short would leave a stray near-silent
// frame after the last one.
inline uint64_t resample_step(int sound_rate, int out_rate) {
  const uint64_t out = static_cast<uint64_t>(out_rate);
  return ((static_cast<uint64_t>(sound_rate) << 32) + out - 1) / out;
}

// How far the place is between its frame and the next.
inline float place_fraction(uint64_t pos) {
  return static_cast<float>(static_cast<uint32_t>(pos) * fraction_scale);
}

// One side of an output frame: the straight line from sample a to sample b,
// frac of the way, at the voice's volume.
inline int32_t blend(float a, float b, float frac, float vol) {
  return static_cast<int32_t>(std::lrintf((a + (b - a) * frac) * vol));
}

}  // namespace

Mixer::Mixer(int output_rate)
    : rate_(output_rate > 0 ? output_rate : default_rate), limiter_(rate_) {
  voices_.reserve(64);
}

void Mixer::set_output_rate(int rate) {
  if (rate <= 0) return;
  std::lock_guard<std::mutex> hold(lock_);
  rate_ = rate;
  limiter_.set_rate(rate);
}

Mixer::Voice* Mixer::find(Channel ch) {
  if (ch == 0) return nullptr;
  for (Voice& v : voices_)
    if (v.id == ch) return v.finished ? nullptr : &v;
  return nullptr;
}

void Mixer::sweep(std::vector<SoundRef>& dropped) {
  for (Voice& v : voices_)
    if (v.finished) dropped.push_back(std::move(v.sound));
  std::erase_if(voices_, [](const Voice& v) { return v.finished; });
}

Channel Mixer::cue(const SoundRef& sound) {
  std::vector<SoundRef> dropped;
  std::lock_guard<std::mutex> hold(lock_);
  sweep(dropped);
  const Channel id = next_id_++;
  // Cueing no sound, or one without a single frame, gives a channel that
  // plays nothing: no voice is needed for it. A sound still decoding may
  // yet have frames.
  if (sound && (!sound->whole() || sound->frames() > 0)) {
    Voice v;
    v.id = id;
    v.sound = sound;
    voices_.push_back(std::move(v));
  }
  return id;
}

Channel Mixer::allocate() {
  std::vector<SoundRef> dropped;
  std::lock_guard<std::mutex> hold(lock_);
  sweep(dropped);
  return next_id_++;
}

void Mixer::set_volume(Channel ch, float volume) {
  std::lock_guard<std::mutex> hold(lock_);
  if (Voice* v = find(ch)) v->volume = clean_volume(volume);
}

float Mixer::volume(Channel ch) {
  std::lock_guard<std::mutex> hold(lock_);
  const Voice* v = find(ch);
  return v ? v->volume : 0.0f;
}

void Mixer::pause(Channel ch) {
  std::lock_guard<std::mutex> hold(lock_);
  if (Voice* v = find(ch)) v->paused = true;
}

void Mixer::resume(Channel ch) {
  StartedSound started;
  bool first = false;
  {
    std::lock_guard<std::mutex> hold(lock_);
    Voice* v = find(ch);
    if (!v) return;
    v->paused = false;
    if (!v->started) {
      v->started = true;
      first = true;
      started.volume = v->volume;
      started.name = v->sound->name;  // may allocate: the device waits a moment at most
    }
  }
  if (!first) return;
  std::lock_guard<std::mutex> hold(record_lock_);
  if (recording_) started_.push_back(std::move(started));
}

void Mixer::stop(Channel ch) {
  std::vector<SoundRef> dropped;
  std::lock_guard<std::mutex> hold(lock_);
  if (Voice* v = find(ch)) v->finished = true;
  sweep(dropped);
}  // `dropped` is freed after the lock is released

bool Mixer::playing(Channel ch) {
  std::lock_guard<std::mutex> hold(lock_);
  const Voice* v = find(ch);
  return v && !v->paused;
}

void Mixer::set_recording(bool on) {
  std::lock_guard<std::mutex> hold(record_lock_);
  recording_ = on;
  if (!on) started_.clear();
}

std::vector<StartedSound> Mixer::take_started() {
  std::lock_guard<std::mutex> hold(record_lock_);
  std::vector<StartedSound> taken;
  taken.swap(started_);
  return taken;
}

// Rate conversion is linear interpolation between neighbouring frames of the
// sound, stepping through it by (sound rate / output rate) frames per output
// frame in 32.32 fixed point. Past the last frame a looping sound continues
// with its first frame, so the seam is as smooth as any other step; a sound
// played once fades towards silence over its last step.
void Mixer::mix_voice(Voice& v, int frames, int ahead) {
  const Sound& s = *v.sound;
  bool whole = false;
  const int64_t count = s.readable(whole);
  if (!s.heard) {
    // No samples to mix: it moves on in silence, or holds its place while
    // its length is still being found (the device never waits).
    if (whole) skip_voice(v, frames);
    return;
  }
  if (whole && count == 0) {  // decoding found nothing to play
    v.finished = true;
    return;
  }
  bool ended = false;
  v.pos = add_voice(v, v.pos, acc_, frames, whole, count, ended);
  if (ended) {
    v.finished = true;
    return;
  }
  // What it plays next, for the limiter to see coming; played for real by
  // the next pass, from where it is now.
  if (ahead > 0) add_voice(v, v.pos, acc_ + 2 * frames, ahead, whole, count, ended);
}

uint64_t Mixer::add_voice(const Voice& v, uint64_t pos, int32_t* acc, int frames, bool whole,
                          int64_t count, bool& ended) const {
  if (!whole) return add_partial(v, pos, acc, frames, count);
  const Sound& s = *v.sound;
  const int ch = s.channels;
  const int16_t* smp = s.samples.data();
  const uint64_t step = resample_step(s.rate, rate_);
  const uint64_t length = static_cast<uint64_t>(count) << 32;
  const float vol = v.volume;
  for (int i = 0; i < frames; ++i) {
    if (pos >= length) {
      if (!s.loop) break;
      pos %= length;
    }
    const int64_t at = static_cast<int64_t>(pos >> 32);
    const float frac = place_fraction(pos);
    int64_t next = at + 1;
    if (next == count) next = s.loop ? 0 : -1;
    const int16_t* a = smp + at * ch;
    const float al = a[0];
    const float ar = a[ch - 1];
    float bl = 0.0f, br = 0.0f;
    if (next >= 0) {
      bl = smp[next * ch];
      br = smp[next * ch + ch - 1];
    }
    acc[2 * i] += blend(al, bl, frac, vol);
    acc[2 * i + 1] += blend(ar, br, frac, vol);
    pos += step;
  }
  ended = pos >= length && !s.loop;
  return pos;
}

// A sound still decoding is mixed as a whole one is while both frames of
// each step are there (it never reaches the sound's end or its loop's
// seam), and holds its place at the last of them until more come: with the
// worker far ahead of any player, it never has to.
uint64_t Mixer::add_partial(const Voice& v, uint64_t pos, int32_t* acc, int frames,
                            int64_t have) const {
  if (have < 2) return pos;
  const Sound& s = *v.sound;  // its rate, channels and first `have` frames are there
  const int ch = s.channels;
  const int16_t* smp = s.samples.data();
  const uint64_t step = resample_step(s.rate, rate_);
  const uint64_t room = static_cast<uint64_t>(have - 1) << 32;
  const float vol = v.volume;
  for (int i = 0; i < frames && pos < room; ++i) {
    const int64_t at = static_cast<int64_t>(pos >> 32);
    const float frac = place_fraction(pos);
    const int16_t* a = smp + at * ch;
    const int16_t* b = a + ch;
    const float al = a[0], ar = a[ch - 1], bl = b[0], br = b[ch - 1];
    acc[2 * i] += blend(al, bl, frac, vol);
    acc[2 * i + 1] += blend(ar, br, frac, vol);
    pos += step;
  }
  return pos;
}

// mix_voice's steps through the sound, without its samples. Within the
// sound the place just moves on; across the end (or the loop's seam) the
// frames are stepped one by one as mix_voice steps them.
void Mixer::skip_voice(Voice& v, int frames) {
  const Sound& s = *v.sound;
  // A sound still decoding: within the frames there, the place moves on;
  // beyond them it waits for the worker, so that no sound ends or loops
  // sooner or later than a whole one would.
  bool whole = false;
  for (int64_t have = s.readable(whole); !whole; have = s.readable(whole)) {
    if (have >= 2) {
      const uint64_t step = resample_step(s.rate, rate_);
      const uint64_t room = static_cast<uint64_t>(have - 1) << 32;
      const uint64_t span = step * static_cast<uint64_t>(frames);
      if (v.pos < room && span < room - v.pos) {
        v.pos += span;
        return;
      }
    }
    s.wait_beyond(have);
  }
  if (s.frames() == 0) {  // decoding found nothing to play
    v.finished = true;
    return;
  }
  const uint64_t step = resample_step(s.rate, rate_);
  const uint64_t length = static_cast<uint64_t>(s.frames()) << 32;
  uint64_t pos = v.pos;
  // Below 2^64 for any block: at most max_block steps of at most 192 kHz.
  const uint64_t span = step * static_cast<uint64_t>(frames);
  if (pos < length && span < length - pos) {
    pos += span;
  } else {
    for (int i = 0; i < frames; ++i) {
      if (pos >= length) {
        if (!s.loop) break;
        pos %= length;
      }
      pos += step;
    }
  }
  if (pos >= length && !s.loop) v.finished = true;
  v.pos = pos;
}

void Mixer::play_out(int frames) {
  std::lock_guard<std::mutex> hold(lock_);
  while (frames > 0) {
    const int n = std::min(frames, max_block);
    for (Voice& v : voices_)
      if (!v.paused && !v.finished) skip_voice(v, n);
    frames -= n;
  }
}

void Mixer::mix(int16_t* out, int frames) {
  std::lock_guard<std::mutex> hold(lock_);
  while (frames > 0) {
    const int n = std::min(frames, max_block);
    const int ahead = limiter_.ahead();
    std::fill(acc_, acc_ + 2 * (n + ahead), 0);
    for (Voice& v : voices_)
      if (!v.paused && !v.finished) mix_voice(v, n, ahead);
    limiter_.run(acc_, out, n);
    out += 2 * n;
    frames -= n;
  }
}

float Mixer::limiter_gain() {
  std::lock_guard<std::mutex> hold(lock_);
  return limiter_.gain();
}

Mixer& mixer() {
  static Mixer the_mixer;
  return the_mixer;
}

}  // namespace pf
