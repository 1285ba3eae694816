// SPDX-License-Identifier: MIT
// Recorded games: a recording replays the same game frame for frame, from
// its own seed, best score and options, and changes no file of the player's;
// a damaged recording is refused, naming its file and line, before anything
// is played or written.
#include "shell/recording.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/timeline_file.h"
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
      {"the menu from the keyboard",
       "2 key 27\n3 key 40\n4 key 13\n5 key 40\n6 key 37\n7 key 40\n8 key 39\n9 key 38\n"
       "10 key 38\n11 key 38\n12 key 13\n",
       20, 5},
      {"the menu from a pad's D-pad",
       "1 plug\n2 joy 0\n3 joy 12\n4 joy 14\n5 joy 12\n6 joy 13\n7 joy 11\n8 joy 11\n9 joy 0\n", 20,
       5},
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
  const std::string first = "# Orlenvault 1.6 recording: replay it with orlenvault --replay FILE\n";
  const std::string start =
      "seed 5\nbest 0\nretro_fx 0\nsound_lvl 10\nsound_vol 1\nmusic_lvl 10\nmusic_vol 1\n";
  const std::string head = first + "format 2\n" + start;  // events from line 10
  const struct {
    const char* name;
    std::string text;
    const char* says;  // part of the message, after "FILE"
  } cases[] = {
      {"frames going backwards", head + "10 key 27\n9 key 13\n",
       ":11: frame 9 comes after frame 10"},
      {"an unknown event", head + "10 dance\n", ":10: unknown event"},
      {"a huge frame", head + "99999999999 key 13\n", ":10: frame"},
      {"a key out of range", head + "10 key 256\n", ":10: key code 256"},
      {"a bad seed", "seed forty\n", ":1: \"forty\" is no value for seed"},
      {"a second seed", head + "seed 6\n", ":10: a second \"seed\" line"},
      {"no seed", first + "best 3\n10 key 27\n", ": a recording without its seed line"},
      {"an option out of range", first + "sound_lvl 12\n", ":2: \"12\" is no value"},
      {"a window in a recording", head + "full_screen 0\n", ":10: unknown header line"},
      {"a header line among the events", head + "10 key 27\nbest 9\n", ":11: a header line after"},
      // From a version to come: said as such, whatever else it holds.
      {"a newer format", first + "format 3\nspeed 2\n", ":2: made by a newer version (format 3)"},
      {"a line after the end", head + "10 key 27\nend 10\n11 key 13\n",
       ":12: a line after the end"},
      {"an end before its events", head + "30 key 27\nend 10\n",
       ":11: the end at frame 10 comes before frame 30"},
      // A game killed in its start-up: no header, or part of one. Never a
      // plain timeline that would play and write the player's files.
      {"nothing at all", "", ": empty"},
      {"only the first lines", first + "format 2\n", ": a recording without its header"},
      {"cut inside the first line", first.substr(0, 9), ": a recording without its header"},
      {"cut inside the header", head.substr(0, head.size() - 6),
       ": a recording without its music_vol line"},
      {"binary junk",
       std::string("seed 5\n\x7f"
                   "ELF\x02\x01\x01\0\0\n",
                   17),
       ":2: "},
      {"a very long line", head + "10 key " + std::string(10000, '1') + "\n", ":10: line longer"},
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

// A recording made now, whole: its bytes and what it reads as.
struct MadeRecording {
  std::string text;
  recording_tag read;
};

// A short game with a bomb, recorded by the runner in `dir`.
MadeRecording made_recording(const std::string& dir) {
  const int g = drop_frame(cached_run(game(start_game_input(), 280, 1)).trace, 8);
  std::ofstream(dir + "/input.txt") << start_game_input() + fire_at(g);
  MadeRecording m;
  const RunnerRun played = runner(dir, "--seed 1 --frames " + std::to_string(g + 20) + " --input " +
                                           dir + "/input.txt --record " + dir + "/game.rec");
  EXPECT_EQ(played.status, 0) << played.errors;
  m.text = read_text(dir + "/game.rec");
  std::string error;
  EXPECT_TRUE(read_recording(dir + "/game.rec", m.read, error)) << error;
  return m;
}

// Cut at every byte, as a full disk or a killed game may leave a recording:
// each cut is refused for its missing header or replays a start of the very
// game recorded, never a different one (a seed or a key cut short inside
// its number); only the whole recording reads without a warning.
TEST_F(Recording, EveryCutReplaysWhatItHoldsOrIsRefused) {
  const MadeRecording whole = made_recording(played_);
  ASSERT_TRUE(whole.read.has_start);
  EXPECT_EQ(whole.read.warning, "");
  EXPECT_EQ(whole.read.format, pf::recording_format);
  ASSERT_GT(whole.read.end_frame, 0) << whole.text;
  ASSERT_GE(whole.read.events.size(), 3u);
  const std::string file = played_ + "/cut.rec";
  int refused = 0, replayed = 0;
  for (size_t at = 0; at <= whole.text.size(); ++at) {
    SCOPED_TRACE("cut at byte " + std::to_string(at));
    std::ofstream(file, std::ios::binary | std::ios::trunc) << whole.text.substr(0, at);
    recording_tag r;
    std::string error;
    if (!read_recording(file, r, error)) {
      ++refused;
      const bool header = error.find("without its") != std::string::npos ||
                          error.find(": empty") != std::string::npos;
      EXPECT_TRUE(header) << error;
      continue;
    }
    ++replayed;
    ASSERT_TRUE(r.has_start) << "a cut recording read as a plain timeline";
    EXPECT_EQ(r.seed, whole.read.seed);
    EXPECT_EQ(r.best, whole.read.best);
    EXPECT_EQ(r.options.sound_vol, whole.read.options.sound_vol);
    EXPECT_EQ(r.options.music_vol, whole.read.options.music_vol);
    ASSERT_LE(r.events.size(), whole.read.events.size());
    EXPECT_TRUE(std::equal(r.events.begin(), r.events.end(), whole.read.events.begin()))
        << "a cut replays other input than the game had";
    EXPECT_EQ(r.warning.empty(), at == whole.text.size()) << r.warning;
    EXPECT_EQ(r.warning.find('\n'), std::string::npos);
  }
  EXPECT_GT(refused, 0);
  EXPECT_GT(replayed, 0);
}

// The runner replays a cut recording to one frame after its last whole
// event, the same game frame for frame as far as it goes, says so in one
// line, and writes none of the player's files.
TEST_F(Recording, ACutRecordingReplaysItsWholeLines) {
  const MadeRecording whole = made_recording(played_);
  const RunnerRun full = runner(replayed_, "--input " + played_ + "/game.rec");
  ASSERT_EQ(full.status, 0) << full.errors;
  EXPECT_EQ(full.errors, "");
  EXPECT_EQ(full.trace.frames(), whole.read.end_frame);
  // Cut inside the line of the last event: only the events before it stay.
  const size_t last_line = whole.text.rfind('\n', whole.text.rfind("\nend ") - 1);
  const std::string cut = whole.text.substr(0, last_line + 4);
  std::ofstream(played_ + "/cut.rec", std::ios::binary) << cut;
  const std::string before = players_files(replayed_);
  const RunnerRun r = runner(replayed_, "--input " + played_ + "/cut.rec");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_EQ(std::count(r.errors.begin(), r.errors.end(), '\n'), 1) << r.errors;
  EXPECT_NE(r.errors.find("cut short"), std::string::npos) << r.errors;
  const pf::TimelineEvent& kept = whole.read.events[whole.read.events.size() - 2];
  ASSERT_EQ(r.trace.frames(), kept.frame + 1);
  for (int n = 1; n <= r.trace.frames(); ++n)
    ASSERT_EQ(r.trace.lines[n - 1], full.trace.lines[n - 1]) << "presentation " << n;
  EXPECT_EQ(players_files(replayed_), before);
}

// What a recording is written to: never over a file the game reads or
// runs, nor another output of the run, however the path spells it (links
// to a file not made yet too), never into something that is not a plain
// file, and never over a file of another kind; each refusal is status 2
// and one line before anything runs, and leaves every file as it was.
TEST_F(Recording, OutputsNeverGoOverTheGamesFiles) {
  const std::string d = played_ + "/data";
  std::ofstream(d + "/hiscore.dat", std::ios::binary).write("\xf4\x01\x00\x00", 4);
  std::ofstream(d + "/settings.txt") << "full_screen 0\n";
  std::ofstream(played_ + "/input.txt") << "2 key 27\n";
  fs::create_symlink(d + "/settings.txt", played_ + "/link.txt");
  fs::create_hard_link(d + "/hiscore.dat", played_ + "/hard.dat");
  ASSERT_EQ(::mkfifo((played_ + "/pipe").c_str(), 0644), 0);
  const std::string older = "# Orlenvault 1.6 recording: an older one\nseed 1\n";
  std::ofstream(played_ + "/old.rec") << older;
  std::ofstream(played_ + "/old.rec.part") << "a game cut short\n";
  // The best score of the other folder, not made yet, through a link.
  fs::create_symlink(replayed_ + "/data/hiscore.dat", played_ + "/best_link");
  std::ofstream(played_ + "/notes.txt") << "the player's own notes\n";
  fs::create_symlink(played_ + "/notes.txt", played_ + "/notes_link");
  fs::create_symlink(played_ + "/new", played_ + "/new_link");
  std::ofstream(played_ + "/t.jsonl") << "{\"frame\": 1, \"game_mode\": 4}\n";
  std::ofstream(played_ + "/game.rec")
      << "# Orlenvault 1.6 recording: replay it with orlenvault --replay FILE\nseed 1\n";
  const std::string in = " --input " + played_ + "/input.txt";
  const struct {
    const char* name;
    std::string args;
    const char* says;
    bool fresh = false;  // run in the folder without a best score yet
  } cases[] = {
      {"the best score", "--record " + d + "/hiscore.dat", "the game reads that file"},
      {"the best score, spelt otherwise", "--record " + d + "/../data/./hiscore.dat",
       "the game reads that file"},
      {"the best score through a hard link", "--record " + played_ + "/hard.dat",
       "the game reads that file"},
      {"the settings through a symbolic link", "--record " + played_ + "/link.txt",
       "the game reads that file"},
      {"a sound", "--record " + d + "/music.ogg", "the game reads that file"},
      {"the best score not made yet", "--record " + replayed_ + "/data/hiscore.dat",
       "the game reads that file", true},
      {"a trace through a link to the best score not made yet", "--trace " + played_ + "/best_link",
       "the game reads that file", true},
      {"a shot through a link to the best score not made yet", "--shot 1:" + played_ + "/best_link",
       "the game reads that file", true},
      {"a recording through a link to the best score not made yet",
       "--record " + played_ + "/best_link", "the game reads that file", true},
      {"the input", "--record " + played_ + "/input.txt", "the game reads that file"},
      {"a trace over the settings", "--trace " + d + "/settings.txt", "the game reads that file"},
      {"a shot over the best score", "--shot 1:" + d + "/hiscore.dat", "the game reads that file"},
      {"the trace and the recording", "--record " + played_ + "/t --trace " + played_ + "/t",
       "are \""},
      {"the trace and a shot through a link to it",
       "--trace " + played_ + "/new --shot 1:" + played_ + "/new_link", "are \""},
      {"a pipe", "--record " + played_ + "/pipe", "not a plain file"},
      {"a folder", "--record " + d, "not a plain file"},
      {"a device", "--trace /dev/null", "not a plain file"},
      {"a recording cut short before", "--record " + played_ + "/old.rec", "is there already"},
      {"a recording over notes", "--record " + played_ + "/notes.txt", "it is not a recording"},
      {"a trace over notes through a link", "--trace " + played_ + "/notes_link",
       "it is not a trace"},
      {"a shot over notes", "--shot 1:" + played_ + "/notes.txt", "it is not a shot"},
      {"a recording over a trace", "--record " + played_ + "/t.jsonl", "it is not a recording"},
      {"a trace over a recording", "--trace " + played_ + "/game.rec", "it is not a trace"},
      {"a shot over a recording", "--shot 1:" + played_ + "/game.rec", "it is not a shot"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string before = players_files(played_) + players_files(replayed_) +
                               read_text(played_ + "/notes.txt") + read_text(played_ + "/game.rec");
    const RunnerRun r = runner(c.fresh ? replayed_ : played_, c.args + in);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.errors.find(c.says), std::string::npos) << r.errors;
    EXPECT_EQ(std::count(r.errors.begin(), r.errors.end(), '\n'), 1) << r.errors;
    EXPECT_EQ(players_files(played_) + players_files(replayed_) +
                  read_text(played_ + "/notes.txt") + read_text(played_ + "/game.rec"),
              before);
  }
  EXPECT_EQ(read_text(played_ + "/old.rec"), older);
  EXPECT_EQ(read_text(played_ + "/old.rec.part"), "a game cut short\n");
  EXPECT_FALSE(fs::exists(played_ + "/hard.dat.part"));
  EXPECT_FALSE(fs::exists(replayed_ + "/data/hiscore.dat"));
  EXPECT_TRUE(fs::is_symlink(played_ + "/best_link"));
  EXPECT_TRUE(fs::is_symlink(played_ + "/notes_link"));
  EXPECT_FALSE(fs::exists(played_ + "/new"));
}

// The running program is a file the game reads too: a recording, a trace
// or a shot named after it, or after a link to it, is refused, and the
// program stays whole (here a copy of the runner, so a fault replaces the
// copy and not the build's).
TEST_F(Recording, OutputsNeverReplaceTheRunningProgram) {
  const std::string program = played_ + "/orlenvault-headless";
  fs::copy_file(std::string(OV_BINARY_DIR) + "/orlenvault-headless", program);
  fs::create_symlink(program, played_ + "/program_link");
  const std::string bytes = read_text(program);
  for (const std::string& args : {"--record " + program, "--record " + played_ + "/program_link",
                                  "--trace " + program, "--shot 1:" + played_ + "/program_link"}) {
    SCOPED_TRACE(args);
    const std::string cmd =
        program + " --dir " + replayed_ + " --frames 3 " + args + " 2>" + played_ + "/err.txt";
    const int rc = std::system(cmd.c_str());
    const std::string said = read_text(played_ + "/err.txt");
    EXPECT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 2) << said;
    EXPECT_NE(said.find("the game reads that file"), std::string::npos) << said;
    EXPECT_FALSE(fs::exists(program + ".part"));
    ASSERT_EQ(read_text(program), bytes) << "the program was written over";
  }
  EXPECT_TRUE(fs::is_symlink(played_ + "/program_link"));
}

