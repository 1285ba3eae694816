// SPDX-License-Identifier: MIT
#pragma once
// The player's choices kept from run to run in "settings.txt" beside the
// best score: Retro FX, both volumes as the menu left them, and the window.
#include <cstdint>
#include <string>

#include "platform/display.h"

struct settings_tag {
  int32_t retro_fx = 0;
  int32_t sound_lvl = 10;
  float sound_vol = 1.0f;
  int32_t music_lvl = 10;
  float music_vol = 1.0f;
  pf::WindowChoice window;
};

// Reads the text of a settings file into s. What cannot be read (unknown
// keys, values out of range, junk) keeps its default; returns false with the
// first problem, and how many there were, in *problem.
bool read_settings_text(const std::string& text, settings_tag& s, std::string* problem);
// The whole file: one "key value" a line, each with a comment saying what it is.
std::string settings_text(const settings_tag& s);

// 0: reads the file into the options and the window choice (a missing file
// changes nothing; a damaged one gives the defaults for what it cannot read
// and one line on stderr). Anything else: writes the options and the window
// as they stand, replacing the file whole.
int32_t settings_io(int32_t mode);
