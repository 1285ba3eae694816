// SPDX-License-Identifier: MIT
#include "system/close_signals.h"

#include <signal.h>
#include <unistd.h>

#include <csignal>
#include <iterator>

#include "platform/exit.h"

namespace pf {

namespace {

volatile std::sig_atomic_t caught = 0;
volatile std::sig_atomic_t game_reads = 0;
volatile std::sig_atomic_t asked = 0;        // close signals so far
volatile std::sig_atomic_t last_signal = 0;  // the one to end the program by

constexpr int close_signals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int signal_count = static_cast<int>(std::size(close_signals));
struct sigaction previous[signal_count];
bool installed[signal_count] = {};

void on_grace_over(int) {
  end_by_signal(last_signal);
}

void on_close_signal(int sig) {
  last_signal = sig;
  // Before the first frame nothing needs saving, and start-up may be stuck
  // waiting for the desktop to show the window.
  if (!game_reads || asked >= 2) {
    end_by_signal(sig);
    return;
  }
  asked = asked + 1;
  if (asked == 2) {
    struct sigaction alarm_act {};
    alarm_act.sa_handler = on_grace_over;
    sigemptyset(&alarm_act.sa_mask);
    sigaction(SIGALRM, &alarm_act, nullptr);
    alarm(1);
  }
  caught = 1;
}

}  // namespace

void catch_close_signals() {
  // A write to a display that went away must come back as an error, which
  // Xlib reports to the game's lost-display exit (best score saved): the
  // SIGPIPE it raises otherwise ends the game on the spot, nothing saved.
  // It stays ignored for the rest of the run.
  std::signal(SIGPIPE, SIG_IGN);
  for (int i = 0; i < signal_count; ++i) {
    if (installed[i]) continue;
    struct sigaction old {};
    sigaction(close_signals[i], nullptr, &old);
    // A program started in the background of a script ignores Ctrl+C on
    // purpose (and nohup ignores hang-ups); keep it that way.
    if (!(old.sa_flags & SA_SIGINFO) && old.sa_handler == SIG_IGN) continue;
    struct sigaction act {};
    act.sa_handler = on_close_signal;
    sigemptyset(&act.sa_mask);
    act.sa_flags = SA_RESTART;
    if (sigaction(close_signals[i], &act, &previous[i]) == 0) installed[i] = true;
  }
}

void release_close_signals() {
  for (int i = 0; i < signal_count; ++i) {
    if (!installed[i]) continue;
    sigaction(close_signals[i], &previous[i], nullptr);
    installed[i] = false;
  }
  game_reads = 0;
  caught = 0;
  asked = 0;
  alarm(0);
}

bool take_close_signal() {
  if (!caught) return false;
  caught = 0;
  return true;
}

void game_reads_close_signals() {
  game_reads = 1;
}

}  // namespace pf
