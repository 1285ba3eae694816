// SPDX-License-Identifier: MIT
// The spine: the keys that switch modes, and whole runs of the program in
// the headless runner (title screen, leaving by Esc or a window close).
#include <gtest/gtest.h>

#include "backend/backend.h"
#include "base/assets.h"
#include "headless/headless_backend.h"
#include "platform/image.h"
#include "shell/game.h"
#include "tests/game_state.h"
#include "tests/scenario.h"

namespace {

struct ModeKeysCase {
  const char* name;
  int32_t mode;
  // What is pressed this frame, or asked of the window from outside.
  bool esc = false;
  bool space = false;
  bool joy1 = false;  // joystick button 1
  bool close = false;
  int32_t mode_after;
  int32_t quit_after = 0;
  bool pointer_centred = false;
  int joy1_left = 0;     // joystick button 1 presses still pending afterwards
  bool flushed = false;  // pending key and mouse presses forgotten
};

class ModeKeysTest : public ::testing::TestWithParam<ModeKeysCase> {
 protected:
  void SetUp() override {
    pf::set_backend(&backend_);
    reset_game_state();
    pf::input_state().joy_added(pf::headless_joystick_id);
    grab_pause = pf::create_image(640, 480, 1, pf::img_masked | pf::img_dynamic);
  }
  void TearDown() override {
    reset_game_state();
    pf::set_backend(nullptr);
  }
  pf::HeadlessBackend backend_;
};

TEST_P(ModeKeysTest, SwitchesModesAndFlushes) {
  const ModeKeysCase& c = GetParam();
  pf::InputState& in = pf::input_state();
  game_mode = c.mode;
  in.pointer_x = 10;
  in.pointer_y = 400;
  if (c.esc) in.key_hits[27] = 1;
  if (c.space) in.key_hits[32] = 1;
  if (c.joy1) in.joys[0].hits[1] = 1;
  if (c.close) in.close_requested = true;
  in.key_hits[13] = 1;   // a pending fire key
  in.mouse_hits[1] = 1;  // and a pending click

  mode_keys();

  EXPECT_EQ(game_mode, c.mode_after);
  EXPECT_EQ(quit_game, c.quit_after);
  EXPECT_EQ(in.joys[0].hits[1], c.joy1_left);
  // Every change of mode by a key forgets pending key and mouse presses.
  EXPECT_EQ(in.key_hits[13], c.flushed ? 0 : 1);
  EXPECT_EQ(in.mouse_hits[1], c.flushed ? 0 : 1);
  if (c.pointer_centred) {
    EXPECT_EQ(in.pointer_x, 320);
    EXPECT_EQ(in.pointer_y, 240);
  } else {
    EXPECT_EQ(in.pointer_x, 10);
  }
}

INSTANTIATE_TEST_SUITE_P(
    AllModes, ModeKeysTest,
    ::testing::Values(ModeKeysCase{.name = "EscOnTitleLeaves",
                                   .mode = mode_title,
                                   .esc = true,
                                   .mode_after = mode_title,
                                   .quit_after = 1},
                      ModeKeysCase{.name = "EscWhilePausedGoesToTitle",
                                   .mode = mode_paused,
                                   .esc = true,
                                   .mode_after = mode_title,
                                   .pointer_centred = true,
                                   .flushed = true},
                      ModeKeysCase{.name = "EscInPlayPauses",
                                   .mode = mode_playing,
                                   .esc = true,
                                   .mode_after = mode_paused,
                                   .pointer_centred = true,
                                   .flushed = true},
                      ModeKeysCase{.name = "SpaceOnTitleDoesNothing",
                                   .mode = mode_title,
                                   .space = true,
                                   .mode_after = mode_title},
                      ModeKeysCase{.name = "SpaceInPlayPauses",
                                   .mode = mode_playing,
                                   .space = true,
                                   .mode_after = mode_paused,
                                   .pointer_centred = true,
                                   .flushed = true},
                      ModeKeysCase{.name = "SpaceWhilePausedResumes",
                                   .mode = mode_paused,
                                   .space = true,
                                   .mode_after = mode_playing,
                                   .flushed = true},
                      ModeKeysCase{.name = "JoystickPauses",
                                   .mode = mode_playing,
                                   .joy1 = true,
                                   .mode_after = mode_paused,
                                   .pointer_centred = true,
                                   .flushed = true},
                      // Esc pauses; the key flush leaves the joystick press, which resumes.
                      ModeKeysCase{.name = "EscAndJoystickPauseThenResume",
                                   .mode = mode_playing,
                                   .esc = true,
                                   .joy1 = true,
                                   .mode_after = mode_playing,
                                   .pointer_centred = true,
                                   .flushed = true},
                      // The joystick is asked only when Space was not hit: its press waits.
                      ModeKeysCase{.name = "SpaceLeavesJoystickPending",
                                   .mode = mode_playing,
                                   .space = true,
                                   .joy1 = true,
                                   .mode_after = mode_paused,
                                   .pointer_centred = true,
                                   .joy1_left = 1,
                                   .flushed = true},
                      ModeKeysCase{.name = "EscWhilePausedNeverResumes",
                                   .mode = mode_paused,
                                   .esc = true,
                                   .space = true,
                                   .mode_after = mode_title,
                                   .pointer_centred = true,
                                   .flushed = true},
                      ModeKeysCase{.name = "CloseRequestLeaves",
                                   .mode = mode_playing,
                                   .close = true,
                                   .mode_after = mode_playing,
                                   .quit_after = 1}),
    [](const auto& c) { return std::string(c.param.name); });

TEST(Program, ShowsTheTitleWithAFreshScoreLine) {
  // Esc skips the intro after its first frame: presentation 2 is the title.
  const RunResult run = run_headless({.input = "2 key 27\n", .frames = 3, .shots = {2}});
  ASSERT_EQ(run.status, 0) << run.errors;
  ASSERT_EQ(run.trace.frames(), 3);
  EXPECT_EQ(run.trace.num(2, "game_mode"), 4);
  EXPECT_EQ(run.trace.num(2, "score"), 0);
  EXPECT_EQ(run.trace.num(2, "level"), 1);
  EXPECT_EQ(run.trace.raw(2, "pointer"), "[320, 240]");
  EXPECT_EQ(compare_golden(run.shot(2), "title"), "");
}

TEST(Program, LeavesByEscOnTheTitleOrAWindowClose) {
  const struct {
    const char* input;
    int presentations;
  } cases[] = {
      // Esc skips the intro, and the flush after it keeps it from the title.
      {.input = "2 key 27\n", .presentations = 6},
      // Seen by the mode keys after presentation 3.
      {.input = "2 key 27\n4 key 27\n", .presentations = 3},
      // A close during the intro still shows one title frame.
      {.input = "3 close\n", .presentations = 3},
      // Space skips the intro, does nothing on the title.
      {.input = "2 key 32\n3 key 32\n", .presentations = 6},
  };
  for (const auto& c : cases) {
    const RunResult run = run_headless({.input = c.input, .frames = 6});
    EXPECT_EQ(run.status, 0) << c.input << run.errors;
    EXPECT_EQ(run.trace.frames(), c.presentations) << c.input;
  }
}

TEST(Program, SameSeedSameGame) {
  const RunResult a = run_headless({.input = "", .frames = 2, .seed = 7});
  const RunResult b = run_headless({.input = "", .frames = 2, .seed = 7});
  const RunResult c = run_headless({.input = "", .frames = 2, .seed = 8});
  ASSERT_EQ(a.trace.frames(), 3);
  EXPECT_EQ(a.trace.raw(1, "mtn"), b.trace.raw(1, "mtn"));
  EXPECT_NE(a.trace.raw(1, "mtn"), c.trace.raw(1, "mtn"));
}

}  // namespace
