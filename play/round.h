// SPDX-License-Identifier: MIT
#pragma once
// The round: approach, flight, outcome; the diamond marker and the banners.
#include <cstdint>

// A round's phases and results, with the numbers the trace shows.
constexpr int32_t phase_approach = 0;  // the mountain scrolls in, the marker comes
constexpr int32_t phase_flight = 1;    // the craft crosses; the bomb may drop
constexpr int32_t phase_outcome = 2;   // the banner shows until the next round or the title
constexpr int32_t result_none = 0;
constexpr int32_t result_diamond = 1;
constexpr int32_t result_gas = 2;
constexpr int32_t result_flown = 3;  // off the screen with the bomb on board

extern int32_t round_phase;   // one of the phases above
extern int32_t round_result;  // one of the results above
extern int32_t scroll_sp;     // 8 while the mountain scrolls in, then 0
extern float msg_alpha;       // the banner's alpha
extern int32_t dmd_x;         // diamond marker's left edge
extern int32_t dmd_tx;        // the approach ends when dmd_x passes below it; -1 after

// One frame of play, run by the frame loop in the playing mode only: steps
// the round's phase (draws the marker, craft, bomb, effects and banners,
// plays their sounds), ends it with the next round or the title menu, and
// raises the best score (marking new_bs) as soon as the score passes it.
int32_t play_step();
// Picks the round's diamond column (dmd_tx) and sets the marker off the
// right edge (dmd_x) to scroll in with the mountain. Draws nothing.
int32_t place_diamond();
// Draws the flashing marker when on screen and scrolls it with the mountain;
// once it passes dmd_tx it ends the approach: the mountain stops, the flight
// begins (round_phase) and the arrival sound plays.
int32_t move_diamond();
