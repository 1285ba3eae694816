// SPDX-License-Identifier: MIT
#pragma once
// SIGINT, SIGTERM and SIGHUP (the terminal or the session closing) as a
// request to close the window, so the game leaves through its exit sequence
// and the best score is written. A second signal gives the game one more
// second to get there (the exit saves first thing), then ends it by that
// signal, in case the game is not looking; a third ends it at once. Either
// end waits while the best score or the settings are being replaced under
// their folder's lock: the file is written whole first.
// SIGPIPE is ignored from then on: a lost display is told by its
// connection's error, and the game leaves through its lost-display exit.

namespace pf {

void catch_close_signals();    // leaves a signal alone if it was being ignored
void release_close_signals();  // puts back what was there before
// True once after a signal was caught.
bool take_close_signal();

// Until the game has shown its first frame there is nothing to save, and
// start-up may be stuck waiting for the desktop to show the window: a close
// signal before this call ends the program at once, by that signal.
void game_reads_close_signals();

}  // namespace pf
