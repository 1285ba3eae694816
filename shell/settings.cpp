// SPDX-License-Identifier: MIT
#include "shell/settings.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <vector>

#include "base/options.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/quoting.h"

namespace {

// A real file is a few hundred bytes; anything far larger is not one.
constexpr size_t max_file = 64 * 1024;
// Ten steps of 0.1 from "Off" end a hair above 1.0; nothing the menu makes
// comes near this.
constexpr float max_volume = 1.5f;
constexpr int max_window = 16384;

std::string file_path() {
  return pf::user_path("settings.txt");
}

bool whole_int(const std::string& w, int lo, int hi, int32_t& out) {
  int v = 0;
  const auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
  if (ec != std::errc() || end != w.data() + w.size() || v < lo || v > hi) return false;
  out = v;
  return true;
}

bool volume(const std::string& w, float& out) {
  float v = 0;
  const auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
  if (ec != std::errc() || end != w.data() + w.size() || !std::isfinite(v) || v < 0 ||
      v > max_volume)
    return false;
  out = v;
  return true;
}

std::string float_text(float v) {
  // The shortest text that reads back as exactly this float: the menu's
  // stepping goes on from the very value it had.
  char buf[32];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : "1";
}

}  // namespace

bool read_settings_text(const std::string& text, settings_tag& s, std::string* problem) {
  const settings_tag defaults;
  settings_tag got = defaults;
  int problems = 0;
  auto complain = [&](int line, const std::string& why) {
    if (problems++ == 0 && problem) *problem = "line " + std::to_string(line) + ": " + why;
  };
  // A level and its volume go together; each pair is taken whole or not at all.
  bool has_sound_lvl = false, has_sound_vol = false, has_music_lvl = false, has_music_vol = false;
  std::istringstream in(text);
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    std::istringstream words(line);
    std::string key, value, extra;
    if (!(words >> key) || key[0] == '#') continue;
    if (!(words >> value) || (words >> extra)) {
      complain(number, pf::in_quotes(key) + " wants one value");
      continue;
    }
    bool ok = true;
    int32_t flag = 0;
    if (key == "retro_fx") {
      ok = whole_int(value, 0, 1, got.retro_fx);
    } else if (key == "sound_lvl") {
      ok = has_sound_lvl = whole_int(value, 0, 10, got.sound_lvl);
    } else if (key == "sound_vol") {
      ok = has_sound_vol = volume(value, got.sound_vol);
    } else if (key == "music_lvl") {
      ok = has_music_lvl = whole_int(value, 0, 10, got.music_lvl);
    } else if (key == "music_vol") {
      ok = has_music_vol = volume(value, got.music_vol);
    } else if (key == "full_screen") {
      ok = whole_int(value, 0, 1, flag);
      if (ok) got.window.full_screen = flag != 0;
    } else if (key == "window_width") {
      ok = whole_int(value, 0, max_window, got.window.width);
    } else if (key == "window_height") {
      ok = whole_int(value, 0, max_window, got.window.height);
    } else {
      complain(number, "unknown setting " + pf::in_quotes(key));
      continue;
    }
    if (!ok) complain(number, pf::in_quotes(value) + " is no value for " + key);
  }
  if (!(has_sound_lvl && has_sound_vol)) {
    got.sound_lvl = defaults.sound_lvl;
    got.sound_vol = defaults.sound_vol;
  }
  if (!(has_music_lvl && has_music_vol)) {
    got.music_lvl = defaults.music_lvl;
    got.music_vol = defaults.music_vol;
  }
  // A window has both sides or neither: half a size means fitting the desktop.
  if (got.window.width == 0 || got.window.height == 0) got.window.width = got.window.height = 0;
  s = got;
  if (problems > 1 && problem) *problem += " (and " + std::to_string(problems - 1) + " more)";
  return problems == 0;
}

std::string settings_text(const settings_tag& s) {
  std::ostringstream out;
  out << "# Orlenvault's settings, written each time the game ends.\n"
      << "# Retro FX: the scanlines, 0 off or 1 on.\n"
      << "retro_fx " << s.retro_fx << "\n"
      << "# Sound Volume: the menu's step, 0 (Off) to 10 (Max), and the volume it set.\n"
      << "sound_lvl " << s.sound_lvl << "\n"
      << "sound_vol " << float_text(s.sound_vol) << "\n"
      << "# Music Volume: the same for the music.\n"
      << "music_lvl " << s.music_lvl << "\n"
      << "music_vol " << float_text(s.music_vol) << "\n"
      << "# 1: over the whole desktop; 0: in a window of this size (0 0: fit the desktop).\n"
      << "full_screen " << (s.window.full_screen ? 1 : 0) << "\n"
      << "window_width " << s.window.width << "\n"
      << "window_height " << s.window.height << "\n";
  return out.str();
}

namespace {

int32_t read_settings() {
  const std::string path = file_path();
  const int kind = pf::file_type(path);
  if (kind == pf::path_none) return 0;  // the first run: the defaults stand
  std::vector<unsigned char> bytes;
  std::string problem;
  settings_tag s;
  if (kind != pf::path_file || !pf::read_all(path, bytes, max_file, &problem)) {
    if (problem.empty()) problem = "cannot read it";
  } else if (bytes.empty()) {
    problem = "the file is empty";
  } else {
    read_settings_text(std::string(bytes.begin(), bytes.end()), s, &problem);
  }
  if (!problem.empty())
    std::fprintf(stderr, "orlenvault: %s: %s; the defaults stand for the rest\n",
                 pf::native_path(path).c_str(), problem.c_str());
  retro_fx = s.retro_fx;
  sound_lvl = s.sound_lvl;
  sound_vol = s.sound_vol;
  music_lvl = s.music_lvl;
  music_vol = s.music_vol;
  pf::choose_window(s.window);
  return 0;
}

int32_t write_settings() {
  if (!pf::user_folder_usable()) return 0;  // said once at start-up
  settings_tag s;
  s.retro_fx = retro_fx;
  s.sound_lvl = sound_lvl;
  s.sound_vol = sound_vol;
  s.music_lvl = music_lvl;
  s.music_vol = music_vol;
  s.window = pf::current_window();
  const std::string text = settings_text(s);
  std::string error;
  if (!pf::make_user_folder(&error) ||
      !pf::replace_file(file_path(), text.data(), text.size(), &error))
    std::fprintf(stderr, "orlenvault: settings not saved: %s\n", error.c_str());
  return 0;
}

}  // namespace

int32_t settings_io(int32_t mode) {
  return mode == 0 ? read_settings() : write_settings();
}
