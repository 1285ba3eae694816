// SPDX-License-Identifier: MIT
// The player's files: where they live (a portable copy or an installed
// game), the settings file read back from anything that may lie there, and
// the options carried from one run to the next exactly as the menu left them.
#include "shell/settings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/folders.h"
#include "shell/command_line.h"
#include "tests/scenario.h"
#include "tests/shell_runs.h"

namespace fs = std::filesystem;

namespace {

// --- Where the files live ------------------------------------------------------

TEST(GameFolders, RuleByWhatLiesBesideTheProgramAndTheEnvironment) {
  const std::string share = "/usr/share/games/orlenvault";
  struct Case {
    const char* name;
    pf::FolderFacts facts;
    bool portable;
    std::string sounds, user;
  };
  const Case cases[] = {
      {"writable data folder: a portable copy",
       {true, share, "/x/data", "/home/ann"},
       true,
       "data",
       "data"},
      {"installed, XDG_DATA_HOME unset",
       {false, share, "", "/home/ann"},
       false,
       share,
       "/home/ann/.local/share/orlenvault"},
      {"installed, XDG_DATA_HOME set",
       {false, share, "/home/ann/xdg", "/home/ann"},
       false,
       share,
       "/home/ann/xdg/orlenvault"},
      // The XDG rules say a relative path is to be ignored.
      {"installed, XDG_DATA_HOME relative",
       {false, share, "xdg", "/home/ann"},
       false,
       share,
       "/home/ann/.local/share/orlenvault"},
      // A read-only unpacked copy with no installation around it: its own
      // sounds, the player's folder for the rest.
      {"read-only data folder, nothing installed",
       {false, "", "", "/home/ann"},
       false,
       "data",
       "/home/ann/.local/share/orlenvault"},
      {"no home at all", {false, share, "", ""}, false, share, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const pf::GameFolders f = pf::choose_game_folders(c.facts);
    EXPECT_EQ(f.portable, c.portable);
    EXPECT_EQ(f.sounds, c.sounds);
    EXPECT_EQ(f.user, c.user);
  }
}

// The rule applied to a real folder: the program's folder with or without a
// data folder, the installation's shared folder beside it, and the player's
// folder made with its parents.
class FoldersOnDisk : public testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = testing::TempDir() + "folders_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    root_ = tmpl;
    fs::create_directories(root_ / "games");
    was_ = fs::current_path();
    fs::current_path(root_ / "games");
    const char* xdg = std::getenv("XDG_DATA_HOME");
    had_xdg_ = xdg != nullptr;
    if (xdg) xdg_ = xdg;
    setenv("XDG_DATA_HOME", (root_ / "home/xdg").c_str(), 1);
  }
  void TearDown() override {
    if (had_xdg_)
      setenv("XDG_DATA_HOME", xdg_.c_str(), 1);
    else
      unsetenv("XDG_DATA_HOME");
    pf::use_portable_folders();
    fs::current_path(was_);
    fs::remove_all(root_);
  }
  fs::path root_, was_;
  bool had_xdg_ = false;
  std::string xdg_;
};

TEST_F(FoldersOnDisk, WritableDataFolderKeepsEverythingBesideTheProgram) {
  fs::create_directory(root_ / "games/data");
  fs::create_directories(root_ / "share/games/orlenvault");  // ignored beside a portable copy
  testing::internal::CaptureStderr();
  pf::find_game_folders();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(pf::sound_path("expld.ogg"), "data\\expld.ogg");
  EXPECT_EQ(pf::user_path("hiscore.dat"), "data\\hiscore.dat");
  EXPECT_FALSE(fs::exists(root_ / "home"));
}

TEST_F(FoldersOnDisk, InstalledGameReadsTheShareFolderAndMakesThePlayersFolder) {
  fs::create_directories(root_ / "share/games/orlenvault");
  testing::internal::CaptureStderr();
  pf::find_game_folders();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(pf::sound_path("expld.ogg"),
            fs::canonical(root_ / "share/games/orlenvault").string() + "/expld.ogg");
  EXPECT_EQ(pf::user_path("hiscore.dat"), (root_ / "home/xdg/orlenvault/hiscore.dat").string());
  EXPECT_TRUE(fs::is_directory(root_ / "home/xdg/orlenvault"));
  EXPECT_TRUE(pf::user_folder_usable());
}

TEST_F(FoldersOnDisk, UnmakeablePlayersFolderSaysOneLineAndKeepsNothing) {
  fs::create_directories(root_ / "home");
  std::ofstream(root_ / "home/xdg") << "a file where the folder should be";
  testing::internal::CaptureStderr();
  pf::find_game_folders();
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_NE(said.find("will not be kept"), std::string::npos) << said;
  EXPECT_FALSE(pf::user_folder_usable());
}

