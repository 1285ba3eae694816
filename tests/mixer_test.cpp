// SPDX-License-Identifier: MIT
// The mixer on pulled samples, with no device: volumes, pausing, looping,
// sounds played to their end, several voices summed, rate conversion, the
// limiter that keeps loud sums from clipping, and what counts as playing.
#include "audio/mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <thread>
#include <vector>

#include "audio/limiter.h"
#include "audio/sound.h"
#include "backend/audio_record.h"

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

// The volumes the menu's Sound and Music rows give, "10%" to "Max": summed
// by tenths, and the start's own 1.0.
std::vector<float> menu_volumes() {
  std::vector<float> v{1.0f};
  float sum = 0.0f;
  for (int step = 1; step <= 10; ++step) v.push_back(sum = sum + 0.1f);
  return v;
}

// The gain's curves: a half cosine from 0 to 1.
double smooth(double x) {
  return 0.5 * (1.0 - std::cos(M_PI * x));
}

// A sum that fits in 16 bits comes out exactly as it is, full scale and
// -32768 included, one voice or two, at every volume of the menu.
TEST(Limiter, SumsThatFitPassExactly) {
  for (double amplitude : {3000.0, 20000.0, 26000.0, 29000.0, 32767.0}) {
    const std::vector<int16_t> src = sine(8820, amplitude);
    for (float volume : menu_volumes()) {
      SCOPED_TRACE(testing::Message() << "peak " << amplitude << " at volume " << volume);
      Mixer m;
      play(m, make_sound(src), volume);
      const auto out = pull(m, 8820);
      for (size_t i = 0; i < src.size(); ++i)
        ASSERT_EQ(out[2 * i], std::lrintf(src[i] * volume)) << "frame " << i;
      EXPECT_EQ(m.limiter_gain(), 1.0f);
    }
  }
  const struct {
    int16_t a, b;
  } sums[] = {{32767, 0}, {20000, 12767}, {-20000, -12768}, {-32768, 0}, {32767, -32768}};
  for (const auto& c : sums) {
    SCOPED_TRACE(testing::Message() << c.a << " + " << c.b);
    Mixer m;
    play(m, make_sound(std::vector<int16_t>(300, c.a)));
    play(m, make_sound(std::vector<int16_t>(300, c.b)));
    for (int16_t v : pull(m, 300)) ASSERT_EQ(v, c.a + c.b);
  }
}

// A sum past full scale lands on it, on its own side of zero, and the other
// side is brought down by the same gain: a sound keeps its place.
TEST(Limiter, SumsPastFullScaleLandOnItWithOneGainForBothSides) {
  struct Case {
    int16_t left, right;  // one stereo voice, played twice at `volume`
    float volume;
  };
  const Case cases[] = {{30000, 10000, 1.0f},  {-30000, -12000, 1.0f}, {32767, 32767, 1.0f},
                        {-32768, 20000, 1.0f}, {20000, -5000, 3.0f},   {32767, -32768, 16.0f},
                        {17000, 0, 1.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.left << ", " << c.right << " twice at " << c.volume);
    std::vector<int16_t> frames;
    for (int i = 0; i < 64; ++i) frames.insert(frames.end(), {c.left, c.right});
    Mixer m;
    play(m, make_sound(frames, 44100, 2), c.volume);
    play(m, make_sound(frames, 44100, 2), c.volume);
    const auto out = pull(m, 64);
    const double l = 2.0 * std::lrintf(c.left * c.volume),
                 r = 2.0 * std::lrintf(c.right * c.volume);
    const double loud = std::max(l >= 0 ? l : -l - 1, r >= 0 ? r : -r - 1);
    ASSERT_GT(loud, 32767) << "the case is too quiet to test";
    const double gain = 32767 / loud;
    for (size_t i = 0; i < out.size(); i += 2) {
      ASSERT_NEAR(out[i], l * gain, 0.5) << "frame " << i / 2;
      ASSERT_NEAR(out[i + 1], r * gain, 0.5) << "frame " << i / 2;
    }
    EXPECT_NEAR(m.limiter_gain(), gain, 1e-6);
  }
}

