// SPDX-License-Identifier: MIT
// The mixer on pulled samples, with no device: volumes, pausing, looping,
// sounds played to their end, several voices summed, rate conversion, the
// limiter that keeps loud sums from clipping, and what counts as playing.
#include "platform/audio/mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <thread>
#include <vector>

#include "platform/audio/limiter.h"
#include "platform/audio/sound.h"
#include "platform/audio_record.h"

namespace {

using pf::Mixer;

pf::SoundRef make_sound(std::vector<int16_t> samples, int rate = 44100, int channels = 1,
                        bool loop = false, const char* name = "test") {
  auto s = std::make_shared<pf::Sound>();
  s->name = name;
  s->rate = rate;
  s->channels = channels;
  s->loop = loop;
  s->samples = std::move(samples);
  return s;
}

// A mono ramp of distinct, mixed-sign values, so a shifted or repeated
// frame shows.
std::vector<int16_t> ramp(int frames, int step = 7, int start = -1000) {
  std::vector<int16_t> v(frames);
  for (int i = 0; i < frames; ++i) v[i] = static_cast<int16_t>(start + step * i);
  return v;
}

std::vector<int16_t> pull(Mixer& m, int frames) {
  std::vector<int16_t> out(2 * static_cast<size_t>(frames), 12345);
  m.mix(out.data(), frames);
  return out;
}

pf::Channel play(Mixer& m, const pf::SoundRef& s, float volume = 1.0f) {
  const pf::Channel ch = m.cue(s);
  m.set_volume(ch, volume);
  m.resume(ch);
  return ch;
}

TEST(Mixer, SilenceWithNothingPlaying) {
  Mixer m;
  for (int16_t v : pull(m, 2500)) ASSERT_EQ(v, 0);
}

TEST(Mixer, VolumeScalesEverySampleLinearly) {
  const std::vector<int16_t> src = ramp(200, 150, -15000);
  for (float volume : {1.0f, 0.5f, 0.25f, 0.1f, 0.0f}) {
    SCOPED_TRACE(volume);
    Mixer m;
    play(m, make_sound(src), volume);
    const auto out = pull(m, 200);
    for (int i = 0; i < 200; ++i) {
      ASSERT_NEAR(out[2 * i], src[i] * volume, 0.5) << "frame " << i;
      ASSERT_EQ(out[2 * i + 1], out[2 * i]) << "mono reaches both sides, frame " << i;
    }
  }
}

TEST(Mixer, VolumeChangeAppliesToTheRestOfTheSound) {
  Mixer m;
  const auto src = ramp(100, 100);
  const pf::Channel ch = play(m, make_sound(src));
  pull(m, 50);
  m.set_volume(ch, 0.5f);
  EXPECT_FLOAT_EQ(m.volume(ch), 0.5f);
  const auto out = pull(m, 50);
  for (int i = 0; i < 50; ++i) ASSERT_NEAR(out[2 * i], src[50 + i] * 0.5, 0.5);
}

TEST(Mixer, StereoKeepsItsSides) {
  Mixer m;
  std::vector<int16_t> src;
  for (int i = 0; i < 64; ++i) {
    src.push_back(static_cast<int16_t>(1000 + i));
    src.push_back(static_cast<int16_t>(-2000 - i));
  }
  play(m, make_sound(src, 44100, 2));
  const auto out = pull(m, 64);
  for (int i = 0; i < 64; ++i) {
    ASSERT_EQ(out[2 * i], 1000 + i);
    ASSERT_EQ(out[2 * i + 1], -2000 - i);
  }
}

TEST(Mixer, PauseHoldsThePlaceAndResumeContinuesFromIt) {
  Mixer m;
  const auto src = ramp(300);
  const pf::Channel ch = play(m, make_sound(src));
  pull(m, 100);
  m.pause(ch);
  EXPECT_FALSE(m.playing(ch));
  for (int16_t v : pull(m, 500)) ASSERT_EQ(v, 0);
  m.resume(ch);
  EXPECT_TRUE(m.playing(ch));
  const auto out = pull(m, 200);
  for (int i = 0; i < 200; ++i) ASSERT_EQ(out[2 * i], src[100 + i]) << "frame " << i;
}

TEST(Mixer, CuedSoundWaitsForResumeFromItsStart) {
  Mixer m;
  const auto src = ramp(50);
  const pf::Channel ch = m.cue(make_sound(src));
  for (int16_t v : pull(m, 80)) ASSERT_EQ(v, 0);
  m.resume(ch);
  const auto out = pull(m, 50);
  for (int i = 0; i < 50; ++i) ASSERT_EQ(out[2 * i], src[i]);
}

TEST(Mixer, LoopWrapsSeamlesslyAcrossBlocks) {
  Mixer m;
  const auto src = ramp(37, 311);
  const pf::Channel ch = play(m, make_sound(src, 44100, 1, true));
  // Several pulls of odd sizes and one longer than a device block.
  std::vector<int16_t> all;
  for (int n : {5, 64, 1500, 3}) {
    const auto out = pull(m, n);
    for (int i = 0; i < n; ++i) all.push_back(out[2 * i]);
  }
  for (size_t i = 0; i < all.size(); ++i) ASSERT_EQ(all[i], src[i % src.size()]) << "frame " << i;
  EXPECT_TRUE(m.playing(ch));
}

TEST(Mixer, LetGoChannelPlaysToItsEndThenStopsCounting) {
  Mixer m;
  const auto src = ramp(300);
  const pf::Channel ch = play(m, make_sound(src));
  auto out = pull(m, 299);
  EXPECT_TRUE(m.playing(ch));
  out = pull(m, 1);
  EXPECT_EQ(out[0], src[299]);
  EXPECT_FALSE(m.playing(ch));
  for (int16_t v : pull(m, 100)) ASSERT_EQ(v, 0);
  // A finished channel is forgotten: its id now names nothing.
  m.resume(ch);
  m.set_volume(ch, 0.7f);
  EXPECT_FALSE(m.playing(ch));
  EXPECT_EQ(m.volume(ch), 0.0f);
  for (int16_t v : pull(m, 10)) ASSERT_EQ(v, 0);
}

TEST(Mixer, EndFallsInsideABlockAndTheRestIsSilent) {
  Mixer m;
  play(m, make_sound(ramp(10, 1, 500)));
  const auto out = pull(m, 64);
  for (int i = 0; i < 10; ++i) ASSERT_EQ(out[2 * i], 500 + i);
  for (int i = 10; i < 64; ++i) ASSERT_EQ(out[2 * i], 0) << "frame " << i;
}

TEST(Mixer, EffectsStartedTogetherAreSummed) {
  Mixer m;
  const auto a = ramp(100, 3, 100);
  const auto b = ramp(60, -5, 2000);
  play(m, make_sound(a));
  play(m, make_sound(b), 0.5f);
  const auto out = pull(m, 100);
  for (int i = 0; i < 100; ++i) {
    const double want = a[i] + (i < 60 ? b[i] * 0.5 : 0.0);
    ASSERT_NEAR(out[2 * i], want, 0.5) << "frame " << i;
  }
}

// --- The limiter --------------------------------------------------------------

// A mono sine, `frames` long, peaking at `amplitude`.
std::vector<int16_t> sine(int frames, double amplitude, double hz = 441.0) {
  std::vector<int16_t> v(static_cast<size_t>(frames));
  for (int i = 0; i < frames; ++i)
    v[static_cast<size_t>(i)] =
        static_cast<int16_t>(std::lround(amplitude * std::sin(2 * M_PI * hz * i / 44100.0)));
  return v;
}

double decibels(double ratio) {
  return 20.0 * std::log10(ratio);
}

// The volumes the menu's Sound and Music rows give, "10%" to "Max": summed
// by tenths, and the start's own 1.0.
std::vector<float> menu_volumes() {
  std::vector<float> v{1.0f};
  float sum = 0.0f;
  for (int step = 1; step <= 10; ++step) v.push_back(sum = sum + 0.1f);
  return v;
}

bool full_scale(int16_t v) {
  return v >= 32767 || v <= -32767;
}

// Alone, a sound plays as loud as it is: exactly so up to the knee (where
// every one of the game's sounds peaks), within 1 dB up to full scale.
TEST(Limiter, OneSoundKeepsItsLevel) {
  for (double amplitude : {3000.0, 20000.0, 25521.0, 26000.0, 29000.0, 32767.0}) {
    const std::vector<int16_t> src = sine(8820, amplitude);
    for (float volume : menu_volumes()) {
      SCOPED_TRACE(testing::Message() << "peak " << amplitude << " at volume " << volume);
      Mixer m;
      play(m, make_sound(src), volume);
      const auto out = pull(m, 8820);
      double peak = 0, want_peak = 0, energy = 0, want_energy = 0;
      bool exact = true;
      for (size_t i = 0; i < src.size(); ++i) {
        const double want = src[i] * static_cast<double>(volume);
        const int16_t got = out[2 * i];
        exact = exact && std::fabs(got - want) <= 0.501;
        peak = std::max(peak, std::fabs(got));
        want_peak = std::max(want_peak, std::fabs(want));
        energy += double(got) * got;
        want_energy += want * want;
      }
      if (want_peak <= pf::Limiter::knee) {
        EXPECT_TRUE(exact) << "changed below the knee";
      }
      EXPECT_LE(peak, want_peak + 0.5);
      EXPECT_GE(decibels(peak / want_peak), -1.0) << "peak " << peak;
      EXPECT_GE(decibels(std::sqrt(energy / want_energy)), -1.0) << "loudness";
    }
  }
}

// Any sum of voices stays short of full scale, on its own side of zero,
// louder sums louder; a sum past the knee is not pushed below it.
TEST(Limiter, SumsNeverReachFullScale) {
  struct Case {
    int16_t a, b;
    float volume;
  };
  const Case cases[] = {{32767, -32768, 1.0f}, {20000, 5000, 1.0f},    {20000, 10000, 1.0f},
                        {30000, 10000, 1.0f},  {-30000, -10000, 1.0f}, {20000, 0, 2.0f},
                        {32767, 32767, 1.0f},  {-32768, -32768, 1.0f}, {-20000, 0, 3.0f},
                        {32767, 32767, 16.0f}};
  int16_t last = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.a << " + " << c.b << " at " << c.volume);
    Mixer m;
    play(m, make_sound(std::vector<int16_t>(64, c.a)), c.volume);
    play(m, make_sound(std::vector<int16_t>(64, c.b)), c.volume);
    const auto out = pull(m, 64);
    const double sum = (c.a + c.b) * static_cast<double>(c.volume);
    for (int16_t v : out) {
      ASSERT_FALSE(full_scale(v)) << v;
      ASSERT_EQ(v < 0, sum < 0) << v;
      if (std::fabs(sum) <= pf::Limiter::knee) {
        ASSERT_EQ(v, sum) << "below the knee the sum passes as it is";
      } else {
        ASSERT_GE(std::abs(v), pf::Limiter::knee) << v;
      }
    }
    // The positive sums come in rising order.
    if (sum > 0) {
      EXPECT_GE(out[0], last);
      last = out[0];
    }
  }
}

