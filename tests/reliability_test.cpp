// SPDX-License-Identifier: MIT
// The game holding up when the player's set-up changes under it: a joystick
// pulled out mid-game and plugged back in, the window losing and regaining
// the activation in every mode, and a stretch of random input of every kind.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "backend/audio_record.h"
#include "base/options.h"
#include "base/sound.h"
#include "headless/headless_backend.h"
#include "platform/audio.h"
#include "platform/input_state.h"
#include "platform/timeline_file.h"
#include "programs/runner/headless_game.h"
#include "shell/game.h"
#include "tests/play_plan.h"
#include "tests/shell_runs.h"
#include "tools/random_input.h"

namespace fs = std::filesystem;

namespace {

// --- Whole games in this process, watched from the back end -------------------

// Watches what the game does while another application has the activation,
// and lets time pass there as it would on a desktop.
class WatchingBackend : public pf::HeadlessBackend {
 public:
  int64_t away_ms = 0;  // how long each stay in the background lasts
  int waits = 0;
  int waits_with_music = 0;
  int shown_in_background = 0;
  std::vector<int64_t> clock;        // the clock at each presentation, from 1
  std::vector<int> went_away_after;  // the presentations after which it did

  void show_frame(const uint32_t* pixels) override {
    if (pf::input_state().suspended) ++shown_in_background;
    HeadlessBackend::show_frame(pixels);
  }
  void frame_presented() override {
    HeadlessBackend::frame_presented();
    clock.push_back(now_ms());
    away_ = false;
  }
  void await_activation(pf::InputState& in) override {
    ++waits;
    if (pf::channel_playing(music_chn)) ++waits_with_music;
    if (!away_) {
      away_ = true;
      went_away_after.push_back(presentations());
      advance_clock(away_ms);
    }
    HeadlessBackend::await_activation(in);
  }