// One frame too loud in a quiet sum: the gain leaves 1 exactly the
// look-ahead before it, comes down on a half cosine to just what that frame
// needs, holds, then comes back to 1 on a half cosine of the release's
// length: not sooner, not later, and without a step. Every frame outside
// that stretch is the sum as it is. Turned out a frame at a time and all at
// once, the same.
TEST(Limiter, ShapesOnlyAroundALoudFrameOnFixedCurves) {
  struct Case {
    int rate;
    int32_t loud;  // the loud frame's left side
  };
  const Case cases[] = {{44100, 65534}, {44100, -40000}, {48000, 100000}, {22050, 32768}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.loud << " at " << c.rate << " Hz");
    pf::Limiter lim(c.rate);
    const int ahead = lim.ahead(), hold = lim.hold_frames(), release = lim.release_frames();
    ASSERT_EQ(ahead, std::lround(pf::Limiter::lookahead_seconds * c.rate));
    ASSERT_EQ(hold, std::lround(pf::Limiter::hold_seconds * c.rate));
    ASSERT_EQ(release, std::lround(pf::Limiter::release_seconds * c.rate));
    const int at = 1000, frames = at + hold + release + 1000;
    std::vector<int32_t> sum(2 * static_cast<size_t>(frames + ahead));
    for (size_t i = 0; i < sum.size(); i += 2) {
      sum[i] = static_cast<int32_t>(std::lround(3000 * std::sin(i * 0.01)));
      sum[i + 1] = static_cast<int32_t>(std::lround(-2000 * std::cos(i * 0.013)));
    }
    sum[2 * at] = c.loud;
    const double need = 32767.0 / (c.loud >= 0 ? c.loud : -c.loud - 1);
    const auto expected = [&](int i) {
      if (i < at - ahead) return 1.0;
      if (i <= at) return 1.0 - (1.0 - need) * smooth(1.0 - double(at - i) / ahead);
      if (i <= at + hold) return need;
      if (i < at + hold + release)
        return need + (1.0 - need) * smooth(double(i - at - hold) / release);
      return 1.0;
    };
    std::vector<int16_t> one_by_one(2 * static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) {
      lim.run(&sum[2 * i], &one_by_one[2 * i], 1);
      const double want = expected(i);
      ASSERT_NEAR(lim.gain(), want, 1e-6) << "frame " << i - at << " from the loud one";
      for (int side = 0; side < 2; ++side) {
        const size_t k = 2 * static_cast<size_t>(i) + side;
        if (want == 1.0)
          ASSERT_EQ(one_by_one[k], sum[k]) << "frame " << i - at << " from the loud one";
        else
          ASSERT_NEAR(one_by_one[k], sum[k] * want, 0.51) << "frame " << i - at;
      }
    }
    pf::Limiter whole(c.rate);
    std::vector<int16_t> at_once(one_by_one.size());
    whole.run(sum.data(), at_once.data(), frames);
    EXPECT_EQ(at_once, one_by_one);
  }
}

// The plain sum of the voices mixed each alone (each fits in 16 bits, so
// passes as it is), for `frames` frames and the limiter's look-ahead after.
std::vector<int32_t> plain_sum(const std::vector<pf::SoundRef>& sounds, float volume, int frames) {
  const int total = frames + pf::Limiter(44100).ahead();
  std::vector<int32_t> sum(2 * static_cast<size_t>(total), 0);
  for (const pf::SoundRef& s : sounds) {
    Mixer alone;
    play(alone, s, volume);
    const auto out = pull(alone, total);
    for (size_t i = 0; i < sum.size(); ++i) sum[i] += out[i];
  }
  return sum;
}

// Whatever size of block the device pulls, the mix is what one limiter
// makes of the whole plain sum: what it sees coming is what the voices then
// really give.
TEST(Limiter, MixesAsOnePassOverThePlainSumWhateverTheBlock) {
  const std::vector<pf::SoundRef> voices = {make_sound(sine(20000, 30000, 300)),
                                            make_sound(sine(9000, 25000, 170), 22050),
                                            make_sound(sine(30000, 6000, 1000), 44100, 1, true)};
  const int frames = 30000;
  const std::vector<int32_t> sum = plain_sum(voices, 1.0f, frames);
  std::vector<int16_t> want(2 * static_cast<size_t>(frames));
  pf::Limiter(44100).run(sum.data(), want.data(), frames);
  ASSERT_NE(std::vector<int32_t>(want.begin(), want.end()),
            std::vector<int32_t>(sum.begin(), sum.begin() + 2 * frames))
      << "the sum is loud enough to be limited";
  for (int block : {1, 7, 100, 1024, 4000}) {
    SCOPED_TRACE(testing::Message() << "blocks of " << block);
    Mixer m;
    for (const pf::SoundRef& v : voices) play(m, v);
    std::vector<int16_t> got;
    for (int done = 0; done < frames; done += block) {
      const auto part = pull(m, std::min(block, frames - done));
      got.insert(got.end(), part.begin(), part.end());
    }
    ASSERT_EQ(got, want);
  }
}

