#include "platform/sdl/sdl_signals.h"

#include <signal.h>

#include <csignal>
#include <iterator>

namespace pf {

namespace {

volatile std::sig_atomic_t caught = 0;
volatile std::sig_atomic_t game_reads = 0;

constexpr int close_signals[] = {SIGINT, SIGTERM, SIGHUP};
constexpr int signal_count = static_cast<int>(std::size(close_signals));
struct sigaction previous[signal_count];
bool installed[signal_count] = {};

void on_close_signal(int sig) {
  if (!game_reads) {
    // The handler is already back to the default (SA_RESETHAND): the signal
    // raised again ends the program as soon as this handler returns.
    std::raise(sig);
    return;
  }
  caught = 1;
}

}  // namespace

void catch_close_signals() {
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
    act.sa_flags = SA_RESETHAND | SA_RESTART;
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
