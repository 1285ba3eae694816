// SPDX-License-Identifier: MIT
// The folder's lock between copies of the game: how long it waits for
// another holder, and that a signal which must end the program lets the
// holder finish its files first.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/exit.h"
#include "platform/files.h"

namespace {

namespace fs = std::filesystem;

class FolderLockTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string templ = testing::TempDir() + "folder_lock_test_XXXXXX";
    ASSERT_NE(mkdtemp(templ.data()), nullptr);
    dir_ = templ;
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Holds the folder's lock as another copy of the game would: an open of
  // its own, so even this process is kept out.
  void hold() {
    other_ = ::open(dir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(other_, 0);
    ASSERT_EQ(::flock(other_, LOCK_EX | LOCK_NB), 0);
  }
  void let_go() {
    if (other_ >= 0) ::close(other_);
    other_ = -1;
  }

  std::string dir_;
  int other_ = -1;
};

int long_waits = 0;

TEST_F(FolderLockTest, WaitsAsLongAsAskedAndSaysSoOnceAfterASecond) {
  const struct {
    const char* name;
    bool held_by_another;
    bool missing_folder;
    int wait_ms;
    bool held, busy;
    int said;  // times on_long_wait was called
  } cases[] = {
      {"free", false, false, 0, true, false, 0},
      {"held, asked once", true, false, 0, false, true, 0},
      {"held through a wait of 1.5 s", true, false, 1500, false, true, 1},
      // No folder: nothing to hold, nobody to wait for.
      {"no folder", false, true, 1500, false, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.held_by_another) hold();
    long_waits = 0;
    {
      const pf::FolderLock lock(c.missing_folder ? dir_ + "/missing" : dir_, c.wait_ms,
                                [] { ++long_waits; });
      EXPECT_EQ(lock.held(), c.held);
      EXPECT_EQ(lock.busy(), c.busy);
    }
    EXPECT_EQ(long_waits, c.said);
    let_go();
  }
}

// In a child process: a close handler that insists on ending the program,
// a SIGTERM while the folder is (or is not) held, then a marker file
// written, standing for the rest of the file's replacement.
[[noreturn]] void child_signalled(const std::string& dir, bool hold_lock) {
  struct sigaction act {};
  act.sa_handler = [](int sig) { pf::end_by_signal(sig); };
  sigemptyset(&act.sa_mask);
  sigaction(SIGTERM, &act, nullptr);
  {
    const pf::FolderLock lock(hold_lock ? dir : dir + "/missing", 0);
    if (lock.held() != hold_lock) std::_Exit(3);
    std::raise(SIGTERM);
    std::raise(SIGTERM);  // a second one changes nothing
    const int fd = ::open((dir + "/marker").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0) ::close(fd);
  }
  std::_Exit(0);  // the signal, held off until the lock went, ends it first
}

TEST_F(FolderLockTest, ASignalThatEndsTheProgramWaitsUntilTheLockIsLetGo) {
  const struct {
    const char* name;
    bool hold_lock;
    bool marker;  // the work under the lock was finished
  } cases[] = {
      {"held: the work under the lock is finished first", true, true},
      {"not held: the program ends at once", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove(dir_ + "/marker");
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) child_signalled(dir_, c.hold_lock);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM)
        << "status " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);
    EXPECT_EQ(fs::exists(dir_ + "/marker"), c.marker);
  }
}

}  // namespace