TEST_F(FoldersOnDisk, ReadOnlyDataFolderIsNotAPortableCopy) {
  if (geteuid() == 0) GTEST_SKIP() << "permissions do not stop the root user";
  fs::create_directory(root_ / "games/data");
  fs::permissions(root_ / "games/data", fs::perms::owner_read | fs::perms::owner_exec);
  pf::find_game_folders();
  EXPECT_EQ(pf::sound_path("expld.ogg"), "data\\expld.ogg");
  EXPECT_EQ(pf::user_path("hiscore.dat"), (root_ / "home/xdg/orlenvault/hiscore.dat").string());
  fs::permissions(root_ / "games/data", fs::perms::owner_all);
}

// --- The settings file ---------------------------------------------------------

const std::string saved =
    "retro_fx 1\nsound_lvl 3\nsound_vol 0.3\nmusic_lvl 0\nmusic_vol 0\n"
    "full_screen 0\nwindow_width 1280\nwindow_height 960\n";

TEST(SettingsText, WrittenTextReadsBackAsTheSameValues) {
  settings_tag s;
  s.retro_fx = 1;
  s.sound_lvl = 7;
  // Seven steps of 0.1 from "Off", as the menu makes them: not 0.7 exactly.
  float v = 0.0f;
  for (int i = 0; i < 7; ++i) v = v + 0.1f;
  s.sound_vol = v;
  s.music_lvl = 10;
  s.music_vol = 1.0000001f;
  s.window = {false, 1920, 1440};
  settings_tag back;
  std::string problem;
  ASSERT_TRUE(read_settings_text(settings_text(s), back, &problem)) << problem;
  EXPECT_EQ(back.retro_fx, 1);
  EXPECT_EQ(back.sound_lvl, 7);
  EXPECT_EQ(back.sound_vol, v) << "not the very float the menu left";
  EXPECT_EQ(back.music_vol, 1.0000001f);
  EXPECT_FALSE(back.window.full_screen);
  EXPECT_EQ(back.window.width, 1920);
  EXPECT_EQ(back.window.height, 1440);
  // Every line that is not a setting says what the settings are.
  EXPECT_NE(settings_text(s).find("# Retro FX"), std::string::npos);
}

