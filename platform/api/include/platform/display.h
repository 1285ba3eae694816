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

// The game's one display, the same on every machine: the frame's size, its
// 32-bit 0x00RRGGBB pixels, 60 frames a second, and 2 for windowed mode
// (the window itself opens as choose_window set it). Everything that sizes a
// frame or a window reads it here.
struct DisplayMode {
  int width;
  int height;
  int depth;
  int hertz;
  int flags;
};
constexpr DisplayMode game_display{640, 480, 32, 60, 2};

// Opens the game's display. Its arguments must be game_display's own, in
// order; any other asks for a display the game cannot show, and ends the
// program with status 1 after one line on stderr naming both. If no display
// can be had, prints one line naming the cause on stderr and ends the
// program with status 1. Opening moves the pointer to the middle of the
// frame and, where the display offers vertical sync, shows black frames for
// up to a second to learn whether it runs at 60 Hz; the game's frames come
// only after that.
void open_display(int width, int height, int depth, int hertz, int flags);

// Shows the frame drawn and returns when the next may be drawn: in step with
// the display's vertical sync when the opening measured 60 Hz, otherwise
// paced by the millisecond clock (16 ms a frame plus 1 ms more on two frames
// in three; a late frame is not made up). sync is always -1.
void flip(int sync = -1);
// The frames shown since the display opened.
int frames_shown();

}  // namespace pf
