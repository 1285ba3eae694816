// SPDX-License-Identifier: MIT
#include "system/console_break.h"

#include <windows.h>

#include <atomic>

namespace pf {

namespace {

constexpr UINT interrupted = 0xC000013A;  // STATUS_CONTROL_C_EXIT
std::atomic<int> breaks{0};
std::atomic<bool> taken{false};
std::atomic<bool> pending{false};

// Runs on a thread of its own, which Windows starts for each event.
BOOL WINAPI on_console_event(DWORD type) {
  if (++breaks > 1) ExitProcess(interrupted);
  pending = true;
  // A closed console ends the run as soon as this returns: give it the
  // time Windows allows to finish its frame and write what it has.
  if (type != CTRL_C_EVENT && type != CTRL_BREAK_EVENT) {
    for (int i = 0; i < 45 && !taken; ++i) Sleep(100);
    for (int i = 0; i < 20; ++i) Sleep(100);
  }
  return TRUE;
}

}  // namespace

void catch_console_break() {
  SetConsoleCtrlHandler(on_console_event, TRUE);
}

bool take_console_break() {
  if (!pending.exchange(false)) return false;
  taken = true;
  return true;
}

int console_break_status() {
  return static_cast<int>(interrupted);
}

}  // namespace pf
