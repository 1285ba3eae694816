// SPDX-License-Identifier: MIT
#pragma once
// What the real back end needs from the desktop it runs on: given for
// Linux in desktop_linux.cpp, for Windows in desktop_windows.cpp beside it.
#include <string>

namespace pf {

// False with the reason when no desktop is named to show the window on:
// said before SDL tries its drivers one after another and prints its own
// complaints.
bool desktop_named(std::string* why);

// The desktop session ending under the game (the X server going away,
// Windows logging off or shutting down) ends it through its exit: the
// sound stops and the best score is saved. Called once the window is open.
void end_game_with_the_session();

// The renderer to try before SDL's own order, by SDL's name for it, or
// nullptr for SDL's order.
const char* preferred_renderer();

// Keeps the system's sound library from printing its own complaints while
// SDL looks for a device (a screenful of them where there is no sound card).
void quiet_sound_library();

}  // namespace pf
