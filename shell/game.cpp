// SPDX-License-Identifier: MIT
#include "shell/game.h"

#include "base/assets.h"
#include "base/kvdraw.h"
#include "base/options.h"
#include "base/sound.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/draw.h"
#include "platform/exit.h"
#include "platform/folders.h"
#include "platform/image.h"
#include "platform/input.h"
#include "platform/player_messages.h"
#include "platform/random.h"
#include "play/effects.h"
#include "play/mountain.h"
#include "play/player.h"
#include "play/round.h"
#include "present/backdrop.h"
#include "present/hud.h"
#include "shell/best_score.h"
#include "shell/intro.h"
#include "shell/menu.h"
#include "shell/recording.h"
#include "shell/settings.h"

int32_t keep_files = 1;

namespace {

int32_t start_up(const launch_tag& how) {
  keep_files = how.replay ? 0 : 1;
  // A replay's input is there from the first question the game asks.
  if (how.replay) {
    pf::replay_input(how.replay->events, how.replay->frames());
    pf::fix_rnd_seed(how.replay->seed);
  }
  if (how.record) take_recorded_input();
  register_assets();
  pf::set_app_title("Orlenvault");
  // The player's choices of the last run, the window's among them, before
  // the window opens; the command line has the last word on the window.
  settings_io(0);
  if (how.window != 0) {
    pf::WindowChoice w = pf::current_window();
    w.full_screen = how.window == 2;
    pf::choose_window(w);
  }
  pf::open_display(pf::screen_w, pf::screen_h, 32, 60, 2);
  // The music is the longest file to decode: it decodes while the rest of
  // start-up runs, and load_assets waits for its end before the first
  // frame. Not before the display is open: without one, its line is the
  // only one.
  open_music();
  pf::set_rescue([] {
    if (keep_files) keep_new_best(true);
    // The recording ends where the game did, complete, in its place.
    close_recording();
  });
  pf::set_mask_color(0, 0, 0);
  // Masked, nearest-neighbour pictures: black is see-through, nothing blurs.
  pf::set_auto_image_flags(pf::img_masked | pf::img_dynamic);

  fresh_run();
  grab_pause = pf::create_image(pf::screen_w, pf::screen_h, 1, pf::img_auto);
  grab_title = pf::create_image(pf::screen_w, pf::screen_h, 1, pf::img_auto);
  make_texts();
  music_chn = pf::allocate_channel();
  pf::joy_count();
  pf::hide_mouse();
  pf::seed_rnd(pf::millisecs());
  kvd->slc(200, 0, 0, 0, 80, 0);
  load_assets();
  best_score_io(0);
  // What the player should know before play starts (a sound that could not
  // be loaded, no folder for the best score) stands in one box, before the
  // intro and its music begin.
  pf::show_warnings();
  if (how.replay && how.replay->has_start) {
    // The recorded game started from its own best score and options.
    const recording_tag& r = *how.replay;
    player->best_sc = r.best;
    set_options(r.options);
  }
  player_tag::reset(1);
  if (how.record) start_recording();
  intro_splash(-25);
  game_mode = mode_title;
  pf::move_mouse(320, 240);
  forget_menu_presses();
  return 0;
}

// The pause snapshot is taken after the frame was shown, so it holds
// exactly the play screen the player saw, score line and scanlines included.
int32_t pause_game() {
  game_mode = mode_paused;
  if (grab_pause) pf::grab_image(*grab_pause, 0, 0, 0);
  pf::move_mouse(320, 240);
  return 0;
}

int32_t run_frame() {
  const int32_t was = game_mode;
  draw_backdrop(game_mode);
  if (game_mode == mode_playing) {
    const int32_t phase_was = round_phase;
    play_step();
    // The round has just been decided (the diamond, poison gas, flown
    // away): a best it raised is kept now, so that a kill loses at most
    // the round in play.
    if (round_phase == phase_outcome && phase_was != phase_outcome && keep_files) keep_new_best();
  } else if (game_mode == mode_paused || game_mode == mode_title)
    menu_step();
  draw_hud();
  draw_scanlines(0);
  pf::flip(-1);
  mode_keys();
  if (was == mode_playing && game_mode != mode_playing) forget_menu_presses();
  // A game has just ended, however it ended: a new best score goes to the
  // file at once rather than waiting for the exit.
  if (game_mode == mode_title && was != mode_title && keep_files) keep_new_best();
  // Another copy held the folder then: never waited for, tried again.
  if (keep_files) retry_new_best();
  suspend_check();
  return 0;
}

int32_t exit_sequence() {
  const bool music = pf::channel_playing(music_chn);
  if (music) pf::stop_channel(music_chn);
  // Saved before the wait: a second close signal or a lost display during
  // it must not cost the best score.
  if (keep_files) {
    best_score_io(1);
    settings_io(1);
  }
  close_recording();
  if (music) pf::delay(500);
  return 0;
}

}  // namespace

int32_t fresh_run() {
  game_mode = mode_intro;
  quit_game = 0;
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
  cloud1_x = cloud1_start_x;
  cloud2_x = cloud2_start_x;
  ptr_x = ptr_y = 0;
  return 0;
}

int32_t mode_keys() {
  if (pf::key_hit(pf::key_escape)) {
    if (game_mode == mode_title) {
      quit_game = 1;
    } else if (game_mode == mode_paused) {
      game_mode = mode_title;
      pf::move_mouse(320, 240);
      pf::flush_keys();
      pf::flush_mouse();
    } else if (game_mode == mode_playing) {
      pause_game();
      pf::flush_keys();
      pf::flush_mouse();
    }
  }
  // The joystick's pause button is asked only when Space was not hit, so
  // its press can wait for a later frame.
  if (pf::key_hit(pf::key_space) || pf::joy_hit(1, 0)) {
    if (game_mode == mode_playing) {
      pause_game();
      pf::flush_mouse();
      pf::flush_keys();
    } else if (game_mode == mode_paused) {
      game_mode = mode_playing;
      pf::flush_mouse();
      pf::flush_keys();
    }
  }
  if (pf::app_terminate()) quit_game = 1;
  return 0;
}

int game_main(const launch_tag& how) {
  start_up(how);
  do {
    run_frame();
  } while (quit_game == 0);
  exit_sequence();
  return 0;
}