// The gain on each block of `block` frames while `frames` are mixed.
std::vector<float> gains(Mixer& m, int frames, int block, std::vector<int16_t>* out = nullptr) {
  std::vector<float> g;
  std::vector<int16_t> buf(2 * static_cast<size_t>(block));
  for (int done = 0; done < frames; done += block) {
    m.mix(buf.data(), block);
    if (out) out->insert(out->end(), buf.begin(), buf.end());
    g.push_back(m.limiter_gain());
  }
  return g;
}

// Blocks from the last one whose gain fell (the sum pushed it down) to the
// first after it back at 1; -1 when it never fell, or never came back.
int blocks_to_recover(const std::vector<float>& g) {
  int fell = -1;
  for (size_t i = 1; i < g.size(); ++i)
    if (g[i] < g[i - 1]) fell = static_cast<int>(i);
  if (fell < 0) return -1;
  for (size_t i = static_cast<size_t>(fell); i < g.size(); ++i)
    if (g[i] == 1.0f) return static_cast<int>(i) - fell;
  return -1;
}

constexpr int gain_block = 16;
constexpr int quarter_second = 44100 / 4;

TEST(Limiter, GainComesBackToOneAfterALoudBurst) {
  // Seven full-scale voices for half a second over a quiet one that goes on.
  Mixer m;
  const auto quiet = sine(44100 * 2, 3000, 300);
  play(m, make_sound(quiet));
  for (int i = 0; i < 7; ++i) play(m, make_sound(sine(22050, 32767)), menu_volumes().back());
  std::vector<int16_t> out;
  const std::vector<float> g = gains(m, 44100, gain_block, &out);
  EXPECT_LT(*std::min_element(g.begin(), g.end()), 0.2f) << "the burst is held down";
  EXPECT_LE(*std::max_element(g.begin(), g.end()), 1.0f);
  const int back = blocks_to_recover(g);
  ASSERT_GE(back, 0);
  EXPECT_LE(back * gain_block, quarter_second);
  for (int16_t v : out) ASSERT_FALSE(full_scale(v)) << v;
  // Back at 1, the quiet voice plays exactly as it is.
  const size_t from = out.size() - 2 * 4410;
  for (size_t i = from; i < out.size(); i += 2) ASSERT_EQ(out[i], quiet[i / 2]) << i / 2;
}

