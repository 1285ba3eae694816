// SPDX-License-Identifier: MIT
#pragma once
// Ctrl+C and Ctrl+Break in the console of a headless run. On Windows they
// ask the run to end after the frame in hand, so its trace and shots are
// whole, with the status Ctrl+C gives there; a second one ends it at once.
// On Linux the signals end the run as they always have (each trace line is
// already on disk by then), and nothing is caught.

namespace pf {

void catch_console_break();
// True once after a Ctrl+C or Ctrl+Break was caught.
bool take_console_break();
// The exit status of a run ended by one.
int console_break_status();

}  // namespace pf
