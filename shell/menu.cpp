// SPDX-License-Identifier: MIT
#include "shell/menu.h"

#include <string>

#include "base/assets.h"
#include "base/flags.h"
#include "base/kvdraw.h"
#include "base/options.h"
#include "base/sound.h"
#include "platform/draw.h"
#include "platform/input.h"
#include "play/player.h"

int32_t ptr_x = 0;
int32_t ptr_y = 0;

namespace {

constexpr int32_t row_count = 5;

// Volumes are stepped by adding 0.1 in single precision, not derived from the
// step: ten clicks up from "Off" end a hair above 1.0, as they always have.
int32_t step_volume(int32_t& lvl, float& vol) {
  lvl = lvl + 1;
  vol = vol + 0.1f;
  if (lvl > 10) {
    lvl = 0;
    vol = 0.0f;
  }
  return 0;
}

// A step down lands on the very volume the clicks up from "Off" reach at
// that step; from "Off" it goes round to "Max".
int32_t step_volume_down(int32_t& lvl, float& vol) {
  lvl = lvl > 0 ? lvl - 1 : 10;
  vol = 0.0f;
  for (int32_t i = 0; i < lvl; ++i) vol = vol + 0.1f;
  return 0;
}

std::string row_caption(int32_t row) {
  const bool paused = game_mode == mode_paused;
  switch (row) {
    case 0:
      return paused ? "Resume Game" : menu_txt[0];
    case 1:
      return menu_txt[1] + onoff_txt[retro_fx];
    case 2:
      return menu_txt[2] + level_txt[sound_lvl];
    case 3:
      return menu_txt[3] + level_txt[music_lvl];
    default:
      return paused ? "Quit This Game" : menu_txt[4];
  }
}

int32_t choose_row(int32_t row) {
  const bool paused = game_mode == mode_paused;
  switch (row) {
    case 0:
      game_mode = mode_playing;
      if (!paused) {
        play_sfx(snd_start);
        player_tag::reset(1);
      }
      break;
    case 1:
      retro_fx = retro_fx + 1;
      if (retro_fx > 1) retro_fx = 0;
      break;
    case 2:
      step_volume(sound_lvl, sound_vol);
      play_sfx(snd_expld);  // let the player hear the new level
      break;
    case 3:
      step_volume(music_lvl, music_vol);
      pf::set_channel_volume(music_chn, music_vol);
      break;
    case 4:
      if (paused) {
        game_mode = mode_title;
        pf::move_mouse(320, 240);
      } else {
        quit_game = 1;
      }
      break;
    default:
      break;
  }
  return 0;
}

// Cursor up and down, or the D-pad's: the pointer to the centre of the row
// above or below, a row for each press, so the row under the pointer stays
// the hovered one. From no row, down goes to the first row and up to the
// last; past either end the rows go round.
int32_t keys_to_row() {
  int32_t n = pf::key_hit(pf::key_up);
  if (n == 0) n = pf::joy_hit(pf::joy_dpad_up, 0);
  n = -n;
  if (n == 0) n = pf::key_hit(pf::key_down);
  if (n == 0) n = pf::joy_hit(pf::joy_dpad_down, 0);
  if (n == 0) return 0;
  int32_t row = hovered_row(pf::mouse_y());
  if (row < 0 || row >= row_count) {
    // The first press lands on the first or the last row.
    row = n > 0 ? 0 : row_count - 1;
    n += n > 0 ? -1 : 1;
  }
  row = ((row + n) % row_count + row_count) % row_count;
  pf::move_mouse(320, 240 + 40 * row);
  return 0;
}

// Cursor left and right, the D-pad's, or a right click for left: a volume
// row steps down or up, and up is the row's own click. Asked on every row,
// so that a press made elsewhere never acts when a volume row comes under
// the pointer.
int32_t keys_to_volume(int32_t row) {
  int32_t dir = 0;
  if (pf::key_hit(pf::key_left) || pf::joy_hit(pf::joy_dpad_left, 0) || pf::mouse_hit(2))
    dir = -1;
  else if (pf::key_hit(pf::key_right) || pf::joy_hit(pf::joy_dpad_right, 0))
    dir = 1;
  if (dir == 0 || (row != 2 && row != 3)) return 0;
  if (dir > 0) {
    choose_row(row);
  } else if (row == 2) {
    step_volume_down(sound_lvl, sound_vol);
    play_sfx(snd_expld);
  } else {
    step_volume_down(music_lvl, music_vol);
    pf::set_channel_volume(music_chn, music_vol);
  }
  pf::flush_keys();
  pf::flush_mouse();
  return 0;
}

}  // namespace

int32_t hovered_row(int32_t y) {
  return y > 220 ? (y - 220) / 40 : -1;
}

int32_t forget_menu_presses() {
  for (int code : {pf::key_enter, pf::key_left, pf::key_up, pf::key_right, pf::key_down})
    pf::key_hit(code);
  pf::mouse_hit(2);
  for (int button : {pf::joy_dpad_up, pf::joy_dpad_down, pf::joy_dpad_left, pf::joy_dpad_right})
    pf::joy_hit(button, 0);
  return 0;
}

int32_t menu_step() {
  joy_pointer();
  keys_to_row();
  const int32_t mx = pf::mouse_x();
  const int32_t my = pf::mouse_y();

  pf::set_color(180, 180, 180);
  kvd->sip(pf::blend_masked, 1.0f, 0, 1.0f, 1.0f);
  if (logo_img) pf::draw_image(*logo_img, 320, 125, 0);

  pf::set_color(180, 180, 10);
  kvd->sip(pf::blend_alpha, 1.0f, 0, 1.0f, 1.0f);
  kvd->t3d(ver_txt, 320, 460, 1.0f, 1);

  const int32_t hover = hovered_row(my);
  for (int32_t i = 0; i < 5; ++i) {
    const float scale = i == hover ? 1.2f : 1.0f;
    const float eye = i == hover ? 2.0f : 1.0f;
    pf::set_color(80, 160, 200);
    kvd->sip(pf::blend_alpha, 1.0f, 0, scale, scale);
    kvd->t3d(row_caption(i), 320, static_cast<float>(240 + 40 * i), eye, 1);
  }

  // A mouse click, a joystick press and Enter in one frame count once; the
  // joystick's press then waits for a later frame.
  if (pf::mouse_hit(1) || pf::joy_hit(0, 0) || pf::key_hit(pf::key_enter)) {
    choose_row(hover);
    pf::flush_keys();
    pf::flush_mouse();
  } else {
    keys_to_volume(hover);
  }

  pf::set_color(255, 255, 255);
  kvd->sip(pf::blend_masked, 1.0f, 0, 1.0f, 1.0f);
  kvd->i3d(ptr_img, static_cast<float>(mx), static_cast<float>(my), 0, 3.0f, 0, 1);
  return 0;
}

int32_t joy_pointer() {
  ptr_x = pf::mouse_x();
  ptr_y = pf::mouse_y();
  // Only a stick at full deflection moves the pointer.
  if (pf::joy_x(0) == -1.0f) {
    ptr_x -= 6;
    pf::move_mouse(ptr_x, ptr_y);
  }
  if (pf::joy_x(0) == 1.0f) {
    ptr_x += 6;
    pf::move_mouse(ptr_x, ptr_y);
  }
  if (pf::joy_y(0) == -1.0f) {
    ptr_y -= 6;
    pf::move_mouse(ptr_x, ptr_y);
  }
  if (pf::joy_y(0) == 1.0f) {
    ptr_y += 6;
    pf::move_mouse(ptr_x, ptr_y);
  }
  return 0;
}
