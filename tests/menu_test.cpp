// SPDX-License-Identifier: MIT
// The title and pause menus: each row's action in both menus, the flushes
// after a click, the joystick pointer, and whole runs that show the hovered
// row drawn larger and the volume rows stepping in single precision.
#include "shell/menu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "backend/audio_record.h"
#include "backend/backend.h"
#include "base/kvdraw.h"
#include "base/options.h"
#include "base/sound.h"
#include "headless/headless_backend.h"
#include "platform/audio.h"
#include "platform/input.h"
#include "play/mountain.h"
#include "play/player.h"
#include "shell/game.h"
#include "tests/game_state.h"
#include "tests/play_plan.h"
#include "tests/scenario.h"
#include "tests/shell_runs.h"

namespace {

// --- One click, in-process ----------------------------------------------------

struct MenuClickCase {
  const char* name;
  int32_t mode;        // 4 title menu, 3 pause menu
  int pointer_y;       // picks the row
  bool mouse = false;  // a left click this frame
  bool joy = false;    // a press of joystick button 0 this frame
  // What is expected afterwards; the defaults mean "as before".
  int32_t mode_after = -1;
  int32_t quit_after = 0;
  int32_t retro_after = 0;
  int32_t sound_lvl_after = 10;
  int32_t music_lvl_after = 10;
  float music_volume_after = 1.0f;
  const char* effect = "";  // the effect started, if any
  float effect_volume = 0;
  bool new_game = false;  // score and level back to a fresh game's
  bool centred = false;   // pointer moved to (320, 240)
  int joy_left = 0;       // joystick button 0 presses still pending
  bool flushed = false;   // pending key presses and clicks forgotten
};

// Test names in listings carry the case's name, not its bytes.
void PrintTo(const MenuClickCase& c, std::ostream* os) {
  *os << c.name;
}

// The game on the headless back end with a pad plugged in, the start and
// explosion sounds loaded, and music playing at full volume.
class MenuFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    effect_a_ = pf::load_sound(OV_BINARY_DIR "/data/start.ogg", 0);
    effect_b_ = pf::load_sound(OV_BINARY_DIR "/data/expld.ogg", 0);
  }
  static void TearDownTestSuite() {
    effect_a_.reset();
    effect_b_.reset();
  }

  void SetUp() override {
    pf::set_backend(&backend_);
    reset_game_state();
    pf::input_state().joy_added(pf::headless_joystick_id);
    snd_start = effect_a_;
    snd_expld = effect_b_;
    // Something for the music row to turn down: a sound playing at full volume.
    music_chn = pf::cue_sound(effect_b_);
    pf::resume_channel(music_chn);
    pf::record_started_sounds(true);
    pf::take_started_sounds();
  }
  void TearDown() override {
    pf::record_started_sounds(false);
    pf::stop_channel(music_chn);
    reset_game_state();
    pf::set_backend(nullptr);
  }

  pf::HeadlessBackend backend_;
  static pf::SoundRef effect_a_, effect_b_;
};

pf::SoundRef MenuFixture::effect_a_;
pf::SoundRef MenuFixture::effect_b_;

class MenuClickTest : public MenuFixture, public ::testing::WithParamInterface<MenuClickCase> {};