TEST(SettingsText, DamagedTextGivesTheDefaultsForWhatItCannotRead) {
  const settings_tag d;
  struct Case {
    const char* name;
    std::string text;
    bool clean;
    int32_t retro_fx, sound_lvl;
    float sound_vol;
    bool full_screen;
    int width;
  };
  const std::string nul("retro_fx \0 1\n", 13);
  const Case cases[] = {
      {"all good", saved, true, 1, 3, 0.3f, false, 1280},
      {"comments and blank lines", "# hello\n\n  retro_fx 1\n", true, 1, 10, 1.0f, true, 0},
      {"unknown key", "retro_fx 1\nlives 99\n", false, 1, 10, 1.0f, true, 0},
      {"value out of range", "retro_fx 2\n", false, 0, 10, 1.0f, true, 0},
      {"NaN volume", "sound_lvl 3\nsound_vol nan\n", false, 0, 10, 1.0f, true, 0},
      {"huge number", "sound_lvl 99999999999999999999\nsound_vol 0.3\n", false, 0, 10, 1.0f, true,
       0},
      {"negative volume", "sound_lvl 3\nsound_vol -0.1\n", false, 0, 10, 1.0f, true, 0},
      {"level without its volume", "sound_lvl 3\n", true, 0, 10, 1.0f, true, 0},
      {"two values", "retro_fx 1 1\n", false, 0, 10, 1.0f, true, 0},
      {"no value", "retro_fx\n", false, 0, 10, 1.0f, true, 0},
      // Cut inside "sound_vol": the level alone is not taken.
      {"truncated mid-line", saved.substr(0, 30), false, 1, 10, 1.0f, true, 0},
      {"binary junk",
       std::string("\x7f"
                   "ELF\x02\x01\x01\0\0\0",
                   10),
       false, 0, 10, 1.0f, true, 0},
      {"a NUL in a line", nul, false, 0, 10, 1.0f, true, 0},
      {"half a window size", "window_width 1280\n", true, 0, 10, 1.0f, true, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settings_tag s;
    s.retro_fx = 77;  // whatever was there before is not kept
    std::string problem;
    EXPECT_EQ(read_settings_text(c.text, s, &problem), c.clean) << problem;
    EXPECT_EQ(problem.empty(), c.clean);
    EXPECT_EQ(problem.find('\n'), std::string::npos);
    EXPECT_EQ(s.retro_fx, c.retro_fx);
    EXPECT_EQ(s.sound_lvl, c.sound_lvl);
    EXPECT_EQ(s.sound_vol, c.sound_vol);
    EXPECT_EQ(s.music_lvl, c.name == std::string("all good") ? 0 : d.music_lvl);
    EXPECT_EQ(s.window.full_screen, c.full_screen);
    EXPECT_EQ(s.window.width, c.width);
  }
}

TEST(SettingsText, ProblemsAreCountedAndShownShortAndPlain) {
  settings_tag s;
  std::string problem;
  const std::string hostile = "\x1b[2J" + std::string(100000, 'x') + " 1\nfoo 1\nbar 2\n";
  EXPECT_FALSE(read_settings_text(hostile, s, &problem));
  EXPECT_LT(problem.size(), 120u) << problem;
  EXPECT_EQ(problem.find('\x1b'), std::string::npos) << "a terminal escape reached the message";
  EXPECT_NE(problem.find("line 1"), std::string::npos) << problem;
  EXPECT_NE(problem.find("and 2 more"), std::string::npos) << problem;
}

// --- Carried from one run to the next ----------------------------------------

// Clicks on the Sound Volume row (y 320) in frames from `first` on.
std::string volume_clicks(int first, int count) {
  std::string input = "2 key 27\n";
  for (int i = 0; i < count; ++i)
    input +=
        std::to_string(first + i) + " move 320 320\n" + std::to_string(first + i) + " mouse 1\n";
  return input;
}

float last_blast_volume(const Trace& t) {
  float v = -1;
  for (int n = 1; n <= t.frames(); ++n)
    for (const TraceSound& e : effects_at(t, n))
      if (e.name == "expld") v = e.volume;
  return v;
}

TEST(SettingsRuns, VolumesGoOnSteppingExactlyAfterARestart) {
  // Seven clicks in one run, against four then three across two runs.
  const std::string dir = fresh_program_folder();
  const RunResult one = run_headless({.input = volume_clicks(3, 7), .frames = 12});
  const RunResult first = run_headless({.input = volume_clicks(3, 4), .frames = 9, .dir = dir});
  const RunResult second = run_headless({.input = volume_clicks(3, 3), .frames = 8, .dir = dir});
  ASSERT_EQ(one.status, 0) << one.errors;
  ASSERT_EQ(first.status, 0) << first.errors;
  ASSERT_EQ(second.status, 0) << second.errors;
  EXPECT_EQ(second.errors, "") << "the saved file read back with a complaint";
  const std::string settings = dir + "/data/settings.txt";
  std::ifstream in(settings);
  ASSERT_TRUE(in) << "no settings written at exit";
  // The second run shows the first run's level from its first title frame.
  EXPECT_EQ(second.trace.raw(2, "sound_lvl"), first.trace.raw(first.trace.frames(), "sound_lvl"));
  EXPECT_EQ(second.trace.raw(second.trace.frames(), "sound_lvl"),
            one.trace.raw(one.trace.frames(), "sound_lvl"));
  // Each click plays the blast at the new volume: the last ones must match.
  EXPECT_EQ(last_blast_volume(second.trace), last_blast_volume(one.trace));
  fs::remove_all(dir);
}

TEST(SettingsRuns, ADamagedFileSaysOneLineAndIsRewrittenWhole) {
  const std::string dir = fresh_program_folder();
  std::ofstream(dir + "/data/settings.txt") << "retro_fx 1\n\x1b[31mgarbage\n";
  const RunResult run = run_headless({.input = "2 key 27\n", .frames = 4, .dir = dir});
  ASSERT_EQ(run.status, 0);
  EXPECT_EQ(std::count(run.errors.begin(), run.errors.end(), '\n'), 1) << run.errors;
  EXPECT_NE(run.errors.find("settings.txt"), std::string::npos) << run.errors;
  EXPECT_EQ(run.trace.num(2, "retro_fx"), 1) << "what could be read was not kept";
  std::ifstream in(dir + "/data/settings.txt");
  const std::string text{std::istreambuf_iterator<char>(in), {}};
  EXPECT_EQ(text.find("garbage"), std::string::npos);
  settings_tag s;
  std::string problem;
  EXPECT_TRUE(read_settings_text(text, s, &problem)) << problem;
  fs::remove_all(dir);
}

// --- The command line ----------------------------------------------------------

TEST(CommandLine, OptionsAndMistakes) {
  struct Case {
    std::vector<std::string> args;
    bool ok;
    int window;
    bool help, version;
    const char* error_part;
  };
  const Case cases[] = {
      {{}, true, 0, false, false, ""},
      {{"--window"}, true, 1, false, false, ""},
      {{"--fullscreen"}, true, 2, false, false, ""},
      {{"--window", "--fullscreen"}, true, 2, false, false, ""},  // the last one counts
      {{"--help"}, true, 0, true, false, ""},
      {{"-h"}, true, 0, true, false, ""},
      {{"--version"}, true, 0, false, true, ""},
      {{"--speed"}, false, 0, false, false, "unknown option \"--speed\""},
      {{"level3"}, false, 0, false, false, "unexpected argument \"level3\""},
      {{"--\x1b[2J"}, false, 0, false, false, "\\x1b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.empty() ? std::string("(none)") : c.args[0]);
    command_tag got;
    std::string error;
    EXPECT_EQ(parse_command_line(c.args, got, error), c.ok);
    if (c.ok) {
      EXPECT_EQ(got.launch.window, c.window);
      EXPECT_EQ(got.help, c.help);
      EXPECT_EQ(got.version, c.version);
    } else {
      EXPECT_NE(error.find(c.error_part), std::string::npos) << error;
      EXPECT_EQ(error.find('\x1b'), std::string::npos);
    }
  }
}

}  // namespace
