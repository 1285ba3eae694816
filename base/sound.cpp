// SPDX-License-Identifier: MIT
#include "base/sound.h"

#include "base/flags.h"
#include "base/options.h"
#include "platform/folders.h"
#include "platform/input.h"

pf::SoundRef snd_expld;
pf::SoundRef snd_flyin;
pf::SoundRef snd_dbomb;
pf::SoundRef snd_start;
pf::SoundRef snd_dmond;
pf::SoundRef snd_psgas;
pf::Channel music_chn = 0;

const char* const sound_files[7] = {"expld.ogg", "flyin.ogg", "dbomb.ogg", "start.ogg",
                                    "dmond.ogg", "psgas.ogg", "music.ogg"};
const char* const music_file = sound_files[6];

namespace {
// Opened at start-up and decoding from then on, whole before the intro
// starts it.
pf::SoundRef music_snd;
}  // namespace

int32_t open_music() {
  music_snd = pf::open_sound(pf::sound_path(music_file), pf::sound_loop);
  return 0;
}

const pf::SoundRef& music_sound() {
  return music_snd;
}

int32_t load_sounds() {
  // The effects decode here while the music goes on decoding on its worker,
  // and the music is whole before the first frame: a click on the Sound
  // Volume row just after a skipped intro plays its explosion at once, and
  // the music's loop never waits for its end to be there.
  pf::SoundRef* const effects[6] = {&snd_expld, &snd_flyin, &snd_dbomb,
                                    &snd_start, &snd_dmond, &snd_psgas};
  for (int i = 0; i < 6; ++i)
    *effects[i] = pf::open_sound(pf::sound_path(sound_files[i]), 0, pf::Decoding::now);
  pf::finish_decoding(music_snd);
  return 0;
}

int32_t play_sfx(const pf::SoundRef& snd) {
  // Cued paused and set before it starts, so the first sample already has
  // the chosen volume.
  const pf::Channel ch = pf::cue_sound(snd);
  pf::set_channel_volume(ch, sound_vol);
  pf::resume_channel(ch);
  return 0;
}

int32_t start_music(int32_t) {
  if (!music_snd) open_music();
  const pf::SoundRef music = music_snd;
  // The channel held before (the idle one from start-up) is let go, not stopped.
  music_chn = pf::cue_sound(music);
  pf::set_channel_volume(music_chn, music_vol);
  pf::resume_channel(music_chn);
  return 0;
}

int32_t suspend_check() {
  // A game that is closing does not wait for the window to come back.
  if (quit_game || !pf::app_suspended()) return 0;
  const bool held = pf::channel_playing(music_chn);
  if (held) pf::pause_channel(music_chn);
  if (pf::wait_while_suspended()) {
    quit_game = 1;
    return 0;
  }
  if (held) pf::resume_channel(music_chn);
  return 0;
}
