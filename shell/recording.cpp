// SPDX-License-Identifier: MIT
#include "shell/recording.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "base/options.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/quoting.h"
#include "platform/timeline_file.h"
#include "play/player.h"

namespace {

std::FILE* out_file = nullptr;
std::string out_path;
// Input taken before start-up knew the seed waits here for the header.
bool header_written = false;
std::vector<pf::TimelineEvent> early;

bool whole_int(const std::string& w, int32_t& v) {
  const auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
  return ec == std::errc() && end == w.data() + w.size();
}

// Writing stopped for good (a full disk, say): said once, the game plays on.
void stop_writing(const char* why) {
  if (!out_file) return;
  std::fprintf(stderr, "orlenvault: recording %s stopped: %s\n",
               pf::in_quotes(out_path, pf::path_shown).c_str(), why);
  std::fclose(out_file);
  out_file = nullptr;
}

void write_events(const std::vector<pf::TimelineEvent>& events) {
  if (!out_file) return;
  if (!header_written) {
    early.insert(early.end(), events.begin(), events.end());
    return;
  }
  for (const pf::TimelineEvent& e : events) {
    const std::string line = pf::event_line(e) + "\n";
    if (std::fputs(line.c_str(), out_file) < 0) return stop_writing(std::strerror(errno));
  }
  // Each frame reaches the file as it is taken: a crash loses no more.
  if (std::fflush(out_file) != 0) stop_writing(std::strerror(errno));
}

}  // namespace

std::string recording_header(const recording_tag& r) {
  std::string text = std::string("# Orlenvault ") + game_version +
                     " recording: replay it with orlenvault --replay FILE or "
                     "orlenvault-headless --input FILE\n";
  text += "seed " + std::to_string(r.seed) + "\n";
  text += "best " + std::to_string(r.best) + "\n";
  // The options in the settings file's words, without the window.
  const std::string options = settings_text(r.options);
  size_t at = 0;
  while (at < options.size()) {
    const size_t end = options.find('\n', at);
    const std::string line = options.substr(at, end - at);
    at = end == std::string::npos ? options.size() : end + 1;
    if (line.empty() || line[0] == '#' || line.rfind("full_screen", 0) == 0 ||
        line.rfind("window_", 0) == 0)
      continue;
    text += line + "\n";
  }
  return text;
}

bool read_recording(const std::string& path, recording_tag& out, std::string& error) {
  recording_tag r;
  std::string option_lines;
  bool seed_read = false;
  bool header_read = false;
  const pf::HeaderLine header = [&](const std::vector<std::string>& words, std::string& why) {
    header_read = true;
    if (words.size() != 2) {
      why = pf::in_quotes(words[0]) + " wants one value";
      return false;
    }
    if (words[0] == "seed") {
      if (seed_read || !whole_int(words[1], r.seed)) {
        why = "bad seed " + pf::in_quotes(words[1]);
        return false;
      }
      seed_read = true;
      return true;
    }
    if (words[0] == "best") {
      if (!whole_int(words[1], r.best)) {
        why = "bad best score " + pf::in_quotes(words[1]);
        return false;
      }
      return true;
    }
    if (words[0] == "full_screen" || words[0] == "window_width" || words[0] == "window_height") {
      why = pf::in_quotes(words[0]) + " is no part of a recording";
      return false;
    }
    // The options, in the settings file's words.
    settings_tag one;
    std::string problem;
    if (!read_settings_text(words[0] + " " + words[1] + "\n", one, &problem)) {
      why = problem.substr(problem.find(": ") + 2);
      return false;
    }
    option_lines += words[0] + " " + words[1] + "\n";
    return true;
  };
  if (!pf::read_timeline_file(path, r.events, error, header)) return false;
  r.has_start = header_read;
  if (r.has_start && !seed_read) {
    error = pf::escaped(path, pf::path_shown) + ": a recording without its seed";
    return false;
  }
  read_settings_text(option_lines, r.options, nullptr);
  out = std::move(r);
  return true;
}

bool open_recording(const std::string& path, std::string& error) {
  out_file = std::fopen(path.c_str(), "w");
  if (!out_file) {
    error = "cannot write the recording " + pf::in_quotes(path, pf::path_shown) + ": " +
            std::strerror(errno);
    return false;
  }
  out_path = path;
  header_written = false;
  early.clear();
  return true;
}

int32_t take_recorded_input() {
  if (out_file) pf::record_input(write_events);
  return 0;
}

int32_t start_recording() {
  if (!out_file) return 0;
  recording_tag r;
  r.seed = pf::rnd_seed();
  r.best = player->best_sc;
  r.options.retro_fx = retro_fx;
  r.options.sound_lvl = sound_lvl;
  r.options.sound_vol = sound_vol;
  r.options.music_lvl = music_lvl;
  r.options.music_vol = music_vol;
  if (std::fputs(recording_header(r).c_str(), out_file) < 0 || std::fflush(out_file) != 0) {
    stop_writing(std::strerror(errno));
    return 0;
  }
  header_written = true;
  write_events(early);
  early.clear();
  return 0;
}

int32_t close_recording() {
  if (out_file && std::fclose(out_file) != 0)
    std::fprintf(stderr, "orlenvault: recording %s not complete: %s\n",
                 pf::in_quotes(out_path, pf::path_shown).c_str(), std::strerror(errno));
  out_file = nullptr;
  header_written = false;
  early.clear();
  return 0;
}
