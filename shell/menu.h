// SPDX-License-Identifier: MIT
#pragma once
// The title menu and the pause menu: one menu of five rows picked with the
// pointer (mouse or joystick, or moved row by row with the cursor keys and
// the D-pad) and chosen with a click, Enter or joystick button 0.
#include <cstdint>

extern int32_t ptr_x;  // the pointer as the joystick last read and moved it
extern int32_t ptr_y;

// The row under a pointer at height y: 0..4, or -1 / 5+ for none.
int32_t hovered_row(int32_t y);

// One frame of the title or pause menu over its backdrop: draws the logo,
// the version, the five rows (the hovered one larger) and the pointer.
// Cursor up and down (or the D-pad's) first move the pointer to the centre
// of the row above or below. A click, Enter or pad button 0 chooses the
// hovered row: play or resume, toggle Retro FX, step a volume (the sound row
// plays its test sound), quit or back to the title; without one, cursor
// left and right (the D-pad's, a right click for left) step a volume row
// down or up. Choosing or stepping flushes the keys and the mouse.
int32_t menu_step();
// Forgets presses of the menu's keys (Enter, the cursor keys, the right
// button, the D-pad) made before a menu shows: pressed in play, where most
// of them do nothing, they must not move the pointer, step a volume or
// choose a row as the menu comes up. The mouse's left button and pad
// button 0 keep their presses, as they always have.
int32_t forget_menu_presses();
// Moves the pointer 6 pixels for each stick axis at full deflection and
// keeps ptr_x, ptr_y where it ends. Draws nothing.
int32_t joy_pointer();
