// SPDX-License-Identifier: MIT
// Decoding sound files: a known tone encoded here comes back with its
// length, rate and loudness; broken files of every kind give no sound.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "audio/sound.h"
#include "audio/vorbis_decode.h"
#include "backend/audio_record.h"
#include "platform/audio.h"
#include "tests/tone_file.h"

namespace {

// Samples are interleaved: frame i of channel c is at samples[i * channels + c], so in stereo
// frame 3's right sample is index 7.
double rms(const pf::Sound& s, int channel) {
  double sum = 0;
  const int64_t n = s.frames();
  for (int64_t i = 0; i < n; ++i) {
    const double v = s.samples[i * s.channels + channel];
    sum += v * v;
  }
  return std::sqrt(sum / static_cast<double>(n));
}

// On failure decode_vorbis gives null and fills error, which every test here checks. This call
// leaves out the length-limit argument passed in SoundsBeyondTheLengthLimitAreRefused.
pf::SoundRef decode(const Bytes& b, std::string* error) {
  return pf::decode_vorbis(b.data(), b.size(), error);
}

TEST(Vorbis, ToneComesBackWithItsLengthRateAndLoudness) {
  struct Case {
    int rate, channels, frames;
    std::vector<float> amplitude;
  };
  // Mono and stereo, two rates, and a sound shorter than one block; each must come back with its
  // exact frame count, not one rounded to blocks.
  const Case cases[] = {{44100, 1, 22050, {0.5f}},
                        {22050, 2, 11025, {0.6f, 0.2f}},
                        {44100, 1, 700, {0.3f}}};  // shorter than one block
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.channels << " channels");
    std::string error;
    const pf::SoundRef s = decode(encode_tone(c.rate, c.channels, c.frames, c.amplitude), &error);
    ASSERT_NE(s, nullptr) << error;
    EXPECT_EQ(s->rate, c.rate);
    EXPECT_EQ(s->channels, c.channels);
    EXPECT_EQ(s->frames(), c.frames);
    for (int ch = 0; ch < c.channels; ++ch) {
      // A sine of amplitude A has an RMS of A / sqrt(2).
      const double want = c.amplitude[ch] * 32767 / std::sqrt(2.0);
      EXPECT_NEAR(rms(*s, ch), want, want * 0.1) << "channel " << ch;
    }
  }
}

TEST(Vorbis, MoreThanTwoChannelsBecomeStereo) {
  std::string error;
  // Three channels go in and two must come out. Each side is checked within 1200 of its own tone's
  // RMS: about 11585 on the left and 6951 on the right.
  const pf::SoundRef s = decode(encode_tone(44100, 3, 4410, {0.5f, 0.1f, 0.3f}), &error);
  ASSERT_NE(s, nullptr) << error;
  EXPECT_EQ(s->channels, 2);
  // Three channels are left, centre, right: the sides are the first and third.
  EXPECT_NEAR(rms(*s, 0), 0.5 * 32767 / std::sqrt(2.0), 1200);
  EXPECT_NEAR(rms(*s, 1), 0.3 * 32767 / std::sqrt(2.0), 1200);
}

TEST(Vorbis, BrokenFilesGiveNoSound) {
  const Bytes good = encode_tone(44100, 1, 44100, {0.5f});
  // More than 2000 bytes, so the fixed cuts of 10 and 40 bytes fall well short of the cut at a
  // quarter of the file.
  ASSERT_GT(good.size(), 2000u);
  auto cut = [&](size_t n) { return Bytes(good.begin(), good.begin() + n); };
  Bytes flipped = good;
  // One byte in the middle of the file is changed by an exclusive or with 0x5a.
  flipped[good.size() / 2] ^= 0x5a;
  Bytes garbage(4096);
  // Seeded, so the random bytes are the same on every run.
  std::mt19937 gen(7);
  for (auto& b : garbage) b = static_cast<unsigned char>(gen());
  Bytes trailing = good;
  trailing.insert(trailing.end(), {'j', 'u', 'n', 'k'});
  const Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0,    0,    0,
                     13,   'I', 'H', 'D', 'R',  0,    0,    0,    1,    0,    0,
                     0,    1,   8,   2,   0,    0,    0,    0x90, 0x77, 0x53, 0xde};
  // 4+1+1+8+4+4+4 is 26 bytes: the start of the encoded file's first page and nothing after it.
  Bytes ogg_not_vorbis = cut(4 + 1 + 1 + 8 + 4 + 4 + 4);  // a page header with nothing after

  struct Case {
    const char* what;
    Bytes bytes;
  };
  const std::vector<Case> cases = {
      {"empty", {}},
      {"ten bytes", Bytes(good.begin(), good.begin() + 10)},
      {"cut inside the first page", cut(40)},
      {"cut after the headers", cut(good.size() / 4)},
      {"cut half way", cut(good.size() / 2)},
      {"one byte short", cut(good.size() - 1)},
      {"a byte damaged", flipped},
      {"junk after the end", trailing},
      {"random bytes", garbage},
      {"a PNG picture", png},
      {"a bare page header", ogg_not_vorbis},
  };
  // Every broken input must give both a null sound and a non-empty message.
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(decode(c.bytes, &error), nullptr) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }
}