TEST_P(MenuClickTest, ActsOnTheHoveredRowAndFlushes) {
  const MenuClickCase& c = GetParam();
  pf::InputState& in = pf::input_state();
  game_mode = c.mode;
  player->score = 37;  // a game under way
  player->level = 3;
  in.pointer_x = 100;
  in.pointer_y = c.pointer_y;
  if (c.mouse) in.mouse_hits[1] = 1;
  if (c.joy) in.joys[0].hits[0] = 1;
  in.key_hits[pf::key_lcontrol] = 1;  // a pending fire key
  in.mouse_hits[3] = 1;               // and a pending middle click

  menu_step();

  EXPECT_EQ(game_mode, c.mode_after < 0 ? c.mode : c.mode_after);
  EXPECT_EQ(quit_game, c.quit_after);
  EXPECT_EQ(retro_fx, c.retro_after);
  EXPECT_EQ(sound_lvl, c.sound_lvl_after);
  EXPECT_EQ(music_lvl, c.music_lvl_after);
  EXPECT_EQ(pf::channel_volume(music_chn), c.music_volume_after);
  EXPECT_TRUE(pf::channel_playing(music_chn)) << "the music runs on even at volume 0";

  const std::vector<pf::StartedSound> started = pf::take_started_sounds();
  if (*c.effect) {
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].name, c.effect);
    EXPECT_EQ(started[0].volume, c.effect_volume);
  } else {
    EXPECT_TRUE(started.empty());
  }

  EXPECT_EQ(player->score, c.new_game ? 0 : 37);
  EXPECT_EQ(player->level, c.new_game ? 1 : 3);
  EXPECT_EQ(in.pointer_x, c.centred ? 320 : 100);
  EXPECT_EQ(in.pointer_y, c.centred ? 240 : c.pointer_y);
  EXPECT_EQ(in.joys[0].hits[0], c.joy_left);
  EXPECT_EQ(in.key_hits[pf::key_lcontrol], c.flushed ? 0 : 1);
  EXPECT_EQ(in.mouse_hits[3], c.flushed ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(
    BothMenus, MenuClickTest,
    ::testing::Values(MenuClickCase{.name = "TitlePlayGameStartsAFreshGame",
                                    .mode = 4,
                                    .pointer_y = 240,
                                    .mouse = true,
                                    .mode_after = 2,
                                    .effect = "start",
                                    .effect_volume = 1.0f,
                                    .new_game = true,
                                    .flushed = true},
                      MenuClickCase{.name = "PausedResumeGameContinues",
                                    .mode = 3,
                                    .pointer_y = 240,
                                    .mouse = true,
                                    .mode_after = 2,
                                    .flushed = true},
                      MenuClickCase{.name = "TitleRetroFxToggles",
                                    .mode = 4,
                                    .pointer_y = 280,
                                    .mouse = true,
                                    .retro_after = 1,
                                    .flushed = true},
                      MenuClickCase{.name = "PausedRetroFxToggles",
                                    .mode = 3,
                                    .pointer_y = 299,
                                    .mouse = true,
                                    .retro_after = 1,
                                    .flushed = true},
                      // From "Max" the next step is "Off": volume 0, the test sound silent.
                      MenuClickCase{.name = "TitleSoundVolumeSteps",
                                    .mode = 4,
                                    .pointer_y = 320,
                                    .mouse = true,
                                    .sound_lvl_after = 0,
                                    .effect = "expld",
                                    .effect_volume = 0.0f,
                                    .flushed = true},
                      MenuClickCase{.name = "PausedSoundVolumeSteps",
                                    .mode = 3,
                                    .pointer_y = 300,
                                    .mouse = true,
                                    .sound_lvl_after = 0,
                                    .effect = "expld",
                                    .effect_volume = 0.0f,
                                    .flushed = true},
                      MenuClickCase{.name = "TitleMusicVolumeSteps",
                                    .mode = 4,
                                    .pointer_y = 360,
                                    .mouse = true,
                                    .music_lvl_after = 0,
                                    .music_volume_after = 0.0f,
                                    .flushed = true},
                      MenuClickCase{.name = "PausedMusicVolumeSteps",
                                    .mode = 3,
                                    .pointer_y = 379,
                                    .mouse = true,
                                    .music_lvl_after = 0,
                                    .music_volume_after = 0.0f,
                                    .flushed = true},
                      MenuClickCase{.name = "TitleExitGameQuits",
                                    .mode = 4,
                                    .pointer_y = 400,
                                    .mouse = true,
                                    .quit_after = 1,
                                    .flushed = true},
                      MenuClickCase{.name = "PausedQuitThisGameGoesToTitle",
                                    .mode = 3,
                                    .pointer_y = 419,
                                    .mouse = true,
                                    .mode_after = 4,
                                    .centred = true,
                                    .flushed = true},
                      // No row hovered: the click does nothing but flush.
                      MenuClickCase{.name = "ClickAboveTheRows",
                                    .mode = 4,
                                    .pointer_y = 220,
                                    .mouse = true,
                                    .flushed = true},
                      MenuClickCase{.name = "ClickBelowTheRows",
                                    .mode = 3,
                                    .pointer_y = 420,
                                    .mouse = true,
                                    .flushed = true},
                      MenuClickCase{.name = "JoystickButtonChooses",
                                    .mode = 4,
                                    .pointer_y = 280,
                                    .joy = true,
                                    .retro_after = 1,
                                    .flushed = true},
                      // One click, not two: the joystick's press waits for a later frame.
                      MenuClickCase{.name = "ClickAndJoystickCountOnce",
                                    .mode = 4,
                                    .pointer_y = 280,
                                    .mouse = true,
                                    .joy = true,
                                    .retro_after = 1,
                                    .joy_left = 1,
                                    .flushed = true},
                      MenuClickCase{.name = "NoClickNoFlush", .mode = 3, .pointer_y = 280}),
    [](const auto& c) { return std::string(c.param.name); });

// --- Keys and the D-pad, in-process ---------------------------------------------

// One press in a frame of the menu: a key, a pad button or a mouse button.
struct Press {
  enum Kind { key, joy, mouse } kind;
  int code;
};

// The volume ten clicks up from "Off" reach at each step.
float clicked_volume(int lvl) {
  float v = 0.0f;
  for (int i = 0; i < lvl; ++i) v = v + 0.1f;
  return v;
}

struct MenuKeyCase {
  const char* name;
  int32_t mode;   // 4 title menu, 3 pause menu
  int pointer_y;  // where the pointer stands before the frame
  std::vector<Press> presses;
  // What is expected afterwards; the defaults mean "as before".
  int pointer_y_after = -1;  // -1: where it was, x untouched; else moved to (320, this)
  int32_t mode_after = -1;
  int32_t quit_after = 0;
  int32_t retro_after = 0;
  int32_t sound_lvl_after = 10;
  float sound_vol_after = 1.0f;
  int32_t music_lvl_after = 10;
  float music_vol_after = 1.0f;
  const char* effect = "";  // the effect started, if any
  float effect_volume = 0;
  bool flushed = false;       // a pending fire key and middle click forgotten
  std::vector<Press> left{};  // presses still pending afterwards
};

void PrintTo(const MenuKeyCase& c, std::ostream* os) {
  *os << c.name;
}

class MenuKeyTest : public MenuFixture, public ::testing::WithParamInterface<MenuKeyCase> {};

int& pending(pf::InputState& in, const Press& p) {
  switch (p.kind) {
    case Press::key:
      return in.key_hits[static_cast<size_t>(p.code)];
    case Press::joy:
      return in.joys[0].hits[static_cast<size_t>(p.code)];
    default:
      return in.mouse_hits[static_cast<size_t>(p.code)];
  }
}

TEST_P(MenuKeyTest, MovesStepsAndChooses) {
  const MenuKeyCase& c = GetParam();
  pf::InputState& in = pf::input_state();
  game_mode = c.mode;
  player->score = 37;
  player->level = 3;
  in.pointer_x = 100;
  in.pointer_y = c.pointer_y;
  for (const Press& p : c.presses) ++pending(in, p);
  in.key_hits[pf::key_lcontrol] = 1;
  in.mouse_hits[3] = 1;

  menu_step();

  EXPECT_EQ(in.pointer_x, c.pointer_y_after < 0 ? 100 : 320);
  EXPECT_EQ(in.pointer_y, c.pointer_y_after < 0 ? c.pointer_y : c.pointer_y_after);
  EXPECT_EQ(game_mode, c.mode_after < 0 ? c.mode : c.mode_after);
  EXPECT_EQ(quit_game, c.quit_after);
  EXPECT_EQ(retro_fx, c.retro_after);
  EXPECT_EQ(sound_lvl, c.sound_lvl_after);
  EXPECT_EQ(sound_vol, c.sound_vol_after);
  EXPECT_EQ(music_lvl, c.music_lvl_after);
  EXPECT_EQ(music_vol, c.music_vol_after);
  EXPECT_EQ(pf::channel_volume(music_chn), c.music_vol_after);
  const std::vector<pf::StartedSound> started = pf::take_started_sounds();
  if (*c.effect) {
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].name, c.effect);
    EXPECT_EQ(started[0].volume, c.effect_volume);
  } else {
    EXPECT_TRUE(started.empty());
  }
  EXPECT_EQ(player->score, game_mode == mode_playing && c.mode == mode_title ? 0 : 37);
  EXPECT_EQ(in.key_hits[pf::key_lcontrol], c.flushed ? 0 : 1);
  EXPECT_EQ(in.mouse_hits[3], c.flushed ? 0 : 1);
  // Every press was taken, but those named as left.
  for (const Press& p : c.presses) {
    const bool left = std::any_of(c.left.begin(), c.left.end(), [&](const Press& l) {
      return l.kind == p.kind && l.code == p.code;
    });
    EXPECT_EQ(pending(in, p) > 0, left) << "press " << p.kind << " " << p.code;
  }
}

