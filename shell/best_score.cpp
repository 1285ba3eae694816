// SPDX-License-Identifier: MIT
#include "shell/best_score.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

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

int32_t read_best() {
  unreadable = false;
  player->best_sc = 0;
  const int kind = pf::file_type(score_path());
  if (kind == pf::path_none) return 0;
  pf::StreamRef in = kind == pf::path_file ? pf::open_read(score_path()) : nullptr;
  if (!in) {
    unreadable = true;
    return 0;
  }
  player->best_sc = in->read_int();
  return 0;
}

int32_t not_saved(const std::string& why) {
  std::fprintf(stderr, "orlenvault: best score not saved: %s\n", why.c_str());
  return 0;
}

// Under the folder's lock: the file as it is now, then the higher score
// written over it. `always`: the exit rewrites the file even when it holds
// the higher score already (as exactly four bytes); a game's end writes
// only a score that beats the file's.
int32_t write_higher(bool always) {
  int32_t best = player->best_sc;
  // No file yet and nothing worth one at a game's end: the exit writes it.
  if (!always && best <= 0 && pf::file_type(score_path()) == pf::path_none) return 0;
  std::string error;
  if (!pf::make_user_folder(&error)) return not_saved(error);
  const pf::FolderLock lock(pf::user_folder());
  const int kind = pf::file_type(score_path());
  if (kind == pf::path_file) {
    const pf::StreamRef in = pf::open_read(score_path());
    if (!in) return not_saved(pf::native_path(score_path()) + " could not be read");
    const int32_t on_disk = in->read_int();
    if (on_disk >= best && !always) return 0;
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
      std::equal(now.begin(), now.end(), bytes, bytes + sizeof bytes))
    return 0;
  // Written aside and renamed over the old file: a run that dies mid-write
  // leaves the old score whole.
  if (!pf::replace_file(score_path(), bytes, 4, &error)) not_saved(error);
  return 0;
}

int32_t write_best() {
  // An installed game that cannot keep its files said so at start-up.
  if (!pf::user_folder_usable()) return 0;
  if (unreadable) {
    return not_saved(pf::native_path(score_path()) + " could not be read");
  }
  return write_higher(true);
}

}  // namespace

int32_t best_score_io(int32_t mode) {
  return mode == 0 ? read_best() : write_best();
}

int32_t keep_new_best() {
  // What could not be read at start is left alone; the exit says so once.
  if (unreadable || !player || !pf::user_folder_usable()) return 0;
  return write_higher(false);
}
