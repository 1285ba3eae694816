// SPDX-License-Identifier: MIT
// Files beside the program and embedded resources: the resource store's
// rules, the little-endian integers of the best-score file, and paths.
#include "platform/files.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/resources.h"

namespace {

namespace fs = std::filesystem;

// A fresh folder per test, removed afterwards.
class FilesTest : public testing::Test {
 protected:
  // mkdtemp replaces the trailing XXXXXX in place inside templ's buffer, so templ names the new
  // folder only after the call succeeds.
  void SetUp() override {
    std::string templ = testing::TempDir() + "files_test_XXXXXX";
    ASSERT_NE(mkdtemp(templ.data()), nullptr);
    dir_ = templ;
  }
  // remove_all takes the folder with everything a test made in it; links inside are removed as
  // links, and their targets are left alone.
  void TearDown() override { fs::remove_all(dir_); }

  // Names may hold a subfolder, as in "data/hiscore.dat", because the name is simply joined after
  // a slash.
  std::string path(const std::string& name) const { return dir_ + "/" + name; }
  // "wb" replaces any earlier file, so a test can reuse one name across cases; with an empty
  // vector the write is skipped and an empty file is left.
  void put(const std::string& name, const std::vector<uint8_t>& bytes) const {
    std::FILE* f = std::fopen(path(name).c_str(), "wb");
    ASSERT_NE(f, nullptr);
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  // A missing file and an empty file both give an empty vector, so callers cannot tell the two
  // apart through this helper.
  std::vector<uint8_t> get(const std::string& name) const {
    std::vector<uint8_t> out;
    std::FILE* f = std::fopen(path(name).c_str(), "rb");
    if (!f) return out;
    for (int c; (c = std::fgetc(f)) != EOF;) out.push_back(static_cast<uint8_t>(c));
    std::fclose(f);
    return out;
  }

  // The folder as TempDir names it, not resolved through links; tests that compare resolved paths
  // call canonical on it first.
  std::string dir_;
};

// --- Embedded resources -----------------------------------------------------------

const unsigned char first_bytes[] = {'f', 'i', 'r', 's', 't'};
// Its length differs from first_bytes, so size() alone shows which of the two registrations a
// stream is reading.
const unsigned char second_bytes[] = {'s', 'e', 'c', 'o', 'n', 'd', '!'};

// Asks for 4 more bytes than size() reports, and resize keeps only what read returned; a stream
// that gave back more than it claimed would show trailing '?' characters.
std::string read_text(pf::Stream& s) {
  std::string out(s.size() + 4, '?');
  out.resize(s.read(out.data(), out.size()));
  return out;
}

// register_resource returns 1 for a new name and 0 for a name already taken. The later 7 bytes are
// ignored, so the stream still reports 5 bytes. Names are registered for the whole process, so
// each test uses its own "files_test." name.
TEST(Resources, FirstRegistrationOfANameStays) {
  EXPECT_EQ(pf::register_resource("files_test.dup", first_bytes, 5), 1);
  EXPECT_EQ(pf::register_resource("files_test.dup", second_bytes, 7), 0);
  pf::StreamRef s = pf::open_read("embed::files_test.dup");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->size(), 5u);
  EXPECT_EQ(read_text(*s), "first");
}

// Only the "embed::" scheme ignores case; the name after it must match exactly. A trailing space,
// a single colon, a longer scheme or no scheme at all each miss, and file_type reports a
// registered resource as a plain file.
TEST(Resources, SchemeIgnoresCaseNameDoesNot) {
  ASSERT_EQ(pf::register_resource("Files_Test.Case", second_bytes, 7), 1);
  struct Case {
    const char* path;
    bool found;
  };
  const Case cases[] = {
      {"embed::Files_Test.Case", true},   {"Embed::Files_Test.Case", true},
      {"EMBED::Files_Test.Case", true},   {"eMbEd::Files_Test.Case", true},
      {"embed::files_test.case", false},  {"embed::FILES_TEST.CASE", false},
      {"embed::Files_Test.Case ", false}, {"embed:Files_Test.Case", false},
      {"embedd::Files_Test.Case", false}, {"Files_Test.Case", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    pf::StreamRef s = pf::open_read(c.path);
    EXPECT_EQ(s != nullptr, c.found);
    EXPECT_EQ(pf::file_type(c.path), c.found ? pf::path_file : pf::path_none);
    if (s) {
      EXPECT_EQ(read_text(*s), "second!");
    }
  }
}

// static, so the bytes outlive the test while the registration keeps pointing at them. open_write
// refuses embed paths whether or not the name is registered. A write to the read stream returns 0.
// read_int takes bytes 1,2,3,4 low byte first, giving 0x04030201, and bytes[0] is still 1
// afterwards.
TEST(Resources, ReadOnlyAndReadInPlace) {
  static unsigned char bytes[] = {1, 2, 3, 4};
  ASSERT_EQ(pf::register_resource("files_test.ro", bytes, 4), 1);
  EXPECT_EQ(pf::open_write("embed::files_test.ro"), nullptr);
  EXPECT_EQ(pf::open_write("EMBED::files_test.unknown"), nullptr);
  pf::StreamRef s = pf::open_read("embed::files_test.ro");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->write("xx", 2), 0u);
  EXPECT_EQ(s->read_int(), 0x04030201);
  EXPECT_EQ(bytes[0], 1);
}

// A null name, a negative size and null data are each refused. The refused null-data name stays
// unregistered, so opening it gives nullptr.
TEST(Resources, BadRegistrationsAreRefused) {
  EXPECT_EQ(pf::register_resource(nullptr, first_bytes, 5), 0);
  EXPECT_EQ(pf::register_resource("files_test.neg", first_bytes, -1), 0);
  EXPECT_EQ(pf::register_resource("files_test.null", nullptr, 3), 0);
  EXPECT_EQ(pf::open_read("embed::files_test.null"), nullptr);
}

// --- Integers, least significant byte first ----------------------------------------

struct IntCase {
  std::vector<uint8_t> bytes;
  // A read past the end gives 0, which is why several cases end with a trailing 0.
  std::vector<int32_t> ints;  // successive read_int results
};

// Traced: {0x39,0x30} is 0x3039 = 12345. One byte reads as 0x39, then 0 at the end. Six bytes read
// as 0x04030201, then the two-byte tail 0x0605, then 0. A short tail therefore fills only the low
// bytes, and FF FF FF FF is -1 as a signed value.
const std::vector<IntCase> int_cases = {
    {{}, {0}},
    {{0x39}, {0x39, 0}},
    {{0x39, 0x30}, {12345}},
    {{0x39, 0x30, 0x00, 0x00}, {12345, 0}},
    {{0xFF, 0xFF, 0xFF, 0xFF}, {-1}},
    {{0x00, 0x00, 0x00, 0x80}, {INT32_MIN}},
    {{0x01, 0x02, 0x03, 0x04, 0x05, 0x06}, {0x04030201, 0x0605, 0}},
};

// Every case rewrites the same file, and the size check confirms a file stream reports exactly the
// bytes on disk.
TEST_F(FilesTest, ReadIntFromFilesOfAnyLength) {
  for (const IntCase& c : int_cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    put("n.dat", c.bytes);
    pf::StreamRef s = pf::open_read(path("n.dat"));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->size(), c.bytes.size());
    for (int32_t v : c.ints) EXPECT_EQ(s->read_int(), v);
  }
}

