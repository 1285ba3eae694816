// SPDX-License-Identifier: MIT
// Whole rounds in the headless runner: the approach, a bomb on the diamond,
// poison gas, flying away, extra fire presses, pausing mid-fall and the
// best score.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "tests/play_plan.h"

namespace {

using Strings = std::vector<std::string>;
// Most runs here use this seed, so a drop frame planned from the plain run's trace fires at the
// same moment in the run that presses fire.
constexpr int seed = 1;
// Frame numbers in these tests are counted from here: the approach fills frames start+1 to
// start+81.
constexpr int start = game_start;  // reset(1) ran in this frame

// The plain game with no fire press; the drop frames of most tests are looked up in its trace.
const RunResult& no_drop_run() {
  return cached_run(game(start_game_input(), 280, seed));
}

// A game with bombs fired at the given frames.
const RunResult& drop_run(std::vector<std::string> extra, int frames) {
  // The extra lines come after the lines that start the game, so the game runs as in the plain run
  // until the first press.
  std::string input = start_game_input();
  for (const std::string& line : extra) input += line;
  return cached_run(game(input, frames, seed));
}

// The frame at which a press releases the bomb straight over the diamond, with an offset of 0 from
// its x.
int diamond_drop() {
  const int g = drop_frame(no_drop_run().trace, 0);
  // A result of 0 or less means no frame was found; EXPECT records the failure but the value is
  // still returned.
  EXPECT_GT(g, 0) << "no frame puts the bomb over the diamond";
  return g;
}

// Offset 8 puts the bomb one column right of the diamond, which ends the round in gas; nothing is
// checked here, so the caller asserts the frame is positive.
int gas_drop() {
  return drop_frame(no_drop_run().trace, 8);
}

// Counts the frames of an approach that drew "Get Ready!": those that began
// with the banner's alpha above 0.
int get_ready_frames(const Trace& t, int reset_frame) {
  // Each frame's opening state is the traced state of the frame before it, hence n - 1; the sum
  // runs over the 81 frames of the approach, for example 51 after a new game and 50 after a
  // diamond.
  int drawn = 0;
  for (int n = reset_frame + 1; n <= reset_frame + 81; ++n)
    drawn += t.real(n - 1, "msg_alpha") != 0;
  return drawn;
}

// The approach scrolls 8 pixels a frame for 80 frames with the craft held at x 16; the 81st frame
// stops the scroll, places the marker and makes the craft's first move.
TEST(Round, ApproachTakes81FramesAndEndsWithOneArrivalSound) {
  const RunResult& run = no_drop_run();
  ASSERT_EQ(run.status, 0) << run.errors;
  const Trace& t = run.trace;
  ASSERT_EQ(t.num(start, "game_mode"), 2);
  ASSERT_EQ(t.num(start, "round_phase"), 0);
  for (int n = start + 1; n <= start + 80; ++n) {
    EXPECT_EQ(t.num(n, "round_phase"), 0) << n;
    EXPECT_EQ(t.num(n, "scroll_sp"), 8) << n;
    EXPECT_EQ(t.real(n, "ship_x"), 16.0) << "the craft waits, frame " << n;
    // The marker moves with the scroll, 8 pixels left each frame.
    EXPECT_EQ(t.num(n, "dmd_x"), t.num(n - 1, "dmd_x") - 8) << n;
  }
  const int arrival = start + 81;
  EXPECT_EQ(t.num(arrival, "round_phase"), 1);
  EXPECT_EQ(t.num(arrival, "scroll_sp"), 0);
  EXPECT_EQ(t.num(arrival, "dmd_tx"), -1);
  // The marker comes to rest 8 pixels short of the target read at the start frame, and the target
  // is then cleared to -1.
  EXPECT_EQ(t.num(arrival, "dmd_x"), t.num(start, "dmd_tx") - 8);
  EXPECT_EQ(t.real(arrival, "ship_x"), 24.0) << "the first move comes in the arrival frame";
  EXPECT_EQ(sound_names(t, arrival), Strings{"flyin"});
  EXPECT_EQ(count_sound(t, "flyin"), 1);
  EXPECT_EQ(get_ready_frames(t, start), 51) << "after a new game the banner starts at 1.0";

  // One whole turn of the ring: every column is back where it was built.
  const auto built = columns(t, start);
  ASSERT_EQ(built.size(), 81u);
  // Column i was built at x 8*i, so the 81 columns span 0 to 640.
  for (int i = 0; i < 81; ++i) EXPECT_EQ(built[i].first, 8 * i);
  EXPECT_EQ(columns(t, arrival), built);

  // The marker comes in over the base of one column and stays with it.
  const int resting = t.num(arrival, "dmd_x");
  int column = -1;
  for (int i = 0; i < 81; ++i)
    if (built[i].first == resting) column = i;
  ASSERT_GE(column, 0);
  for (int n = start + 1; n <= arrival; ++n) {
    // Past x 640 no column can match the marker, so those frames are skipped.
    if (t.num(n, "dmd_x") > 640) continue;
    EXPECT_EQ(columns(t, n)[column].first, t.num(n, "dmd_x")) << n;
  }
}

TEST(Round, FlyingAwayShowsOnlyTheBannerFor102FramesThenTheTitle) {
  const Trace& t = no_drop_run().trace;
  // The first move comes in the arrival frame start+81, so the 78th is at start+158: 16 + 78 * 8 =
  // 640.
  const int last_move = start + 158;  // 78 moves take the craft from 16 to 640
  EXPECT_EQ(t.real(last_move, "ship_x"), 640.0);
  EXPECT_EQ(t.num(last_move, "round_result"), 0);
  const int away = last_move + 1;
  EXPECT_EQ(t.num(away, "round_result"), 3);
  EXPECT_EQ(t.num(away, "round_phase"), 2);
  // For frames away+1 to away+101 the round stays in mode 2 with nothing changing; frame away+102
  // brings the title (mode 4).
  for (int n = away + 1; n < away + 102; ++n) {
    EXPECT_EQ(t.num(n, "game_mode"), 2) << n;
    // Nothing moves or ages: marker, trails and debris stand unseen.
    EXPECT_EQ(t.num(n, "trails"), t.num(away, "trails")) << n;
    EXPECT_EQ(t.num(n, "blocks"), t.num(away, "blocks")) << n;
    EXPECT_EQ(t.raw(n, "bomb_y"), t.raw(away, "bomb_y")) << n;
  }
  EXPECT_EQ(t.num(away + 102, "game_mode"), 4);
  // The craft's height never changes, in any frame of the run.
  for (int n = 1; n <= t.frames(); ++n) EXPECT_EQ(t.real(n, "ship_y"), 32.0) << n;
  EXPECT_EQ(count_sound(t, "dbomb"), 0);
  EXPECT_EQ(count_sound(t, "psgas"), 0);
}

TEST(Round, BombOnTheDiamondScoresAndStartsTheNextRound) {
  const int g1 = diamond_drop();
  const RunResult& first = drop_run({fire_at(g1)}, 460);
  const Trace& t1 = first.trace;
  ASSERT_EQ(first.status, 0) << first.errors;
  // The first frame from g1 on where the bomb has hit the diamond (result 1).
  const int r1 = first_frame(t1, "round_result", 1, g1);
  ASSERT_GT(r1, 0);
  // The second round starts 102 frames after the hit, in the same frame as the banner's end.
  const int next = r1 + 102;
  // Plan the second round's drop from this run, then play both.
  const int g2 = drop_frame(t1, 0, next);
  ASSERT_GT(g2, 0);
  const RunResult& run = drop_run({fire_at(g1), fire_at(g2)}, g2 + 240);
  const Trace& t = run.trace;

  const struct { int release, level; } rounds[] = {{g1, 1}, {g2, 2}};
  for (const auto& round : rounds) {
    const int g = round.release;
    const int x = t.num(g, "bomb_x");
    ASSERT_EQ(x, t.num(g, "dmd_x"));
    EXPECT_EQ(t.num(g, "bomb_on"), 1);
    EXPECT_EQ(sound_names(t, g), Strings{"dbomb"});
    // The points for this drop: the height of the column under the bomb at release.
    const int h = height_at(t, g, x);
    const int score = t.num(g, "score");
    const int r = first_frame(t, "round_result", 1, g);
    ASSERT_EQ(r, g + 48) << "from y 64 to the bottom in 48 steps";
    // One block a frame, a point each, then the bonus.
    for (int n = g + 1; n < r; ++n) EXPECT_LE(t.num(n, "score") - t.num(n - 1, "score"), 1) << n;
    // Worked case: score 0 and h 7 give 7 at r-1, then 17 at r in round 1 (bonus 10) or 7 + 20
    // more in round 2.
    EXPECT_EQ(t.num(r - 1, "score"), score + h);
    EXPECT_EQ(height_at(t, r, x), 0);
    EXPECT_EQ(t.num(r, "score"), score + h + 10 * round.level);
    EXPECT_EQ(t.num(r, "level"), round.level + 1);
    // A bomb on the diamond stops at y 440; the gas test expects 444.
    EXPECT_EQ(t.num(r, "bomb_y"), 440);
    EXPECT_EQ(sound_names(t, r), Strings{"dmond"});
    // The next round comes in the 102nd frame of the banner.
    EXPECT_EQ(t.num(r + 101, "round_phase"), 2);
    const int reset = r + 102;
    EXPECT_EQ(t.num(reset, "round_phase"), 0);
    EXPECT_EQ(t.num(reset, "round_result"), 0);
    // Both sides are compared as float, so a value that rounds to the float nearest 0.99 passes,
    // not only the double 0.99.
    EXPECT_EQ(static_cast<float>(t.real(reset, "msg_alpha")), 0.99f);
    EXPECT_EQ(t.num(reset, "level"), round.level + 1);
    EXPECT_EQ(t.num(reset, "blocks"), 0);
    EXPECT_EQ(t.num(reset, "trails"), 0);
    EXPECT_EQ(t.real(reset, "ship_x"), 16.0);
    EXPECT_EQ(sound_names(t, reset), Strings{"start"});
    EXPECT_EQ(get_ready_frames(t, reset), 50) << "after a diamond the banner starts at 0.99";
    EXPECT_EQ(sound_names(t, reset + 81), Strings{"flyin"});
  }
  // The game is still in play at the end of the run, not back at the title.
  EXPECT_EQ(t.num(t.frames(), "game_mode"), 2);
}

TEST(Round, CraftFliesOnDuringTheDiamondBannerUntilItLeavesTheScreen) {
  // This seed rests the diamond near the left edge, so the bomb lands while
  // the craft is still well inside the screen.
  constexpr int left_seed = 3;
  const int g = drop_frame(cached_run(game(start_game_input(), 280, left_seed)).trace, 0);
  ASSERT_GT(g, 0);
  const RunResult& run = cached_run(game(start_game_input() + fire_at(g), g + 160, left_seed));
  const Trace& t = run.trace;
  const int r = first_frame(t, "round_result", 1, g);
  ASSERT_EQ(r, g + 48);
  ASSERT_LT(t.real(r, "ship_x"), 600) << "the seed no longer puts the diamond near the left";
  int n = r;
  // Until the craft reaches 640 it keeps moving 8 pixels a frame while the banner phase (2) lasts.
  for (; t.real(n, "ship_x") < 640; ++n) {
    ASSERT_EQ(t.real(n + 1, "ship_x"), t.real(n, "ship_x") + 8) << "frame " << n + 1;
    EXPECT_EQ(t.num(n + 1, "round_phase"), 2) << n + 1;
  }
  // n is the first frame with the craft at 640; the reset comes at r+102.
  EXPECT_LT(n, r + 101) << "the craft has left before the next round";
  EXPECT_EQ(t.real(n + 5, "ship_x"), 640.0) << "and stays off the screen";
}

TEST(Round, BombBesideTheDiamondEndsTheGameInPoisonGas) {
  const int g = gas_drop();
  ASSERT_GT(g, 0);
  const RunResult& run = drop_run({fire_at(g)}, g + 170);
  const Trace& t = run.trace;
  const int x = t.num(g, "bomb_x");
  // The bomb falls one column (8 pixels) right of the diamond.
  ASSERT_EQ(x, t.num(g, "dmd_x") + 8);
  const int h = height_at(t, g, x);
  const int p = first_frame(t, "round_result", 2, g);
  ASSERT_EQ(p, g + 48);
  // Only the blocks under the bomb score: no bonus on gas, and the score was still 0 at the drop.
  EXPECT_EQ(t.num(p, "score"), h);
  EXPECT_EQ(t.num(p, "level"), 1);
  EXPECT_EQ(t.num(p, "bomb_y"), 444);
  EXPECT_EQ(sound_names(t, p), Strings{"psgas"});
  for (int n = p + 1; n < p + 102; ++n) {
    EXPECT_EQ(t.num(n, "game_mode"), 2) << n;
    // The craft's traced x stays byte for byte as it was in the gas frame.
    EXPECT_EQ(t.raw(n, "ship_x"), t.raw(p, "ship_x")) << "the craft is gone, frame " << n;
    EXPECT_EQ(t.num(n, "bomb_y"), 444) << n;
  }
  EXPECT_EQ(count_sound(t, "psgas"), 1);
  EXPECT_EQ(t.num(p + 102, "game_mode"), 4);
  // From the title on, score and best both keep the gas round's points.
  for (int n = p + 102; n <= t.frames(); ++n) {
    EXPECT_EQ(t.num(n, "score"), h) << "the title still shows the score";
    EXPECT_EQ(t.num(n, "best_sc"), h);
  }
}

TEST(Round, SecondFirePressOnlySoundsAgain) {
  const int g = diamond_drop();
  // The single-press run that each case is compared with, frame by frame.
  const Trace& once = drop_run({fire_at(g)}, g + 60).trace;
  const struct {
    const char* name;
    std::vector<std::string> fire;
    int again;  // the frame with the second drop sound
  } cases[] = {
      {"a press while the bomb falls", {fire_at(g), fire_at(g + 3)}, g + 3},
      {"Enter and cursor down together", {fire_at(g), fire_at(g, 40)}, g + 1},
      {"Control and a click together", {fire_at(g, 162), std::to_string(g) + " mouse 1\n"}, g + 1},
  };
  for (const auto& c : cases) {
    const Trace& t = drop_run(c.fire, g + 60).trace;
    ASSERT_EQ(t.frames(), once.frames()) << c.name;
    for (int n = 1; n <= t.frames(); ++n) {
      Strings want = sound_names(once, n);
      // The extra drop sound is listed first among that frame's sounds.
      if (n == c.again) want.insert(want.begin(), "dbomb");
      EXPECT_EQ(sound_names(t, n), want) << c.name << ", frame " << n;
      // Nothing else differs from a single press.
      std::string a = t.lines[n - 1], b = once.lines[n - 1];
      a.erase(a.find("\"sounds\""), a.find("\"music\"") - a.find("\"sounds\""));
      b.erase(b.find("\"sounds\""), b.find("\"music\"") - b.find("\"sounds\""));
      EXPECT_EQ(a, b) << c.name << ", frame " << n;
    }
  }
}

TEST(Round, PressAsTheCraftLeavesTheScreen) {
  // The craft's move to x 640, as in the flying-away test.
  const int last_move = start + 158;
  {
    // Released from x 640: the bomb at 680 meets no column and ends in gas.
    const Trace& t = drop_run({fire_at(last_move)}, last_move + 160).trace;
    EXPECT_EQ(t.num(last_move, "bomb_x"), 680);
    EXPECT_EQ(t.num(last_move, "bomb_on"), 1);
    EXPECT_EQ(t.num(last_move + 1, "round_result"), 0) << "not flown away";
    // One frame after release the bomb has moved 8 down from y 64, the height the second block
    // shows unchanged.
    EXPECT_EQ(t.num(last_move + 1, "bomb_y"), 72);
    const int p = first_frame(t, "round_result", 2, last_move);
    // The fall takes 48 frames, as over the diamond, and ends in gas with no points and no
    // explosion.
    EXPECT_EQ(p, last_move + 48);
    EXPECT_EQ(t.num(p, "score"), 0);
    EXPECT_EQ(count_sound(t, "expld"), 0);
    EXPECT_EQ(t.num(p + 102, "game_mode"), 4);
  }
  {
    // One frame later the round is already lost; the press still sounds.
    const int away = last_move + 1;
    const Trace& t = drop_run({fire_at(away)}, away + 110).trace;
    EXPECT_EQ(t.num(away, "round_result"), 3);
    EXPECT_EQ(t.num(away, "bomb_on"), 1);
    EXPECT_EQ(sound_names(t, away), Strings{"dbomb"});
    // The bomb is marked on but never falls, and no gas follows.
    for (int n = away; n <= t.frames(); ++n) EXPECT_EQ(t.num(n, "bomb_y"), 64) << n;
    EXPECT_EQ(count_sound(t, "psgas"), 0);
    EXPECT_EQ(t.num(away + 102, "game_mode"), 4);
  }
}

TEST(Round, PauseMidFallResumesExactlyWhereItStood) {
  const int g = diamond_drop();
  const int pause = g + 6, paused = 10;  // Space seen after frame g + 5, and again ten frames on
  const Trace& straight = drop_run({fire_at(g)}, g + 80).trace;
  const RunResult& run =
      drop_run({fire_at(g), fire_at(pause, 32), fire_at(pause + paused, 32)}, g + 80 + paused);
  const Trace& t = run.trace;
  ASSERT_EQ(t.frames(), straight.frames() + paused);
  for (int n = 1; n < pause; ++n) EXPECT_EQ(t.lines[n - 1], straight.lines[n - 1]) << n;
  for (int n = pause; n < pause + paused; ++n) {
    EXPECT_EQ(t.num(n, "game_mode"), 3) << n;
    // While paused, the bomb and the terrain stay as they were in the frame before the pause, and
    // no sound plays.
    EXPECT_EQ(t.raw(n, "bomb_y"), straight.raw(pause - 1, "bomb_y")) << n;
    EXPECT_EQ(t.raw(n, "mtn"), straight.raw(pause - 1, "mtn")) << n;
    EXPECT_EQ(sound_names(t, n), Strings{}) << n;
  }
  for (int n = pause + paused; n <= t.frames(); ++n)
    EXPECT_EQ(without_frame(t.lines[n - 1]), without_frame(straight.lines[n - paused - 1])) << n;
}

TEST(Round, BestScoreRisesBlockByBlockAndIsKeptAtExit) {
  namespace fs = std::filesystem;
  const int g = diamond_drop();
  const RunResult& plain = drop_run({fire_at(g)}, g + 60);
  // A separate folder beside the plain run's, so the plain run's data is left as it was.
  const std::string dir = plain.dir + "-best";
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::copy(fs::path(plain.dir) / "data", fs::path(dir) / "data", fs::copy_options::recursive);
  // The copied best score is replaced by one of 5, stored least significant byte first, plus a
  // fifth byte.
  fs::remove(fs::path(dir) / "data" / "hiscore.dat");
  const int before = 5;
  {
    std::ofstream f(fs::path(dir) / "data" / "hiscore.dat", std::ios::binary);
    f.write("\x05\x00\x00\x00\x07", 5);  // bytes after the first four are ignored
  }
  std::string input = start_game_input() + fire_at(g);
  // Run directly in that folder, so the runner reads and writes its best-score file there.
  const RunResult run = run_headless(game(input, g + 60, seed, {}, dir));
  ASSERT_EQ(run.status, 0) << run.errors;
  const Trace& t = run.trace;
  int rises = 0;
  for (int n = start; n <= t.frames(); ++n) {
    const long long score = t.num(n, "score");
    // The best follows the score once it passes 5, and new_bs is set in exactly those frames.
    EXPECT_EQ(t.num(n, "best_sc"), std::max<long long>(before, score)) << n;
    EXPECT_EQ(t.num(n, "new_bs"), score > before ? 1 : 0) << n;
    // Only frames where the best rises by exactly 1 are counted; the bonus is one jump of 10.
    if (n > start && t.num(n, "best_sc") == t.num(n - 1, "best_sc") + 1) ++rises;
  }
  const int final_best = t.num(t.frames(), "best_sc");
  EXPECT_GT(final_best, before + 10);
  // Worked case: h 12 gives final best 22 and rises 22 - 5 - 10 = 7, the blocks from score 5 to
  // 12.
  EXPECT_EQ(rises, final_best - before - 10) << "one block at a time until the bonus";

  std::ifstream f(fs::path(dir) / "data" / "hiscore.dat", std::ios::binary);
  const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(f)), {});
  std::vector<unsigned char> want;  // least significant byte first
  for (int shift = 0; shift < 32; shift += 8)
    want.push_back(static_cast<unsigned char>(final_best >> shift));
  // The file holds exactly four bytes now, so the extra byte written above is gone.
  EXPECT_EQ(bytes, want);
  fs::remove_all(dir);
}

}  // namespace
