// SPDX-License-Identifier: MIT
// The player's files: where they live (a portable copy or an installed
// game), the settings file read back from anything that may lie there, the
// window carried from one run to the next, and the menu's options that
// never are.
#include "shell/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include "platform/folders.h"
#include "shell/command_line.h"
#include "tests/scenario.h"
#include "tests/shell_runs.h"

namespace fs = std::filesystem;

namespace {

// --- Where the files live ------------------------------------------------------

TEST(GameFolders, RuleByWhatLiesBesideTheProgramAndTheEnvironment) {
  const std::string share = "/usr/share/games/orlenvault";
  // What lies beside the program, then $XDG_DATA_HOME, the home folder and
  // Windows' roaming folder.
  const auto facts = [](bool data_writable, std::string shared, std::string xdg, std::string home,
                        std::string app_data) {
    pf::FolderFacts f;
    f.data_writable = data_writable;
    f.share = std::move(shared);
    f.xdg_data_home = std::move(xdg);
    f.home = std::move(home);
    f.app_data = std::move(app_data);
    return f;
  };
  struct Case {
    const char* name;
    pf::FolderFacts facts;
    bool portable;
    std::string sounds, user;
  };
  const Case cases[] = {
      {"writable data folder: a portable copy", facts(true, share, "/x/data", "/home/ann", ""),
       true, "data", "data"},
      {"installed, XDG_DATA_HOME unset", facts(false, share, "", "/home/ann", ""), false, share,
       "/home/ann/.local/share/orlenvault"},
      {"installed, XDG_DATA_HOME set", facts(false, share, "/home/ann/xdg", "/home/ann", ""), false,
       share, "/home/ann/xdg/orlenvault"},
      // The XDG rules say a relative path is to be ignored.
      {"installed, XDG_DATA_HOME relative", facts(false, share, "xdg", "/home/ann", ""), false,
       share, "/home/ann/.local/share/orlenvault"},
      // A read-only unpacked copy with no installation around it: its own
      // sounds, the player's folder for the rest.
      {"read-only data folder, nothing installed", facts(false, "", "", "/home/ann", ""), false,
       "data", "/home/ann/.local/share/orlenvault"},
      {"no home at all", facts(false, share, "", "", ""), false, share, ""},
      // Windows: the installed copy's sounds beside it, the player's files
      // in the roaming application data, whatever a stray XDG variable says.
      {"installed on Windows",
       facts(false, "C:\\Program Files\\Orlenvault\\sounds", "/x", "C:\\Users\\Jörg",
             "C:\\Users\\Jörg\\AppData\\Roaming"),
       false, "C:\\Program Files\\Orlenvault\\sounds",
       "C:\\Users\\Jörg\\AppData\\Roaming\\Orlenvault"},
      {"portable on Windows",
       facts(true, "", "", "C:\\Users\\Jörg", "C:\\Users\\Jörg\\AppData\\Roaming"), true, "data",
       "data"},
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

const std::string saved = "full_screen 0\nwindow_width 1280\nwindow_height 960\n";
// What the version before kept beside the window: the menu's options.
const std::string older_options =
    "retro_fx 1\nsound_lvl 3\nsound_vol 0.3\nmusic_lvl 0\nmusic_vol 0\n";

TEST(SettingsText, WrittenTextReadsBackAsTheSameValues) {
  for (const pf::WindowChoice w : {pf::WindowChoice{false, 1920, 1440}, pf::WindowChoice{}}) {
    settings_tag s;
    s.window = w;
    settings_tag back;
    std::string problem;
    const std::string text = settings_text(s);
    ASSERT_TRUE(read_settings_text(text, back, &problem)) << problem;
    EXPECT_EQ(back.window.full_screen, w.full_screen);
    EXPECT_EQ(back.window.width, w.width);
    EXPECT_EQ(back.window.height, w.height);
    // Every line that is not a setting says what the settings are, and the
    // menu's options are no longer among them.
    EXPECT_NE(text.find("# 1: over the whole desktop"), std::string::npos);
    EXPECT_EQ(text.find("retro_fx"), std::string::npos) << text;
    EXPECT_EQ(text.find("_vol"), std::string::npos) << text;
  }
}

TEST(SettingsText, DamagedTextGivesTheDefaultsForWhatItCannotRead) {
  struct Case {
    const char* name;
    std::string text;
    bool clean;
    bool full_screen;
    int width, height;
  };
  const std::string nul("full_screen \0 0\n", 16);
  const Case cases[] = {
      {"all good", saved, true, false, 1280, 960},
      // Passed over in silence, whatever they hold.
      {"an older version's option lines", older_options + saved, true, false, 1280, 960},
      {"option lines that disagree", "sound_lvl 0\nsound_vol 1.5\nretro_fx 7\n" + saved, true,
       false, 1280, 960},
      {"comments and blank lines", "# hello\n\n  full_screen 0\n", true, false, 0, 0},
      {"unknown key", "full_screen 0\nlives 99\n", false, false, 0, 0},
      {"value out of range", "full_screen 2\n", false, true, 0, 0},
      {"a window too large", "window_width 99999\nwindow_height 960\n", false, true, 0, 0},
      {"a negative width", "window_width -640\nwindow_height 480\n", false, true, 0, 0},
      // Half a size is no size: the window fits the desktop.
      {"a width without its height", "window_width 1280\n", false, true, 0, 0},
      {"a height without its width", "full_screen 0\nwindow_height 960\n", false, false, 0, 0},
      {"two values", "full_screen 0 1\n", false, true, 0, 0},
      {"no value", "full_screen\n", false, true, 0, 0},
      // Cut inside the height's line: the width alone is not taken.
      {"truncated mid-line", saved.substr(0, 40), false, false, 0, 0},
      {"binary junk",
       std::string("\x7f"
                   "ELF\x02\x01\x01\0\0\0",
                   10),
       false, true, 0, 0},
      {"a NUL in a line", nul, false, true, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    settings_tag s;
    s.window = {false, 77, 77};  // whatever was there before is not kept
    std::string problem;
    EXPECT_EQ(read_settings_text(c.text, s, &problem), c.clean) << problem;
    EXPECT_EQ(problem.empty(), c.clean);
    EXPECT_EQ(problem.find('\n'), std::string::npos);
    EXPECT_EQ(s.window.full_screen, c.full_screen);
    EXPECT_EQ(s.window.width, c.width);
    EXPECT_EQ(s.window.height, c.height);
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

// Two copies of the game share the file: each puts in only what it changed
// itself, over what the file holds when it leaves.
TEST(SettingsMerge, ARunPutsInOnlyWhatItChanged) {
  using W = pf::WindowChoice;
  struct Case {
    const char* name;
    W in_file, was, now, out;
  };
  const Case cases[] = {
      {"nothing changed: the other copy's window stays",
       {false, 800, 600},
       {},
       {},
       {false, 800, 600}},
      {"switched to a window", {true, 800, 600}, {true, 0, 0}, {false, 0, 0}, {false, 800, 600}},
      {"resized", {false, 800, 600}, {true, 0, 0}, {true, 1024, 768}, {false, 1024, 768}},
      {"both", {true, 800, 600}, {true, 0, 0}, {false, 1024, 768}, {false, 1024, 768}},
      {"back to what the file holds", {true, 0, 0}, {false, 800, 600}, {true, 0, 0}, {true, 0, 0}},
      // One side changed: the size still goes as a pair.
      {"only the height changed",
       {false, 800, 600},
       {false, 1024, 768},
       {false, 1024, 700},
       {false, 1024, 700}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const settings_tag out = merge_settings({c.in_file}, {c.was}, {c.now});
    EXPECT_EQ(out.window.full_screen, c.out.full_screen);
    EXPECT_EQ(out.window.width, c.out.width);
    EXPECT_EQ(out.window.height, c.out.height);
  }
}

// --- From one run to the next ------------------------------------------------

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

ino_t inode(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// Clicks Retro FX (y 280) and the Sound and Music Volume rows (y 320, 360)
// on the title menu.
const std::string option_clicks =
    "2 key 27\n3 move 320 280\n3 mouse 1\n4 move 320 320\n4 mouse 1\n5 move 320 360\n"
    "5 mouse 1\n";

TEST(SettingsRuns, TheOptionsStartAsTheGameDefinesThemEveryRun) {
  const struct {
    const char* name;
    std::string file;  // settings.txt before the first run; empty: none
  } cases[] = {
      {"no settings file", ""},
      {"an older version's file with the options in it", older_options + saved},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = fresh_program_folder();
    const std::string file = dir + "/data/settings.txt";
    if (!c.file.empty()) std::ofstream(file) << c.file;
    const RunResult first = run_headless({.input = option_clicks, .frames = 8, .dir = dir});
    const RunResult second = run_headless({.input = "2 key 27\n", .frames = 4, .dir = dir});
    ASSERT_EQ(first.status, 0) << first.errors;
    ASSERT_EQ(second.status, 0) << second.errors;
    EXPECT_EQ(first.errors + second.errors, "") << "an older file was read with a complaint";
    for (const RunResult* run : {&first, &second}) {
      EXPECT_EQ(run->trace.num(2, "retro_fx"), 0);
      EXPECT_EQ(run->trace.num(2, "sound_lvl"), 10);
      EXPECT_EQ(run->trace.num(2, "music_lvl"), 10);
      EXPECT_EQ(run->trace.music(2).volume, 1.0f);
    }
    // The clicks took in the first run, and nothing of them reached the second.
    EXPECT_EQ(first.trace.num(7, "retro_fx"), 1);
    EXPECT_EQ(first.trace.num(7, "sound_lvl"), 0);
    EXPECT_EQ(first.trace.num(7, "music_lvl"), 0);
    const std::string left = read_file(file);
    for (const char* key : {"retro_fx", "sound_lvl", "sound_vol", "music_lvl", "music_vol"})
      EXPECT_EQ(left.find(key), std::string::npos) << key << " left in:\n" << left;
    // The window the older file named is kept.
    settings_tag s;
    std::string problem;
    EXPECT_TRUE(read_settings_text(left, s, &problem)) << problem;
    if (!c.file.empty()) {
      EXPECT_EQ(s.window.width, 1280);
    }
    fs::remove_all(dir);
  }
}

TEST(SettingsRuns, AFileThatSaysItAllIsLeftAlone) {
  const std::string dir = fresh_program_folder();
  const std::string file = dir + "/data/settings.txt";
  settings_tag s;
  s.window = {false, 1280, 960};
  std::ofstream(file) << settings_text(s);
  const ino_t before = inode(file);
  const RunResult run = run_headless({.input = option_clicks, .frames = 8, .dir = dir});
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(inode(file), before) << "rewritten although the run changed nothing in it";
  EXPECT_EQ(read_file(file), settings_text(s));
  fs::remove_all(dir);
}

// Whatever lies at the path, the run plays on after one line naming the
// file; what it could read is kept and junk is written over.
TEST(SettingsRuns, FileProblemsSayOneLine) {
  const struct {
    const char* name;
    void (*prepare)(const std::string& file);
    const char* says;
    bool rewritten;  // the next write leaves a clean file
  } cases[] = {
      {"damaged",
       [](const std::string& f) { std::ofstream(f) << "full_screen 0\n\x1b[31mgarbage\n"; },
       "wants one value", true},
      {"empty", [](const std::string& f) { std::ofstream{f}; }, "the file is empty", true},
      // The limit is said in the unit it is set in.
      {"too large",
       [](const std::string& f) { std::ofstream(f) << std::string(70 * 1024, '#') << "\n"; },
       "larger than 64 KB", true},
      {"a folder", [](const std::string& f) { fs::create_directory(f); }, "cannot read it", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string dir = fresh_program_folder();
    const std::string file = dir + "/data/settings.txt";
    c.prepare(file);
    const RunResult run = run_headless({.input = "2 key 27\n", .frames = 4, .dir = dir});
    ASSERT_EQ(run.status, 0);
    const std::string said = run.errors;
    EXPECT_NE(said.find("settings.txt: "), std::string::npos) << said;
    EXPECT_NE(said.find(c.says), std::string::npos) << said;
    EXPECT_EQ(said.find('\x1b'), std::string::npos) << said;
    // The start's line, and for what cannot be read one more at the exit.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), c.rewritten ? 1 : 2) << said;
    if (c.rewritten) {
      const std::string text = read_file(file);
      EXPECT_EQ(text.find("garbage"), std::string::npos);
      settings_tag s;
      std::string problem;
      EXPECT_TRUE(read_settings_text(text, s, &problem)) << problem;
      if (std::string(c.name) == "damaged") {
        EXPECT_FALSE(s.window.full_screen);
      }
    }
    fs::remove_all(dir);
  }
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
