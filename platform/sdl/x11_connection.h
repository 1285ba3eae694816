// SPDX-License-Identifier: MIT
#pragma once
// When the X server goes away under the game (the session ends, the server
// dies), Xlib's own handler calls exit() while the sound thread still mixes.
// This puts the game's abrupt exit in its place: the sound stops, the best
// score is saved, one line is said, and the program ends with status 1.

namespace pf {

// Harmless when the window is not on X11 or Xlib is not loaded.
void end_game_if_x_connection_lost();

}  // namespace pf
