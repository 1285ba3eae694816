// SPDX-License-Identifier: MIT
#include "tests/play_fixture.h"

#include <memory>

#include "audio/sound.h"
#include "backend/audio_record.h"
#include "backend/backend.h"
#include "base/assets.h"
#include "base/kvdraw.h"
#include "base/sound.h"
#include "platform/draw.h"
#include "platform/random.h"
#include "play/effects.h"
#include "play/mountain.h"
#include "play/player.h"
#include "play/round.h"
#include "shell/game.h"
#include "tests/game_state.h"

namespace {

// Builds a one-channel sound of 16 zero samples at 44100; the tests only read its name back from
// the list of started sounds.
pf::SoundRef named_sound(const char* name) {
  auto s = std::make_shared<pf::Sound>();
  s->name = name;
  s->rate = 44100;
  s->channels = 1;
  s->samples.assign(16, 0);
  return s;
}

}  // namespace

// pf::seed_rnd runs before mtn_tag::init(1), so the mountain drawn from the random stream is the
// same on every run; the back end is set first, and TearDown undoes these steps in reverse.
void PlayFixture::SetUp() {
  pf::set_backend(&backend_);
  reset_game_state();
  pf::input_state().joy_added(pf::headless_joystick_id);
  // The same mountain in every test.
  pf::seed_rnd(12345);
  mtn_tag::init(1);
  // Bright, distinct pictures: where they land can be read off the frame.
  ship_img = solid_image(77, 40, rgb(0, 250, 250));
  bomb_img = solid_image(8, 21, rgb(250, 0, 250));
  snd_expld = named_sound("expld");
  snd_flyin = named_sound("flyin");
  snd_dbomb = named_sound("dbomb");
  snd_start = named_sound("start");
  snd_dmond = named_sound("dmond");
  snd_psgas = named_sound("psgas");
  // In flight, the marker already resting.
  game_mode = mode_playing;
  round_phase = phase_flight;
  dmd_tx = -1;
  pf::cls();
  // Recording is switched on and the list drained at once, so sounds() in a test body reports only
  // starts made by that body.
  pf::record_started_sounds(true);
  pf::take_started_sounds();
}

void PlayFixture::TearDown() {
  pf::record_started_sounds(false);
  // Recording is already off here, so sounds ended now leave nothing for the next test.
  pf::run_sound_without_device(1024);  // lets the short sounds end
  reset_game_state();
  pf::set_backend(nullptr);
}

// Each call drains the recorded starts, so a second call returns only starts made since the first,
// in recorded order.
std::vector<std::string> PlayFixture::sounds() {
  std::vector<std::string> names;
  for (const pf::StartedSound& s : pf::take_started_sounds()) names.push_back(s.name);
  return names;
}

// Row-major with pf::screen_w texels per row, e.g. (208, 45) reads index 45 * screen_w + 208; x
// and y must lie on the screen.
uint32_t PlayFixture::pixel(int x, int y) {
  return pf::frame_pixels()[y * pf::screen_w + x] & 0x00FFFFFFu;
}

// One frame of w * h texels, each the colour with alpha 0xFF, and the img_masked flag set on the
// picture.
pf::ImageRef PlayFixture::solid_image(int w, int h, uint32_t colour) {
  auto img = std::make_shared<pf::Image>();
  img->width = w;
  img->height = h;
  img->flags = pf::img_masked;
  img->frames.assign(1, std::vector<uint32_t>(static_cast<size_t>(w * h), 0xFF000000u | colour));
  return img;
}
