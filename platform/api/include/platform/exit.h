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

// For a signal handler whose signal must end the program now (the player
// insisted: a second Ctrl+C, the grace second over): ends it by that
// signal, as if nothing had caught it. While a FolderLock is held, the end
// waits until it is let go, so the file in hand is replaced whole.
void end_by_signal(int sig);
// One line said on stderr if a signal ends the program from here on
// (nullptr: none); for a wait that such an end would cut short. The text
// must outlive its use.
void last_words_if_signalled(const char* line);
// Kept by FolderLock: while more are held than let go, end_by_signal waits.
void files_in_hand();
void files_let_go();

// From here on an exception that nobody catches ends the program through
// abrupt_exit, and this thread counts as the game's.
void catch_fatal_errors();

}  // namespace pf