// An output named through a link goes to the file the link leads to, as the
// link itself stays: a recording's .part is made and moved beside that
// file, an older output of the same kind is replaced, and a link to a file
// not made yet makes it.
TEST_F(Recording, OutputsThroughLinksReplaceTheFileTheyLeadTo) {
  const std::string outs = played_ + "/outs";
  fs::create_directory(outs);
  std::ofstream(played_ + "/input.txt") << "2 key 27\n";
  const std::string old_rec =
      "# Orlenvault 1.6 recording: replay it with orlenvault --replay FILE\nseed 1\n";
  std::ofstream(outs + "/game.rec") << old_rec;
  std::ofstream(outs + "/t.jsonl") << "{\"frame\": 1}\n";
  fs::create_symlink(outs + "/game.rec", played_ + "/rec_link");
  fs::create_symlink("outs/t.jsonl", played_ + "/trace_link");
  fs::create_symlink(outs + "/shot.png", played_ + "/shot_link");
  const std::string cmd = std::string(OV_BINARY_DIR) + "/orlenvault-headless --dir " + replayed_ +
                          " --frames 3 --input " + played_ + "/input.txt --record " + played_ +
                          "/rec_link --trace " + played_ + "/trace_link --shot 2:" + played_ +
                          "/shot_link 2>" + played_ + "/err.txt";
  const int rc = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0) << read_text(played_ + "/err.txt");
  for (const char* link : {"rec_link", "trace_link", "shot_link"})
    EXPECT_TRUE(fs::is_symlink(played_ + "/" + link)) << link << " was replaced";
  const std::string rec = read_text(outs + "/game.rec");
  EXPECT_NE(rec, old_rec);
  EXPECT_NE(rec.find("\nend 3\n"), std::string::npos) << rec;
  EXPECT_EQ(Trace::read_file(outs + "/t.jsonl").frames(), 3);
  EXPECT_EQ(read_text(outs + "/shot.png").substr(0, 4), "\x89PNG");
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(outs)) names.push_back(e.path().filename());
  for (const auto& e : fs::directory_iterator(played_)) names.push_back(e.path().filename());
  for (const std::string& n : names) EXPECT_EQ(n.find(".part"), std::string::npos) << n;
}

