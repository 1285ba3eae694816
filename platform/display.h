// SPDX-License-Identifier: MIT
#pragma once
// The game's one display: opening it and presenting frames at 60 a second.
#include <string>

namespace pf {

void set_app_title(const std::string& title);

// How the game's window is shown: over the whole desktop, or as an ordinary
// resizable window of the given size in desktop pixels (0 x 0: the largest
// whole multiple of 640x480 that fits comfortably on the desktop). The
// picture is letterboxed with square pixels either way.
struct WindowChoice {
  bool full_screen = true;
  int width = 0;
  int height = 0;
};
// Before open_display: how the window opens. F11 and Alt+Enter switch it
// while the game runs.
void choose_window(const WindowChoice& choice);
// As the window stands now, to be remembered for the next run.
WindowChoice current_window();

// Opens the 640x480 display (the only size the game uses). If no display can
// be had, prints one line naming the cause on stderr and ends the program
// with status 1. Opening moves the pointer to (320, 240) and, where the
// display offers vertical sync, shows black frames for up to a second to
// learn whether it runs at 60 Hz; the game's frames come only after that.
// The arguments state the game's one display (640, 480, 32 bits, 60 Hz,
// windowed mode 2) and change nothing: the frame is always 640x480 in
// 0x00RRGGBB, paced to 60 frames a second, and the window opens as
// choose_window set it.
void open_display(int width, int height, int depth, int hertz, int flags);

// Shows the frame drawn and returns when the next may be drawn: in step with
// the display's vertical sync when the opening measured 60 Hz, otherwise
// paced by the millisecond clock (16 ms a frame plus 1 ms more on two frames
// in three; a late frame is not made up). sync is always -1.
void flip(int sync = -1);
// The frames shown since the display opened.
int frames_shown();

}  // namespace pf
