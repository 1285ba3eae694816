// SPDX-License-Identifier: MIT
#pragma once
// The program's command line:
//   orlenvault [--window | --fullscreen] [--record FILE | --replay FILE]
//   orlenvault --help | --version
#include <string>
#include <vector>

#include "shell/game.h"

struct command_tag {
  launch_tag launch;
  std::string record;  // write a recording of the game here
  std::string replay;  // play this recording back
  bool help = false;
  bool version = false;
};

extern const char* const game_usage;

// args without the program name. False with a one-line reason for an
// unknown option, a stray argument, an option without its file, or both a
// recording and a replay.
bool parse_command_line(const std::vector<std::string>& args, command_tag& out, std::string& error);