// Each case gets its own name (int0, int1, …) because the first registration of a name stays.
// Resources must read the same values as files do.
TEST(Resources, ReadIntFromResourcesOfAnyLength) {
  int n = 0;
  for (const IntCase& c : int_cases) {
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    const std::string name = "files_test.int" + std::to_string(n++);
    ASSERT_EQ(pf::register_resource(name.c_str(), c.bytes.data(), int(c.bytes.size())), 1);
    pf::StreamRef s = pf::open_read("embed::" + name);
    ASSERT_NE(s, nullptr);
    for (int32_t v : c.ints) EXPECT_EQ(s->read_int(), v);
  }
}

// Opening for writing cuts the six 9s away at once, so size() is 0 before anything is written. 37
// is 0x25 and lands as 25 00 00 00. The inner braces end the stream before get() reads the file,
// so its bytes are on disk by then.
TEST_F(FilesTest, WriteIntPutsLowByteFirstAndCutsTheFile) {
  put("best.dat", {9, 9, 9, 9, 9, 9});
  {
    pf::StreamRef s = pf::open_write(path("best.dat"));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->size(), 0u);
    s->write_int(37);
  }
  EXPECT_EQ(get("best.dat"), (std::vector<uint8_t>{0x25, 0, 0, 0}));

  {
    // A file not yet there is made. -1 is written as four 0xFF, and 0x12345678 as 78 56 34 12.
    // size() counts the bytes written, and a zero-length read gives 0.
    pf::StreamRef s = pf::open_write(path("new.dat"));
    ASSERT_NE(s, nullptr);
    s->write_int(-1);
    s->write_int(0x12345678);
    EXPECT_EQ(s->size(), 8u);
    EXPECT_EQ(s->read(nullptr, 0), 0u);
  }
  EXPECT_EQ(get("new.dat"), (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF, 0x78, 0x56, 0x34, 0x12}));
}