 private:
  bool away_ = false;
};

std::vector<pf::TimelineEvent> timeline(const std::string& text) {
  std::istringstream in(text);
  std::vector<pf::TimelineEvent> events;
  std::string error;
  EXPECT_TRUE(pf::parse_timeline(in, "test", events, error)) << error;
  return events;
}

// Runs the game once in a fresh program folder; the menu's options are put
// back afterwards, as a new process would have them.
int play_in_process(pf::HeadlessBackend& backend, const std::string& input, int frames) {
  return in_program_folder("/tmp/orlenvault-reliable-XXXXXX", [&](const fs::path&) {
    backend.set_seed(1);
    backend.queue(timeline(input));
    backend.close_after(frames);
    return run_game_headless(backend);
  });
}

// --- The window in the background, in every mode -------------------------------

struct AwayCase {
  const char* name;
  std::string reach;  // brings the game where it is left; in both runs
  std::string away;   // presses, then the background and back; only in the second
  int left_at;        // the frame of the first suspend
  int frames;
  int32_t mode;         // the mode it is left in (0: the intro)
  bool music_plays_on;  // only the intro lets the music play in the background
};

// Frame in which a bomb dropped in seed 1 lands on the diamond.
int diamond_drop() {
  static const int g = drop_frame(cached_run(game(start_game_input(), 280, 1)).trace, 0);
  return g;
}

std::vector<AwayCase> away_cases() {
  const std::string play = start_game_input();
  const int win = diamond_drop();
  const std::string f = std::to_string(win + 60), back = std::to_string(win + 62);
  return {
      // Every press here would skip the intro, were it kept.
      {"intro", "",
       "100 key 27\n100 key 32\n100 mouse 1\n100 suspend\n101 key 27\n101 mouse 1\n"
       "105 resume\n",
       100, 120, 0, true},
      // Esc would leave the game, the click would start one ("Play Game").
      {"title", "2 key 27\n", "20 key 27\n20 mouse 1\n20 suspend\n21 key 27\n24 resume\n", 20, 40,
       4, false},
      // Enter in the approach waits for the flight and would drop the bomb
      // in its first frame; Esc and Space would pause.
      {"approach", play, "20 key 13\n30 key 27\n30 key 32\n30 suspend\n31 key 13\n33 resume\n", 30,
       100, 2, false},
      // The bomb falling; left twice.
      {"bomb falling", play + "100 key 13\n",
       "110 key 27\n110 mouse 1\n110 suspend\n111 key 13\n112 resume\n"
       "130 key 32\n130 suspend\n131 resume\n",
       110, 150, 2, false},
      // Score 10 and the winner's banner fading.
      {"after a diamond", play + fire_at(win),
       f + " key 27\n" + f + " suspend\n" + back + " resume\n", win + 60, win + 80, 2, false},
      // Esc would go back to the title, Space and the click ("Resume Game")
      // would resume; Space resumes the game afterwards in both runs.
      {"pause menu", play + "100 key 27\n120 key 32\n",
       "110 key 27\n110 key 32\n110 mouse 1\n110 suspend\n111 key 32\n113 resume\n", 110, 135, 3,
       false},
  };
}

// Left in the background and brought back, the game goes on exactly where
// it stood: the same trace, frame for frame, as a run never left, whatever
// was pressed just before or while away. Meanwhile no frame is shown, the
// music is held (except in the intro), and the lost time is not made up by
// rushing frames afterwards.
TEST(Reliability, BackgroundInEveryModeLosesNothing) {
  ASSERT_GT(diamond_drop(), 0);
  for (const AwayCase& c : away_cases()) {
    SCOPED_TRACE(c.name);
    const RunResult still = run_headless({.input = c.reach, .frames = c.frames});
    const RunResult left = run_headless({.input = c.reach + c.away, .frames = c.frames});
    ASSERT_EQ(still.status, 0) << still.errors;
    ASSERT_EQ(left.status, 0) << left.errors;
    // A close during the intro still shows one title frame.
    ASSERT_GE(still.trace.frames(), c.frames);
    ASSERT_EQ(still.trace.num(c.left_at - 1, "game_mode"), c.mode) << "not left where planned";
    ASSERT_EQ(left.trace.frames(), still.trace.frames());
    for (int n = 1; n <= still.trace.frames(); ++n)
      ASSERT_EQ(left.trace.lines[n - 1], still.trace.lines[n - 1]) << "presentation " << n;

    WatchingBackend b;
    b.away_ms = 5000;
    ASSERT_EQ(play_in_process(b, c.reach + c.away, c.frames), 0);
    EXPECT_EQ(b.presentations(), still.trace.frames());
    EXPECT_GT(b.waits, 0);
    EXPECT_EQ(b.shown_in_background, 0);
    EXPECT_EQ(b.waits_with_music, c.music_plays_on ? b.waits : 0);
    ASSERT_FALSE(b.went_away_after.empty());
    EXPECT_EQ(b.went_away_after[0], c.left_at - 1);
    for (int p : b.went_away_after) {
      // Presentation p + 1 comes after the time away; the ones after it at
      // the usual pace of 16 or 17 ms, not rushed to make up for it.
      ASSERT_LT(p + 12, static_cast<int>(b.clock.size()));
      EXPECT_GE(b.clock[p] - b.clock[p - 1], 5000) << "after presentation " << p;
      std::string steps;
      bool paced = true;
      for (int n = p + 2; n < p + 12; ++n) {
        const int64_t step = b.clock[n - 1] - b.clock[n - 2];
        paced = paced && (step == 16 || step == 17);
        steps += " " + std::to_string(step);
      }
      EXPECT_TRUE(paced) << "after presentation " << p << " the next ten came after" << steps
                         << " ms";
    }
  }
}

// --- The joystick pulled out and plugged back in -------------------------------

// Mid-flight: its presses are lost while it is out, Enter still drops the
// bomb, and once back its buttons pause and resume again.
TEST(Reliability, JoystickPulledOutInFlight) {
  const RunResult run = run_headless({.input = "1 plug\n"
                                               "2 joy 0\n"  // skips the intro
                                               "3 joy 0\n"  // "Play Game"
                                               "90 unplug\n"
                                               "91 joy 0\n"
                                               "95 key 13\n"
                                               "100 plug\n"
                                               "104 joy 1\n"
                                               "108 joy 0\n",  // "Resume Game"
                                      .frames = 112});
  ASSERT_EQ(run.status, 0) << run.errors;
  const Trace& t = run.trace;
  ASSERT_EQ(t.frames(), 112);
  ASSERT_EQ(t.num(3, "game_mode"), 2);
  ASSERT_EQ(t.num(89, "round_phase"), 1) << "the craft should be in flight";
  for (int n = 90; n < 95; ++n) {
    EXPECT_EQ(t.num(n, "bomb_on"), 0) << n;
    EXPECT_TRUE(sound_names(t, n).empty()) << n;
  }
  EXPECT_EQ(t.num(95, "bomb_on"), 1);
  EXPECT_EQ(sound_names(t, 95), std::vector<std::string>{"dbomb"});
  EXPECT_EQ(t.num(103, "game_mode"), 2);
  EXPECT_EQ(t.num(104, "game_mode"), 3);
  EXPECT_EQ(t.num(107, "game_mode"), 3);
  EXPECT_EQ(t.num(108, "game_mode"), 2);
  EXPECT_GT(t.num(112, "bomb_y"), t.num(108, "bomb_y")) << "the bomb falls on after the pause";
}

// On the title menu: the stick's push ends with it, the mouse goes on
// choosing rows, a press made while it is out is lost, and a pad plugged in
// again chooses and steers.
TEST(Reliability, JoystickPulledOutOnTheTitleMenu) {
  const RunResult run = run_headless({.input = "1 plug\n"
                                               "2 key 27\n"
                                               "4 axis x 1.0\n"  // 6 to the right a frame
                                               "10 unplug\n"
                                               "12 move 320 270\n"  // scanlines row
                                               "13 mouse 1\n"
                                               "15 joy 0\n"
                                               "17 plug\n"
                                               "20 joy 0\n"
                                               "22 axis y 1.0\n",
                                      .frames = 24});
  ASSERT_EQ(run.status, 0) << run.errors;
  const Trace& t = run.trace;
  ASSERT_EQ(t.frames(), 24);
  ASSERT_EQ(t.num(2, "game_mode"), 4);
  EXPECT_EQ(t.raw(3, "pointer"), "[320, 240]");
  for (int n = 4; n < 10; ++n)
    EXPECT_EQ(t.raw(n, "pointer"), "[" + std::to_string(320 + 6 * (n - 3)) + ", 240]") << n;
  EXPECT_EQ(t.raw(10, "pointer"), t.raw(9, "pointer"))
      << "the stick pushed on after it was pulled out";
  EXPECT_EQ(t.raw(11, "pointer"), t.raw(9, "pointer"));
  EXPECT_EQ(t.num(12, "retro_fx"), 0);
  EXPECT_EQ(t.num(13, "retro_fx"), 1) << "the click did not choose the row";
  for (int n = 13; n < 20; ++n) EXPECT_EQ(t.num(n, "retro_fx"), 1) << n;
  EXPECT_EQ(t.num(20, "retro_fx"), 0) << "the pad plugged in again did not choose";
  for (int n = 12; n < 22; ++n) EXPECT_EQ(t.raw(n, "pointer"), "[320, 270]") << n;
  EXPECT_EQ(t.raw(22, "pointer"), "[320, 276]");
  EXPECT_EQ(t.raw(23, "pointer"), "[320, 282]");
  EXPECT_EQ(t.num(24, "game_mode"), 4);
}

// --- Random input ----------------------------------------------------------------

// A few thousand frames of anything at all: the run lasts to the end, and
// the sanitizers watch every path it takes. tools/random_play.sh plays the
// same for a million frames.
TEST(Reliability, RandomInputPlaysOn) {
  constexpr int frames = 2000;
  pf::HeadlessBackend b;
  RandomPlayer player(b, 1);
  b.on_present([&](int n) { player.presented(n); });
  ASSERT_EQ(play_in_process(b, "", frames), 0);
  EXPECT_EQ(b.presentations(), frames) << "the run ended early";
  const RandomPlayer::Tally& tally = player.tally();
  // It went everywhere: every mode, the background, the pad in and out.
  EXPECT_GT(tally.frames_in_mode[2], 0);
  EXPECT_GT(tally.frames_in_mode[3], 0);
  EXPECT_GT(tally.frames_in_mode[4], 0);
  EXPECT_GT(tally.suspensions, 0);
  EXPECT_GT(tally.plugs, 0);
  EXPECT_GT(tally.unplugs, 0);
}

}  // namespace
