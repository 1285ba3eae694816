// SPDX-License-Identifier: MIT
#pragma once
// One place that puts the whole game back as a fresh run holds it before
// start-up: what start-up itself resets (fresh_run: the flags, a new drawing
// helper and player, the mountain built anew from the random numbers as they
// stand, the effect lists empty, the round, clouds and pointer), and besides
// the options at their first values, no pictures or sounds, files kept, and
// the input as no device has touched it. A fixture calls it first, then sets
// only what its scene needs, so nothing leaks from one test into the next.
void reset_game_state();
