// SPDX-License-Identifier: MIT
#pragma once
// The backdrop of each mode: the play field's sky, ground, mountain and
// clouds, or a tinted snapshot of it behind the pause and title menus.
#include <cstdint>

extern float cloud1_x;  // drifts only while the mountain scrolls; y 90
extern float cloud2_x;  // y 170

// Where the two clouds stand as a run starts.
constexpr float cloud1_start_x = 50;
constexpr float cloud2_start_x = 450;

// Clears the frame first. Every call in mode 2 advances the mountain and
// the clouds by one frame, whoever makes it.
int32_t draw_backdrop(int32_t mode);
// Three translucent slabs at (x, y), in the play field's cloud colours.
int32_t draw_cloud(float x, float y);