// The folder is joined with backslashes as the game writes its paths; file_type and open_read must
// both turn them into slashes. The two bytes read as 12345.
TEST_F(FilesTest, GamePathsWithBackslashes) {
  ASSERT_EQ(mkdir(path("data").c_str(), 0755), 0);
  put("data/hiscore.dat", {0x39, 0x30});
  const std::string game_path = dir_ + "\\data\\hiscore.dat";
  EXPECT_EQ(pf::file_type(game_path), pf::path_file);
  pf::StreamRef s = pf::open_read(game_path);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->read_int(), 12345);
}

// A trailing slash still names the folder, and an empty path names nothing.
TEST_F(FilesTest, WhatIsAtAPath) {
  put("file", {1});
  ASSERT_EQ(mkdir(path("folder").c_str(), 0755), 0);
  EXPECT_EQ(pf::file_type(path("nothing")), pf::path_none);
  EXPECT_EQ(pf::file_type(path("file")), pf::path_file);
  EXPECT_EQ(pf::file_type(path("folder")), pf::path_folder);
  EXPECT_EQ(pf::file_type(path("folder/")), pf::path_folder);
  EXPECT_EQ(pf::file_type(""), pf::path_none);
}

// A folder where the best-score file should be is not a file to read or write.
TEST_F(FilesTest, FoldersAndMissingFilesDoNotOpen) {
  // A folder named like the file opens neither way. A write into a missing folder fails rather
  // than making the folder. read_all empties its output on failure: bytes starts as {1} and must
  // end up empty.
  ASSERT_EQ(mkdir(path("hiscore.dat").c_str(), 0755), 0);
  EXPECT_EQ(pf::open_read(path("hiscore.dat")), nullptr);
  EXPECT_EQ(pf::open_write(path("hiscore.dat")), nullptr);
  EXPECT_EQ(pf::open_read(path("missing.dat")), nullptr);
  EXPECT_EQ(pf::open_write(path("no_folder/new.dat")), nullptr);
  std::vector<unsigned char> bytes{1};
  EXPECT_FALSE(pf::read_all(path("missing.dat"), bytes));
  EXPECT_TRUE(bytes.empty());
}

// i*13 wraps within a byte, so the 10000 bytes are not one repeated value and a misplaced block
// would show. out is reused, so reading the empty file must replace the earlier contents, not add
// to them.
TEST_F(FilesTest, ReadAllOfFilesAndResources) {
  std::vector<uint8_t> big(10000);
  for (size_t i = 0; i < big.size(); ++i) big[i] = uint8_t(i * 13);
  put("big.bin", big);
  put("empty.bin", {});
  std::vector<unsigned char> out;
  ASSERT_TRUE(pf::read_all(path("big.bin"), out));
  EXPECT_EQ(out, big);
  ASSERT_TRUE(pf::read_all(path("empty.bin"), out));
  EXPECT_TRUE(out.empty());

  // static, so the three bytes outlive the registration. The mixed-case "Embed::" also reaches the
  // resource through read_all.
  static const std::vector<uint8_t> res = {5, 4, 3};
  pf::register_resource("files_test.all", res.data(), 3);
  ASSERT_TRUE(pf::read_all("Embed::files_test.all", out));
  EXPECT_EQ(out, res);
}