// After a burst of seven full-scale voices the gain rises back to 1 along
// the release: never a step steeper than the release curve's steepest, at 1
// no later than hold and release after the last frame too loud, and from
// there on the quiet voice that goes on plays exactly as it is.
TEST(Limiter, GainComesBackToOneOnTheReleaseAfterALoudBurst) {
  std::vector<pf::SoundRef> voices = {make_sound(sine(44100, 3000, 300))};
  for (int i = 0; i < 7; ++i) voices.push_back(make_sound(sine(22050, 32767)));
  const int frames = 44100;
  const std::vector<int32_t> sum = plain_sum(voices, 1.0f, frames);
  pf::Limiter lim(44100);
  std::vector<int16_t> out(2 * static_cast<size_t>(frames));
  std::vector<double> gain(frames);
  int last_loud = -1;
  for (int i = 0; i < frames; ++i) {
    lim.run(&sum[2 * i], &out[2 * i], 1);
    gain[i] = lim.gain();
    if (std::abs(sum[2 * i]) > 32767) last_loud = i;
  }
  ASSERT_GT(last_loud, 20000);
  EXPECT_LT(*std::min_element(gain.begin(), gain.end()), 0.2) << "the burst is held down";
  const int back = last_loud + lim.hold_frames() + lim.release_frames();
  ASSERT_LT(back, frames);
  EXPECT_EQ(gain[back], 1.0) << "back to 1 after hold and release";
  const double deepest = *std::min_element(gain.begin() + last_loud, gain.end());
  const double steepest = (1.0 - deepest) * M_PI / 2 / lim.release_frames();
  for (int i = last_loud + 1; i < frames; ++i) {
    ASSERT_GE(gain[i], gain[i - 1] - 1e-12) << "falls again " << i - last_loud << " frames after";
    ASSERT_LE(gain[i] - gain[i - 1], steepest * 1.001)
        << "a step " << i - last_loud << " frames after";
  }
  for (int i = back; i < frames; ++i) ASSERT_EQ(out[2 * i], sum[2 * i]) << i;
}

// What the mixer made of a stretch of plain sum: the frames it changed, the
// changed ones with no frame too loud near enough to call for it (within
// the look-ahead before, or hold and release after), and whether any frame
// needed cutting because its gain was not down far enough. A fresh limiter
// turning out the sum a frame at a time gives each frame's gain, and the
// mixer must agree with it.
struct Limited {
  int loud = 0, changed = 0, changed_needlessly = 0, cut = 0, disagree = 0;
};

Limited judge(const std::vector<int32_t>& sum, const std::vector<int16_t>& out, int frames) {
  Limited r;
  pf::Limiter lim(44100);
  std::vector<int> loud_before(static_cast<size_t>(frames) + lim.ahead() + 1, 0);
  for (int i = 0; i < frames + lim.ahead(); ++i) {
    const bool loud = std::max(std::abs(sum[2 * i]), std::abs(sum[2 * i + 1])) > 32767 ||
                      std::min(sum[2 * i], sum[2 * i + 1]) < -32768;
    loud_before[i + 1] = loud_before[i] + loud;
    if (i < frames) r.loud += loud;
  }
  const int reach = lim.hold_frames() + lim.release_frames();
  std::vector<int16_t> mine(2);
  for (int i = 0; i < frames; ++i) {
    lim.run(&sum[2 * i], mine.data(), 1);
    const int from = std::max(0, i - reach), to = i + lim.ahead() + 1;
    const bool near_loud = loud_before[to] > loud_before[from];
    for (int side = 0; side < 2; ++side) {
      const size_t k = 2 * static_cast<size_t>(i) + side;
      if (out[k] != sum[k]) {
        ++r.changed;
        r.changed_needlessly += !near_loud;
      }
      r.disagree += out[k] != mine[side];
      const double scaled = sum[k] * static_cast<double>(lim.gain());
      r.cut += scaled > 32767.5 || scaled < -32768.5;
    }
  }
  return r;
}

std::vector<pf::SoundRef> game_effects() {
  std::vector<pf::SoundRef> effects;
  for (const char* name : {"expld", "flyin", "dbomb", "start", "dmond", "psgas"})
    effects.push_back(pf::load_sound(std::string(OV_BINARY_DIR "/data/") + name + ".ogg", 0));
  return effects;
}