// The loudest moment the game makes: every effect started in one frame over
// the music, all at "Max". The same voices mixed one by one pass the limiter
// untouched (each is below the knee): their sum is the mix without it.
TEST(Limiter, TheGameLoudestMomentNeverClips) {
  std::vector<pf::SoundRef> effects;
  for (const char* name : {"expld", "flyin", "dbomb", "start", "dmond", "psgas"}) {
    effects.push_back(pf::load_sound(std::string(OV_BINARY_DIR "/data/") + name + ".ogg", 0));
    ASSERT_TRUE(effects.back()) << name;
  }
  const pf::SoundRef music = pf::load_sound(OV_BINARY_DIR "/data/music.ogg", pf::sound_loop);
  ASSERT_TRUE(music);
  const float max = menu_volumes().back();
  const int frames = 44100 * 5 / 2;
  int over_full_scale = 0;
  for (int offset_s : {0, 8, 16, 24}) {
    SCOPED_TRACE(testing::Message() << "effects started " << offset_s << " s into the music");
    const int offset = 44100 * offset_s;
    Mixer all;
    play(all, music, max);
    std::vector<int32_t> sum(2 * static_cast<size_t>(frames), 0);
    {
      Mixer alone;
      play(alone, music, max);
      pull(alone, offset);
      const auto out = pull(alone, frames);
      for (size_t i = 0; i < sum.size(); ++i) sum[i] += out[i];
    }
    for (const pf::SoundRef& e : effects) {
      Mixer alone;
      play(alone, e, max);
      const auto out = pull(alone, frames);
      for (size_t i = 0; i < sum.size(); ++i) sum[i] += out[i];
    }
    pull(all, offset);
    for (const pf::SoundRef& e : effects) play(all, e, max);
    std::vector<int16_t> out;
    const std::vector<float> g = gains(all, frames, gain_block, &out);

    int32_t sum_peak = 0;
    int sum_over = 0, out_peak = 0;
    for (size_t i = 0; i < sum.size(); ++i) {
      sum_peak = std::max(sum_peak, std::abs(sum[i]));
      sum_over += std::abs(sum[i]) >= 32767;
      out_peak = std::max(out_peak, std::abs(int(out[i])));
      ASSERT_FALSE(full_scale(out[i])) << "sample " << i;
    }
    over_full_scale += sum_over;
    const int back = blocks_to_recover(g);
    const float lowest = *std::min_element(g.begin(), g.end());
    std::cout << "[ limiter  ] effects at " << offset_s << " s: sum peak " << sum_peak << ", "
              << sum_over << " samples at or past full scale; out peak " << out_peak
              << ", lowest gain " << decibels(lowest) << " dB, back to 1 after "
              << back * gain_block * 1000 / 44100 << " ms\n";
    if (lowest < 1.0f) {
      ASSERT_GE(back, 0) << "the gain never came back to 1";
      EXPECT_LE(back * gain_block, quarter_second);
    }
  }
  EXPECT_GT(over_full_scale, 0) << "the moment is loud enough to clip without the limiter";
}

