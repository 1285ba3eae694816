// SPDX-License-Identifier: MIT
#include "shell/recording.h"

#include <charconv>
#include <cstdio>
#include <set>

#include "base/options.h"
#include "base/sound.h"
#include "platform/display.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/input.h"
#include "platform/numbers.h"
#include "platform/quoting.h"
#include "platform/random.h"
#include "platform/timeline_file.h"
#include "play/player.h"

namespace {

pf::GrowingFile out_file;
// A program that ends before its game started (no display, a bad argument
// after the recording's was taken) takes the file it made away again.
struct DropUnstarted {
  ~DropUnstarted();
} drop_unstarted;
std::string out_path;
// A write failed (a full disk): the file keeps the game up to there.
bool out_stopped = false;
// Input taken before start-up knew the seed waits here for the header.
bool header_written = false;
std::vector<pf::TimelineEvent> early;

// The header says what was wrong with a value in its own words.
bool int_in(const std::string& w, int32_t lo, int32_t hi, int32_t& out) {
  std::string unused;
  return pf::timeline_int(w, lo, hi, "value", out, unused);
}

// Ten steps of 0.1 from "Off" end a hair above 1.0; nothing the menu makes
// comes near this.
constexpr float max_volume = 1.5f;

bool volume(const std::string& w, float& out) {
  float v = 0;
  if (!pf::read_float(w, v) || v < 0 || v > max_volume) return false;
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

// What a header must hold, in the order it is written.
constexpr const char* header_keys[] = {"seed",      "best",      "retro_fx", "sound_lvl",
                                       "sound_vol", "music_lvl", "music_vol"};

// The first lines, written as soon as the file is made: a game killed in
// its start-up leaves a file that says it is a recording and lacks its
// header, which is refused rather than replayed as an empty timeline.
std::string first_lines() {
  return pf::recording_first_lines(game_version);
}

std::string start_lines(const recording_tag& r) {
  const auto line = pf::recording_header_line;
  std::string text = line("seed", std::to_string(r.seed));
  text += line("best", std::to_string(r.best));
  // The options in the words older versions' settings files used.
  const options_tag& o = r.options;
  text += line("retro_fx", std::to_string(o.retro_fx));
  text += line("sound_lvl", std::to_string(o.sound_lvl));
  text += line("sound_vol", float_text(o.sound_vol));
  text += line("music_lvl", std::to_string(o.music_lvl));
  text += line("music_vol", float_text(o.music_vol));
  return text;
}

// Writing stopped for good: said once, the game plays on, and the file
// keeps every whole frame before.
void stop_writing(const std::string& why) {
  if (out_stopped) return;
  out_stopped = true;
  std::fprintf(stderr,
               "orlenvault: recording %s stopped after frame %d: %s; it keeps the game up to "
               "there\n",
               pf::shown_path(out_path).c_str(), pf::frames_shown(), why.c_str());
}

void write_events(const std::vector<pf::TimelineEvent>& events) {
  if (!out_file.is_open() || out_stopped) return;
  if (!header_written) {
    early.insert(early.end(), events.begin(), events.end());
    return;
  }
  // A frame's lines in one piece: a failed write takes the whole frame
  // back, so the file always ends with a whole line.
  const std::string text = pf::recording_event_lines(events);
  std::string why;
  if (!text.empty() && !out_file.append(text, &why)) stop_writing(why);
}

DropUnstarted::~DropUnstarted() {
  if (!header_written) out_file.discard();
}

}  // namespace

int32_t recording_tag::frames() const {
  if (end_frame > 0) return end_frame;
  return events.empty() ? 1 : events.back().frame + 1;
}

std::string recording_header(const recording_tag& r) {
  return first_lines() + start_lines(r);
}

bool read_recording(const std::string& path, recording_tag& out, std::string& error) {
  recording_tag r;
  std::set<std::string> read;
  pf::RecordingLines lines;
  lines.header = [&](const std::vector<std::string>& words, std::string& why) {
    if (words.size() != 2) {
      why = pf::in_quotes(words[0]) + " wants one value";
      return false;
    }
    const std::string& key = words[0];
    const std::string& value = words[1];
    if (read.count(key)) {
      why = "a second " + pf::in_quotes(key) + " line";
      return false;
    }
    read.insert(key);
    bool ok = true;
    if (key == "seed") {
      ok = int_in(value, INT32_MIN, INT32_MAX, r.seed);
    } else if (key == "best") {
      ok = int_in(value, INT32_MIN, INT32_MAX, r.best);
    } else if (!option_line(key, value, r.options, ok)) {
      why = "unknown header line " + pf::in_quotes(key);
      return false;
    }
    if (!ok) why = pf::in_quotes(value) + " is no value for " + key;
    return ok;
  };
  if (!pf::read_timeline_file(path, r.events, error, &lines)) return false;
  const std::string name = pf::plain_path(path);
  r.has_start = lines.recording;
  r.format = lines.format;
  if (r.has_start) {
    // A header cut short (a game killed in its start-up) or missing is no
    // recording to replay, and no timeline to play as the player's own.
    bool any = false;
    for (const char* key : header_keys) any = any || read.count(key);
    for (const char* key : header_keys) {
      if (read.count(key)) continue;
      error = name + (any ? std::string(": a recording without its ") + key + " line"
                          : std::string(": a recording without its header (cut short?)"));
      return false;
    }
    r.end_frame = lines.end_frame;
    r.cut_short = lines.cut_line > 0 || (r.format >= 2 && r.end_frame == 0);
    if (lines.cut_line > 0) {
      r.warning = name + ":" + std::to_string(lines.cut_line) +
                  ": cut short inside this line; replaying the whole lines before it";
    } else if (r.format >= 2 && r.end_frame == 0) {
      r.warning = name + ": cut short (no end line); replaying what it holds";
    }
  }
  out = std::move(r);
  return true;
}

const output_kind recording_output = {"recording", pf::recording_head};

bool safe_output(const std::string& path, const std::vector<std::string>& also,
                 const output_kind& kind, std::string& real, std::string& error) {
  const std::string shown = pf::shown_path(path);
  const std::string what = kind.what;
  std::string why;
  if (!pf::real_path(path, real, &why)) {
    error = "cannot write the " + what + " " + shown + ": " + why;
    return false;
  }
  // Something there that leads to no file (a terminal's or a pipe's name
  // under /proc) is no place for a file either.
  const bool lost = pf::file_type(path) != pf::path_none && pf::file_type(real) == pf::path_none;
  if (lost || !pf::plain_file_or_nothing(real)) {
    error = "will not write the " + what + " to " + shown + ": it is not a plain file";
    return false;
  }
  std::vector<std::string> read = {pf::user_path("hiscore.dat"), pf::user_path("settings.txt")};
  for (const char* name : sound_files) read.push_back(pf::sound_path(name));
  if (const std::string self = pf::running_program(); !self.empty()) read.push_back(self);
  read.insert(read.end(), also.begin(), also.end());
  for (const std::string& f : read) {
    if (!pf::same_file(real, f)) continue;
    error = "will not write the " + what + " over " + shown + ": the game reads that file (" +
            pf::shown_path(pf::native_path(f)) + ")";
    return false;
  }
  if (pf::file_type(real) == pf::path_file) {
    const std::string head = pf::file_head(real, output_head_size);
    if (!head.empty() && !kind.ours(head)) {
      error = "will not write the " + what + " over " + shown + ": it is not a " + what;
      return false;
    }
  }
  return true;
}

bool open_recording(const std::string& path, const std::vector<std::string>& also,
                    std::string& error) {
  std::string real;
  if (!safe_output(path, also, recording_output, real, error)) return false;
  std::string why;
  if (!out_file.open(real, &why) || !out_file.append(first_lines(), &why)) {
    error = "cannot write the recording " + pf::shown_path(path) + ": " + why;
    return false;
  }
  out_path = path;
  out_stopped = false;
  header_written = false;
  early.clear();
  return true;
}

int32_t take_recorded_input() {
  if (out_file.is_open()) pf::record_input(write_events);
  return 0;
}

int32_t start_recording() {
  if (!out_file.is_open()) return 0;
  recording_tag r;
  r.seed = pf::rnd_seed();
  r.best = player->best_sc;
  get_options(r.options);
  std::string why;
  if (!out_file.append(start_lines(r), &why)) {
    stop_writing(why);
    return 0;
  }
  header_written = true;
  write_events(early);
  early.clear();
  return 0;
}

int32_t close_recording() {
  if (!out_file.is_open()) return 0;
  if (!header_written) {
    // Over before its game began: the file it was to replace stays as it was.
    out_file.discard();
    return 0;
  }
  std::string why;
  // Only a recording whose every frame went in says it is complete.
  if (!out_stopped && !out_file.append(pf::recording_end_line(pf::frames_shown()), &why))
    stop_writing(why);
  if (!out_file.finish(&why)) {
    // Left where the move failed only when it could not be flushed whole.
    const bool kept = pf::file_type(out_file.part_path()) == pf::path_file;
    std::fprintf(stderr, "orlenvault: recording %s not put in place: %s%s%s\n",
                 pf::shown_path(out_path).c_str(), why.c_str(), kept ? "; it is in " : "",
                 kept ? pf::shown_path(out_file.part_path()).c_str() : "");
  }
  header_written = false;
  early.clear();
  return 0;
}
