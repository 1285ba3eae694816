// SPDX-License-Identifier: MIT
// Recorded games: a recording replays the same game frame for frame, from
// its own seed, best score and options, and changes no file of the player's;
// a damaged recording is refused, naming its file and line, before anything
// is played or written.
#include "shell/recording.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/play_plan.h"
#include "tests/shell_runs.h"

namespace fs = std::filesystem;

namespace {

std::string read_text(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

struct RunnerRun {
  int status = -1;
  std::string errors;
  Trace trace;
};

// The runner in `dir` with the arguments given; the trace goes beside.
RunnerRun runner(const std::string& dir, const std::string& args) {
  const std::string cmd = std::string(OV_BINARY_DIR) + "/orlenvault-headless --dir " + dir +
                          " --trace " + dir + "/trace.jsonl " + args + " 2>" + dir + "/err.txt";
  const int rc = std::system(cmd.c_str());
  RunnerRun r;
  r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  r.errors = read_text(dir + "/err.txt");
  r.trace = Trace::read_file(dir + "/trace.jsonl");
  return r;
}

// Everything in data/ but the sounds: what a run may have written there.
std::string players_files(const std::string& dir) {
  std::string out;
  for (const auto& e : fs::directory_iterator(dir + "/data"))
    if (e.path().extension() != ".ogg")
      out += e.path().filename().string() + ": " + read_text(e.path()) + "\n";
  return out;
}

class Recording : public testing::Test {
 protected:
  void SetUp() override {
    played_ = fresh_program_folder("/tmp/orlenvault-rec-XXXXXX");
    replayed_ = fresh_program_folder("/tmp/orlenvault-rep-XXXXXX");
  }
  void TearDown() override {
    fs::remove_all(played_);
    fs::remove_all(replayed_);
  }
  std::string played_, replayed_;
};

// Games of every kind, recorded as they are played (here from a script, in
// the real game from the player's hands) and replayed elsewhere.
TEST_F(Recording, ReplayGivesTheSameGameFrameForFrame) {
  const int g = drop_frame(cached_run(game(start_game_input(), 280, 1)).trace, 8);
  ASSERT_GT(g, 0);
  const std::string menu =
      "2 key 27\n4 move 320 280\n5 mouse 1\n6 move 320 320\n7 mouse 1\n8 mouse 1\n"
      "9 move 320 360\n10 mouse 1\n";
  const struct {
    const char* name;
    std::string input;
    int frames;
    int seed;
  } cases[] = {
      {"the menu's options", menu, 20, 5},
      {"poison gas", start_game_input() + fire_at(g), g + 200, 1},
      {"paused mid-fall, in the background, resumed",
       start_game_input() + fire_at(g) + std::to_string(g + 30) + " key 32\n" +
           std::to_string(g + 31) + " suspend\n" + std::to_string(g + 40) + " key 13\n" +
           std::to_string(g + 50) + " resume\n" + std::to_string(g + 60) + " key 32\n",
       g + 120, 1},
      {"a joystick",
       "1 plug\n2 joy 0\n4 axis y 1\n5 axis y 0\n9 joy 0\n40 axis x -0.25\n" +
           std::string("100 joy 0\n120 unplug\n130 plug\n131 joy 1\n"),
       200, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(played_ + "/input.txt") << c.input;
    const RunnerRun played = runner(played_, "--seed " + std::to_string(c.seed) + " --frames " +
                                                 std::to_string(c.frames) + " --input " + played_ +
                                                 "/input.txt --record " + played_ + "/game.rec");
    ASSERT_EQ(played.status, 0) << played.errors;
    const RunnerRun replayed = runner(replayed_, "--input " + played_ + "/game.rec");
    ASSERT_EQ(replayed.status, 0) << replayed.errors;
    ASSERT_EQ(replayed.trace.frames(), played.trace.frames());
    for (int n = 1; n <= played.trace.frames(); ++n)
      ASSERT_EQ(replayed.trace.lines[n - 1], played.trace.lines[n - 1]) << "presentation " << n;
  }
}

// The best score the player had at the start and the options the game
// started with are part of the recording: a replay on another machine starts
// from them, and leaves the files there as they were. The options are the
// game's own start values, whatever an older version left in the settings;
// an older version's recording that started from others replays from those.
TEST_F(Recording, ReplayStartsFromTheRecordedBestScoreAndOptionsAndWritesNothing) {
  std::ofstream(played_ + "/data/hiscore.dat", std::ios::binary).write("\x39\x00\x00\x00", 4);
  std::ofstream(played_ + "/data/settings.txt")
      << "retro_fx 1\nsound_lvl 3\nsound_vol 0.3\nmusic_lvl 0\nmusic_vol 0\n";
  std::ofstream(played_ + "/input.txt") << "2 key 27\n";
  ASSERT_EQ(runner(played_,
                   "--frames 5 --input " + played_ + "/input.txt --record " + played_ + "/game.rec")
                .status,
            0);
  const std::string made = read_text(played_ + "/game.rec");
  for (const char* line : {"best 57\n", "retro_fx 0\n", "sound_lvl 10\n", "sound_vol 1\n",
                           "music_lvl 10\n", "music_vol 1\n"})
    EXPECT_NE(made.find(line), std::string::npos) << line << "not in\n" << made;

  const struct {
    const char* name;
    std::string text;
    int best, retro_fx, sound_lvl, music_lvl;
  } cases[] = {
      {"made now", made, 57, 0, 10, 10},
      {"made by the version that kept the options",
       "# Orlenvault 1.6 recording: replay it with orlenvault --replay FILE or "
       "orlenvault-headless --input FILE\nseed 1\nbest 57\nretro_fx 1\nsound_lvl 3\n"
       "sound_vol 0.3\nmusic_lvl 0\nmusic_vol 0\n2 key 27\n",
       57, 1, 3, 0},
  };
  std::ofstream(replayed_ + "/data/hiscore.dat", std::ios::binary).write("\x07\x00\x00\x00", 4);
  const std::string before = players_files(replayed_);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(played_ + "/game.rec") << c.text;
    const RunnerRun replayed = runner(replayed_, "--input " + played_ + "/game.rec");
    ASSERT_EQ(replayed.status, 0) << replayed.errors;
    ASSERT_GE(replayed.trace.frames(), 2);
    EXPECT_EQ(replayed.trace.num(2, "best_sc"), c.best);
    EXPECT_EQ(replayed.trace.num(2, "retro_fx"), c.retro_fx);
    EXPECT_EQ(replayed.trace.num(2, "sound_lvl"), c.sound_lvl);
    EXPECT_EQ(replayed.trace.num(2, "music_lvl"), c.music_lvl);
    EXPECT_EQ(players_files(replayed_), before) << "a replay wrote the player's files";
  }
}

TEST_F(Recording, DamagedRecordingsAreRefusedByFileAndLine) {
  const std::string head = "# Orlenvault 1.6 recording\nseed 5\nbest 0\n";
  const struct {
    const char* name;
    std::string text;
    const char* says;  // part of the message, after "FILE:"
  } cases[] = {
      {"frames going backwards", head + "10 key 27\n9 key 13\n",
       ":5: frame 9 comes after frame 10"},
      {"an unknown event", head + "10 dance\n", ":4: unknown event"},
      {"a huge frame", head + "99999999999 key 13\n", ":4: frame"},
      {"a key out of range", head + "10 key 256\n", ":4: key code 256"},
      {"a bad seed", "seed forty\n", ":1: bad seed"},
      {"no seed", "best 3\n10 key 27\n", ": a recording without its seed"},
      {"an option out of range", head + "sound_lvl 12\n", ":4: "},
      {"a window in a recording", head + "full_screen 0\n", ":4: "},
      {"a header line among the events", head + "10 key 27\nbest 9\n", ":5: a header line after"},
      {"binary junk",
       std::string("seed 5\n\x7f"
                   "ELF\x02\x01\x01\0\0",
                   16),
       ":2: "},
      {"a very long line", head + "10 key " + std::string(10000, '1') + "\n", ":4: line longer"},
  };
  const std::string before = players_files(replayed_);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = played_ + "/bad.rec";
    std::ofstream(file, std::ios::binary) << c.text;
    const RunnerRun r = runner(replayed_, "--input " + file);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.errors.find(file + c.says), std::string::npos) << r.errors;
    EXPECT_EQ(r.trace.frames(), 0) << "a frame was played";
    EXPECT_EQ(players_files(replayed_), before);
  }
}

TEST(RecordingHeader, ReadsBackWhatItWrote) {
  recording_tag r;
  r.has_start = true;
  r.seed = -12345;
  r.best = 2147483647;
  r.options.retro_fx = 1;
  r.options.music_lvl = 4;
  float v = 0.0f;
  for (int i = 0; i < 4; ++i) v = v + 0.1f;
  r.options.music_vol = v;
  const fs::path file = fs::temp_directory_path() / "orlenvault_header_test.rec";
  std::ofstream(file) << recording_header(r) << "1 key 27\n";
  recording_tag back;
  std::string error;
  ASSERT_TRUE(read_recording(file.string(), back, error)) << error;
  fs::remove(file);
  EXPECT_TRUE(back.has_start);
  EXPECT_EQ(back.seed, -12345);
  EXPECT_EQ(back.best, 2147483647);
  EXPECT_EQ(back.options.retro_fx, 1);
  EXPECT_EQ(back.options.music_lvl, 4);
  EXPECT_EQ(back.options.music_vol, v) << "not the very float the menu left";
  ASSERT_EQ(back.events.size(), 1u);
}

}  // namespace