TEST(Mixer, DurationFollowsTheRatesOfSoundAndOutput) {
  struct Case {
    int sound_rate, output_rate, frames;
  };
  const Case cases[] = {{22050, 44100, 100}, {44100, 44100, 100}, {11025, 44100, 40},
                        {44100, 22050, 100}, {32000, 48000, 320}, {48000, 44100, 480}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.sound_rate << " -> " << c.output_rate);
    Mixer m(c.output_rate);
    // All-positive samples: any played output frame is non-zero.
    const pf::Channel ch = play(m, make_sound(std::vector<int16_t>(c.frames, 1000), c.sound_rate));
    int lasted = 0;
    while (m.playing(ch) && lasted < 10 * c.frames) {
      const auto out = pull(m, 1);
      ASSERT_NE(out[0], 0) << "output frame " << lasted;
      ++lasted;
    }
    const double want = static_cast<double>(c.frames) * c.output_rate / c.sound_rate;
    EXPECT_NEAR(lasted, want, 1.0);
  }
}

TEST(Mixer, HalfRateSoundIsInterpolatedBetweenItsFrames) {
  Mixer m(44100);
  const int n = 50;
  const auto src = ramp(n, 400, -10000);
  const pf::Channel ch = play(m, make_sound(src, 22050));
  const auto out = pull(m, 2 * n);
  for (int k = 0; k < n; ++k) {
    ASSERT_EQ(out[4 * k], src[k]) << "on frame " << k;
    // Half way to the next frame; past the last one the sound ends in silence.
    const double next = k + 1 < n ? src[k + 1] : 0;
    ASSERT_NEAR(out[4 * k + 2], (src[k] + next) / 2.0, 0.5) << "after frame " << k;
  }
  EXPECT_FALSE(m.playing(ch));
}

