// SPDX-License-Identifier: MIT
#include "shell/command_line.h"

#include "platform/command_line.h"

const char* const game_usage =
    "usage: orlenvault [--window | --fullscreen] [--record FILE | --replay FILE]\n"
    "       orlenvault --help | --version\n"
    "\n"
    "  --window        play in a window (F11 or Alt+Enter switches while playing)\n"
    "  --fullscreen    play over the whole desktop\n"
    "  --record FILE   play as usual and write a recording of the game to FILE\n"
    "  --replay FILE   watch a recording (Esc stops it); no score is saved\n"
    "  --help          show this and leave\n"
    "  --version       show the version and leave\n";

bool parse_command_line(const std::vector<std::string>& args, command_tag& out,
                        std::string& error) {
  command_tag c;
  // Builds a handler that ignores the option's text and stores a fixed value. The field is
  // captured by reference into c, which lives as long as the options list.
  const auto flag = [](auto& field, auto value) {
    return [&field, value](const std::string&, std::string&) {
      field = value;
      return true;
    };
  };
  // Builds a handler that copies the option's text into the field.
  const auto file = [](std::string& field) {
    return [&field](const std::string& value, std::string&) {
      field = value;
      return true;
    };
  };
  // --window and --fullscreen both write c.launch.window, so if both appear, whichever handler
  // runs last decides.
  const std::vector<pf::CommandOption> options = {
      {{"--window"}, nullptr, flag(c.launch.window, 1)},
      {{"--fullscreen"}, nullptr, flag(c.launch.window, 2)},
      {{"--record"}, "a file", file(c.record)},
      {{"--replay"}, "a file", file(c.replay)},
      {{"--help", "-h"}, nullptr, flag(c.help, true)},
      {{"--version"}, nullptr, flag(c.version, true)},
  };
  if (!pf::read_command_line(args, options, error)) return false;
  // Checked only after the whole line is read, since the two options may come in either order.
  if (!c.record.empty() && !c.replay.empty()) {
    error = "a replay cannot be recorded";
    return false;
  }
  // out is assigned only on success.
  out = c;
  return true;
}
