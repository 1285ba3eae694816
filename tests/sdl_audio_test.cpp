// SPDX-License-Identifier: MIT
// The real sound output: SDL's disk driver stands in for a sound card and
// must receive exactly what the mixer makes; with no usable driver the game
// carries on in silence.
#include "sdl/sdl_audio.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "audio/mixer.h"
#include "audio/sound.h"

namespace {

// Sets environment variables for one test and puts the old values back.
class ScopedEnv {
 public:
  void set(const char* name, const std::string& value) {
    const char* old = std::getenv(name);
    saved_.push_back({name, old ? old : "", old != nullptr});
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
      if (it->had)
        setenv(it->name.c_str(), it->value.c_str(), 1);
      else
        unsetenv(it->name.c_str());
    }
  }

 private:
  struct Saved {
    std::string name, value;
    bool had;
  };
  std::vector<Saved> saved_;
};

// Without a sound card the game plays silent; the output says why, and the
// sound libraries print nothing of their own (ALSA would, unasked).
TEST(SdlAudio, WithoutADeviceTheGameCarriesOnSilently) {
  ScopedEnv env;
  env.set("SDL_AUDIODRIVER", "no-such-driver");
  pf::Mixer m;
  pf::SdlAudio audio(m);
  testing::internal::CaptureStderr();
  std::string why;
  EXPECT_FALSE(audio.open(&why));
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(said, "");
  EXPECT_FALSE(why.empty());
  EXPECT_FALSE(audio.is_open());
  audio.close();
  // Channels still behave; they just go nowhere.
  auto s = std::make_shared<pf::Sound>();
  s->rate = 44100;
  s->channels = 1;
  s->samples.assign(100, 1000);
  const pf::Channel ch = m.cue(s);
  m.resume(ch);
  EXPECT_TRUE(m.playing(ch));
}

TEST(SdlAudio, AlsaWithoutACardSaysNothingOfItsOwn) {
  ScopedEnv env;
  env.set("SDL_AUDIODRIVER", "alsa");
  pf::Mixer m;
  pf::SdlAudio audio(m);
  testing::internal::CaptureStderr();
  const bool opened = audio.open();
  const std::string said = testing::internal::GetCapturedStderr();
  audio.close();
  if (opened) GTEST_SKIP() << "this machine has a sound card";
  EXPECT_EQ(said, "");
}

TEST(SdlAudio, DiskDriverReceivesTheMixedSound) {
  std::string dir = testing::TempDir() + "sdl_audio_XXXXXX";
  ASSERT_NE(mkdtemp(dir.data()), nullptr);
  const std::string raw = dir + "/out.raw";
  ScopedEnv env;
  env.set("SDL_AUDIODRIVER", "disk");
  env.set("SDL_DISKAUDIOFILE", raw);

  // A stereo sound of distinct frames, a few device blocks long.
  auto s = std::make_shared<pf::Sound>();
  s->rate = 44100;
  s->channels = 2;
  const int frames = 3000;
  for (int i = 0; i < frames; ++i) {
    s->samples.push_back(static_cast<int16_t>(i * 9 - 13000));
    s->samples.push_back(static_cast<int16_t>(20000 - i * 11));
  }
  pf::Mixer m;
  const pf::Channel ch = m.cue(s);
  m.resume(ch);
  {
    pf::SdlAudio audio(m);
    ASSERT_TRUE(audio.open());
    // The disk driver plays in real time; the deadline only guards a hang.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (m.playing(ch) && std::chrono::steady_clock::now() < give_up)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_FALSE(m.playing(ch)) << "the device never played the sound through";
  }  // closing waits for the last block to be written

  std::vector<int16_t> all;
  std::FILE* f = std::fopen(raw.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  int16_t block[4096];
  for (size_t n; (n = std::fread(block, sizeof(int16_t), 4096, f)) > 0;)
    all.insert(all.end(), block, block + n);
  std::fclose(f);
  std::filesystem::remove_all(dir);
  // SDL's thread may write a silent block before the device is unpaused:
  // the sound starts after any whole silent frames.
  size_t start = 0;
  while (start + 1 < all.size() && all[start] == 0 && all[start + 1] == 0) start += 2;
  ASSERT_GE(all.size() - start, s->samples.size());
  const std::vector<int16_t> got(
      all.begin() + static_cast<std::ptrdiff_t>(start),
      all.begin() + static_cast<std::ptrdiff_t>(start + s->samples.size()));
  EXPECT_EQ(got, s->samples);
}

}  // namespace
