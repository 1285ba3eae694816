// SPDX-License-Identifier: MIT
// The game's mixer as the page's sound output pulls it (web_library.js):
// into Web Audio once the player's first key or click allows sound, played
// out silently by the page's clock before that, so that effects end and the
// music moves on as they would with sound.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdint>

#include "audio/mixer.h"
#include "backend/audio_record.h"

extern "C" {

// `frames` stereo frames at the output rate into `out`.
EMSCRIPTEN_KEEPALIVE void ov_mix(int16_t* out, int frames) {
  while (frames > 0) {
    const int n = std::min(frames, pf::Mixer::max_block);
    pf::mixer().mix(out, n);
    out += 2 * n;
    frames -= n;
  }
}

EMSCRIPTEN_KEEPALIVE void ov_play_out(int frames) {
  pf::run_sound_without_device(frames);
}

// The rate of the page's audio context.
EMSCRIPTEN_KEEPALIVE void ov_sound_rate(int rate) {
  pf::mixer().set_output_rate(rate);
}
}
