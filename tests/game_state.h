// SPDX-License-Identifier: MIT
#pragma once
// One place that puts the whole game back as a fresh run holds it before
// start-up: every flag, counter and option at its first value, a new drawing
// helper and player, the mountain built anew from the random numbers as they
// stand, the effect lists empty, no pictures or sounds, and the input as no
// device has touched it. A fixture calls it first, then sets only what its
// scene needs, so nothing leaks from one test into the next.
void reset_game_state();
