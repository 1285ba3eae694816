// SPDX-License-Identifier: MIT
#pragma once
// Helpers for whole runs of the game: a fresh program folder, and the
// sound and mode fields of a runner trace.
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/options.h"
#include "tests/scenario.h"

// The effects started before presentation n, oldest first.
inline std::vector<TraceSound> effects_at(const Trace& t, int n) {
  return t.sounds(n);
}
inline TraceMusic music_at(const Trace& t, int n) {
  return t.music(n);
}

// The first presentation in the given game mode, or 0.
inline int first_in_mode(const Trace& t, int mode) {
  for (int n = 1; n <= t.frames(); ++n)
    if (t.num(n, "game_mode") == mode) return n;
  return 0;
}

// A new program folder with the data files beside it and neither a
// best-score file nor settings (a run of the real program in the build
// folder may have left them there).
inline std::string fresh_program_folder(const char* prefix = "/tmp/orlenvault-shell-XXXXXX") {
  namespace fs = std::filesystem;
  std::string tmpl = prefix;
  const fs::path dir = mkdtemp(tmpl.data());
  fs::copy(fs::path(OV_BINARY_DIR) / "data", dir / "data", fs::copy_options::recursive);
  fs::remove(dir / "data" / "hiscore.dat");
  fs::remove(dir / "data" / "settings.txt");
  return dir.string();
}

// Calls run(folder) with a fresh program folder (as above) as the current
// directory, then puts back the directory and the menu's options, as a new
// process would have them, and removes the folder; returns what run did.
template <typename Run>
auto in_program_folder(const char* prefix, Run run) {
  namespace fs = std::filesystem;
  const fs::path dir = fresh_program_folder(prefix);
  const fs::path was = fs::current_path();
  fs::current_path(dir);
  options_tag was_options;
  get_options(was_options);
  auto result = run(dir);
  set_options(was_options);
  fs::current_path(was);
  fs::remove_all(dir);
  return result;
}