// A recording cut short in the intro: its game went on, so the replay
// stops on the frame after its last whole line as the game stood there,
// with no close of its own (in the intro a close would show a title frame
// and a quit the recorded game never made). A recording of the replay ends
// there too, without a close.
TEST_F(Recording, ACutRecordingStopsWithoutAClose) {
  std::ofstream(played_ + "/cut.rec")
      << "# Orlenvault 1.6 recording: replay it with orlenvault --replay FILE\nformat 2\n"
         "seed 9\nbest 0\nretro_fx 0\nsound_lvl 10\nsound_vol 1\nmusic_lvl 10\nmusic_vol 1\n"
         "3 move 100 100\n5 move 300 200\n";
  const RunnerRun r =
      runner(replayed_, "--input " + played_ + "/cut.rec --record " + replayed_ + "/again.rec");
  ASSERT_EQ(r.status, 0) << r.errors;
  EXPECT_NE(r.errors.find("cut short"), std::string::npos) << r.errors;
  ASSERT_EQ(r.trace.frames(), 6);
  for (int n = 1; n <= r.trace.frames(); ++n) {
    SCOPED_TRACE("presentation " + std::to_string(n));
    EXPECT_EQ(r.trace.num(n, "quit_game"), 0);
    EXPECT_NE(r.trace.num(n, "game_mode"), 4) << "a title frame: the intro was closed";
  }
  const std::string again = read_text(replayed_ + "/again.rec");
  EXPECT_EQ(again.find(" close"), std::string::npos) << again;
  EXPECT_NE(again.find("\n5 move 300 200\nend 6\n"), std::string::npos) << again;
}

