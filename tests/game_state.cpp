// SPDX-License-Identifier: MIT
#include "tests/game_state.h"

#include <memory>

#include "base/assets.h"
#include "base/kvdraw.h"
#include "base/options.h"
#include "base/sound.h"
#include "platform/backend.h"
#include "play/effects.h"
#include "play/mountain.h"
#include "play/player.h"
#include "play/round.h"
#include "present/backdrop.h"
#include "shell/game.h"
#include "shell/menu.h"

void reset_game_state() {
  pf::input_state() = pf::InputState{};

  game_mode = mode_intro;
  quit_game = 0;
  keep_files = 1;

  set_options(options_tag{});

  logo_img = ptr_img = ship_img = bomb_img = grab_pause = grab_title = nullptr;
  game_font = nullptr;
  snd_expld = snd_flyin = snd_dbomb = snd_start = snd_dmond = snd_psgas = nullptr;
  music_chn = 0;

  kvd = std::make_unique<kvdraw_tag>();
  player = std::make_unique<player_tag>();
  mtn_tag::init(1);
  expl_ctr = 0;
  clear_lists();

  round_phase = phase_approach;
  round_result = result_none;
  scroll_sp = 0;
  msg_alpha = 0;
  dmd_x = dmd_tx = 0;
  bomb_x = bomb_y = bomb_on = 0;
  trail_ctr = 0;

  cloud1_x = 50;
  cloud2_x = 450;
  ptr_x = ptr_y = 0;
}
