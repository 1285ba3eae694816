// SPDX-License-Identifier: MIT
#pragma once
// The six sound effects, the looping music and its pause while the game is
// in the background.
#include <cstdint>

#include "platform/audio.h"

extern pf::SoundRef snd_expld;  // a blasted block (and the volume row's test sound)
extern pf::SoundRef snd_flyin;  // the marker arrives, the craft sets off
extern pf::SoundRef snd_dbomb;  // the bomb is released
extern pf::SoundRef snd_start;  // a game or a level starts
extern pf::SoundRef snd_dmond;  // the diamond is found
extern pf::SoundRef snd_psgas;  // poison gas
extern pf::Channel music_chn;

// The files in the data folder the sounds come from: the six effects in
// the order above, then the music.
extern const char* const sound_files[7];
extern const char* const music_file;

// Opens the music from the data folder; it decodes from then on, for the
// intro to start. Opened by start_music if not before.
int32_t open_music();
// The music as opened (null before open_music, or when it could not be).
const pf::SoundRef& music_sound();
// Decodes the six effects from the data folder, then waits for the music to
// be whole: every sound is ready to play. An effect that cannot be read
// stays null and plays as silence.
int32_t load_sounds();
// Plays once at sound_vol on a channel of its own, fire and forget.
int32_t play_sfx(const pf::SoundRef& snd);
// Starts the looping music at music_vol on a new music_chn; there is one
// track, whatever the number.
int32_t start_music(int32_t track);
// While the game is in the background: holds the music and waits.
int32_t suspend_check();