// A limit far below the file refuses it whole; a file at the limit is read.
TEST_F(FilesTest, ReadAllRefusesFilesOverTheLimit) {
  // 3 MiB of 7s. A 2 MiB limit refuses the file whole, empties out, and gives the reason in
  // size_text's words. A limit of exactly the file's size still reads it, so the limit is
  // inclusive.
  put("sound.ogg", std::vector<uint8_t>(3 * 1024 * 1024, 7));
  std::vector<unsigned char> out{1};
  std::string why;
  EXPECT_FALSE(pf::read_all(path("sound.ogg"), out, 2 * 1024 * 1024, &why));
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(why, "larger than 2 MB");
  EXPECT_TRUE(pf::read_all(path("sound.ogg"), out, 3 * 1024 * 1024, &why));
  EXPECT_EQ(out.size(), 3u * 1024 * 1024);
}

// Limits are said in the unit they were set in: a 64 KB limit is no "0 MB".
TEST(SizeText, TheLargestUnitThatSaysItExactly) {
  // 1000 is not a multiple of 1024, so it stays in bytes. 1536 KB is not a whole number of MB, so
  // it stays in KB. A count of 1 takes the singular.
  const struct {
    size_t bytes;
    const char* text;
  } cases[] = {
      {0, "0 bytes"},        {1, "1 byte"},
      {1000, "1000 bytes"},  {1024, "1 KB"},
      {64 * 1024, "64 KB"},  {1536 * 1024, "1536 KB"},
      {1024 * 1024, "1 MB"}, {16 * 1024 * 1024, "16 MB"},
  };
  for (const auto& c : cases) EXPECT_EQ(pf::size_text(c.bytes), c.text) << c.bytes;
}

// An endless stream is cut off at the limit instead of filling memory.
TEST(ReadAll, EndlessDeviceStopsAtTheLimit) {
  // Skipped where the path is absent, so the test does not fail for a missing device.
  if (pf::file_type("/dev/zero") == pf::path_none) GTEST_SKIP() << "no /dev/zero";
  std::vector<unsigned char> out;
  std::string why;
  // /dev/zero is no plain file: it does not even open.
  EXPECT_FALSE(pf::read_all("/dev/zero", out, 1024 * 1024, &why));
  EXPECT_EQ(why, "not a plain file");
}

// The folder that cannot be made is explained by mkdir's own reason, not by
// whatever a later look at the path said.
TEST(MakeFolder, SaysWhyMkdirFailed) {
  // A place where mkdir fails for another reason than "no such file" (the
  // look at the path would say that): sysfs refuses new folders.
  const char* where = "/sys/orlenvault_test";
  // If mkdir works here the test has nothing to show, so the folder is removed and the test
  // skipped.
  if (::mkdir(where, 0777) == 0) {
    ::rmdir(where);
    GTEST_SKIP() << "could make " << where;
  }
  // errno is saved at once, before any later call can overwrite it.
  const int expected = errno;
  // With ENOENT, mkdir's reason and a look at the path would agree, so the test could not tell
  // which one make_folder reported.
  if (expected == ENOENT) GTEST_SKIP() << "mkdir and a look at the path agree here";
  std::string why;
  EXPECT_FALSE(pf::make_folder(where, &why));
  // why must hold the strerror text of the saved errno; the failure message prints why.
  EXPECT_NE(why.find(std::strerror(expected)), std::string::npos) << why;
}

// A leftover folder named hiscore.dat.new already exists. replace_file must still succeed, leave
// that folder untouched, and leave no other name behind; the sorted listing makes the comparison
// independent of directory order.
TEST_F(FilesTest, ReplaceLeavesOnlyTheFileAndPassesOverLeftovers) {
  put("hiscore.dat", {9, 9, 9, 9});
  ASSERT_EQ(mkdir(path("hiscore.dat.new").c_str(), 0755), 0);
  const unsigned char bytes[4] = {1, 2, 3, 4};
  std::string why;
  ASSERT_TRUE(pf::replace_file(path("hiscore.dat"), bytes, 4, &why)) << why;
  EXPECT_EQ(get("hiscore.dat"), (std::vector<uint8_t>{1, 2, 3, 4}));
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"hiscore.dat", "hiscore.dat.new"}));
}

