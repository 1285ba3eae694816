// SPDX-License-Identifier: MIT
#pragma once
// Recorded games. A recording is a timeline with a header: its format, the
// seed, the best score and the options the game started with, then every
// input event with the frame it took effect in, and "end FRAMES" once the
// game is over. It is written as the game goes, into "FILE.part" beside
// FILE, so a crash loses at most the last frame's input and never the file
// that was there; the game's end moves it over FILE. It replays the same
// game frame for frame in the headless runner and in the window.
#include <cstdint>
#include <string>
#include <vector>

#include "base/options.h"
#include "platform/timeline.h"

struct recording_tag {
  bool has_start = false;  // a header was read; a plain timeline has none
  int32_t format = 1;      // the format it was written in (pf::recording_format today)
  int32_t seed = 1;
  int32_t best = 0;  // the best score at the start
  // The menu's options the game started with. A game starts them afresh,
  // but an older version carried them over from the last run, and its
  // recordings replay from what they say.
  options_tag options;
  std::vector<pf::TimelineEvent> events;
  int32_t end_frame = 0;  // the frames its game ran, from its end line; 0 without one
  // Cut short (no end line, or a last line cut inside): its game went on
  // past what it holds. One line to say before the replay when it was.
  bool cut_short = false;
  std::string warning;

  // How many frames a replay runs: to the end line, or to one frame after
  // the last event.
  int32_t frames() const;
};

// Reads a recording, or a plain timeline, from a file ("-": standard input).
// False with "FILE:LINE: why" for anything damaged or hostile, for a
// recording of a newer format ("made by a newer version (format 3)") and
// for one whose header is missing or cut. A recording cut short (no end
// line, or a last line without its line end) replays its whole lines, and
// `warning` says so; what may be cut inside a number is never taken.
bool read_recording(const std::string& path, recording_tag& out, std::string& error);

// The recording's text up to its first event.
std::string recording_header(const recording_tag& r);

// An output the command line names: what it is called in messages, and
// whether a file's first bytes show it to be one of its own kind (only
// those are ever replaced).
struct output_kind {
  const char* what;  // "recording", "trace", "shot"
  bool (*ours)(const std::string& head);
};
// The first bytes of an existing file that are enough to tell its kind.
constexpr size_t output_head_size = 64;
extern const output_kind recording_output;

// Where an output may go: `real` is the file a write really reaches (links
// followed), which every later write, .part and move must use, so a link is
// never replaced. False with one line of reason when writing there could
// destroy a file the game reads or runs (the program itself, the best
// score, the settings, a sound, or any of `also`), however the path spells
// it; when something other than a plain file (a folder, a pipe, a device)
// is there; or when a file of another kind is there. An empty file holds
// nothing to lose.
bool safe_output(const std::string& path, const std::vector<std::string>& also,
                 const output_kind& kind, std::string& real, std::string& error);

// Makes "path.part" beside the real file of `path` for the recording of this
// run, once safe_output has let it through; false with the reason when it
// cannot be made (nothing is started then). `also`: more files the run reads.
bool open_recording(const std::string& path, const std::vector<std::string>& also,
                    std::string& error);
// Before the game's first question about input: from here on the input is
// taken for the recording, once a frame.
int32_t take_recorded_input();
// Once start-up knows the seed, the best score and the options: writes the
// header, then each frame's input as the game takes it.
int32_t start_recording();
// The game's end, however it came: the end line, then the recording is
// moved over its file. One line on stderr when that cannot be done.
int32_t close_recording();