TEST(Mixer, ResampledLoopKeepsItsShapeAcrossTheSeam) {
  // 441 Hz at 22050 Hz: exactly 50 frames a period, so 100 at 44100 Hz.
  // A cosine starts at its peak, so the loop's seam is interpolated towards
  // the first frame, not towards silence.
  std::vector<int16_t> src(2000);
  for (size_t i = 0; i < src.size(); ++i)
    src[i] = static_cast<int16_t>(std::lround(20000 * std::cos(2 * M_PI * i / 50.0)));
  Mixer m(44100);
  play(m, make_sound(src, 22050, 1, true));
  const auto out = pull(m, 5000);  // the seam comes after output frame 3999
  for (int i = 0; i < 5000; ++i) {
    const double want = 20000 * std::cos(2 * M_PI * i / 100.0);
    // Linear interpolation sags by at most A(1 - cos(pi/50)) ~ 40 between frames.
    ASSERT_NEAR(out[2 * i], want, 45.0) << "frame " << i;
  }
}

TEST(Mixer, PlayingOnlyWhileASoundRunsUnpaused) {
  Mixer m;
  const auto sound = make_sound(ramp(100));
  const pf::Channel idle = m.allocate();
  const pf::Channel none = m.cue(nullptr);
  const pf::Channel cued = m.cue(sound);
  const pf::Channel silent = play(m, sound, 0.0f);
  const pf::Channel paused = play(m, sound);
  m.pause(paused);
  const pf::Channel stopped = play(m, sound);
  m.stop(stopped);
  m.resume(none);
  m.resume(idle);
  struct Case {
    const char* what;
    pf::Channel ch;
    bool playing;
  };
  const Case cases[] = {{"allocated idle channel", idle, false},
                        {"cued nothing, resumed", none, false},
                        {"cued, not yet resumed", cued, false},
                        {"volume 0", silent, true},
                        {"paused", paused, false},
                        {"stopped", stopped, false},
                        {"channel 0", 0, false},
                        {"never handed out", 99999, false},
                        {"negative", -3, false}};
  for (const Case& c : cases) EXPECT_EQ(m.playing(c.ch), c.playing) << c.what;
  for (int16_t v : pull(m, 100)) ASSERT_EQ(v, 0) << "only the silent voice runs";
  EXPECT_FALSE(m.playing(silent)) << "volume 0 still runs to its end";
}

