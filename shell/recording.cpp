// SPDX-License-Identifier: MIT
#include "shell/recording.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <set>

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

bool int_in(const std::string& w, int32_t lo, int32_t hi, int32_t& out) {
  int32_t v = 0;
  if (!whole_int(w, v) || v < lo || v > hi) return false;
  out = v;
  return true;
}

// Ten steps of 0.1 from "Off" end a hair above 1.0; nothing the menu makes
// comes near this.
constexpr float max_volume = 1.5f;

bool volume(const std::string& w, float& out) {
  float v = 0;
  const auto [end, ec] = std::from_chars(w.data(), w.data() + w.size(), v);
  if (ec != std::errc() || end != w.data() + w.size() || !std::isfinite(v) || v < 0 ||
      v > max_volume)
    return false;
  out = v;
  return true;
}

// The shortest text that reads back as exactly this float: a replay's menu
// steps on from the very volume the game had.
std::string float_text(float v) {
  char buf[32];
  const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : "1";
}

// One option line of a header; false when the key is none of them.
bool option_line(const std::string& key, const std::string& value, options_tag& o, bool& ok) {
  if (key == "retro_fx")
    ok = int_in(value, 0, 1, o.retro_fx);
  else if (key == "sound_lvl")
    ok = int_in(value, 0, 10, o.sound_lvl);
  else if (key == "sound_vol")
    ok = volume(value, o.sound_vol);
  else if (key == "music_lvl")
    ok = int_in(value, 0, 10, o.music_lvl);
  else if (key == "music_vol")
    ok = volume(value, o.music_vol);
  else
    return false;
  return true;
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
  // The options in the words older versions' settings files used.
  const options_tag& o = r.options;
  text += "retro_fx " + std::to_string(o.retro_fx) + "\n";
  text += "sound_lvl " + std::to_string(o.sound_lvl) + "\n";
  text += "sound_vol " + float_text(o.sound_vol) + "\n";
  text += "music_lvl " + std::to_string(o.music_lvl) + "\n";
  text += "music_vol " + float_text(o.music_vol) + "\n";
  return text;
}

bool read_recording(const std::string& path, recording_tag& out, std::string& error) {
  recording_tag r;
  bool seed_read = false;
  bool header_read = false;
  std::set<std::string> levels_read;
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
    bool ok = true;
    if (!option_line(words[0], words[1], r.options, ok)) {
      why = "unknown header line " + pf::in_quotes(words[0]);
      return false;
    }
    if (!ok) why = pf::in_quotes(words[1]) + " is no value for " + words[0];
    levels_read.insert(words[0]);
    return ok;
  };
  if (!pf::read_timeline_file(path, r.events, error, header)) return false;
  // A level and its volume go together; each pair is taken whole or not at all.
  const options_tag start;
  if (!(levels_read.count("sound_lvl") && levels_read.count("sound_vol"))) {
    r.options.sound_lvl = start.sound_lvl;
    r.options.sound_vol = start.sound_vol;
  }
  if (!(levels_read.count("music_lvl") && levels_read.count("music_vol"))) {
    r.options.music_lvl = start.music_lvl;
    r.options.music_vol = start.music_vol;
  }
  r.has_start = header_read;
  if (r.has_start && !seed_read) {
    error = pf::escaped(path, pf::path_shown) + ": a recording without its seed";
    return false;
  }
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
