// SPDX-License-Identifier: MIT
#pragma once
// Lines the player must read. Each goes to stderr as "orlenvault: LINE";
// a game started from its menu entry or the Start menu has nobody reading
// stderr, so the back end may show it in a box too (the real window does,
// unless asked not to; the headless runner never does).
#include <string>

namespace pf {

// A fatal error: on stderr, then in a box, which returns once closed.
void say_fatal(const std::string& line);

// Something the game plays on without (a sound that could not be loaded):
// on stderr now, from any thread, and kept for show_warnings().
void say_warning(const std::string& line);

// One box with every warning said since the last one, if any; then they are
// forgotten. The game calls it once its files are loaded, before its first
// frame, so that the box stands before anything plays.
void show_warnings();

}  // namespace pf
