// SPDX-License-Identifier: MIT
#include "shell/best_score.h"

#include <cstdio>
#include <string>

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

// Replaces the file with the player's best score; false with the reason.
bool write_file(std::string& error) {
  const uint32_t v = static_cast<uint32_t>(player->best_sc);
  const unsigned char bytes[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                  static_cast<unsigned char>(v >> 16),
                                  static_cast<unsigned char>(v >> 24)};
  // Written aside and renamed over the old file: a run that dies mid-write
  // leaves the old score whole.
  return pf::make_user_folder(&error) && pf::replace_file(score_path(), bytes, 4, &error);
}

int32_t write_best() {
  // An installed game that cannot keep its files said so at start-up.
  if (!pf::user_folder_usable()) return 0;
  if (unreadable) {
    std::fprintf(stderr, "orlenvault: best score not saved: %s could not be read\n",
                 pf::native_path(score_path()).c_str());
    return 0;
  }
  std::string error;
  if (!write_file(error))
    std::fprintf(stderr, "orlenvault: best score not saved: %s\n", error.c_str());
  return 0;
}

}  // namespace

int32_t best_score_io(int32_t mode) {
  return mode == 0 ? read_best() : write_best();
}

int32_t keep_new_best() {
  // What could not be read at start is left alone; the exit says so once.
  if (unreadable || !player || !pf::user_folder_usable()) return 0;
  // The file as it is now, not as it was at start: another run of the game
  // may have put a higher score there since.
  const int kind = pf::file_type(score_path());
  if (kind == pf::path_file) {
    const pf::StreamRef in = pf::open_read(score_path());
    if (!in || in->read_int() >= player->best_sc) return 0;
  } else if (kind != pf::path_none || player->best_sc <= 0) {
    return 0;  // no file yet and nothing worth one: the exit writes it
  }
  std::string error;
  if (!write_file(error))
    std::fprintf(stderr, "orlenvault: best score not saved: %s\n", error.c_str());
  return 0;
}
