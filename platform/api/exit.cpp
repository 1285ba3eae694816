// SPDX-License-Identifier: MIT
#include "platform/exit.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <thread>

#include "backend/backend.h"

#ifndef _WIN32
#include <signal.h>
#include <unistd.h>
#endif

namespace pf {

namespace {

void (*rescue)() = nullptr;
std::atomic<bool> ending{false};
std::thread::id game_thread;

[[noreturn]] void on_uncaught_exception() {
  std::string why = "stopped by an internal error";
  if (const std::exception_ptr e = std::current_exception()) {
    try {
      std::rethrow_exception(e);
    } catch (const std::exception& x) {
      why = why + ": " + x.what();
    } catch (...) {
    }
  }
  abrupt_exit(why, 1);
}

// Signal handlers read these: lock-free atomics only.
std::atomic<int> in_hand{0};
std::atomic<int> held_signal{0};
std::atomic<const char*> last_words{nullptr};

[[noreturn]] void end_now_by(int sig) {
#ifdef _WIN32
  std::signal(sig, SIG_DFL);
#else
  // The only output a signal handler may make.
  if (const char* line = last_words.load()) {
    if (::write(2, line, std::strlen(line)) < 0) {
    }
  }
  struct sigaction dfl {};
  dfl.sa_handler = SIG_DFL;
  sigemptyset(&dfl.sa_mask);
  sigaction(sig, &dfl, nullptr);
  // Delivered at once, even from inside the handler of that very signal.
  sigset_t just;
  sigemptyset(&just);
  sigaddset(&just, sig);
  sigprocmask(SIG_UNBLOCK, &just, nullptr);
#endif
  std::raise(sig);
  std::_Exit(128 + sig);  // not reached: the signal's own end comes first
}

}  // namespace

void end_by_signal(int sig) {
  // Said first and looked at second: the holder letting go meanwhile sees
  // the signal and ends by it itself.
  held_signal.store(sig);
  if (in_hand.load() > 0) return;
  end_now_by(sig);
}

void last_words_if_signalled(const char* line) {
  last_words.store(line);
}

void files_in_hand() {
  in_hand.fetch_add(1);
}

void files_let_go() {
  if (in_hand.fetch_sub(1) > 1) return;
  if (const int sig = held_signal.load()) end_now_by(sig);
}

void set_rescue(void (*save)()) {
  rescue = save;
}

void abrupt_exit(const std::string& why, int status, bool in_a_box) {
  // A second fault on the way out (inside the rescue, say) ends it there.
  if (ending.exchange(true)) std::_Exit(status);
  // Closing the sound device waits for its thread: only the game's own
  // thread may do that, never the sound thread itself.
  Backend* b = backend_if_installed();
  if (b && std::this_thread::get_id() == game_thread) b->before_abrupt_exit();
  std::fprintf(stderr, "orlenvault: %s\n", why.c_str());
  if (rescue) rescue();
  std::fflush(stderr);
  // Last: the best score is safe whatever the player does with the box.
  if (in_a_box && b && std::this_thread::get_id() == game_thread) b->message_box(why, true);
  std::_Exit(status);
}

void catch_fatal_errors() {
  game_thread = std::this_thread::get_id();
  std::set_terminate(on_uncaught_exception);
}

}  // namespace pf
