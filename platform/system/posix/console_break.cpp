// SPDX-License-Identifier: MIT
// Linux: SIGINT, SIGTERM and SIGHUP end a headless run as its last frame
// would, through the game's exit (the best score written, the trace whole),
// with the status a shell gives a run ended by that signal; a second one
// ends it at once. The browser has no such signals.
#include "system/console_break.h"

#ifndef __EMSCRIPTEN__
#include <signal.h>

#include <atomic>
#include <iterator>

#include "platform/exit.h"
#endif

namespace pf {

#ifdef __EMSCRIPTEN__

void catch_console_break() {}
bool take_console_break() {
  return false;
}
int console_break_status() {
  return 130;
}

#else

namespace {

std::atomic<int> caught{0};  // the first signal, until taken
std::atomic<int> first{0};   // the first signal, for the status

void on_signal(int sig) {
  int none = 0;
  if (!first.compare_exchange_strong(none, sig)) {
    end_by_signal(sig);  // the player insists
    return;
  }
  caught.store(sig);
}

}  // namespace

void catch_console_break() {
  for (const int sig : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction old {};
    sigaction(sig, nullptr, &old);
    // Started in the background of a script (or by nohup): the signal was
    // ignored on purpose, and stays so.
    if (!(old.sa_flags & SA_SIGINFO) && old.sa_handler == SIG_IGN) continue;
    struct sigaction act {};
    act.sa_handler = on_signal;
    sigemptyset(&act.sa_mask);
    act.sa_flags = SA_RESTART;
    sigaction(sig, &act, nullptr);
  }
}

bool take_console_break() {
  return caught.exchange(0) != 0;
}

int console_break_status() {
  const int sig = first.load();
  return 128 + (sig != 0 ? sig : SIGINT);  // what a shell reports for a run ended by it
}

#endif

}  // namespace pf
