// SPDX-License-Identifier: MIT
#include "platform/player_messages.h"

#include <cstdio>
#include <mutex>
#include <vector>

#include "backend/backend.h"

namespace pf {

namespace {

// say_warning may run on any thread, so this lock guards the list and keeps each stderr line
// whole.
std::mutex warnings_lock;
std::vector<std::string> warnings;

}  // namespace

void say_fatal(const std::string& line) {
  std::fprintf(stderr, "orlenvault: %s\n", line.c_str());
  std::fflush(stderr);
  // With no back end installed, the line only goes to stderr.
  if (Backend* b = backend_if_installed()) b->message_box(line, true);
}

void say_warning(const std::string& line) {
  std::lock_guard<std::mutex> hold(warnings_lock);
  std::fprintf(stderr, "orlenvault: %s\n", line.c_str());
  warnings.push_back(line);
}

void show_warnings() {
  std::string text;
  {
    std::lock_guard<std::mutex> hold(warnings_lock);
    // Lines are joined with no leading newline: "a" and "b" give "a\nb". The lock is released
    // before the box opens, so other threads can keep warning.
    for (const std::string& line : warnings) text += (text.empty() ? "" : "\n") + line;
    warnings.clear();
  }
  if (text.empty()) return;
  if (Backend* b = backend_if_installed()) b->message_box(text, false);
}

}  // namespace pf
