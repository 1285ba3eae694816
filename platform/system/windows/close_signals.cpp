// SPDX-License-Identifier: MIT
// Ctrl+C, Ctrl+Break and the console's close (for a game started from a
// console) as a request to close the window, as the signals are on Linux:
// the game leaves through its exit sequence and the best score is written.
// A second request gives it one more second, a third ends it at once.
#include "system/close_signals.h"

#include <windows.h>

#include <atomic>

namespace pf {

namespace {

constexpr UINT interrupted = 0xC000013A;  // STATUS_CONTROL_C_EXIT, as Ctrl+C ends a program
std::atomic<bool> caught{false};
std::atomic<bool> game_reads{false};
std::atomic<int> asked{0};
bool installed = false;

// Runs on a thread of its own, which Windows starts for each event.
BOOL WINAPI on_console_event(DWORD type) {
  // Before the first frame there is nothing to save: Windows' own handler
  // ends the program.
  if (!game_reads) return FALSE;
  const int n = ++asked;
  if (n >= 3) ExitProcess(interrupted);
  caught = true;
  if (n == 2) {
    Sleep(1000);
    ExitProcess(interrupted);
  }
  // Windows ends the program as soon as this returns from a close, a log-off
  // or a shut-down: wait for the game to get out first (it ends this thread
  // with it), up to the time Windows allows.
  if (type != CTRL_C_EVENT && type != CTRL_BREAK_EVENT) {
    for (int i = 0; i < 45; ++i) Sleep(100);
  }
  return TRUE;
}

}  // namespace

void catch_close_signals() {
  if (installed) return;
  installed = SetConsoleCtrlHandler(on_console_event, TRUE) != 0;
}

void release_close_signals() {
  if (installed) SetConsoleCtrlHandler(on_console_event, FALSE);
  installed = false;
  game_reads = false;
  caught = false;
  asked = 0;
}

bool take_close_signal() {
  return caught.exchange(false);
}

void game_reads_close_signals() {
  game_reads = true;
}

}  // namespace pf
