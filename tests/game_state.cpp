// SPDX-License-Identifier: MIT
#include "tests/game_state.h"

#include "backend/backend.h"
#include "base/assets.h"
#include "base/options.h"
#include "base/sound.h"
#include "shell/game.h"

void reset_game_state() {
  pf::input_state() = pf::InputState{};
  keep_files = 1;
  // What outlives a run's start in a real program, or is loaded after it.
  set_options(options_tag{});
  logo_img = ptr_img = ship_img = bomb_img = grab_pause = grab_title = nullptr;
  game_font = nullptr;
  snd_expld = snd_flyin = snd_dbomb = snd_start = snd_dmond = snd_psgas = nullptr;
  music_chn = 0;
  fresh_run();
}
