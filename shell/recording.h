// SPDX-License-Identifier: MIT
#pragma once
// Recorded games. A recording is a timeline with a header: the seed, the
// best score and the options the game started with, then every input event
// with the frame it took effect in. It is written as the game goes, so a
// crash loses at most the last frame's input, and replays the same game
// frame for frame in the headless runner and in the window.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/timeline.h"

// The menu's options a recorded game started with. A game starts them
// afresh, but an older version carried them over from the last run, and
// its recordings replay from what they say.
struct options_tag {
  int32_t retro_fx = 0;
  int32_t sound_lvl = 10;
  float sound_vol = 1.0f;
  int32_t music_lvl = 10;
  float music_vol = 1.0f;
};

struct recording_tag {
  bool has_start = false;  // a header was read; a plain timeline has none
  int32_t seed = 1;
  int32_t best = 0;  // the best score at the start
  options_tag options;
  std::vector<pf::TimelineEvent> events;
};

// Reads a recording, or a plain timeline, from a file ("-": standard input).
// False with "FILE:LINE: why" for anything damaged, truncated mid-line or
// hostile; a header must name the seed, and its events come in frame order.
bool read_recording(const std::string& path, recording_tag& out, std::string& error);

// The recording's text up to its first event.
std::string recording_header(const recording_tag& r);

// Makes the file a recording of this run is written to; false with the
// reason when it cannot be made (nothing is started then).
bool open_recording(const std::string& path, std::string& error);
// Before the game's first question about input: from here on the input is
// taken for the recording, once a frame.
int32_t take_recorded_input();
// Once start-up knows the seed, the best score and the options: writes the
// header, then each frame's input as the game takes it.
int32_t start_recording();
// The game's exit: what is written is complete.
int32_t close_recording();
