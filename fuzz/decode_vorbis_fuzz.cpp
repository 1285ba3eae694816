// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes to the Ogg Vorbis decoder: a sound or nullptr with a
// reason, never a crash, a leak or a sound whose sizes disagree. Each input
// goes in as it is, then with its page checksums mended.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "audio/sound.h"
#include "audio/vorbis_decode.h"
#include "fuzz/checksums.h"
#include "fuzz/fuzz_check.h"

namespace {

// Shorter than the game's cap, so one input decodes in moments; the cap
// itself is checked all the same.
constexpr int max_seconds = 20;

void check_sound(const uint8_t* data, size_t size) {
  std::string error;
  const pf::SoundRef sound = pf::decode_vorbis(data, size, &error, max_seconds);
  if (!sound) {
    FUZZ_CHECK(!error.empty());
    return;
  }
  FUZZ_CHECK(sound->channels == 1 || sound->channels == 2);
  FUZZ_CHECK(sound->rate >= 1 && sound->rate <= 1000000);
  FUZZ_CHECK(sound->samples.size() % static_cast<size_t>(sound->channels) == 0);
  FUZZ_CHECK(sound->frames() <= int64_t{max_seconds} * sound->rate);
  FUZZ_CHECK(sound->name.empty() && !sound->loop);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  check_sound(data, size);
  std::vector<uint8_t> mended(data, data + size);
  if (fuzz::mend_ogg_crcs(mended)) check_sound(mended.data(), mended.size());
  return 0;
}
