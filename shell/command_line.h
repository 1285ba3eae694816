#pragma once
// The program's command line:
//   orlenvault [--window | --fullscreen]
//   orlenvault --help | --version
#include <string>
#include <vector>

#include "shell/game.h"

struct command_tag {
  launch_tag launch;
  bool help = false;
  bool version = false;
};

extern const char* const game_usage;

// args without the program name. False with a one-line reason for an
// unknown option or a stray argument.
bool parse_command_line(const std::vector<std::string>& args, command_tag& out,
                        std::string& error);
