// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes to the best-score reader as the content of
// data/hiscore.dat: the best score is always the first four bytes, least
// significant first, a short file padded with zero bytes, the rest ignored.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "fuzz/fuzz_check.h"
#include "play/player.h"
#include "shell/best_score.h"

namespace {

// A program folder of the target's own, made once and removed at exit. The
// reader looks in the current directory, which libFuzzer needs kept as it is
// (it writes crash files there), so each run steps in and back out.
struct ScratchFolder {
  std::string path;
  ScratchFolder() {
    // In memory where there is such a folder: cutting a file on disk to
    // length takes milliseconds, a hundred times the read itself.
    const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string name = std::string(base) + "/ov-best-score-fuzz-XXXXXX";
    FUZZ_CHECK(mkdtemp(name.data()) != nullptr);
    path = name;
    FUZZ_CHECK(mkdir((path + "/data").c_str(), 0755) == 0);
  }
  ~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

int32_t read_score_file(const uint8_t* data, size_t size) {
  static ScratchFolder folder;
  if (!player) player = std::make_unique<player_tag>();
  const int file = open((folder.path + "/data/hiscore.dat").c_str(),
                        O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  FUZZ_CHECK(file >= 0);
  FUZZ_CHECK(size == 0 || write(file, data, size) == static_cast<ssize_t>(size));
  close(file);

  const int back = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  FUZZ_CHECK(back >= 0 && chdir(folder.path.c_str()) == 0);
  player->best_sc = -123456789;  // whatever the last run left
  best_score_io(0);
  FUZZ_CHECK(fchdir(back) == 0);
  close(back);
  return player->best_sc;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  uint32_t expected = 0;
  for (size_t i = 0; i < 4 && i < size; ++i) expected |= uint32_t{data[i]} << (8 * i);
  FUZZ_CHECK(read_score_file(data, size) == static_cast<int32_t>(expected));
  return 0;
}
