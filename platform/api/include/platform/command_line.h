// SPDX-License-Identifier: MIT
#pragma once
// A program's command line, read against that program's own list of
// options: flags, and options that take the next argument as their value.
// Each program keeps its options and what their values mean; the words are
// read, and refused, the same way in every program.
#include <functional>
#include <string>
#include <vector>

namespace pf {

struct CommandOption {
  std::vector<std::string> names;  // "--help", "-h"
  const char* value = nullptr;     // what its value is, "a file"; nullptr for a flag
  // Takes the option (with its value, empty for a flag): false with the
  // reason refuses the whole command line.
  std::function<bool(const std::string& value, std::string& why)> take;
};

// args without the program's name, taken in order. False with a one-line
// reason, and the options taken so far to be thrown away, for an unknown
// option, a word that is no option, an option without its value or with an
// empty one ("--record needs a file"), or what an option's own take said.
bool read_command_line(const std::vector<std::string>& args,
                       const std::vector<CommandOption>& options, std::string& error);

}  // namespace pf
