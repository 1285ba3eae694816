// SPDX-License-Identifier: MIT
// One busy play frame: the game's own play backdrop (sky, ground, a full
// mountain with a colour change per block, two clouds) and score line with
// scanlines, and between them debris, a row of fading trail sprites, the
// craft and a falling bomb's trail and the diamond banner, all set through
// the game's drawing helper. The scene is fixed (the mountain's heights, the
// clouds standing at 50 and 450, the score line's numbers) so the figure can
// be set beside other renderers drawing the same list.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "base/assets.h"
#include "base/kvdraw.h"
#include "base/options.h"
#include "platform/draw.h"
#include "platform/font.h"
#include "platform/image.h"
#include "play/mountain.h"
#include "play/player.h"
#include "play/round.h"
#include "present/backdrop.h"
#include "present/hud.h"
#include "render/frame_canvas.h"
#include "shell/game.h"

namespace {

// The game's pictures and font, loaded once as start-up loads them.
void load_pictures() {
  static const bool loaded = [] {
    register_assets();
    pf::set_mask_color(0, 0, 0);
    pf::set_auto_image_flags(pf::img_masked | pf::img_dynamic);
    ship_img = pf::load_image("embed::" RES_SHIP);
    bomb_img = pf::load_image("embed::" RES_BOMB);
    game_font = pf::load_font("embed::" RES_GAME_FONT, 30, 4);
    return ship_img && bomb_img && game_font;
  }();
  if (!loaded) {
    std::fprintf(stderr, "busy frame: the built-in pictures or font did not load\n");
    std::exit(1);
  }
}

// The fixed scene, in the game's own state: a standing mountain (nothing
// scrolls or drifts, so every frame draws the same), no bomb among the
// columns, the score line's numbers and the scanlines on.
void set_scene() {
  load_pictures();
  pf::set_font(game_font);
  kvd = std::make_unique<kvdraw_tag>();
  player = std::make_unique<player_tag>();
  player->score = 1234;
  player->best_sc = 5678;
  player->level = 12;
  for (int i = 0; i < mtn_cols; ++i) {
    mtn[i] = std::make_unique<mtn_tag>();
    mtn[i]->x = 8 * i;
    mtn[i]->h = 20 + (7 * i) % 11;
  }
  scroll_sp = 0;
  round_result = result_none;
  bomb_on = 0;
  cloud1_x = 50;
  cloud2_x = 450;
  retro_fx = 1;
}

void busy_frame() {
  draw_backdrop(mode_playing);

  for (int j = 0; j < 30; ++j) {
    pf::set_color(200, 180, 10);
    kvd->sip(pf::blend_solid, 1, 0, 1, 1);
    pf::draw_rect(100 + 13.7f * float(j), 200 + 5.3f * float(j), 8, 8);
  }

  for (int j = 0; j < 24; ++j) {
    pf::set_color(255, 255, 255);
    kvd->sip(pf::blend_alpha, 1.0f - 0.04f * float(j), 0, 1, 1);
    pf::draw_image(*ship_img, float(16 + 24 * j), 32);
  }
  kvd->sip(pf::blend_masked, 1, 0, 1, 1);
  pf::draw_image(*ship_img, 400, 32);
  for (int j = 0; j < 20; ++j) pf::draw_image(*bomb_img, 408, float(64 + 8 * j));

  draw_hud();

  const std::string banner = "You Got The Diamond!";
  pf::set_color(255, 255, 10);
  kvd->sip(pf::blend_alpha, 0.5f, 0, 1.5f, 1.5f);
  pf::draw_text(banner, 320 - float(pf::text_width(banner)) * 1.5f / 2, 100);  // top at y 100

  draw_scanlines(0);
}

void BM_BusyFrame(benchmark::State& state) {
  // Set afresh: the other benchmarks leave the game's state as they played it.
  set_scene();
  // The same list every time: drawn whole, as it would be the first time,
  // not kept from the time before.
  pf::frame_canvas().set_whole_frames(true);
  for (auto _ : state) {
    busy_frame();
    benchmark::DoNotOptimize(pf::frame_pixels()[pf::screen_w * 240 + 320]);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_BusyFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