TEST(Vorbis, SoundsBeyondTheLengthLimitAreRefused) {
  // Three seconds at 8000 Hz is 24000 frames. A limit of 3 accepts it, so a sound exactly at the
  // limit passes. A limit of 2 refuses it with the exact message checked below.
  const Bytes three_seconds = encode_tone(8000, 1, 3 * 8000, {0.2f});
  std::string error;
  EXPECT_NE(pf::decode_vorbis(three_seconds.data(), three_seconds.size(), &error, 3), nullptr)
      << error;
  EXPECT_EQ(pf::decode_vorbis(three_seconds.data(), three_seconds.size(), &error, 2), nullptr);
  EXPECT_EQ(error, "longer than 2 seconds");
}

class SoundFileTest : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the trailing XXXXXX in place, so templ becomes the created folder's path. A
    // failed ASSERT in SetUp stops the test before its body runs.
    std::string templ = testing::TempDir() + "vorbis_test_XXXXXX";
    ASSERT_NE(mkdtemp(templ.data()), nullptr);
    dir_ = templ;
  }
  // Each test's folder is removed with every file written into it.
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string write(const std::string& name, const Bytes& bytes) {
    const std::string path = dir_ + "/" + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    // An empty buffer still creates the file, zero bytes long.
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return path;
  }
  std::string dir_;
};

TEST_F(SoundFileTest, LoadNamesTheSoundAndKeepsTheLoopFlag) {
  const std::string path = write("dmond.ogg", encode_tone(44100, 1, 5000, {0.4f}));
  // The same file is loaded twice. The name is the file name without ".ogg", the loop flag follows
  // the flags, and the samples must not depend on the flag.
  const pf::SoundRef once = pf::load_sound(path, 0);
  const pf::SoundRef looped = pf::load_sound(path, pf::sound_loop);
  ASSERT_NE(once, nullptr);
  ASSERT_NE(looped, nullptr);
  EXPECT_EQ(once->name, "dmond");
  EXPECT_FALSE(once->loop);
  EXPECT_TRUE(looped->loop);
  EXPECT_EQ(once->samples, looped->samples);
}

TEST_F(SoundFileTest, FailedLoadSaysWhichFileInOneLine) {
  // 100 bytes of 'O' are no sound file. Together with the missing file this gives two failing
  // paths, each of which must be named on exactly one line of stderr.
  const std::string cut = write("flyin.ogg", Bytes(100, 'O'));
  for (const std::string& path : {dir_ + "/nothing.ogg", cut}) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(pf::load_sound(path, 0), nullptr) << path;
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(path), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  }
}

// A huge file (sparse here: it costs no disk) is refused before it is read.
TEST_F(SoundFileTest, OversizedFileIsRefusedWithoutReadingIt) {
  const std::string path = write("expld.ogg", {});
  // Grows the empty file to 2 GiB without writing data. The refusal must quote the path together
  // with its 16 MB limit.
  std::filesystem::resize_file(path, 2ull * 1024 * 1024 * 1024);
  testing::internal::CaptureStderr();
  EXPECT_EQ(pf::load_sound(path, 0), nullptr);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find(path + ": larger than 16 MB"), std::string::npos) << said;
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

// Waits until a sound open_sound gave is whole.
void wait_whole(const pf::Sound& s) {
  bool whole = false;
  // readable gives the frames available so far and sets whether the sound is whole. Until it is
  // whole, wait_beyond is called with the last count and the count is read again.
  for (int64_t have = s.readable(whole); !whole; have = s.readable(whole)) s.wait_beyond(have);
}

