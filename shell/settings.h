// SPDX-License-Identifier: MIT
#pragma once
// What the player leaves to the next run in "settings.txt" beside the best
// score: the window, over the whole desktop or in a window of a size. The
// menu's options are part of the game's rules and start afresh every run
// (base/options.h); option lines an older version wrote there are passed
// over in silence and left out of the next write.
#include <cstdint>
#include <string>

#include "platform/display.h"

struct settings_tag {
  pf::WindowChoice window;
};

// Reads the text of a settings file into s. What cannot be read (unknown
// keys, values out of range, half a window size, junk) keeps its default;
// returns false with the first problem, and how many there were, in
// *problem.
bool read_settings_text(const std::string& text, settings_tag& s, std::string* problem);
// The whole file: one "key value" a line, each with a comment saying what it is.
std::string settings_text(const settings_tag& s);

// What a run leaves in the file: the settings as the file holds them now
// (another copy of the game may have written them since this run read
// them), with only what this run changed from `was` to `now` put in.
settings_tag merge_settings(const settings_tag& in_file, const settings_tag& was,
                            const settings_tag& now);

// 0: reads the file into the window choice (a missing file changes nothing;
// a damaged one gives the defaults for what it cannot read and one line on
// stderr). Anything else: puts what this run changed into the file as it is
// now, under the lock of the player's folder; a file that already says it
// all is left alone.
int32_t settings_io(int32_t mode);
