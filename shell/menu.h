// SPDX-License-Identifier: MIT
#pragma once
// The title menu and the pause menu: one menu of five rows picked with the
// pointer (mouse or joystick) and chosen with a click or joystick button 0.
#include <cstdint>

extern int32_t ptr_x;  // the pointer as the joystick last read and moved it
extern int32_t ptr_y;

// The row under a pointer at height y: 0..4, or -1 / 5+ for none.
int32_t hovered_row(int32_t y);

// One frame of the title or pause menu over its backdrop: draws the logo,
// the version, the five rows (the hovered one larger) and the pointer; a
// click or pad button 0 chooses the hovered row: play or resume, toggle
// Retro FX, step a volume (the sound row plays its test sound), quit or
// back to the title. Choosing flushes the keys and the mouse.
int32_t menu_step();
// Moves the pointer 6 pixels for each stick axis at full deflection and
// keeps ptr_x, ptr_y where it ends. Draws nothing.
int32_t joy_pointer();
