// SPDX-License-Identifier: MIT
#include "programs/runner/options.h"

#include <climits>
#include <functional>

#include "platform/command_line.h"
#include "platform/numbers.h"
#include "platform/quoting.h"

// Printed for --help, and after the reason whenever the command line is refused.
const char* const runner_usage =
    "usage: orlenvault-headless [--dir DIR] [--seed N] [--frames N] [--input FILE]\n"
    "                           [--shot N:PATH]... [--trace PATH] [--record FILE]\n"
    "                           [--check-frames]\n"
    "  --input takes a timeline or a recording made by orlenvault --record.\n"
    "  --check-frames also draws every frame whole and stops at the first pixel\n"
    "  that differs from the frame the game showed.\n";

namespace {

// Takes a value as it is.
std::function<bool(const std::string&, std::string&)> text(std::string& field) {
  // Captures the field by reference, so the handler writes into the caller's RunnerOptions; any
  // value is taken and the reason is never set.
  return [&field](const std::string& value, std::string&) {
    field = value;
    return true;
  };
}

}  // namespace

bool parse_runner_args(const std::vector<std::string>& args, RunnerOptions& out,
                       std::string& error) {
  // Filled locally and copied to out only once every argument is read, so a refused command line
  // leaves out as it was.
  RunnerOptions o;
  // The two options with no value description (--help, --check-frames) only set a bool; the rest
  // hand their value to a handler that fills why and returns false when it refuses it.
  const std::vector<pf::CommandOption> options = {
      {{"--help", "-h"},
       nullptr,
       [&](const std::string&, std::string&) {
         o.help = true;
         return true;
       }},
      {{"--check-frames"},
       nullptr,
       [&](const std::string&, std::string&) {
         o.check_frames = true;
         return true;
       }},
      {{"--dir"}, "a folder", text(o.dir)},
      {{"--seed"},
       "a whole number",
       [&](const std::string& value, std::string& why) {
         // No range here: 0 and negative seeds are taken. seed_given marks the seed as explicit,
         // which lets it override a recording's own.
         o.seed_given = pf::read_int(value, o.seed);
         if (!o.seed_given) why = "--seed needs a whole number, not " + pf::in_quotes(value);
         return o.seed_given;
       }},
      {{"--frames"},
       "a whole number",
       [&](const std::string& value, std::string& why) {
         // Bounded to 1..INT_MAX, so "0" or "-3" are refused as surely as "ten".
         o.frames_given = pf::read_int(value, 1, INT_MAX, o.frames) == pf::NumberRead::ok;
         if (!o.frames_given)
           why = "--frames needs a whole number of at least 1, not " + pf::in_quotes(value);
         return o.frames_given;
       }},
      {{"--input"}, "a file", text(o.input)},
      {{"--shot"},
       "N:PATH",
       [&](const std::string& value, std::string& why) {
         // Only the first colon splits: the path may hold more.
         const size_t colon = value.find(':');
         ShotRequest shot;
         // "12:out:a.png" gives presentation 12 and path "out:a.png"; "12:" (empty path) and
         // ":a.png" (no number) are refused.
         if (colon == std::string::npos || colon + 1 == value.size() ||
             pf::read_int(value.substr(0, colon), 1, INT_MAX, shot.presentation) !=
                 pf::NumberRead::ok) {
           why = "--shot needs N:PATH with N at least 1, not " + pf::shown_path(value);
           return false;
         }
         shot.path = value.substr(colon + 1);
         // Repeated --shot options add up, duplicates of one presentation included.
         o.shots.push_back(shot);
         return true;
       }},
      {{"--trace"}, "a file", text(o.trace)},
      {{"--record"}, "a file", text(o.record)},
  };
  if (!pf::read_command_line(args, options, error)) return false;
  out = o;
  return true;
}
