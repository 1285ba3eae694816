// SPDX-License-Identifier: MIT
#pragma once
// The frame loop's two flags, which every floor of the game may read and
// set: the mode (play ends in the title menu, the menus start play) and the
// request to quit.
#include <cstdint>

// The frame loop's modes, with the numbers the trace shows.
constexpr int32_t mode_intro = 0;  // before the title menu first shows
constexpr int32_t mode_playing = 2;
constexpr int32_t mode_paused = 3;
constexpr int32_t mode_title = 4;

extern int32_t game_mode;  // one of the modes above
extern int32_t quit_game;  // non-zero ends the frame loop after the current frame
