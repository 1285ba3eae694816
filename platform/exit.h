// SPDX-License-Identifier: MIT
#pragma once
// Ways out of the program other than the game's own exit sequence: the
// display lost, a fatal error. The sound output stops first, then the game
// saves what it must; nothing else is tidied away, since other threads may
// still be using it.
#include <string>

namespace pf {

// What the game must save when the program ends abruptly. Runs once, after
// the sound has stopped.
void set_rescue(void (*save)());

// Stops the sound output, says "orlenvault: WHY" on stderr, runs the rescue,
// shows WHY in a box where the back end shows boxes (unless there is no
// display left to show one on) and ends the program with the status at
// once, without destructors.
[[noreturn]] void abrupt_exit(const std::string& why, int status, bool in_a_box = true);

// From here on an exception that nobody catches ends the program through
// abrupt_exit, and this thread counts as the game's.
void catch_fatal_errors();

}  // namespace pf