TEST(Mixer, StopSilencesAtOnceAndIdsAreNeverReused) {
  Mixer m;
  const auto sound = make_sound(std::vector<int16_t>(500, 4000), 44100, 1, true);
  const pf::Channel first = play(m, sound);
  pull(m, 10);
  m.stop(first);
  for (int16_t v : pull(m, 50)) ASSERT_EQ(v, 0);
  const pf::Channel second = play(m, sound);
  EXPECT_NE(second, first);
  EXPECT_NE(second, m.allocate());
  // Calls with the old id leave the new channel alone.
  m.stop(first);
  m.pause(first);
  m.set_volume(first, 0.0f);
  EXPECT_TRUE(m.playing(second));
  EXPECT_EQ(pull(m, 1)[0], 4000);
}

TEST(Mixer, RecordsEachSoundWhenItFirstStarts) {
  Mixer m;
  const auto expld = make_sound(ramp(100), 44100, 1, false, "expld");
  const auto music = make_sound(ramp(100), 44100, 1, true, "music");
  play(m, expld);  // before recording: kept nowhere
  m.set_recording(true);
  play(m, expld, 0.3f);
  const pf::Channel mus = play(m, music, 0.8f);
  m.pause(mus);
  m.resume(mus);  // continuing is not starting
  m.set_volume(mus, 0.1f);
  play(m, nullptr);
  const pf::Channel later = m.cue(expld);  // cued, not yet started
  auto got = m.take_started();
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].name, "expld");
  EXPECT_FLOAT_EQ(got[0].volume, 0.3f);
  EXPECT_EQ(got[1].name, "music");
  EXPECT_FLOAT_EQ(got[1].volume, 0.8f);
  EXPECT_TRUE(m.take_started().empty()) << "taking clears";
  m.set_volume(later, 0.0f);
  m.resume(later);
  got = m.take_started();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].volume, 0.0f);
  m.set_recording(false);
  play(m, expld);
  EXPECT_TRUE(m.take_started().empty());
}

TEST(Mixer, VolumeOutsideItsRangeIsTamed) {
  Mixer m;
  const pf::Channel ch = play(m, make_sound(std::vector<int16_t>(8, 1000)), -2.0f);
  EXPECT_EQ(m.volume(ch), 0.0f);
  m.set_volume(ch, std::nanf(""));
  EXPECT_EQ(m.volume(ch), 0.0f);
  for (int16_t v : pull(m, 8)) ASSERT_EQ(v, 0);
}

// The game thread changes channels while the device's thread mixes; the
// sanitizers watch for a voice or sound freed under the mixer's feet.
TEST(Mixer, GameAndDeviceThreadsShareTheTable) {
  Mixer m;
  const auto shortest = make_sound(ramp(300));
  std::atomic<bool> done{false};
  std::thread device([&] {
    std::vector<int16_t> block(2 * Mixer::max_block);
    while (!done) m.mix(block.data(), Mixer::max_block);
  });
  std::vector<pf::Channel> kept;
  for (int i = 0; i < 3000; ++i) {
    // Each effect gets a sound of its own that only the channel holds.
    const pf::Channel ch = play(m, make_sound(ramp(50 + i % 200)), 0.5f);
    if (i % 3 == 0) m.stop(ch);
    if (i % 7 == 0) kept.push_back(ch);
    if (i % 11 == 0) play(m, shortest);
  }
  done = true;
  device.join();
  pull(m, 400);  // anything still running is shorter than this
  for (pf::Channel ch : kept) EXPECT_FALSE(m.playing(ch));
  for (int16_t v : pull(m, 10)) ASSERT_EQ(v, 0);
}

