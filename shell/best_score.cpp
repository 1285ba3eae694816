// SPDX-License-Identifier: MIT
#include "shell/best_score.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/exit.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "play/player.h"

namespace {

// "data\hiscore.dat" beside the program, or in the player's own folder.
std::string score_path() {
  return pf::user_path("hiscore.dat");
}

// Something stood at the path that could not be read (a folder, no
// permission): it is left alone at exit rather than overwritten.
bool unreadable = false;
// The highest score the file is known to hold: a game's end with no better
// best costs no look at the disk.
int32_t known_in_file = 0;
// A new best met the folder held by another copy: tried again each frame.
bool pending = false;

// How long the exit waits for another copy to let go of the folder.
constexpr int exit_wait_ms = 10000;

int32_t read_best() {
  unreadable = false;
  pending = false;
  player->best_sc = 0;
  known_in_file = 0;
  const int kind = pf::file_type(score_path());
  if (kind == pf::path_none) return 0;
  pf::StreamRef in = kind == pf::path_file ? pf::open_read(score_path()) : nullptr;
  if (!in) {
    unreadable = true;
    return 0;
  }
  player->best_sc = in->read_int();
  known_in_file = player->best_sc;
  return 0;
}

int32_t not_saved(const std::string& why) {
  std::fprintf(stderr, "orlenvault: best score not saved: %s\n", why.c_str());
  return 0;
}

void say_waiting() {
  std::fprintf(stderr, "orlenvault: waiting for another copy of the game to let go of %s\n",
               pf::native_path(pf::user_folder()).c_str());
}

// Under the folder's lock: the file as it is now, then the higher score
// written over it. `always`: the exit rewrites the file even when it holds
// the higher score already (as exactly four bytes); a game's end writes
// only a score that beats the file's. `wait`: an exit's write, which waits
// for another copy; any other leaves the write pending instead.
int32_t write_higher(bool always, bool wait) {
  pending = false;
  int32_t best = player->best_sc;
  // No file yet and nothing worth one at a game's end: the exit writes it.
  if (!always && best <= 0 && pf::file_type(score_path()) == pf::path_none) return 0;
  std::string error;
  if (!pf::make_user_folder(&error)) return not_saved(error);
  // A close signal that ends the game during the wait says what it cost.
  static const std::string cut_short =
      "orlenvault: best score not saved: the game was ended while another copy held its folder\n";
  if (wait) pf::last_words_if_signalled(cut_short.c_str());
  const pf::FolderLock lock(pf::user_folder(), wait ? exit_wait_ms : 0,
                            wait ? say_waiting : nullptr);
  pf::last_words_if_signalled(nullptr);
  if (lock.busy()) {
    pending = !wait;
    if (!wait) return 0;
    return not_saved("another copy of the game kept " + pf::native_path(pf::user_folder()) +
                     " locked for " + std::to_string(exit_wait_ms / 1000) + " seconds");
  }
  const int kind = pf::file_type(score_path());
  if (kind == pf::path_file) {
    const pf::StreamRef in = pf::open_read(score_path());
    if (!in) return not_saved(pf::native_path(score_path()) + " could not be read");
    const int32_t on_disk = in->read_int();
    if (on_disk >= best && !always) {
      known_in_file = on_disk;
      return 0;
    }
    if (on_disk > best) best = on_disk;
  } else if (kind != pf::path_none) {
    return not_saved(pf::native_path(score_path()) + " is not a file");
  }
  const uint32_t v = static_cast<uint32_t>(best);
  const unsigned char bytes[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                  static_cast<unsigned char>(v >> 16),
                                  static_cast<unsigned char>(v >> 24)};
  // A file that is already those four bytes stays as it is: a run that
  // beat nothing costs no write and no wait for the disk.
  std::vector<unsigned char> now;
  if (kind == pf::path_file && pf::read_all(score_path(), now, sizeof bytes) &&
      std::equal(now.begin(), now.end(), bytes, bytes + sizeof bytes)) {
    known_in_file = best;
    return 0;
  }
  // Written aside and renamed over the old file: a run that dies mid-write
  // leaves the old score whole.
  if (!pf::replace_file(score_path(), bytes, 4, &error))
    not_saved(error);
  else
    known_in_file = best;
  return 0;
}

int32_t write_best() {
  pending = false;
  // An installed game that cannot keep its files said so at start-up.
  if (!pf::user_folder_usable()) return 0;
  if (unreadable) {
    return not_saved(pf::native_path(score_path()) + " could not be read");
  }
  return write_higher(true, true);
}

}  // namespace

int32_t best_score_io(int32_t mode) {
  return mode == 0 ? read_best() : write_best();
}

int32_t keep_new_best(bool wait) {
  // What could not be read at start is left alone; the exit says so once.
  if (unreadable || !player || !pf::user_folder_usable()) return 0;
  if (player->best_sc <= known_in_file && !pending) return 0;
  return write_higher(false, wait);
}

int32_t retry_new_best() {
  return pending ? keep_new_best() : 0;
}
