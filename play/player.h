// SPDX-License-Identifier: MIT
#pragma once
// The player record: score, best score and level, and the craft that
// carries the round's one bomb.
#include <cstdint>
#include <memory>

struct player_tag {
  int32_t score = 0;
  int32_t best_sc = 0;  // read at start, raised by play, written at exit
  int32_t new_bs = 0;   // set the first time in a game the score passes the best
  int32_t lives = 0;    // there are no lives: a lost round ends the game
  int32_t level = 0;
  float x = 0;         // craft's left edge
  float y = 0;         // craft's top edge, 32 in every round
  float rotation = 0;  // the craft is always drawn upright, unscaled, frame 0
  float scale = 0;
  int32_t frame = 0;
  int32_t a_tmr = 0;
  int32_t a_ctr = 0;

  // Starts a round: craft back at the left, banner full, a new diamond and
  // mountain, effects cleared, the approach phase. 1 also starts a new game
  // (score 0, level 1, new_bs cleared). Draws and plays nothing.
  static int32_t reset(int32_t n);
  // Draws the craft and, once the mountain stands, moves it 8 pixels and
  // leaves a trail every 8th frame; off the right edge with the bomb still
  // on board it ends the round as flown away. Then runs update_bomb.
  int32_t update();
  // On the first fire input pressed (Enter, cursor down, left Control, a
  // click, pad button 0) sets bomb_on and plays the drop sound, again on
  // every later press while the bomb falls.
  int32_t get_inputs();
};

// Draws the bomb. Carried, it follows the craft; released, it leaves a trail
// and falls 8 pixels a frame, and at the bottom settles the round: on the
// diamond the bonus, the next level and its sound; beside it poison gas and
// its sound. Both set the banner full and the outcome phase.
int32_t update_bomb();

// The bomb's tip below its top edge, where it strikes the blocks.
constexpr int32_t bomb_tip = 22;
// A falling bomb below this is at the bottom: it rests here on the diamond,
// and in the gas a little lower, at bomb_gas_y.
constexpr int32_t bomb_bottom_y = 440;
constexpr int32_t bomb_gas_y = 444;

extern std::unique_ptr<player_tag> player;  // made at start-up, kept for the whole run

extern int32_t bomb_x;     // bomb's left edge
extern int32_t bomb_y;     // bomb's top edge; its tip is bomb_tip pixels lower
extern int32_t bomb_on;    // 1 once the bomb is released this round
extern int32_t trail_ctr;  // frames until the flying craft leaves its next trail sprite