constexpr Press up_key{Press::key, pf::key_up}, down_key{Press::key, pf::key_down},
    left_key{Press::key, pf::key_left}, right_key{Press::key, pf::key_right},
    enter_key{Press::key, pf::key_enter}, pad_up{Press::joy, pf::joy_dpad_up},
    pad_down{Press::joy, pf::joy_dpad_down}, pad_left{Press::joy, pf::joy_dpad_left},
    pad_right{Press::joy, pf::joy_dpad_right}, pad_south{Press::joy, 0},
    right_click{Press::mouse, 2}, left_click{Press::mouse, 1};

INSTANTIATE_TEST_SUITE_P(
    BothMenus, MenuKeyTest,
    ::testing::Values(
        // Up and down go row by row, to the row's centre; round at the ends.
        MenuKeyCase{.name = "TitleDownFromPlayGame",
                    .mode = 4,
                    .pointer_y = 240,
                    .presses = {down_key},
                    .pointer_y_after = 280},
        MenuKeyCase{.name = "PausedUpFromRetroFx",
                    .mode = 3,
                    .pointer_y = 299,
                    .presses = {up_key},
                    .pointer_y_after = 240},
        MenuKeyCase{.name = "TitleDownFromExitGoesRound",
                    .mode = 4,
                    .pointer_y = 419,
                    .presses = {down_key},
                    .pointer_y_after = 240},
        MenuKeyCase{.name = "PausedUpFromResumeGoesRound",
                    .mode = 3,
                    .pointer_y = 221,
                    .presses = {up_key},
                    .pointer_y_after = 400},
        MenuKeyCase{.name = "DownFromAboveTheRows",
                    .mode = 4,
                    .pointer_y = 220,
                    .presses = {down_key},
                    .pointer_y_after = 240},
        MenuKeyCase{.name = "UpFromAboveTheRows",
                    .mode = 4,
                    .pointer_y = 10,
                    .presses = {up_key},
                    .pointer_y_after = 400},
        MenuKeyCase{.name = "DownFromBelowTheRows",
                    .mode = 3,
                    .pointer_y = 420,
                    .presses = {down_key},
                    .pointer_y_after = 240},
        MenuKeyCase{.name = "UpFromBelowTheRows",
                    .mode = 3,
                    .pointer_y = 479,
                    .presses = {up_key},
                    .pointer_y_after = 400},
        MenuKeyCase{.name = "PadDownFromSoundVolume",
                    .mode = 4,
                    .pointer_y = 300,
                    .presses = {pad_down},
                    .pointer_y_after = 360},
        MenuKeyCase{.name = "PadUpFromMusicVolume",
                    .mode = 3,
                    .pointer_y = 379,
                    .presses = {pad_up},
                    .pointer_y_after = 320},
        // Two presses in one frame, two rows.
        MenuKeyCase{.name = "TwiceDownInOneFrame",
                    .mode = 4,
                    .pointer_y = 240,
                    .presses = {down_key, down_key},
                    .pointer_y_after = 320},
        MenuKeyCase{.name = "TwiceUpFromBelowTheRows",
                    .mode = 3,
                    .pointer_y = 430,
                    .presses = {pad_up, pad_up},
                    .pointer_y_after = 360},
        // Up is asked first; down waits for the next frame.
        MenuKeyCase{.name = "UpAndDownInOneFrame",
                    .mode = 4,
                    .pointer_y = 320,
                    .presses = {up_key, down_key},
                    .pointer_y_after = 280,
                    .left = {down_key}},
        // Enter is a click on the hovered row.
        MenuKeyCase{.name = "TitleEnterOnPlayGame",
                    .mode = 4,
                    .pointer_y = 240,
                    .presses = {enter_key},
                    .mode_after = 2,
                    .effect = "start",
                    .effect_volume = 1.0f,
                    .flushed = true},
        MenuKeyCase{.name = "PausedEnterOnResumeGame",
                    .mode = 3,
                    .pointer_y = 259,
                    .presses = {enter_key},
                    .mode_after = 2,
                    .flushed = true},
        MenuKeyCase{.name = "PausedEnterOnRetroFx",
                    .mode = 3,
                    .pointer_y = 280,
                    .presses = {enter_key},
                    .retro_after = 1,
                    .flushed = true},
        MenuKeyCase{.name = "TitleEnterOnSoundVolume",
                    .mode = 4,
                    .pointer_y = 320,
                    .presses = {enter_key},
                    .sound_lvl_after = 0,
                    .sound_vol_after = 0.0f,
                    .effect = "expld",
                    .effect_volume = 0.0f,
                    .flushed = true},
        MenuKeyCase{.name = "TitleEnterOnExitGame",
                    .mode = 4,
                    .pointer_y = 400,
                    .presses = {enter_key},
                    .quit_after = 1,
                    .flushed = true},
        MenuKeyCase{.name = "PausedEnterOnQuitThisGame",
                    .mode = 3,
                    .pointer_y = 400,
                    .presses = {enter_key},
                    .pointer_y_after = 240,
                    .mode_after = 4,
                    .flushed = true},
        MenuKeyCase{.name = "EnterOnNoRowOnlyFlushes",
                    .mode = 4,
                    .pointer_y = 450,
                    .presses = {enter_key},
                    .flushed = true},
        // The move comes first: down then Enter chooses the row below.
        MenuKeyCase{.name = "DownAndEnterInOneFrame",
                    .mode = 4,
                    .pointer_y = 240,
                    .presses = {down_key, enter_key},
                    .pointer_y_after = 280,
                    .retro_after = 1,
                    .flushed = true},
        MenuKeyCase{.name = "PadDownAndSouthButtonInOneFrame",
                    .mode = 3,
                    .pointer_y = 360,
                    .presses = {pad_down, pad_south},
                    .pointer_y_after = 240,  // on Quit This Game, which centres it
                    .mode_after = 4,
                    .flushed = true},
        // A click and Enter in one frame are one click.
        MenuKeyCase{.name = "ClickAndEnterCountOnce",
                    .mode = 4,
                    .pointer_y = 280,
                    .presses = {left_click, enter_key},
                    .retro_after = 1,
                    .flushed = true},
        // Right steps up, exactly as a click; left steps down.
        MenuKeyCase{.name = "TitleRightOnSoundVolumeIsAClick",
                    .mode = 4,
                    .pointer_y = 320,
                    .presses = {right_key},
                    .sound_lvl_after = 0,
                    .sound_vol_after = 0.0f,
                    .effect = "expld",
                    .effect_volume = 0.0f,
                    .flushed = true},
        MenuKeyCase{.name = "TitleLeftOnSoundVolume",
                    .mode = 4,
                    .pointer_y = 339,
                    .presses = {left_key},
                    .sound_lvl_after = 9,
                    .sound_vol_after = clicked_volume(9),
                    .effect = "expld",
                    .effect_volume = clicked_volume(9),
                    .flushed = true},
        MenuKeyCase{.name = "PausedRightClickOnSoundVolumeStepsDown",
                    .mode = 3,
                    .pointer_y = 300,
                    .presses = {right_click},
                    .sound_lvl_after = 9,
                    .sound_vol_after = clicked_volume(9),
                    .effect = "expld",
                    .effect_volume = clicked_volume(9),
                    .flushed = true},
        MenuKeyCase{.name = "PausedPadLeftOnMusicVolume",
                    .mode = 3,
                    .pointer_y = 360,
                    .presses = {pad_left},
                    .music_lvl_after = 9,
                    .music_vol_after = clicked_volume(9),
                    .flushed = true},
        MenuKeyCase{.name = "TitlePadRightOnMusicVolume",
                    .mode = 4,
                    .pointer_y = 379,
                    .presses = {pad_right},
                    .music_lvl_after = 0,
                    .music_vol_after = 0.0f,
                    .flushed = true},
        // Left is asked first; the pad's right, never flushed, waits.
        MenuKeyCase{.name = "LeftAndPadRightInOneFrame",
                    .mode = 4,
                    .pointer_y = 320,
                    .presses = {left_key, pad_right},
                    .sound_lvl_after = 9,
                    .sound_vol_after = clicked_volume(9),
                    .effect = "expld",
                    .effect_volume = clicked_volume(9),
                    .flushed = true,
                    .left = {pad_right}},
        // A click and a step in one frame: the click alone acts.
        MenuKeyCase{.name = "EnterAndLeftInOneFrame",
                    .mode = 4,
                    .pointer_y = 360,
                    .presses = {enter_key, left_key},
                    .music_lvl_after = 0,
                    .music_vol_after = 0.0f,
                    .flushed = true},
        // Off the volume rows, left and right are taken and do nothing.
        MenuKeyCase{
            .name = "TitleLeftOnPlayGame", .mode = 4, .pointer_y = 240, .presses = {left_key}},
        // Left is asked first: right waits for the next frame.
        MenuKeyCase{.name = "PausedRightOnRetroFx",
                    .mode = 3,
                    .pointer_y = 280,
                    .presses = {right_key, pad_left},
                    .left = {right_key}},
        MenuKeyCase{
            .name = "RightClickOnExitGame", .mode = 4, .pointer_y = 400, .presses = {right_click}},
        MenuKeyCase{
            .name = "PadRightOnNoRow", .mode = 3, .pointer_y = 100, .presses = {pad_right}}),
    [](const auto& c) { return std::string(c.param.name); });

