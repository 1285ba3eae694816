#include "shell/command_line.h"

#include <cstdio>

const char* const game_usage =
    "usage: orlenvault [--window | --fullscreen]\n"
    "       orlenvault --help | --version\n"
    "\n"
    "  --window      play in a window (F11 or Alt+Enter switches while playing)\n"
    "  --fullscreen  play over the whole desktop\n"
    "  --help        show this and leave\n"
    "  --version     show the version and leave\n";

namespace {

// An argument as it may be shown in a message: cut short, and anything but
// plain printable text written as \xHH.
std::string shown(const std::string& arg) {
  std::string out;
  for (size_t i = 0; i < arg.size() && i < 40; ++i) {
    const auto c = static_cast<unsigned char>(arg[i]);
    if (c >= 0x20 && c < 0x7f) {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    }
  }
  if (arg.size() > 40) out += "...";
  return out;
}

}  // namespace

bool parse_command_line(const std::vector<std::string>& args, command_tag& out,
                        std::string& error) {
  command_tag c;
  for (const std::string& a : args) {
    if (a == "--help" || a == "-h") {
      c.help = true;
    } else if (a == "--version") {
      c.version = true;
    } else if (a == "--window") {
      c.launch.window = 1;
    } else if (a == "--fullscreen") {
      c.launch.window = 2;
    } else if (!a.empty() && a[0] == '-') {
      error = "unknown option \"" + shown(a) + "\"";
      return false;
    } else {
      error = "unexpected argument \"" + shown(a) + "\"";
      return false;
    }
  }
  out = c;
  return true;
}