// Where a write through a path lands: every link followed, in a folder
// named without links, so that a link itself is never replaced.
TEST_F(FilesTest, RealPathFollowsEveryLinkToTheFileItMakes) {
  // canonical, because TempDir itself may be reached through links; every expected result is under
  // the resolved folder.
  const std::string real = fs::canonical(dir_).string();
  ASSERT_EQ(mkdir(path("sub").c_str(), 0755), 0);
  put("sub/there.rec", {'x'});
  fs::create_symlink("sub/there.rec", path("to_there"));      // relative, to a file
  fs::create_symlink(path("to_there"), path("chain"));        // a link to a link
  fs::create_symlink("sub/not_yet.dat", path("to_nothing"));  // to a file not made yet
  // Resolved from sub: ../to_nothing is dir_/to_nothing, which in turn points to sub/not_yet.dat
  // relative to dir_.
  fs::create_symlink("../to_nothing", path("sub/back"));      // relative from its own folder
  fs::create_directory_symlink("sub", path("sub_link"));      // a folder on the way
  fs::create_symlink("circle_b", path("circle_a"));
  fs::create_symlink("circle_a", path("circle_b"));
  const struct {
    const char* name;
    std::string path;
    std::string real;  // empty: refused
  } cases[] = {
      {"a plain file", path("sub/there.rec"), real + "/sub/there.rec"},
      {"nothing there yet", path("new.rec"), real + "/new.rec"},
      {"dots on the way", path("sub/../sub/./there.rec"), real + "/sub/there.rec"},
      {"a link to a file", path("to_there"), real + "/sub/there.rec"},
      {"a chain of links", path("chain"), real + "/sub/there.rec"},
      {"a link to nothing yet", path("to_nothing"), real + "/sub/not_yet.dat"},
      {"a link back up to a link", path("sub/back"), real + "/sub/not_yet.dat"},
      {"a linked folder", path("sub_link/there.rec"), real + "/sub/there.rec"},
      {"links in a circle", path("circle_a"), ""},
      {"no such folder", path("nowhere/new.rec"), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // got starts as "untouched", so a failure message shows whatever real_path left there; on
    // refusal only a non-empty why is required.
    std::string got = "untouched", why;
    const bool ok = pf::real_path(c.path, got, &why);
    EXPECT_EQ(ok, !c.real.empty()) << got;
    if (ok) {
      EXPECT_EQ(got, c.real);
    } else {
      EXPECT_FALSE(why.empty());
    }
  }
}

// The same file however it is reached, a file not made yet too: through a
// link to it, a link to a link, another folder's name.
TEST_F(FilesTest, SameFileThroughLinksToAFileNotMadeYet) {
  ASSERT_EQ(mkdir(path("data").c_str(), 0755), 0);
  // The target is never made, so every link here dangles; same_file must still match them, in both
  // argument orders.
  fs::create_symlink(path("data/hiscore.dat"), path("link"));
  fs::create_symlink(path("link"), path("link2"));
  fs::create_directory_symlink(path("data"), path("d"));
  const struct {
    const char* name;
    std::string a;
    bool same;
  } cases[] = {
      {"a link to it", path("link"), true},
      {"a link to the link", path("link2"), true},
      {"through a linked folder", path("d/hiscore.dat"), true},
      {"another name beside it", path("data/hiscore.da"), false},
      {"the link's own name elsewhere", path("data/link"), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(pf::same_file(c.a, path("data/hiscore.dat")), c.same);
    EXPECT_EQ(pf::same_file(path("data/hiscore.dat"), c.a), c.same);
  }
  // Checks that comparing paths never creates the file.
  EXPECT_FALSE(fs::exists(path("data/hiscore.dat"))) << "a look made the file";
}

// file_head gives at most n bytes as a string. A missing file, an empty file and a folder all give
// "".
TEST_F(FilesTest, FileHeadIsTheFirstBytesAtMost) {
  put("short", {'a', 'b'});
  put("empty", {});
  EXPECT_EQ(pf::file_head(path("short"), 8), "ab");
  EXPECT_EQ(pf::file_head(path("short"), 1), "a");
  EXPECT_EQ(pf::file_head(path("empty"), 8), "");
  EXPECT_EQ(pf::file_head(path("missing"), 8), "");
  EXPECT_EQ(pf::file_head(dir_, 8), "") << "a folder read as a file";
}

// A move that fails (a folder took the file's place) leaves nothing
// half-made beside it; the folder stays as it was.
TEST_F(FilesTest, AGrowingFileWhoseMoveFailsTakesItsPartAway) {
  pf::GrowingFile f;
  std::string why;
  // open must not make game.rec itself; otherwise the mkdir below could not take that name.
  ASSERT_TRUE(f.open(path("game.rec"), &why)) << why;
  ASSERT_TRUE(f.append("some frames\n", &why)) << why;
  ASSERT_EQ(mkdir(path("game.rec").c_str(), 0755), 0);
  put("game.rec/inside", {'k'});
  // The move fails because a non-empty folder holds the name. No game.rec.part may stay behind,
  // and the folder's file keeps its byte.
  EXPECT_FALSE(f.finish(&why));
  EXPECT_NE(why.find("cannot move"), std::string::npos) << why;
  EXPECT_FALSE(fs::exists(path("game.rec.part")));
  EXPECT_EQ(get("game.rec/inside"), (std::vector<uint8_t>{'k'}));
}

// Whether another process could take the folder's lock right now: a child
// asks without waiting and says by its status.
bool free_for_another_process(const std::string& folder) {
  // The child opens the folder itself, so its flock has its own open file and conflicts with any
  // lock the parent holds. It exits 0 only if it took the lock, and the lock goes when it exits.
  // _exit keeps the child from running the parent's exit handlers.
  const pid_t child = fork();
  if (child == 0) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    _exit(fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : 1);
  }
  int status = -1;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(FilesTest, FolderLockKeepsOtherCopiesOutUntilLetGo) {
  // Free before, taken while lock is in scope, free again once its destructor has run.
  ASSERT_TRUE(free_for_another_process(dir_));
  {
    const pf::FolderLock lock(dir_);
    EXPECT_TRUE(lock.held());
    EXPECT_FALSE(free_for_another_process(dir_)) << "held, yet another process took it";
  }
  EXPECT_TRUE(free_for_another_process(dir_)) << "still held after the lock went";
  // No folder: nothing to hold, and no wait for it.
  const pf::FolderLock none(path("missing"));
  EXPECT_FALSE(none.held());
}

TEST(NativePath, BackslashesBecomeSlashes) {
  const std::pair<std::string, std::string> cases[] = {
      {"data\\hiscore.dat", "data/hiscore.dat"},
      {"data\\music.ogg", "data/music.ogg"},
      {"a\\b\\\\c", "a/b//c"},
      {"already/native", "already/native"},
      {"", ""},
  };
  // Only backslashes change: a doubled one becomes "//" and is not merged, and an empty path stays
  // empty.
  for (const auto& [game, native] : cases) EXPECT_EQ(pf::native_path(game), native);
}

TEST(ProgramFolder, BecomesTheCurrentFolder) {
  char before[PATH_MAX];
  ASSERT_NE(getcwd(before, sizeof(before)), nullptr);
  // The test starts from "/" so a pass cannot come from already being in the program folder.
  ASSERT_EQ(chdir("/"), 0);
  // The given path names nowhere, yet the folder entered must be the running executable's folder
  // as /proc/self/exe shows it.
  pf::enter_program_folder("/nowhere/at/all/orlenvault");
  const fs::path now = fs::current_path();
  const fs::path expected = fs::canonical("/proc/self/exe").parent_path();
  // The old folder is restored before comparing, so later tests run where they started even when
  // the check fails.
  ASSERT_EQ(chdir(before), 0);
  EXPECT_EQ(now, expected);
}

}  // namespace