// Steps down land on the volumes the clicks up reach, and "Off" goes round
// to "Max".
TEST_F(MenuFixture, StepsDownRetraceTheClicksUp) {
  pf::InputState& in = pf::input_state();
  game_mode = mode_title;
  in.pointer_y = 320;
  sound_lvl = 0;
  sound_vol = 0.0f;
  for (int lvl = 10; lvl >= 0; --lvl) {
    in.key_hits[pf::key_left] = 1;
    menu_step();
    EXPECT_EQ(sound_lvl, lvl);
    EXPECT_EQ(sound_vol, clicked_volume(lvl)) << "step " << lvl;
  }
  EXPECT_GT(clicked_volume(10), 1.0f) << "Max from Off is the clicks' hair above 1";
  // And the rows go on round: right from "Off" is "10%" by a click's sum.
  in.key_hits[pf::key_right] = 1;
  menu_step();
  EXPECT_EQ(sound_lvl, 1);
  EXPECT_EQ(sound_vol, 0.1f);
}

// --- The joystick pointer -------------------------------------------------------

struct StickCase {
  const char* name;
  float x, y;  // the stick's axes
  int dx, dy;  // expected movement of the pointer
};

void PrintTo(const StickCase& c, std::ostream* os) {
  *os << c.name;
}

