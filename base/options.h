// SPDX-License-Identifier: MIT
#pragma once
// The menu's options, part of the game's rules: every run starts with the
// scanlines off and both volumes at "Max", and nothing keeps them on disk.
#include <array>
#include <cstdint>
#include <string>

extern int32_t retro_fx;   // scanlines off (0) or on (1)
extern int32_t sound_lvl;  // 0..10, indexes level_txt
extern float sound_vol;    // volume of every sound effect
extern int32_t music_lvl;
extern float music_vol;

// The five options together, as a recording keeps them; a fresh one holds
// the values every run starts with.
struct options_tag {
  int32_t retro_fx = 0;
  int32_t sound_lvl = 10;
  float sound_vol = 1.0f;
  int32_t music_lvl = 10;
  float music_vol = 1.0f;
};

// The options in play, all five at once: get_options copies them into o,
// set_options puts o's in play (the music's channel follows at its next
// volume change, as the menu's rows set it).
int32_t get_options(options_tag& o);
int32_t set_options(const options_tag& o);

// The project's version ("1.6"), shown by the caption and --version.
extern const char* const game_version;
extern const std::string ver_txt;
extern std::array<std::string, 2> onoff_txt;
extern std::array<std::string, 11> level_txt;
extern std::array<std::string, 5> menu_txt;

// Fills the menu texts; start-up calls it once.
int32_t make_texts();
