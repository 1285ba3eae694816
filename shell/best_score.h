// SPDX-License-Identifier: MIT
#pragma once
// The best score kept from run to run in "data\hiscore.dat": four bytes,
// least significant first. Another copy of the game may share the file:
// every write reads it again under the lock of the player's folder and
// keeps the higher of the two scores, so a lower score never replaces a
// higher one, from any copy, at any moment. Nothing is ever written while
// another copy holds that lock.
#include <cstdint>

// 0 reads the file into the player's best score; anything else writes the
// higher of the player's best score and the file's (the exit's write).
// The exit's write waits for another copy holding the folder: after a
// second it says so on stderr, and after ten it gives up, saying that the
// best score was not saved.
int32_t best_score_io(int32_t mode);

// Writes the player's best score now if it beats the one the file was last
// seen to hold, so that nothing that happens later (a kill, a power cut)
// can lose it. Called when a game is decided, when a round is won, when the
// title comes back, and by the rescue on an abrupt exit (which waits for
// the folder as the exit does). Otherwise it never waits: while another
// copy holds the folder, the write stays pending for retry_new_best.
int32_t keep_new_best(bool wait = false);
// Once a frame: a pending write is tried again, without waiting.
int32_t retry_new_best();
