// SPDX-License-Identifier: MIT
#pragma once
// The mountain: a ring of 81 columns of 8x8 blocks standing on the ground.
#include <array>
#include <cstdint>
#include <memory>

struct mtn_tag {
  int32_t x = 0;  // left edge of the column
  int32_t h = 0;  // blocks stacked in it

  // Builds fresh heights (a random walk within 20..30 blocks) and places the
  // columns from x 0; 1 first makes the 81 columns. Draws nothing.
  static int32_t init(int32_t n);
  // One frame of the mountain: scrolls the ring by scroll_sp, draws it, and
  // where the falling bomb's tip enters a column's top block blasts it: a
  // point, a piece of debris, and the explosion sound on every fifth block.
  static int32_t draw_secs();
};

constexpr int mtn_cols = 81;
// The ground line: the top of every column's bottom block (block k's top is
// 8 k higher), and the row the diamond marker lies in.
constexpr int32_t base_row_y = 452;
extern std::array<std::unique_ptr<mtn_tag>, mtn_cols> mtn;
extern int32_t expl_ctr;  // blasted blocks to pass in silence before the next explosion sound
