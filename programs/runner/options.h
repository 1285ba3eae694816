// SPDX-License-Identifier: MIT
#pragma once
// The headless runner's command line:
//   orlenvault-headless [--dir DIR] [--seed N] [--frames N] [--input FILE]
//                       [--shot N:PATH]... [--trace PATH] [--record FILE]
//                       [--check-frames]
#include <string>
#include <vector>

struct ShotRequest {
  int presentation = 0;  // numbered from 1, intro frames included
  std::string path;
};

struct RunnerOptions {
  std::string dir;  // the program folder; empty: the binary's own folder
  int seed = 1;     // what the game's generator is seeded with
  bool seed_given = false;
  int frames = 5000;  // a close request arrives when this presentation returns
  bool frames_given = false;
  // Input timeline or recording, "-" for standard input, empty for none. A
  // recording brings its own seed (unless --seed is given) and, unless
  // --frames is given, runs until one frame after its last event.
  std::string input;
  std::vector<ShotRequest> shots;
  std::string trace;   // JSON Lines file, empty for none
  std::string record;  // a recording of the run, as the real game writes one; empty for none
  // Every frame is also drawn whole and compared with the one shown, which
  // keeps the tiles that did not change: the first difference ends the run.
  bool check_frames = false;
  bool help = false;
};

extern const char* const runner_usage;

// args without the program name. False with a one-line reason on a bad
// argument; nothing is checked against the file system here.
bool parse_runner_args(const std::vector<std::string>& args, RunnerOptions& out,
                       std::string& error);