// Played out without a card, every voice must end up where mixing would
// have left it: the same voices still playing, and the next samples the
// same, across ends, loop seams and rate changes.
TEST(Mixer, PlayingOutSilentlyMovesVoicesAsMixingDoes) {
  struct Case {
    const char* name;
    int frames, rate;
    bool loop;
    int out_rate;
    int first, passes;  // mixed before, then frames let pass in each way
  };
  const Case cases[] = {
      {"once, ends inside the stretch", 1500, 44100, false, 44100, 0, 1000},
      {"once, ends exactly at its end", 2048, 44100, false, 44100, 0, 1024},
      {"once, already at its end", 300, 44100, false, 44100, 300, 10},
      {"loop across its seam", 700, 44100, true, 44100, 100, 1000},
      {"loop shorter than a step block", 3, 44100, true, 44100, 1, 2500},
      {"half rate, across the end", 1000, 22050, false, 44100, 10, 1995},
      {"half rate loop", 999, 22050, true, 44100, 0, 4000},
      {"odd rates, loop", 1234, 32000, true, 48000, 7, 3333},
      {"one frame, once", 1, 44100, false, 44100, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Mixer mixed(c.out_rate), silent(c.out_rate);
    const pf::SoundRef sound = make_sound(ramp(c.frames), c.rate, 1, c.loop);
    const pf::SoundRef other = make_sound(ramp(50, 3, 100), 44100, 1, false);
    const pf::Channel a = play(mixed, sound, 0.5f), b = play(mixed, other);
    ASSERT_EQ(play(silent, sound, 0.5f), a);
    ASSERT_EQ(play(silent, other), b);
    pull(mixed, c.first);
    pull(silent, c.first);
    pull(mixed, c.passes);
    silent.play_out(c.passes);
    EXPECT_EQ(mixed.playing(a), silent.playing(a));
    EXPECT_EQ(mixed.playing(b), silent.playing(b));
    EXPECT_EQ(pull(mixed, 3000), pull(silent, 3000));
  }
}

// A sound decoded for its length alone plays silence, and ends or loops
// where the same sound with its samples does; while its length is still
// being found the device does not wait for it.
TEST(Mixer, AnUnheardSoundIsSilenceThatMovesAsTheHeardOne) {
  const struct Case {
    const char* name;
    bool loop;
  } cases[] = {{"once", false}, {"loop", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const pf::SoundRef heard = make_sound(ramp(1500), 22050, 1, c.loop);
    auto unheard = std::make_shared<pf::Sound>();
    unheard->rate = 22050;
    unheard->channels = 1;
    unheard->loop = c.loop;
    unheard->heard = false;
    unheard->finish_filling(1500);
    Mixer a, b;
    const pf::Channel ca = play(a, heard), cb = play(b, unheard);
    for (const int frames : {1000, 1990, 1000}) {
      pull(a, frames);
      for (int16_t v : pull(b, frames)) ASSERT_EQ(v, 0);
      EXPECT_EQ(a.playing(ca), b.playing(cb)) << frames;
    }
  }
  auto finding = std::make_shared<pf::Sound>();
  finding->heard = false;
  finding->start_filling();
  finding->rate = 44100;
  finding->channels = 1;
  finding->filled(500);
  Mixer m;
  const pf::Channel ch = play(m, finding);
  for (int16_t v : pull(m, 2000)) ASSERT_EQ(v, 0);
  EXPECT_TRUE(m.playing(ch));
}

// A sound still decoding: a worker fills it from its start while a device
// pulls the mix. Whatever is there plays exactly as the whole sound would;
// at the end of it the voice holds its place, and goes on from there once
// more has come.
TEST(Mixer, ASoundStillDecodingPlaysWhatIsThereAsTheWholeSound) {
  const std::vector<int16_t> all = ramp(3000);
  const pf::SoundRef whole = make_sound(all, 22050, 1, true);
  auto partial = std::make_shared<pf::Sound>();
  partial->loop = true;
  partial->start_filling();
  partial->rate = 22050;
  partial->channels = 1;
  partial->samples.assign(all.size(), 0);
  std::copy(all.begin(), all.begin() + 1000, partial->samples.begin());
  partial->filled(1000);

  Mixer a, b;
  play(a, whole);
  const pf::Channel ch = play(b, partial);
  // 1000 frames at half the output rate: up to 1998 output frames, as the
  // whole sound gives them; then the rest of the block is held back.
  const std::vector<int16_t> first = pull(a, 1998);
  const std::vector<int16_t> got = pull(b, 2100);
  EXPECT_TRUE(std::equal(first.begin(), first.end(), got.begin()));
  EXPECT_TRUE(std::all_of(got.begin() + 2 * 1998, got.end(), [](int16_t v) { return v == 0; }));
  EXPECT_TRUE(b.playing(ch));
  // The rest comes and the sound is whole: it goes on where it held, round
  // its loop, as the whole sound does.
  std::copy(all.begin() + 1000, all.end(), partial->samples.begin() + 1000);
  partial->finish_filling(3000);
  EXPECT_EQ(pull(b, 7000), pull(a, 7000));
}

TEST(Mixer, PlayingOutSilentlyWaitsForASoundStillDecoding) {
  auto partial = std::make_shared<pf::Sound>();
  partial->start_filling();
  partial->rate = 44100;
  partial->channels = 1;
  partial->samples.assign(1500, 1);
  partial->filled(500);
  Mixer m;
  const pf::Channel ch = play(m, partial);
  // Its end is 1500 frames in, not at the 500 there are yet: playing out
  // 1499 frames must wait for the rest rather than end it early.
  std::thread worker([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    partial->finish_filling(1500);
  });
  m.play_out(1499);
  worker.join();
  EXPECT_TRUE(m.playing(ch));
  m.play_out(1);
  EXPECT_FALSE(m.playing(ch));
}

TEST(Mixer, ASoundThatDecodedToNothingEndsItsVoice) {
  auto empty = std::make_shared<pf::Sound>();
  empty->loop = true;
  empty->start_filling();
  Mixer a, b;
  const pf::Channel ca = play(a, empty), cb = play(b, empty);
  empty->finish_filling(0);
  for (int16_t v : pull(a, 100)) ASSERT_EQ(v, 0);
  b.play_out(100);
  EXPECT_FALSE(a.playing(ca));
  EXPECT_FALSE(b.playing(cb));
}

// The game's calls and the headless runner's hooks all reach the one mixer
// that a device (or, without one, the runner) pulls.
TEST(SharedMixer, GameCallsAndSilentRunningMeet) {
  pf::record_started_sounds(true);
  pf::take_started_sounds();
  const pf::SoundRef sound = make_sound(ramp(2000), 22050, 1, false, "psgas");
  const pf::Channel ch = pf::cue_sound(sound);
  pf::set_channel_volume(ch, 0.25f);
  EXPECT_FALSE(pf::channel_playing(ch));
  pf::resume_channel(ch);
  EXPECT_TRUE(pf::channel_playing(ch));
  EXPECT_FLOAT_EQ(pf::channel_volume(ch), 0.25f);
  const auto started = pf::take_started_sounds();
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0].name, "psgas");
  EXPECT_FLOAT_EQ(started[0].volume, 0.25f);
  pf::run_sound_without_device(3999);  // 2000 frames at half the output rate
  EXPECT_TRUE(pf::channel_playing(ch));
  pf::run_sound_without_device(1);
  EXPECT_FALSE(pf::channel_playing(ch));
  pf::record_started_sounds(false);
}

}  // namespace