// A run killed outright leaves the file it was to replace as it was, and
// its game so far in FILE.part, which replays what it holds.
TEST_F(Recording, AKilledRunLeavesTheOldFileAndAPartThatReplays) {
  const std::string last = "# Orlenvault 1.6 recording: the last game\nseed 1\n";
  std::ofstream(played_ + "/game.rec") << last;
  std::string input = "2 key 27\n";
  for (int f = 10; f < 100000; f += 10)
    input += std::to_string(f) + " move 300 " + std::to_string(f % 400) + "\n";
  std::ofstream(played_ + "/input.txt") << input;
  const std::string part = played_ + "/game.rec.part";
  const std::string cmd = std::string(OV_BINARY_DIR) + "/orlenvault-headless --dir " + played_ +
                          " --frames 100000 --input " + played_ + "/input.txt --record " + played_ +
                          "/game.rec >/dev/null 2>&1 & echo $!";
  std::FILE* p = ::popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  int pid = 0;
  ASSERT_EQ(std::fscanf(p, "%d", &pid), 1);
  ::pclose(p);
  // Until a few frames of moves are in; bounded by polls, not by a clock.
  for (int poll = 0; poll < 3000; ++poll) {
    const std::string now = read_text(part);
    if (std::count(now.begin(), now.end(), '\n') >= 20) break;
    ::usleep(20000);
  }
  ::kill(pid, SIGKILL);
  for (int poll = 0; poll < 500 && ::kill(pid, 0) == 0; ++poll) ::usleep(20000);
  EXPECT_EQ(read_text(played_ + "/game.rec"), last);
  ASSERT_TRUE(fs::exists(part));
  recording_tag r;
  std::string error;
  ASSERT_TRUE(read_recording(part, r, error)) << error;
  EXPECT_TRUE(r.has_start);
  EXPECT_NE(r.warning.find("cut short"), std::string::npos);
  const RunnerRun replayed = runner(replayed_, "--input " + part);
  EXPECT_EQ(replayed.status, 0) << replayed.errors;
  EXPECT_EQ(replayed.trace.frames(), r.frames());
}

