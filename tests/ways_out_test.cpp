// SPDX-License-Identifier: MIT
// Every way out of a game keeps the best score: a game's end writes a new
// best at once, the exit writes before it waits, a close request is heard
// while the game is in the background, and an abrupt end stops the sound
// before it saves.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "backend/backend.h"
#include "base/options.h"
#include "headless/headless_backend.h"
#include "platform/exit.h"
#include "platform/timeline_file.h"
#include "play/player.h"
#include "play/round.h"
#include "programs/runner/headless_game.h"
#include "shell/game.h"
#include "tests/play_plan.h"
#include "tests/shell_runs.h"

namespace fs = std::filesystem;

namespace {

// The best-score file's value, or nothing when there is no file.
std::optional<int32_t> score_on_disk(const fs::path& dir) {
  std::ifstream in(dir / "data" / "hiscore.dat", std::ios::binary);
  if (!in) return std::nullopt;
  unsigned char b[4] = {};
  in.read(reinterpret_cast<char*>(b), 4);
  return static_cast<int32_t>(b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24);
}

void put_score(const fs::path& dir, int32_t v) {
  const auto u = static_cast<uint32_t>(v);
  const char b[4] = {static_cast<char>(u), static_cast<char>(u >> 8), static_cast<char>(u >> 16),
                     static_cast<char>(u >> 24)};
  std::ofstream(dir / "data" / "hiscore.dat", std::ios::binary).write(b, 4);
}

// Notes what the best-score file holds when the exit sequence waits.
class ExitWatchingBackend : public pf::HeadlessBackend {
 public:
  void sleep_ms(int64_t ms) override {
    if (ms == 500 && on_long_wait) on_long_wait();
    HeadlessBackend::sleep_ms(ms);
  }
  std::function<void()> on_long_wait;
};

// One whole game in this process, in a fresh program folder; `each_frame`
// runs when each presentation returns.
class WaysOut : public testing::Test {
 protected:
  void SetUp() override {
    dir_ = fresh_program_folder("/tmp/orlenvault-waysout-XXXXXX");
    was_ = fs::current_path();
    fs::current_path(dir_);
  }
  void TearDown() override {
    fs::current_path(was_);
    fs::remove_all(dir_);
  }

  int run(const std::string& input, int frames, std::function<void(int)> each_frame = {}) {
    std::istringstream text(input);
    std::vector<pf::TimelineEvent> events;
    std::string error;
    EXPECT_TRUE(pf::parse_timeline(text, "test", events, error)) << error;
    backend_.set_seed(1);
    backend_.queue(events);
    backend_.close_after(frames);
    if (each_frame) backend_.on_present(std::move(each_frame));
    options_tag was_options;
    get_options(was_options);
    const int status = run_game_headless(backend_);
    set_options(was_options);
    return status;
  }

