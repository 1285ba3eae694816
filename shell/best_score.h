// SPDX-License-Identifier: MIT
#pragma once
// The best score kept from run to run in "data\hiscore.dat": four bytes,
// least significant first. Another copy of the game may share the file:
// every write reads it again under the lock of the player's folder and
// keeps the higher of the two scores, so a lower score never replaces a
// higher one, from any copy, at any moment.
#include <cstdint>

// 0 reads the file into the player's best score; anything else writes the
// higher of the player's best score and the file's (the exit's write).
int32_t best_score_io(int32_t mode);

// Writes the player's best score now if it beats the one in the file, so
// that nothing that happens later (a crash, a power cut) can lose it.
// Called when a game ends, and by the rescue on an abrupt exit.
int32_t keep_new_best();
