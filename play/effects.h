// SPDX-License-Identifier: MIT
#pragma once
// Short-lived effects: debris thrown up by blasted blocks, and the fading
// copies the craft and the falling bomb leave behind.
#include <cstdint>
#include <vector>

struct block_tag {
  float x = 0, y = 0;
  float xsp = 0, ysp = 0;  // pixels a frame; ysp < 0 is upward
  bool gone = false;       // left its list during this update pass

  // Throws a piece of debris from (x, y) upward at a random speed.
  static int32_t create_one(float x, float y);
  // Moves, draws and slows the piece; marks it gone once off the field.
  int32_t update();
  static int32_t update_all();   // update on each piece, then drops the gone ones
  static int32_t destroy_all();  // empties block_list, drawing nothing
};

struct trail_tag {
  float x = 0, y = 0;
  float alpha = 0;
  int32_t frame = 0;  // 0 the craft's picture, 1 the bomb's
  bool gone = false;

  // Leaves a copy of the craft (frame 0) or the bomb (1) at (x, y), opaque.
  static int32_t create_one(int32_t x, int32_t y, int32_t frame);
  // Draws the copy and fades it by 0.05; marks it gone once invisible.
  int32_t update();
  static int32_t update_all();   // update on each copy, then drops the gone ones
  static int32_t destroy_all();  // empties trail_list, drawing nothing
};

// Kept by value in drawing order. An update that removes its object only
// marks it; the pass erases the marked ones once every object has had its
// turn, so removal never disturbs the iteration.
extern std::vector<block_tag> block_list;
extern std::vector<trail_tag> trail_list;

int32_t clear_lists();  // empties both lists