class JoyPointerTest : public ::testing::TestWithParam<StickCase> {
 protected:
  void SetUp() override {
    pf::set_backend(&backend_);
    pf::input_state() = pf::InputState{};
    pf::input_state().joy_added(pf::headless_joystick_id);
  }
  void TearDown() override { pf::set_backend(nullptr); }
  pf::HeadlessBackend backend_;
};

TEST_P(JoyPointerTest, MovesOnlyAtFullDeflection) {
  const StickCase& c = GetParam();
  pf::InputState& in = pf::input_state();
  in.pointer_x = 100;
  in.pointer_y = 300;
  in.joys[0].x = c.x;
  in.joys[0].y = c.y;

  joy_pointer();

  EXPECT_EQ(in.pointer_x, 100 + c.dx);
  EXPECT_EQ(in.pointer_y, 300 + c.dy);
  EXPECT_EQ(ptr_x, 100 + c.dx);
  EXPECT_EQ(ptr_y, 300 + c.dy);
}

INSTANTIATE_TEST_SUITE_P(Sticks, JoyPointerTest,
                         ::testing::Values(StickCase{"Centre", 0.0f, 0.0f, 0, 0},
                                           StickCase{"Right", 1.0f, 0.0f, 6, 0},
                                           StickCase{"Left", -1.0f, 0.0f, -6, 0},
                                           StickCase{"Down", 0.0f, 1.0f, 0, 6},
                                           StickCase{"Up", 0.0f, -1.0f, 0, -6},
                                           StickCase{"DiagonalMovesBoth", -1.0f, 1.0f, -6, 6},
                                           StickCase{"AlmostRight", 0.99f, 0.0f, 0, 0},
                                           StickCase{"AlmostUpLeft", -0.999f, -0.99f, 0, 0},
                                           StickCase{"FullXAlmostY", 1.0f, 0.99f, 6, 0}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST(MenuRun, JoystickPushesThePointerEveryFrame) {
  // The stick goes fully right after the intro, then falls short of the end.
  const RunResult run =
      run_headless({.input = "1 plug\n2 key 27\n3 axis x 1.0\n6 axis x 0.99\n", .frames = 8});
  ASSERT_EQ(run.status, 0) << run.errors;
  ASSERT_EQ(run.trace.frames(), 8);
  const char* expected[] = {"[320, 240]", "[326, 240]", "[332, 240]",
                            "[338, 240]", "[338, 240]", "[338, 240]"};
  for (int n = 2; n <= 7; ++n) EXPECT_EQ(run.trace.raw(n, "pointer"), expected[n - 2]) << n;
}

// --- The menu without a pointing device, whole runs ----------------------------

// Each frame's input, what the menu then shows: pointer, options, mode.
struct MenuFrame {
  const char* input;  // events for this frame, without the frame number
  const char* pointer;
  int retro, sound, music, mode;
};

// Plays one event line a frame from frame 2 on; the trace of frame n shows
// what the menu made of that frame's input.
void expect_menu_frames(const std::string& before, const std::vector<MenuFrame>& frames) {
  std::string input = before;
  for (size_t i = 0; i < frames.size(); ++i)
    if (*frames[i].input) input += std::to_string(i + 2) + " " + frames[i].input + "\n";
  const int last = static_cast<int>(frames.size()) + 1;
  const RunResult run = run_headless({.input = input, .frames = last + 1});
  ASSERT_EQ(run.status, 0) << run.errors;
  ASSERT_EQ(run.trace.frames(), last + 1);
  for (size_t i = 0; i < frames.size(); ++i) {
    const int n = static_cast<int>(i) + 2;
    const MenuFrame& f = frames[i];
    SCOPED_TRACE(testing::Message() << "frame " << n << ": " << f.input);
    EXPECT_EQ(run.trace.raw(n, "pointer"), f.pointer);
    EXPECT_EQ(run.trace.num(n, "retro_fx"), f.retro);
    EXPECT_EQ(run.trace.num(n, "sound_lvl"), f.sound);
    EXPECT_EQ(run.trace.num(n, "music_lvl"), f.music);
    EXPECT_EQ(run.trace.num(n, "game_mode"), f.mode);
  }
}

TEST(MenuRun, KeyboardAloneSetsTheOptionsAndStartsAGame) {
  expect_menu_frames("", {{"key 27", "[320, 240]", 0, 10, 10, 4},  // the intro skipped
                          {"key 40", "[320, 280]", 0, 10, 10, 4},
                          {"key 13", "[320, 280]", 1, 10, 10, 4},
                          {"key 40", "[320, 320]", 1, 10, 10, 4},
                          {"key 37", "[320, 320]", 1, 9, 10, 4},
                          {"key 40", "[320, 360]", 1, 9, 10, 4},
                          {"key 39", "[320, 360]", 1, 9, 0, 4},
                          {"key 38", "[320, 320]", 1, 9, 0, 4},
                          {"key 38", "[320, 280]", 1, 9, 0, 4},
                          {"key 38", "[320, 240]", 1, 9, 0, 4},
                          {"key 13", "[320, 240]", 1, 9, 0, 2}});
}

TEST(MenuRun, PadAloneSetsTheOptionsAndStartsAGame) {
  expect_menu_frames("1 plug\n", {{"joy 0", "[320, 240]", 0, 10, 10, 4},  // the intro skipped
                                  {"joy 11", "[320, 400]", 0, 10, 10, 4},
                                  {"joy 11", "[320, 360]", 0, 10, 10, 4},
                                  {"joy 13", "[320, 360]", 0, 10, 9, 4},
                                  {"joy 13", "[320, 360]", 0, 10, 8, 4},
                                  {"joy 14", "[320, 360]", 0, 10, 9, 4},
                                  {"joy 12", "[320, 400]", 0, 10, 9, 4},
                                  {"joy 12", "[320, 240]", 0, 10, 9, 4},
                                  {"joy 0", "[320, 240]", 0, 10, 9, 2}});
}

// Enter that starts a game is flushed with the click: the craft flies over
// with its bomb until it leaves, and the game is over.
TEST(MenuRun, EnterThatStartsAGameDropsNoBomb) {
  const RunResult run = run_headless({.input = "2 key 27\n3 key 13\n", .frames = 400});
  ASSERT_EQ(run.status, 0) << run.errors;
  ASSERT_EQ(run.trace.num(3, "game_mode"), 2);
  const int over = first_frame(run.trace, "round_result", 3, 3);
  ASSERT_GT(over, 3) << "the craft never flew away";
  for (int n = 3; n <= over; ++n) ASSERT_EQ(run.trace.num(n, "bomb_on"), 0) << n;
}

// Menu keys pressed where the menu is not shown (the intro, play, the banner
// of a lost game) do nothing when it comes: the pointer stays, no volume
// steps, no row is chosen. A left click kept from play still chooses, as it
// always has.
TEST(MenuRun, PressesMadeOutsideTheMenuDoNotActInIt) {
  // A game left to fly away, the pointer on Sound Volume; the end found first.
  const std::string start = "1 plug\n1 joy 12\n2 joy 0\n3 mouse 1\n4 move 320 320\n";
  const RunResult plain = run_headless({.input = start, .frames = 400});
  ASSERT_EQ(plain.status, 0) << plain.errors;
  const int banner = first_frame(plain.trace, "round_result", 3, 3);
  // The frame in which the game ends: the title menu's first frame is the next.
  const int title = first_frame(plain.trace, "game_mode", 4, banner);
  ASSERT_GT(banner, 3);
  ASSERT_GT(title, banner);
  EXPECT_EQ(plain.trace.raw(2, "pointer"), "[320, 240]") << "the intro's D-pad press moved it";

  // In play only keys and pad buttons that play does not ask for; in the
  // banner the fire keys and buttons too, as nothing asks for them there.
  std::string input = start + "10 key 38\n11 key 37\n12 joy 13\n13 joy 11\n";
  const std::string b = std::to_string(banner + 5);
  for (const char* e : {" key 13\n", " key 40\n", " key 39\n", " joy 14\n", " mouse 2\n"})
    input += b + e;
  const RunResult run = run_headless({.input = input, .frames = title + 3});
  ASSERT_EQ(run.status, 0) << run.errors;
  for (int n = title; n <= title + 3; ++n) {
    SCOPED_TRACE(n);
    EXPECT_EQ(run.trace.num(n, "game_mode"), 4);
    EXPECT_EQ(run.trace.raw(n, "pointer"), "[320, 320]");
    EXPECT_EQ(run.trace.num(n, "sound_lvl"), 10);
    EXPECT_TRUE(effects_at(run.trace, n).empty());
  }

  // The left click in the banner still acts on the title: Sound Volume steps.
  const RunResult clicked = run_headless({.input = start + b + " mouse 1\n", .frames = title + 2});
  ASSERT_EQ(clicked.status, 0) << clicked.errors;
  EXPECT_EQ(clicked.trace.num(title + 1, "sound_lvl"), 0);
}

// --- Whole runs -----------------------------------------------------------------

constexpr int row_band = 20;  // rows are 40 pixels apart, centred on 240 + 40 * row

// Leftmost and rightmost columns of a row's text: the pixels that differ from
// the bare backdrop in the row's band, right of the pointer's column.
std::pair<int, int> row_extent(const std::vector<uint32_t>& shot,
                               const std::vector<uint32_t>& backdrop, int row) {
  int left = 640, right = -1;
  const int centre = 240 + 40 * row;
  for (int y = centre - row_band; y < centre + row_band; ++y)
    for (int x = 40; x < 640; ++x)
      if (shot[y * 640 + x] != backdrop[y * 640 + x]) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
  return {left, right};
}

TEST(MenuRun, HoveredRowIsDrawnLarger) {
  // Left alone, the intro's last frame (326) shows the bare title backdrop.
  const struct {
    int presentation;
    int pointer_y;
    int hovered;
  } cases[] = {{328, 220, -1}, {329, 221, 0}, {330, 419, 4}, {331, 420, -1}};
  std::string input;
  Scenario s{.frames = 332, .shots = {326}};
  for (const auto& c : cases) {
    input += std::to_string(c.presentation) + " move 10 " + std::to_string(c.pointer_y) + "\n";
    s.shots.push_back(c.presentation);
  }
  s.input = input;
  const RunResult run = run_headless(s);
  ASSERT_EQ(run.status, 0) << run.errors;
  const std::vector<uint32_t> backdrop = read_png_pixels(run.shot(326));
  const std::vector<uint32_t> plain = read_png_pixels(run.shot(328));  // no row hovered
  ASSERT_EQ(backdrop.size(), 640u * 480u);
  ASSERT_EQ(plain.size(), backdrop.size());

  for (const auto& c : cases) {
    SCOPED_TRACE("pointer y " + std::to_string(c.pointer_y));
    EXPECT_EQ(run.trace.raw(c.presentation, "pointer"),
              "[10, " + std::to_string(c.pointer_y) + "]");
    const std::vector<uint32_t> shot = read_png_pixels(run.shot(c.presentation));
    ASSERT_EQ(shot.size(), backdrop.size());
    for (int row = 0; row < 5; ++row) {
      const auto [l0, r0] = row_extent(plain, backdrop, row);
      const auto [l, r] = row_extent(shot, backdrop, row);
      ASSERT_LT(l0, r0) << "row " << row << " shows no text";
      if (row == c.hovered) {
        // 1.2 times as wide, about the same centre.
        const double ratio = static_cast<double>(r - l + 1) / (r0 - l0 + 1);
        EXPECT_NEAR(ratio, 1.2, 0.03) << "row " << row;
        EXPECT_NEAR((l + r) / 2.0, (l0 + r0) / 2.0, 2.0) << "row " << row;
      } else {
        EXPECT_EQ(l, l0) << "row " << row;
        EXPECT_EQ(r, r0) << "row " << row;
      }
    }
  }
}

TEST(MenuRun, VolumeRowsStepInSinglePrecision) {
  // Eleven clicks on each volume row, one a frame, from the start values.
  std::string input = "2 key 27\n3 move 320 320\n";
  for (int f = 4; f <= 14; ++f) input += std::to_string(f) + " mouse 1\n";
  input += "15 move 320 360\n";
  for (int f = 16; f <= 26; ++f) input += std::to_string(f) + " mouse 1\n";
  const RunResult run = run_headless({.input = input, .frames = 28});
  ASSERT_EQ(run.status, 0) << run.errors;
  ASSERT_EQ(run.trace.frames(), 28);

  // The volume is accumulated by adding 0.1, never worked out from the step.
  float sound = 1.0f, music = 1.0f;
  for (int click = 0; click < 11; ++click) {
    const int lvl = click;  // the first click from "Max" gives "Off"
    sound = click == 0 ? 0.0f : sound + 0.1f;
    const int n = 4 + click;
    EXPECT_EQ(run.trace.num(n, "sound_lvl"), lvl) << n;
    const std::vector<TraceSound> fx = effects_at(run.trace, n);
    ASSERT_EQ(fx.size(), 1u) << n;
    EXPECT_EQ(fx[0].name, "expld");
    EXPECT_EQ(fx[0].volume, sound) << "click " << click + 1;

    music = click == 0 ? 0.0f : music + 0.1f;
    const int m = 16 + click;
    EXPECT_EQ(run.trace.num(m, "music_lvl"), lvl) << m;
    EXPECT_TRUE(effects_at(run.trace, m).empty()) << m;
    EXPECT_TRUE(music_at(run.trace, m).playing) << "silent music runs on, " << m;
    EXPECT_EQ(music_at(run.trace, m).volume, music) << "click " << click + 1;
  }
  // Back at "Max", a hair above full volume.
  EXPECT_GT(sound, 1.0f);
  EXPECT_EQ(run.trace.num(27, "sound_lvl"), 10);
  EXPECT_EQ(run.trace.num(27, "music_lvl"), 10);
  EXPECT_EQ(music_at(run.trace, 27).volume, music);
}

// The round's state fields that show where a game stands.
std::string round_state(const Trace& t, int n) {
  std::string s;
  for (const char* f : {"round_phase", "scroll_sp", "score", "level", "ship_x", "dmd_x", "mtn",
                        "cloud1_x", "cloud2_x", "blocks", "trails"})
    s += t.raw(n, f) + ";";
  return s;
}

// The x of every mountain column, without the heights a new round draws afresh.
std::string column_xs(const Trace& t, int n) {
  std::string out;
  for (const auto& [x, h] : t.mtn(n)) out += std::to_string(x) + " ";
  return out;
}

TEST(MenuRun, ResumeGameContinuesWhereThePauseLeftIt) {
  // Play Game at 3; straight on, or paused by Esc at 10 and resumed by a
  // click at 12: play frames 4..9 then 13.., against 4.. straight.
  const RunResult straight = run_headless({.input = "2 key 27\n3 mouse 1\n", .frames = 20});
  const RunResult paused =
      run_headless({.input = "2 key 27\n3 mouse 1\n10 key 27\n12 mouse 1\n", .frames = 23});
  ASSERT_EQ(straight.status, 0) << straight.errors;
  ASSERT_EQ(paused.status, 0) << paused.errors;
  ASSERT_EQ(paused.trace.frames(), 23);
  EXPECT_EQ(paused.trace.num(10, "game_mode"), 3);
  EXPECT_EQ(paused.trace.raw(10, "pointer"), "[320, 240]");
  EXPECT_EQ(paused.trace.num(12, "game_mode"), 2);
  EXPECT_TRUE(effects_at(paused.trace, 12).empty()) << "Resume Game plays no sound";
  for (int n = 13; n <= 23; ++n)
    EXPECT_EQ(round_state(paused.trace, n), round_state(straight.trace, n - 3)) << n;
}

TEST(MenuRun, QuitThisGameThenPlayGameStartsAfresh) {
  const RunResult run = run_headless(
      {.input = "2 key 27\n3 mouse 1\n20 key 27\n21 move 320 400\n22 mouse 1\n24 mouse 1\n",
       .frames = 26});
  ASSERT_EQ(run.status, 0) << run.errors;
  ASSERT_EQ(run.trace.frames(), 26);
  EXPECT_EQ(run.trace.num(3, "game_mode"), 2);
  const std::vector<TraceSound> start = effects_at(run.trace, 3);
  ASSERT_EQ(start.size(), 1u);
  EXPECT_EQ(start[0].name, "start");
  EXPECT_EQ(start[0].volume, 1.0f);
  ASSERT_NE(column_xs(run.trace, 19), column_xs(run.trace, 3)) << "the mountain scrolls in play";

  // Quit This Game: the title, the pointer centred, so Play Game is hovered.
  EXPECT_EQ(run.trace.num(22, "game_mode"), 4);
  EXPECT_EQ(run.trace.raw(22, "pointer"), "[320, 240]");
  EXPECT_EQ(run.trace.num(23, "game_mode"), 4);
  EXPECT_EQ(run.trace.num(24, "game_mode"), 2);
  EXPECT_EQ(effects_at(run.trace, 24).size(), 1u);
  EXPECT_EQ(run.trace.num(24, "round_phase"), 0);
  EXPECT_EQ(run.trace.num(24, "scroll_sp"), 8);
  EXPECT_EQ(column_xs(run.trace, 24), column_xs(run.trace, 3));
}

TEST(MenuRun, PauseMenuShowsItsOwnRowsAndTheChosenOptions) {
  // Paused at 10; Retro FX on, sound to "Off" then "10%", music to "Off",
  // then the pointer on "Quit This Game".
  const RunResult run = run_headless(
      {.input = "2 key 27\n3 mouse 1\n10 key 27\n11 move 320 280\n12 mouse 1\n13 move 320 320\n"
                "14 mouse 1\n15 mouse 1\n16 move 320 360\n17 mouse 1\n18 move 320 400\n",
       .frames = 19,
       .shots = {19}});
  ASSERT_EQ(run.status, 0) << run.errors;
  ASSERT_EQ(run.trace.num(19, "game_mode"), 3);
  EXPECT_EQ(compare_golden(run.shot(19), "pause_menu_options"), "");
}

TEST(MenuRun, ExitGameEndsTheRunAfterItsFrame) {
  const RunResult run =
      run_headless({.input = "2 key 27\n3 move 320 400\n5 mouse 1\n", .frames = 10});
  ASSERT_EQ(run.status, 0) << run.errors;
  ASSERT_EQ(run.trace.frames(), 5);
  EXPECT_EQ(run.trace.num(4, "quit_game"), 0);
  EXPECT_EQ(run.trace.num(5, "quit_game"), 1);
  EXPECT_EQ(run.trace.num(5, "game_mode"), 4);
}

}  // namespace