// A full disk stops the recording after its last whole frame: the game
// plays on, one line says so, and the file, put in place at the end,
// replays what it holds.
TEST_F(Recording, AWriteThatFailsCutsBackToTheLastWholeLine) {
  std::string input = "2 key 27\n";
  for (int f = 10; f < 600; f += 2)
    input += std::to_string(f) + " move 300 " + std::to_string(f % 400) + "\n";
  std::ofstream(played_ + "/input.txt") << input;
  // Under a file size limit of 2 KB, with the signal it would bring ignored.
  const std::string cmd = "(ulimit -f 2; trap '' XFSZ; exec " + std::string(OV_BINARY_DIR) +
                          "/orlenvault-headless --dir " + played_ + " --frames 600 --input " +
                          played_ + "/input.txt --record " + played_ + "/game.rec) 2>" + played_ +
                          "/err.txt";
  const int rc = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(rc) && WEXITSTATUS(rc) == 0) << read_text(played_ + "/err.txt");
  const std::string said = read_text(played_ + "/err.txt");
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_NE(said.find("stopped after frame"), std::string::npos) << said;
  const std::string text = read_text(played_ + "/game.rec");
  ASSERT_FALSE(text.empty());
  EXPECT_LE(text.size(), 2048u);
  EXPECT_EQ(text.back(), '\n') << "the recording ends inside a line";
  EXPECT_EQ(text.find("\nend "), std::string::npos) << "a cut recording says it is complete";
  EXPECT_FALSE(fs::exists(played_ + "/game.rec.part"));
  recording_tag r;
  std::string error;
  ASSERT_TRUE(read_recording(played_ + "/game.rec", r, error)) << error;
  EXPECT_NE(r.warning.find("cut short"), std::string::npos);
  EXPECT_GT(r.events.size(), 10u);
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
