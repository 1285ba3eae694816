// SPDX-License-Identifier: MIT
// Debris blocks and trail sprites: how they move, fade, draw and leave
// their lists.
#include "play/effects.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/draw.h"
#include "platform/random.h"
#include "tests/play_fixture.h"

namespace {

using EffectsTest = PlayFixture;

// The colour every debris block is expected to paint; the edge cases below check single pixels
// against it.
constexpr uint32_t debris_colour = rgb(200, 180, 10);

// Builds a block with only its place and speed set, so each case states exactly the motion it
// tests.
block_tag block(float x, float y, float xsp, float ysp) {
  block_tag b;
  b.x = x;
  b.y = y;
  b.xsp = xsp;
  b.ysp = ysp;
  return b;
}

TEST_F(EffectsTest, TrailSpriteIsDrawnTwentyTimesFadingThenGone) {
  trail_tag::create_one(100, 200, 1);  // a bomb sprite, bomb_img is magenta
  trail_tag::create_one(300, 200, 0);  // a craft sprite, ship_img is cyan
  // Starts above any 8-bit channel, so the first update's "fainter" check always passes.
  int last_red = 256;
  for (int update = 1; update <= 20; ++update) {
    ASSERT_EQ(trail_list.size(), 2u) << "before update " << update;
    pf::cls();
    trail_tag::update_all();
    // Ten pixels down and four across from the bomb sprite's place at (100, 200). The pixel at x
    // 112 lies just past the sprite's 8-pixel width.
    const uint32_t bomb = pixel(104, 210);
    const int red = static_cast<int>(bomb >> 16);
    EXPECT_GT(red, 0) << "drawn in update " << update;
    EXPECT_LT(red, last_red) << "fainter in every update";
    EXPECT_EQ(bomb & 0xFFu, static_cast<uint32_t>(red)) << "the bomb's picture";
    EXPECT_EQ(pixel(112, 210), 0u) << "the bomb sprite is 8 wide";
    // 76 across and 39 down from the craft sprite at (300, 200): blue but no red is the craft's
    // picture, not the bomb's.
    EXPECT_NE(pixel(376, 239) & 0xFFu, 0u) << "the craft sprite, update " << update;
    EXPECT_EQ(pixel(376, 239) >> 16, 0u) << "the craft's picture";
    last_red = red;
  }
  // Twenty draws that fade down to alpha 0.05 put the last red at about 250 × 0.05 = 12.5.
  EXPECT_NEAR(last_red, 250 * 0.05, 1.5) << "the last draw is at about alpha 0.05";
  EXPECT_TRUE(trail_list.empty());
  pf::cls();
  trail_tag::update_all();
  EXPECT_EQ(pixel(104, 210), 0u);
}

TEST_F(EffectsTest, TrailSpriteKeepsItsPlaceAndStartsOpaque) {
  // Part of the sprite lies left of the screen; the pixel at x 0 shows the part still on screen at
  // full strength.
  trail_tag::create_one(-3, 7, 1);
  ASSERT_EQ(trail_list.size(), 1u);
  EXPECT_EQ(trail_list[0].x, -3.0f);
  EXPECT_EQ(trail_list[0].y, 7.0f);
  EXPECT_EQ(trail_list[0].alpha, 1.0f);
  trail_tag::update_all();
  EXPECT_EQ(pixel(0, 7), rgb(250, 0, 250));
  EXPECT_EQ(trail_list[0].x, -3.0f);
}

// The block moves by its speed before gravity adds 0.2, so frame 40 moves by -8 + 39 × 0.2 = -0.2.
// The 40 rises sum to 320 - 0.2 × 780 = 164, and frame 41 moves by 0.
TEST_F(EffectsTest, DebrisThrownUpAtMinus8PeaksAfter40Frames164Up) {
  block_list.push_back(block(300, 400, 0, -8));
  float top = 400;
  int top_frame = 0;
  for (int frame = 1; frame <= 60; ++frame) {
    block_tag::update_all();
    ASSERT_EQ(block_list.size(), 1u);
    // The 0.001 margin keeps float noise in frame 41's zero move from counting as a new peak.
    if (block_list[0].y < top - 0.001f) {
      top = block_list[0].y;
      top_frame = frame;
    }
  }
  EXPECT_EQ(top_frame, 40);
  EXPECT_NEAR(top, 400 - 164, 0.01);
  EXPECT_GT(block_list[0].y, top + 10) << "and falls back";
}

TEST_F(EffectsTest, NewDebrisAlwaysStartsUpward) {
  // Reseeding before each block spreads the 50 draws. Each block must start at its given point
  // with xsp in [-8, 8) and ysp in [-8, -2).
  for (int seed = 1; seed <= 50; ++seed) {
    pf::seed_rnd(seed);
    block_tag::create_one(320, 300);
  }
  for (const block_tag& b : block_list) {
    EXPECT_GE(b.xsp, -8.0f);
    EXPECT_LT(b.xsp, 8.0f);
    EXPECT_GE(b.ysp, -8.0f);
    EXPECT_LT(b.ysp, -2.0f);
    EXPECT_EQ(b.x, 320.0f);
    EXPECT_EQ(b.y, 300.0f);
  }
}

// A block goes once its new place is past an edge: 631 + 2 = 633 passes 632, 1 - 2 = -1 passes 0,
// and 476 + 5 = 481 passes 480. Landing exactly on an edge keeps it, and a block far above the top
// stays. A block that goes is still drawn at its new place, with y 200 - 4 = 196.
TEST_F(EffectsTest, DebrisLeavesOnlyPastTheEdgesAfterOneLastDraw) {
  const struct {
    const char* name;
    block_tag b;
    bool removed;
    int px, py;  // a pixel of the block at its new place
  } cases[] = {
      {"crosses 632 to the right", block(631, 200, 2, -4), true, 639, 196},
      {"lands on 632", block(630, 200, 2, -4), false, 632, 196},
      {"crosses 0 to the left", block(1, 200, -2, -4), true, 0, 196},
      {"lands on 0", block(2, 200, -2, -4), false, 0, 196},
      {"falls past the bottom", block(300, 476, 0, 5), true, -1, -1},
      {"lands on the bottom edge", block(300, 475, 0, 5), false, -1, -1},
      {"high above the top", block(300, -100, 0, -8), false, -1, -1},
  };
  for (const auto& c : cases) {
    block_list.clear();
    block_list.push_back(c.b);
    pf::cls();
    block_tag::update_all();
    EXPECT_EQ(block_list.empty(), c.removed) << c.name;
    if (c.px >= 0) {
      EXPECT_EQ(pixel(c.px, c.py), debris_colour) << c.name;
    }
  }
}

TEST_F(EffectsTest, DragSwapsSidesOfZero) {
  block_list.push_back(block(300, 100, 0, 0));
  std::vector<float> xs;
  for (int frame = 0; frame < 6; ++frame) {
    block_tag::update_all();
    xs.push_back(block_list[0].x);
  }
  // From 0 the speed runs 0, -0.1, 0, -0.1...: a tenth of a pixel left every second frame.
  const std::vector<float> want = {300.0f, 299.9f, 299.9f, 299.8f, 299.8f, 299.7f};
  for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(xs[i], want[i], 1e-4) << i;
}

// Removing the blocks at indices 1 and 3 mid-pass must not skip or repeat a survivor. Each
// survivor moved once by its xsp, and each ysp rose from 0 to 0.2.
TEST_F(EffectsTest, ObjectLeavingMidPassDisturbsNoOther) {
  block_list.push_back(block(100, 100, 1, 0));
  block_list.push_back(block(631, 150, 5, 0));  // leaves in this pass
  block_list.push_back(block(200, 200, -1, 0));
  block_list.push_back(block(300, 478, 0, 5));  // leaves too, last in line
  block_list.push_back(block(400, 300, 2, 0));
  block_tag::update_all();
  ASSERT_EQ(block_list.size(), 3u);
  EXPECT_EQ(block_list[0].x, 101.0f);
  EXPECT_EQ(block_list[1].x, 199.0f);
  EXPECT_EQ(block_list[2].x, 402.0f);
  for (const block_tag& b : block_list) EXPECT_FLOAT_EQ(b.ysp, 0.2f) << "each updated once";

  trail_tag::create_one(10, 10, 0);
  trail_tag::create_one(20, 20, 1);
  for (int i = 0; i < 10; ++i) trail_tag::update_all();
  // Alpha falls 0.05 per update, so after ten updates this sprite is at 1 - 10 × 0.05 = 0.5. The
  // first two sprites are gone after their twentieth update.
  trail_tag::create_one(30, 30, 1);  // joins half-way: outlives the first two
  for (int i = 0; i < 10; ++i) trail_tag::update_all();
  ASSERT_EQ(trail_list.size(), 1u);
  EXPECT_EQ(trail_list[0].x, 30.0f);
  EXPECT_NEAR(trail_list[0].alpha, 0.5f, 1e-4);
}

// Five blocks and five trails, alternating sprites, must all go at once.
TEST_F(EffectsTest, ClearListsEmptiesBoth) {
  for (int i = 0; i < 5; ++i) {
    block_tag::create_one(10.0f * i, 100);
    trail_tag::create_one(10 * i, 100, i % 2);
  }
  clear_lists();
  EXPECT_TRUE(block_list.empty());
  EXPECT_TRUE(trail_list.empty());
}

}  // namespace
