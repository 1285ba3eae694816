// SPDX-License-Identifier: MIT
#include "base/options.h"

#include "game_version.h"

namespace {
// A default-built options_tag holds the start-up values, so the globals below copy from it and
// always match the struct's defaults.
constexpr options_tag start_options{};
}  // namespace

int32_t retro_fx = start_options.retro_fx;
int32_t sound_lvl = start_options.sound_lvl;
float sound_vol = start_options.sound_vol;
int32_t music_lvl = start_options.music_lvl;
float music_vol = start_options.music_vol;

const char* const game_version = OV_GAME_VERSION;
// game_version is constant-initialised from a literal, so it is already set when this string is
// built at start-up.
const std::string ver_txt = std::string("v") + game_version + "  (c) 2026 Tinderkite Studio";
std::array<std::string, 2> onoff_txt;
// It has eleven entries so that levels 0..10 index it directly: 0 is "Off", 5 is "50%" and 10 is
// "Max".
std::array<std::string, 11> level_txt;
std::array<std::string, 5> menu_txt;

int32_t get_options(options_tag& o) {
  o.retro_fx = retro_fx;
  o.sound_lvl = sound_lvl;
  o.sound_vol = sound_vol;
  o.music_lvl = music_lvl;
  o.music_vol = music_vol;
  return 0;
}

int32_t set_options(const options_tag& o) {
  retro_fx = o.retro_fx;
  sound_lvl = o.sound_lvl;
  sound_vol = o.sound_vol;
  music_lvl = o.music_lvl;
  music_vol = o.music_vol;
  return 0;
}

int32_t make_texts() {
  // The arrays are filled here rather than where they are defined, so until make_texts runs they
  // hold empty strings.
  onoff_txt = {"Off", "On"};
  level_txt = {"Off", "10%", "20%", "30%", "40%", "50%", "60%", "70%", "80%", "90%", "Max"};
  // Rows 1 to 3 end in a blank that separates the caption from its value.
  menu_txt = {"Play Game", "Retro FX ", "Sound Volume ", "Music Volume ", "Exit Game"};
  return 0;
}
