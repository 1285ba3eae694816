// SPDX-License-Identifier: MIT
#include "play/mountain.h"

#include "base/kvdraw.h"
#include "base/sound.h"
#include "platform/draw.h"
#include "platform/random.h"
#include "play/effects.h"
#include "play/player.h"
#include "play/round.h"

std::array<std::unique_ptr<mtn_tag>, mtn_cols> mtn;
int32_t expl_ctr = 0;

int32_t mtn_tag::init(int32_t n) {
  int32_t height = static_cast<int32_t>(pf::rnd(20, 30));
  int32_t x = 0;
  for (int i = 0; i < mtn_cols; ++i) {
    if (n != 0) mtn[i] = std::make_unique<mtn_tag>();
    mtn[i]->h = height;
    mtn[i]->x = x;
    x += 8;
    // A random walk, one block up or down per column, kept within 20..30.
    if (static_cast<int32_t>(pf::rnd(0, 2)) == 1)
      --height;
    else
      ++height;
    if (height < 20)
      height = 20;
    else if (height > 30)
      height = 30;
  }
  return 0;
}

namespace {

int32_t blast_top_block(mtn_tag& col) {
  // The explosion sounds on the first block and then on every fifth.
  if (expl_ctr == 0) {
    play_sfx(snd_expld);
    expl_ctr = 4;
  } else {
    expl_ctr -= 1;
  }
  const int32_t h_before = col.h;
  col.h -= 1;
  player->score += 1;
  block_tag::create_one(static_cast<float>(col.x), static_cast<float>(base_row_y - 8 * h_before));
  return 0;
}

}  // namespace

int32_t mtn_tag::draw_secs() {
  kvd->sip(pf::blend_solid, 1.0f, 0, 1.0f, 1.0f);
  for (auto& col : mtn) {
    col->x -= scroll_sp;
    // A ring: a column leaving at the left comes back at the right.
    if (col->x <= -8) col->x = pf::screen_w;
    bool hit = false;
    // Only a column with the bomb over it can be struck; asked once, not per
    // block (the drawing calls between could change nothing of it).
    const bool over = bomb_on != 0 && bomb_x == col->x;
    const int32_t tip = bomb_y + bomb_tip;
    const float x = static_cast<float>(col->x);
    for (int32_t k = 0, h = col->h; k < h; ++k) {
      pf::set_color(180 - 4 * k, 100 - 4 * k, 20);
      pf::draw_rect(x, static_cast<float>(base_row_y - 8 * k), 8, 8);
      // The bomb strikes when its tip enters the cell just above block k:
      // strictly between that cell's top and block k's own.
      const int32_t block_top = base_row_y - 8 * k;
      if (over && tip > block_top - 8 && tip < block_top) hit = true;
    }
    if (hit) blast_top_block(*col);
  }
  return 0;
}
