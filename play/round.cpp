// SPDX-License-Identifier: MIT
#include "play/round.h"

#include "base/flags.h"
#include "base/kvdraw.h"
#include "base/sound.h"
#include "platform/draw.h"
#include "platform/font.h"
#include "platform/random.h"
#include "play/effects.h"
#include "play/mountain.h"
#include "play/player.h"

int32_t round_phase = phase_approach;
int32_t round_result = result_none;
int32_t scroll_sp = 0;
float msg_alpha = 0;
int32_t dmd_x = 0;
int32_t dmd_tx = 0;

namespace {

int32_t draw_get_ready() {
  const std::string txt = "Get Ready!";
  const int32_t w = pf::text_width(txt);
  pf::set_color(255, 255, 10);
  kvd->sip(pf::blend_alpha, msg_alpha, 0, 2.0f, 2.0f);
  // Drawn at scale 2, the text is 2 w wide and is centred on x 320; for w = 80 it starts at 240.
  pf::draw_text(txt, static_cast<float>(320 - (2 * w) / 2), 100);
  return 0;
}

int32_t draw_outcome_banner() {
  static const char* const texts[] = {"", "You Got The Diamond!", "Arrgh! - Poison Gas!",
                                      "What? - You Flew Away!"};
  // round_result indexes the texts directly; result_none draws the empty string.
  const std::string txt = texts[round_result];
  const float w = static_cast<float>(pf::text_width(txt));
  pf::set_color(255, 255, 10);
  kvd->sip(pf::blend_alpha, msg_alpha, 0, 1.5f, 1.5f);
  pf::draw_text(txt, 320.0f - w * 1.5f / 2.0f, 100);
  return 0;
}

int32_t approach_step() {
  move_diamond();
  player->update();
  // Fading by 0.02 a frame takes the banner from 1 to 0 in about 50 frames; clamped at 0, it then
  // stops being drawn.
  if (msg_alpha != 0) {
    draw_get_ready();
    msg_alpha = msg_alpha - 0.02f;
    if (msg_alpha < 0) msg_alpha = 0;
  }
  return 0;
}

int32_t flight_step() {
  move_diamond();
  trail_tag::update_all();
  player->update();
  // Inputs are read after the craft update, which has already run update_bomb, so a bomb released
  // this frame starts falling on the next.
  player->get_inputs();
  block_tag::update_all();
  return 0;
}

int32_t outcome_step() {
  if (round_result == result_diamond) {
    move_diamond();
    update_bomb();
    trail_tag::update_all();
    block_tag::update_all();
    player->update();  // the craft flies on and off the screen
    draw_outcome_banner();
    // Checked before this frame's 0.01 decrement, so the banner shows for about a hundred frames
    // after msg_alpha is set to 1.
    if (msg_alpha < 0) {
      msg_alpha = 0;
      // reset(0) keeps the score and the new level and starts the approach with a new diamond and
      // mountain.
      player_tag::reset(0);
      play_sfx(snd_start);
    }
  } else if (round_result == result_gas) {
    move_diamond();
    update_bomb();
    trail_tag::update_all();
    block_tag::update_all();
    draw_outcome_banner();  // the craft is gone in the gas: not drawn
    if (msg_alpha < 0) {
      msg_alpha = 0;
      // A gassed or flown round ends the game: there are no lives.
      game_mode = mode_title;
    }
  } else if (round_result == result_flown) {
    draw_outcome_banner();  // everything else stands still, unseen
    if (msg_alpha < 0) {
      msg_alpha = 0;
      game_mode = mode_title;
    }
  }
  // This also runs right after reset, so the new round's Get Ready starts at 0.99.
  msg_alpha = msg_alpha - 0.01f;
  return 0;
}

}  // namespace

int32_t play_step() {
  if (round_phase == phase_approach)
    approach_step();
  else if (round_phase == phase_flight)
    flight_step();
  else if (round_phase == phase_outcome)
    outcome_step();
  // Checked on every frame in every phase, so the best score rises while the score is still
  // counting up.
  if (player->score > player->best_sc) {
    if (player->new_bs == 0) player->new_bs = 1;
    player->best_sc = player->score;
  }
  return 0;
}

int32_t place_diamond() {
  // A multiple of 8 between 80 and 560, in step with the columns' 8-pixel grid.
  dmd_tx = 8 * static_cast<int32_t>(pf::rnd(10, 70));
  // The marker starts off the right edge and scrolls in with the mountain.
  dmd_x = dmd_tx + pf::screen_w;
  return 0;
}

int32_t move_diamond() {
  if (dmd_x <= 652) {
    kvd->sip(pf::blend_solid, 1.0f, 0, 1.0f, 1.0f);
    // A fresh colour every frame makes the marker flash.
    const int32_t b = static_cast<int32_t>(pf::rnd(0, 255));
    const int32_t g = static_cast<int32_t>(pf::rnd(0, 255));
    const int32_t r = static_cast<int32_t>(pf::rnd(0, 255));
    pf::set_color(r, g, b);
    pf::draw_rect(static_cast<float>(dmd_x), base_row_y, 8, 8);
  }
  dmd_x = dmd_x - scroll_sp;
  // Setting dmd_tx to -1 stops the test from passing again, since dmd_x no longer moves once
  // scroll_sp is 0.
  if (dmd_x < dmd_tx) {
    dmd_tx = -1;
    play_sfx(snd_flyin);
    scroll_sp = 0;
    round_phase = phase_flight;
  }
  return 0;
}
