// SPDX-License-Identifier: MIT
#include "platform/exit.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <thread>

#include "platform/backend.h"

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

}  // namespace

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