// The music at "Max" with an effect at "Max" started every half second
// along it, each start on its own: the game's ordinary play. Where the two
// fit in 16 bits nothing is changed; where they would not, only the frames
// around those are, no frame is cut, and the mix is the limiter's.
TEST(Limiter, TheGameSoundsOverTheMusicAreChangedOnlyWhereTheyWouldClip) {
  const std::vector<pf::SoundRef> effects = game_effects();
  for (const pf::SoundRef& e : effects) ASSERT_TRUE(e);
  const pf::SoundRef music = pf::load_sound(OV_BINARY_DIR "/data/music.ogg", pf::sound_loop);
  ASSERT_TRUE(music);
  const float max = menu_volumes().back();
  const int music_frames = static_cast<int>(music->frames() * 44100 / music->rate);
  pf::Limiter lim(44100);
  const int tail = lim.hold_frames() + lim.release_frames();
  // The music alone, once round and on into its loop for the longest effect.
  int longest = 0;
  for (const pf::SoundRef& e : effects)
    longest = std::max(longest, static_cast<int>(e->frames() * 44100 / e->rate) + 1);
  const std::vector<int32_t> alone_music = plain_sum({music}, max, music_frames + longest + tail);
  for (const pf::SoundRef& e : effects) {
    SCOPED_TRACE(e->name);
    const int frames = static_cast<int>(e->frames() * 44100 / e->rate) + 1 + tail;
    const std::vector<int32_t> alone_effect = plain_sum({e}, max, frames);
    int starts = 0, clipping = 0, changed = 0;
    for (int offset = 0; offset < music_frames; offset += 22050, ++starts) {
      SCOPED_TRACE(testing::Message() << "started " << offset / 44100.0 << " s into the music");
      std::vector<int32_t> sum(alone_effect);
      for (size_t i = 0; i < sum.size(); ++i)
        sum[i] += alone_music[2 * static_cast<size_t>(offset) + i];
      Mixer m;
      play(m, music, max);
      m.play_out(offset);
      play(m, e, max);
      const std::vector<int16_t> out = pull(m, frames);
      const Limited r = judge(sum, out, frames);
      ASSERT_EQ(r.changed_needlessly, 0) << r.changed << " frames changed";
      ASSERT_EQ(r.cut, 0);
      ASSERT_EQ(r.disagree, 0);
      clipping += r.loud > 0;
      changed += r.changed;
    }
    std::cout << "[ limiter  ] " << e->name << " over the music, " << starts
              << " starts: " << clipping << " would clip, " << changed
              << " samples changed, none needlessly\n";
  }
}

// The loudest moment the game makes: every effect started in one frame over
// the music, all at "Max". It would clip; no frame is cut, and only the
// frames around those too loud are changed.
TEST(Limiter, TheGameLoudestMomentIsShapedNotCut) {
  std::vector<pf::SoundRef> voices = game_effects();
  for (const pf::SoundRef& e : voices) ASSERT_TRUE(e);
  const pf::SoundRef music = pf::load_sound(OV_BINARY_DIR "/data/music.ogg", pf::sound_loop);
  ASSERT_TRUE(music);
  const float max = menu_volumes().back();
  const int frames = 44100 * 5 / 2;
  int loud = 0;
  for (int offset_s : {0, 8, 16, 24}) {
    SCOPED_TRACE(testing::Message() << "effects started " << offset_s << " s into the music");
    const int offset = 44100 * offset_s;
    std::vector<int32_t> sum = plain_sum(voices, max, frames);
    const std::vector<int32_t> from_music = plain_sum({music}, max, offset + frames);
    for (size_t i = 0; i < sum.size(); ++i)
      sum[i] += from_music[2 * static_cast<size_t>(offset) + i];
    Mixer all;
    play(all, music, max);
    all.play_out(offset);
    for (const pf::SoundRef& e : voices) play(all, e, max);
    const Limited r = judge(sum, pull(all, frames), frames);
    EXPECT_EQ(r.changed_needlessly, 0);
    EXPECT_EQ(r.cut, 0);
    EXPECT_EQ(r.disagree, 0);
    loud += r.loud;
    std::cout << "[ limiter  ] all six at " << offset_s << " s: " << r.loud << " frames too loud, "
              << r.changed << " samples changed\n";
  }
  EXPECT_GT(loud, 0) << "the moment is loud enough to clip without the limiter";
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
  // 1499 frames must wait for the rest rather than end it early. The rest
  // comes only once play_out is seen waiting for it.
  std::atomic<bool> returned{false};
  bool waited = false;
  std::thread worker([&] {
    while (!returned.load() && partial->waiting() == 0) std::this_thread::yield();
    waited = !returned.load();
    partial->finish_filling(1500);
  });
  m.play_out(1499);
  returned = true;
  worker.join();
  EXPECT_TRUE(waited) << "play_out returned before the sound was whole";
  EXPECT_EQ(partial->waiting(), 0);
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
