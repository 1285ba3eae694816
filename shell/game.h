// SPDX-License-Identifier: MIT
#pragma once
// The spine: start-up, the frame loop and the exit sequence.
#include <cstdint>

#include "base/flags.h"

struct recording_tag;

// What the command line asks of a run.
struct launch_tag {
  int32_t window = 0;   // 0 as saved, 1 in a window, 2 over the whole desktop
  bool record = false;  // a recording was opened (open_recording): write it
  // Replays this recording instead of the player's input, from its seed,
  // best score and options; a replay changes no file of the player's.
  const recording_tag* replay = nullptr;
};

// 0 while a replay runs: the best score and the settings are not written.
extern int32_t keep_files;

// Runs the whole game once on the installed back end; returns the exit status.
int game_main(const launch_tag& how = {});

// Puts everything a run plays with at its first value, as a new program
// holds it: the intro mode with no quit asked, a new drawing helper and a new
// player (best score 0 until read), the mountain made anew from the random
// numbers as they stand, no debris or trails, and the round, the bomb, the
// clouds and the joystick's pointer where a run starts them. Start-up calls
// it before the files are read; the options, pictures, sounds and
// keep_files are left as they are. Draws and plays nothing.
int32_t fresh_run();

// After each frame: Esc pauses play, leaves the pause menu for the title, or
// on the title ends the game (quit_game); Space or pad button 1 pauses and
// resumes. Each switch flushes the keys and the mouse; a close request from
// outside sets quit_game too. Draws and plays nothing.
int32_t mode_keys();
