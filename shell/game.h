#pragma once
// The spine: start-up, the frame loop and the exit sequence.
#include <cstdint>

extern int32_t game_mode;  // 2 playing, 3 paused, 4 title menu
extern int32_t quit_game;  // non-zero ends the frame loop after the current frame

// What the command line asks of a run.
struct launch_tag {
  int32_t window = 0;  // 0 as saved, 1 in a window, 2 over the whole desktop
};

// Runs the whole game once on the installed back end; returns the exit status.
int game_main(const launch_tag& how = {});

int32_t mode_keys();