TEST_F(SoundFileTest, AnOpenedSoundFillsToWhatALoadGives) {
  const std::string music = write("music.ogg", encode_tone(44100, 2, 30000, {0.3f, 0.3f}));
  const std::string beep = write("start.ogg", encode_tone(22050, 1, 5000, {0.5f}));
  // stderr is captured so the test can check that neither sound printed anything.
  testing::internal::CaptureStderr();
  const pf::SoundRef opened = pf::open_sound(music, pf::sound_loop);
  const pf::SoundRef second = pf::open_sound(beep, 0);
  ASSERT_NE(opened, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(opened->name, "music");  // at once, before it decodes
  EXPECT_TRUE(opened->loop);
  EXPECT_FALSE(second->loop);
  // Only the second sound, opened later, is waited for; finding the first one whole then shows
  // that sounds are decoded in the order they were opened.
  wait_whole(*second);  // decoded after the first
  EXPECT_TRUE(opened->whole());
  const pf::SoundRef loaded = pf::load_sound(music, pf::sound_loop);
  ASSERT_NE(loaded, nullptr);
  EXPECT_EQ(opened->rate, loaded->rate);
  EXPECT_EQ(opened->channels, loaded->channels);
  EXPECT_EQ(opened->frames(), loaded->frames());
  // Frame counts are compared first, so loaded's range is no longer than opened's samples.
  EXPECT_TRUE(std::equal(loaded->samples.begin(), loaded->samples.end(), opened->samples.begin()));
  EXPECT_EQ(second->frames(), pf::load_sound(beep, 0)->frames());
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

// Decoded now, a sound is whole the moment it is given, even while the
// worker is busy with a long one opened before it; waiting for that one
// returns with it whole too. A file only decoding finds damaged is refused
// at once, with its line.
TEST_F(SoundFileTest, ASoundDecodedNowIsWholeAtOnceWhileTheWorkerIsBusy) {
  // Five seconds of stereo at 44100 Hz (220500 frames) keeps the worker busy while the beep is
  // opened with Decoding::now.
  const std::string music = write("music.ogg", encode_tone(44100, 2, 44100 * 5, {0.3f, 0.3f}));
  const std::string beep = write("expld.ogg", encode_tone(22050, 1, 5000, {0.5f}));
  Bytes chained = encode_tone(44100, 1, 8000, {0.5f});
  // A second stream, with another serial and half the rate, is appended to the first. The pages
  // stay intact, but the chained streams differ in format, which only decoding finds.
  const Bytes other = encode_tone(22050, 1, 8000, {0.5f}, 4321);
  chained.insert(chained.end(), other.begin(), other.end());
  const std::string broken = write("psgas.ogg", chained);
  testing::internal::CaptureStderr();
  const pf::SoundRef opened = pf::open_sound(music, pf::sound_loop);
  const pf::SoundRef now = pf::open_sound(beep, 0, pf::Decoding::now);
  ASSERT_NE(now, nullptr);
  EXPECT_TRUE(now->whole());
  EXPECT_EQ(now->name, "expld");
  EXPECT_FALSE(now->loop);
  const pf::SoundRef loaded = pf::load_sound(beep, 0);
  EXPECT_EQ(now->samples, loaded->samples);
  EXPECT_EQ(now->rate, loaded->rate);
  // Decoded now, this file is refused at once with null, not given as a sound that ends empty.
  EXPECT_EQ(pf::open_sound(broken, 0, pf::Decoding::now), nullptr);
  // Waits for the long sound; afterwards it must be whole and equal to a load of the same file.
  pf::finish_decoding(opened);
  ASSERT_NE(opened, nullptr);
  EXPECT_TRUE(opened->whole());
  EXPECT_EQ(opened->samples, pf::load_sound(music, pf::sound_loop)->samples);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find(broken + ": chained streams differ in format"), std::string::npos) << said;
  // The one line comes from the chained file; the two good sounds print nothing.
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

TEST_F(SoundFileTest, AnOpenedSoundThatCannotDecodeSaysSoAndEndsEmpty) {
  // Missing or damaged: refused at once, as load_sound refuses it.
  Bytes damaged = encode_tone(44100, 1, 8000, {0.5f});
  damaged[damaged.size() / 2] ^= 0x5a;
  for (const std::string& path : {dir_ + "/nothing.ogg", write("dbomb.ogg", damaged)}) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(pf::open_sound(path, 0), nullptr) << path;
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find(path), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  }
  // Intact pages, but two streams of different rates one after the other:
  // only decoding finds it. The line comes then; the sound ends empty.
  Bytes chained = encode_tone(44100, 1, 8000, {0.5f});
  const Bytes other = encode_tone(22050, 1, 8000, {0.5f}, 4321);
  chained.insert(chained.end(), other.begin(), other.end());
  const std::string path = write("psgas.ogg", chained);
  testing::internal::CaptureStderr();
  // Opened in the background, the chained file still gives a sound. Its error appears only while
  // decoding, and then the sound is whole with 0 frames.
  const pf::SoundRef sound = pf::open_sound(path, 0);
  ASSERT_NE(sound, nullptr);
  wait_whole(*sound);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(sound->frames(), 0);
  EXPECT_NE(said.find(path + ": chained streams differ in format"), std::string::npos) << said;
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  testing::internal::CaptureStderr();
  EXPECT_EQ(pf::load_sound(path, 0), nullptr) << "load_sound refuses it at once";
  // The load's own line is captured and discarded, so it stays out of the test's output.
  testing::internal::GetCapturedStderr();
}

// The runner hears nothing: its sounds are opened for their lengths alone,
// which must be the lengths decoding gives; a file refused before decoding
// is refused there too, with its line.
TEST_F(SoundFileTest, AnUnheardSoundHasTheLengthDecodingGivesWithoutItsSamples) {
  const std::string music = write("music.ogg", encode_tone(44100, 2, 30000, {0.3f, 0.3f}));
  Bytes chained = encode_tone(44100, 1, 8000, {0.5f});
  const Bytes other = encode_tone(22050, 1, 8000, {0.5f}, 4321);
  chained.insert(chained.end(), other.begin(), other.end());
  const std::string broken = write("psgas.ogg", chained);
  // Turns sample keeping off for its scope and back on when the scope ends. The setting is
  // restored even if the block is left early, so later opens keep their samples.
  struct Unheard {
    Unheard() { pf::keep_sound_samples(false); }
    ~Unheard() { pf::keep_sound_samples(true); }
  };
  pf::SoundRef opened, failed;
  testing::internal::CaptureStderr();
  {
    Unheard unheard;
    opened = pf::open_sound(music, pf::sound_loop);
    // Without samples kept, the chained file is refused with null; with samples kept, the same
    // file gives a sound that ends empty.
    failed = pf::open_sound(broken, 0);
  }
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(failed, nullptr);
  const std::string said = testing::internal::GetCapturedStderr();
  const pf::SoundRef loaded = pf::load_sound(music, pf::sound_loop);
  ASSERT_NE(loaded, nullptr);
  EXPECT_FALSE(opened->heard);
  EXPECT_TRUE(opened->samples.empty());
  EXPECT_EQ(opened->rate, loaded->rate);
  EXPECT_EQ(opened->channels, loaded->channels);
  EXPECT_EQ(opened->frames(), loaded->frames());
  EXPECT_TRUE(opened->loop);
  // Without samples the sound is whole at once, yet its rate, channel count and frame count still
  // match a full decode.
  EXPECT_TRUE(opened->whole());
  EXPECT_NE(said.find(broken + ": chained streams differ in format"), std::string::npos) << said;
  // The game's own files, where the runner's timing rests on it.
  for (const char* name : {"expld", "flyin", "dbomb", "start", "dmond", "psgas", "music"}) {
    // For each of the game's real files, the length measured without samples must equal the frame
    // count and rate of a full decode.
    const std::string path = std::string(OV_BINARY_DIR "/data/") + name + ".ogg";
    pf::SoundRef measured;
    {
      Unheard unheard;
      measured = pf::open_sound(path, 0);
    }
    const pf::SoundRef decoded = pf::load_sound(path, 0);
    ASSERT_NE(measured, nullptr) << name;
    ASSERT_NE(decoded, nullptr) << name;
    EXPECT_EQ(measured->frames(), decoded->frames()) << name;
    EXPECT_EQ(measured->rate, decoded->rate) << name;
  }
  // Switched back on, sounds keep their samples again.
  const pf::SoundRef heard = pf::open_sound(music, 0);
  ASSERT_NE(heard, nullptr);
  wait_whole(*heard);
  // Opened without the loop flag, the sound still has the same samples as the looped load.
  EXPECT_EQ(heard->samples, loaded->samples);
}

}  // namespace
