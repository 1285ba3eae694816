// SPDX-License-Identifier: MIT
#include "runner/options.h"

#include <climits>

#include "platform/numbers.h"
#include "platform/quoting.h"

// Text that main prints to stderr after an argument error, and to stdout for --help.
const char* const runner_usage =
    "usage: orlenvault-headless [--dir DIR] [--seed N] [--frames N] [--input FILE]\n"
    "                           [--shot N:PATH]... [--trace PATH] [--record FILE]\n"
    "                           [--check-frames]\n"
    "  --input takes a timeline or a recording made by orlenvault --record.\n"
    "  --check-frames also draws every frame whole and stops at the first pixel\n"
    "  that differs from the frame the game showed.\n";

// Parses into a local copy and assigns it to out only at the end, so a failed parse leaves out as
// it was. A repeated option keeps its last value, except --shot, where each occurrence adds
// another shot request.
bool parse_runner_args(const std::vector<std::string>& args, RunnerOptions& out,
                       std::string& error) {
  RunnerOptions o;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& flag = args[i];
    if (flag == "-h" || flag == "--help") {
      o.help = true;
      continue;
    }
    if (flag == "--check-frames") {
      o.check_frames = true;
      continue;
    }
    // Anything else, including a stray value with no flag before it, is reported as unknown.
    const bool takes_value = flag == "--dir" || flag == "--seed" || flag == "--frames" ||
                             flag == "--input" || flag == "--shot" || flag == "--trace" ||
                             flag == "--record";
    if (!takes_value) {
      error = "unknown argument " + pf::in_quotes(flag);
      return false;
    }
    if (i + 1 == args.size()) {
      error = flag + " needs a value";
      return false;
    }
    // Consumes the next argument as this flag's value; a missing value at the end and an empty
    // string are both rejected.
    const std::string& value = args[++i];
    if (value.empty()) {
      error = flag + " needs a value";
      return false;
    }
    if (flag == "--dir") {
      o.dir = value;
    } else if (flag == "--seed") {
      // Unlike --frames, no range is given here, so zero and negative seeds are not rejected by
      // this check.
      if (!pf::read_int(value, o.seed)) {
        error = "--seed needs a whole number, not " + pf::in_quotes(value);
        return false;
      }
      o.seed_given = true;
    } else if (flag == "--frames") {
      // The range is 1..INT_MAX, so "0" or "-5" fails.
      if (pf::read_int(value, 1, INT_MAX, o.frames) != pf::NumberRead::ok) {
        error = "--frames needs a whole number of at least 1, not " + pf::in_quotes(value);
        return false;
      }
      o.frames_given = true;
    } else if (flag == "--input") {
      o.input = value;
    } else if (flag == "--trace") {
      o.trace = value;
    } else if (flag == "--record") {
      o.record = value;
    } else {  // --shot N:PATH
      // Splits at the first colon, so the path may hold more: "3:a:b.png" gives presentation 3 and
      // path "a:b.png". A missing colon, a bad N or an empty path is rejected.
      const size_t colon = value.find(':');
      ShotRequest shot;
      if (colon == std::string::npos ||
          pf::read_int(value.substr(0, colon), 1, INT_MAX, shot.presentation) !=
              pf::NumberRead::ok ||
          colon + 1 == value.size()) {
        error =
            "--shot needs N:PATH with N at least 1, not " + pf::in_quotes(value, pf::path_shown);
        return false;
      }
      shot.path = value.substr(colon + 1);
      o.shots.push_back(shot);
    }
  }
  out = o;
  return true;
}