  ExitWatchingBackend backend_;
  fs::path dir_, was_;
};

// Runs that end a game in seed 1: the bomb is dropped one column beside the
// diamond, so it ends in poison gas unless the pause menu ends it first.
int gas_drop_frame() {
  static const int g = drop_frame(cached_run(game(start_game_input(), 280, 1)).trace, 8);
  return g;
}

// The best-score file as it stands once the title menu is back: read when
// the presentation after the title's first one returns.
struct AtTitle {
  int frame = 0;  // the title's first presentation after the game
  std::optional<int32_t> on_disk;
  int32_t best = 0;
};

std::function<void(int)> watch_title(AtTitle& seen, const fs::path& dir,
                                     std::function<void(int)> also = {}) {
  return [&seen, dir, also](int n) {
    if (also) also(n);
    if (n <= game_start) return;
    if (seen.frame == 0 && game_mode == 4) {
      seen.frame = n;
    } else if (seen.frame != 0 && n == seen.frame + 1) {
      seen.on_disk = score_on_disk(dir);
      seen.best = player->best_sc;
    }
  };
}

TEST_F(WaysOut, ANewBestIsWrittenAsSoonAsTheGameEnds) {
  const int g = gas_drop_frame();
  ASSERT_GT(g, 0);
  // Paused mid-dig: the bomb meets the mountain some 20 frames after the
  // drop and reaches the gas 48 frames after it.
  const std::string paused = std::to_string(g + 40) + " key 32\n";
  const struct {
    const char* name;
    std::string ending;  // after the drop
  } cases[] = {
      {"poison gas", ""},
      {"Esc from the pause menu", paused + std::to_string(g + 42) + " key 27\n"},
      {"Quit This Game",
       paused + std::to_string(g + 42) + " move 320 400\n" + std::to_string(g + 43) + " mouse 1\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(dir_ / "data" / "hiscore.dat");
    backend_ = ExitWatchingBackend{};
    AtTitle seen;
    ASSERT_EQ(run(start_game_input() + fire_at(g) + c.ending, g + 200, watch_title(seen, dir_)), 0);
    ASSERT_GT(seen.frame, 0) << "the title never came back";
    ASSERT_GT(seen.best, 0);
    EXPECT_EQ(seen.on_disk, seen.best);
  }
}

// A round won raises the best: it is in the file while the banner still
// shows, so a kill then loses nothing.
TEST_F(WaysOut, ABestRaisedByAWonRoundIsWrittenAtOnce) {
  const int d = drop_frame(cached_run(game(start_game_input(), 280, 1)).trace, 0);
  ASSERT_GT(d, 0);
  int decided = 0;
  std::optional<int32_t> on_disk;
  int32_t best = 0;
  const auto watch = [&](int n) {
    if (decided == 0 && round_phase == phase_outcome) {
      decided = n;
    } else if (decided != 0 && n == decided + 1) {
      on_disk = score_on_disk(dir_);
      best = player->best_sc;
    }
  };
  ASSERT_EQ(run(start_game_input() + fire_at(d), d + 60, watch), 0);
  ASSERT_GT(decided, 0) << "the round was never decided";
  ASSERT_EQ(round_result, result_diamond);
  ASSERT_GT(best, 0);
  EXPECT_EQ(on_disk, best);
}

TEST_F(WaysOut, AHigherScoreOnDiskIsNeverReplacedByALowerOne) {
  const int g = gas_drop_frame();
  ASSERT_GT(g, 0);
  // Another run of the game saves a higher score while this one plays.
  AtTitle seen;
  const auto other_run = [&](int n) {
    if (n == g) put_score(dir_, 100000);
  };
  ASSERT_EQ(run(start_game_input() + fire_at(g), g + 200, watch_title(seen, dir_, other_run)), 0);
  ASSERT_GT(seen.frame, 0) << "the title never came back";
  ASSERT_GT(seen.best, 0);
  EXPECT_EQ(seen.on_disk, 100000);
}

TEST_F(WaysOut, ExitWritesTheBestScoreBeforeItWaitsForTheMusic) {
  std::optional<int32_t> during_wait;
  backend_.on_long_wait = [&] { during_wait = score_on_disk(dir_); };
  // The intro skipped, one title frame, then the close.
  ASSERT_EQ(run("2 key 27\n", 3), 0);
  EXPECT_EQ(during_wait, 0) << "no best-score file yet while the exit waited for the music";
  EXPECT_EQ(score_on_disk(dir_), 0);
}

// A close request that comes while the game waits in the background ends it
// there, through the exit sequence; the game never waits for the activation
// to come back (the resume queued long after stays unread).
TEST_F(WaysOut, ACloseRequestInTheBackgroundEndsTheGameInEveryMode) {
  struct Case {
    const char* name;
    std::string before;  // what happens before the suspension
    int suspend_at;
    int presentations;  // a close in the intro still shows one title frame
  };
  const std::string play = start_game_input();
  const std::vector<Case> cases = {
      {"intro", "", 10, 10},
      {"title menu", "2 key 27\n", 10, 9},
      {"play", play, 30, 29},
      {"pause menu", play + "20 key 32\n", 30, 29},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(dir_ / "data" / "hiscore.dat");
    backend_ = ExitWatchingBackend{};
    const std::string input = c.before + std::to_string(c.suspend_at) + " suspend\n" +
                              std::to_string(c.suspend_at + 1) + " close\n" +
                              std::to_string(c.suspend_at + 1000) + " resume\n";
    ASSERT_EQ(run(input, c.suspend_at + 2000), 0);
    EXPECT_EQ(backend_.presentations(), c.presentations);
    EXPECT_EQ(backend_.pending_events(), 1u) << "the game waited for the activation";
    EXPECT_EQ(score_on_disk(dir_), player->best_sc) << "the exit sequence did not run";
  }
}

// What an abrupt end does, in order: the sound output stops, the line is
// said, the rescue saves; then the program ends with the status given.
class StopWatchingBackend : public pf::HeadlessBackend {
 public:
  void before_abrupt_exit() override { std::fputs("sound stopped\n", stderr); }
};

TEST(AbruptExit, StopsTheSoundSaysWhyThenRescues) {
  EXPECT_EXIT(
      {
        StopWatchingBackend b;
        pf::set_backend(&b);
        pf::catch_fatal_errors();
        pf::set_rescue([] { std::fputs("rescued\n", stderr); });
        pf::abrupt_exit("lost the display", 1);
      },
      testing::ExitedWithCode(1), "sound stopped\norlenvault: lost the display\nrescued\n");
}

TEST(AbruptExit, AnUncaughtExceptionEndsThroughTheRescue) {
  EXPECT_EXIT(
      {
        StopWatchingBackend b;
        pf::set_backend(&b);
        pf::catch_fatal_errors();
        pf::set_rescue([] { std::fputs("rescued\n", stderr); });
        try {
          throw std::runtime_error("out of blocks");
        } catch (...) {
          std::terminate();  // as an exception nobody catches would
        }
      },
      testing::ExitedWithCode(1),
      "sound stopped\norlenvault: stopped by an internal error: out of blocks\nrescued\n");
}

// The runner ended by a close signal leaves as the game does: through its
// exit (a first best-score file written, the trace whole), then with the
// status a shell gives a program ended by that signal.
TEST(RunnerSignals, EndTheRunThroughTheExitWithTheSignalsStatus) {
  const struct {
    const char* name;
    int sig;
  } cases[] = {{"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}, {"SIGHUP", SIGHUP}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path dir = fresh_program_folder("/tmp/orlenvault-runner-signal-XXXXXX");
    std::ofstream(dir / "input.txt") << "2 key 27\n";
    const fs::path trace = dir / "trace.jsonl";
    const std::string runner = std::string(OV_BINARY_DIR) + "/orlenvault-headless";
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // Whatever this test was started with, the runner sees the signal.
      std::signal(c.sig, SIG_DFL);
      const std::string d = dir.string(), in = (dir / "input.txt").string(), t = trace.string();
      execl(runner.c_str(), runner.c_str(), "--dir", d.c_str(), "--frames", "100000000", "--input",
            in.c_str(), "--trace", t.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    // Signalled once it idles on the title (ten frames shown); a runner
    // that never gets there, or never ends, is ended here.
    int status = 0;
    bool ended = false;
    for (int i = 0; i < 6000 && !ended; ++i) {
      if (fs::exists(trace) && fs::file_size(trace) > 0) {
        std::ifstream in(trace);
        int lines = 0;
        for (std::string line; std::getline(in, line) && lines < 10;) ++lines;
        if (lines >= 10) break;
      }
      ended = waitpid(child, &status, WNOHANG) == child;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_FALSE(ended) << "the runner ended by itself, status " << status;
    kill(child, c.sig);
    for (int i = 0; i < 3000 && !ended; ++i) {
      ended = waitpid(child, &status, WNOHANG) == child;
      if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (!ended) {
      kill(child, SIGTERM);
      std::this_thread::sleep_for(std::chrono::seconds(1));
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
      ADD_FAILURE() << "the runner still ran 30 s after the signal";
      continue;
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + c.sig)
        << (WIFSIGNALED(status) ? "ended by signal " + std::to_string(WTERMSIG(status))
                                : "status " + std::to_string(WEXITSTATUS(status)));
    EXPECT_EQ(score_on_disk(dir), 0) << "the exit did not write the best score";
    std::ifstream in(trace, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    EXPECT_TRUE(!text.empty() && text.back() == '\n') << "the trace ends inside a line";
    fs::remove_all(dir);
  }
}

}  // namespace
