// SPDX-License-Identifier: MIT
#include "shell/settings.h"

#include <cstdio>
#include <sstream>
#include <vector>

#include "platform/files.h"
#include "platform/folders.h"
#include "platform/numbers.h"
#include "platform/quoting.h"

namespace {

// A real file is a few hundred bytes; anything far larger is not one.
constexpr size_t max_file = 64 * 1024;
constexpr int max_window = 16384;

// What an older version kept here; the menu starts afresh now.
constexpr const char* old_option_keys[] = {"retro_fx", "sound_lvl", "sound_vol", "music_lvl",
                                           "music_vol"};

std::string file_path() {
  return pf::user_path("settings.txt");
}

bool whole_int(const std::string& w, int lo, int hi, int32_t& out) {
  return pf::read_int(w, lo, hi, out) == pf::NumberRead::ok;
}

bool old_option(const std::string& key) {
  for (const char* k : old_option_keys)
    if (key == k) return true;
  return false;
}

}  // namespace

bool read_settings_text(const std::string& text, settings_tag& s, std::string* problem) {
  const settings_tag defaults;
  settings_tag got = defaults;
  int problems = 0;
  auto complain = [&](int line, const std::string& why) {
    if (problems++ == 0 && problem) *problem = "line " + std::to_string(line) + ": " + why;
  };
  int width_line = 0, height_line = 0;
  std::istringstream in(text);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    std::istringstream words(line);
    std::string key, value, extra;
    if (!(words >> key) || key[0] == '#' || old_option(key)) continue;
    if (!(words >> value) || (words >> extra)) {
      complain(number, pf::in_quotes(key) + " wants one value");
      continue;
    }
    bool ok = true;
    int32_t flag = 0;
    if (key == "full_screen") {
      ok = whole_int(value, 0, 1, flag);
      if (ok) got.window.full_screen = flag != 0;
    } else if (key == "window_width") {
      ok = whole_int(value, 0, max_window, got.window.width);
      if (ok) width_line = number;
    } else if (key == "window_height") {
      ok = whole_int(value, 0, max_window, got.window.height);
      if (ok) height_line = number;
    } else {
      complain(number, "unknown setting " + pf::in_quotes(key));
      continue;
    }
    if (!ok) complain(number, pf::in_quotes(value) + " is no value for " + key);
  }
  // A window has both sides or neither: half a size means fitting the desktop.
  if ((got.window.width == 0) != (got.window.height == 0)) {
    if (got.window.width != 0)
      complain(width_line, "a window width without its height");
    else
      complain(height_line, "a window height without its width");
    got.window.width = got.window.height = 0;
  }
  s = got;
  if (problems > 1 && problem) *problem += " (and " + std::to_string(problems - 1) + " more)";
  return problems == 0;
}

std::string settings_text(const settings_tag& s) {
  std::ostringstream out;
  out << "# Orlenvault's settings: the window as the game last left it.\n"
      << "# 1: over the whole desktop; 0: in a window of this size (0 0: fit the desktop).\n"
      << "full_screen " << (s.window.full_screen ? 1 : 0) << "\n"
      << "window_width " << s.window.width << "\n"
      << "window_height " << s.window.height << "\n";
  return out.str();
}

settings_tag merge_settings(const settings_tag& in_file, const settings_tag& was,
                            const settings_tag& now) {
  settings_tag out = in_file;
  if (now.window.full_screen != was.window.full_screen)
    out.window.full_screen = now.window.full_screen;
  // The size goes as a pair: half of one and half of another is neither.
  if (now.window.width != was.window.width || now.window.height != was.window.height) {
    out.window.width = now.window.width;
    out.window.height = now.window.height;
  }
  return out;
}

namespace {

// The settings as this run read them at start, before the command line had
// its say: what the run changes is measured from here.
settings_tag read_at_start;

// The file's text, or false with the reason it cannot be had (a folder at
// the path, no permission, too large). A missing file is an empty text.
bool file_text(std::string& text, bool& exists, std::string& problem) {
  const std::string path = file_path();
  const int kind = pf::file_type(path);
  exists = kind != pf::path_none;
  text.clear();
  if (!exists) return true;
  std::vector<unsigned char> bytes;
  if (kind != pf::path_file || !pf::read_all(path, bytes, max_file, &problem)) {
    if (problem.empty()) problem = "cannot read it";
    return false;
  }
  text.assign(bytes.begin(), bytes.end());
  return true;
}

int32_t read_settings() {
  settings_tag s;
  std::string text, problem;
  bool exists = false;
  if (file_text(text, exists, problem) && exists) {
    if (text.empty())
      problem = "the file is empty";
    else
      read_settings_text(text, s, &problem);
  }
  if (!problem.empty())
    std::fprintf(stderr, "orlenvault: %s: %s; the defaults stand for the rest\n",
                 pf::native_path(file_path()).c_str(), problem.c_str());
  read_at_start = s;
  pf::choose_window(s.window);
  return 0;
}

int32_t write_settings() {
  if (!pf::user_folder_usable()) return 0;  // said once at start-up
  settings_tag now;
  now.window = pf::current_window();
  std::string error;
  if (!pf::make_user_folder(&error)) {
    std::fprintf(stderr, "orlenvault: settings not saved: %s\n", error.c_str());
    return 0;
  }
  // Read again and replaced under the folder's lock: another copy of the
  // game may have written its own window since, and keeps it.
  const pf::FolderLock lock(pf::user_folder());
  std::string text, problem;
  bool exists = false;
  // What cannot be read (too large, no permission) was said at start-up
  // and is written over like junk.
  const bool readable = file_text(text, exists, problem);
  settings_tag in_file;
  if (readable) read_settings_text(text, in_file, nullptr);
  const std::string wanted = settings_text(merge_settings(in_file, read_at_start, now));
  if (readable && exists && wanted == text) return 0;
  if (!pf::replace_file(file_path(), wanted.data(), wanted.size(), &error))
    std::fprintf(stderr, "orlenvault: settings not saved: %s\n", error.c_str());
  return 0;
}

}  // namespace

int32_t settings_io(int32_t mode) {
  return mode == 0 ? read_settings() : write_settings();
}
