// SPDX-License-Identifier: MIT
#include "shell/command_line.h"

#include "platform/quoting.h"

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
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--record" || a == "--replay") {
      if (i + 1 == args.size() || args[i + 1].empty()) {
        error = a + " needs a file";
        return false;
      }
      (a == "--record" ? c.record : c.replay) = args[++i];
    } else if (a == "--help" || a == "-h") {
      c.help = true;
    } else if (a == "--version") {
      c.version = true;
    } else if (a == "--window") {
      c.launch.window = 1;
    } else if (a == "--fullscreen") {
      c.launch.window = 2;
    } else if (!a.empty() && a[0] == '-') {
      error = "unknown option " + pf::in_quotes(a);
      return false;
    } else {
      error = "unexpected argument " + pf::in_quotes(a);
      return false;
    }
  }
  if (!c.record.empty() && !c.replay.empty()) {
    error = "a replay cannot be recorded";
    return false;
  }
  out = c;
  return true;
}
