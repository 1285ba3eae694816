// SPDX-License-Identifier: MIT
#pragma once
// Ctrl+C and Ctrl+Break in the console of a headless run, and on Linux
// SIGINT, SIGTERM and SIGHUP: they ask the run to end after the frame in
// hand, through the game's exit, so its best score is written and its trace
// and shots are whole, with the status such an end has there (Windows'
// Ctrl+C status; 128 plus the signal on Linux); a second one ends it at
// once, though never while the best score is being replaced.

namespace pf {

void catch_console_break();
// True once after a Ctrl+C or Ctrl+Break was caught.
bool take_console_break();
// The exit status of a run ended by one.
int console_break_status();

}  // namespace pf
