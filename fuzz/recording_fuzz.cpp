// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes to the reader of recorded games, as a file. A
// refusal, or the warning about a recording cut short, is one short line of
// plain text naming the file; what is accepted has its events in the
// timeline's ranges and, after a header, in frame order; and a recording
// written from what was read reads back the same.
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "fuzz/plain_text.h"
#include "platform/timeline_file.h"
#include "shell/recording.h"

namespace {

// One scratch file for every run: the reader takes a path.
const std::string& scratch() {
  static const std::string path = [] {
    const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm" : "/tmp";
    std::string name = std::string(base) + "/ov-recording-fuzz-XXXXXX";
    const int fd = mkstemp(name.data());
    FUZZ_CHECK(fd >= 0);
    close(fd);
    return name;
  }();
  return path;
}

void put(const std::string& text) {
  std::FILE* f = std::fopen(scratch().c_str(), "wb");
  FUZZ_CHECK(f != nullptr);
  FUZZ_CHECK(text.empty() || std::fwrite(text.data(), 1, text.size(), f) == text.size());
  std::fclose(f);
}

struct Cleanup {
  ~Cleanup() { std::remove(scratch().c_str()); }
} cleanup;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  put(std::string(reinterpret_cast<const char*>(data), size));
  recording_tag r;
  std::string error;
  if (!read_recording(scratch(), r, error)) {
    FUZZ_CHECK(short_plain_text(error, 400));
    FUZZ_CHECK(error.rfind(scratch(), 0) == 0);
    return 0;
  }
  if (!r.warning.empty()) FUZZ_CHECK(short_plain_text(r.warning, 400));
  FUZZ_CHECK(r.has_start || r.warning.empty());
  for (size_t i = 1; r.has_start && i < r.events.size(); ++i)
    FUZZ_CHECK(r.events[i - 1].frame <= r.events[i].frame);

  // Written out as the game writes it (a plain timeline gains a header, and
  // its events the frame order a replay delivers them in) and read again:
  // the same start and the same events.
  std::vector<pf::TimelineEvent> events = r.events;
  std::stable_sort(events.begin(), events.end(),
                   [](const auto& x, const auto& y) { return x.frame < y.frame; });
  put(recording_header(r) + pf::recording_event_lines(events));
  recording_tag back;
  FUZZ_CHECK(read_recording(scratch(), back, error));
  FUZZ_CHECK(back.has_start && back.seed == r.seed && back.best == r.best);
  FUZZ_CHECK(back.options.retro_fx == r.options.retro_fx);
  FUZZ_CHECK(back.options.sound_lvl == r.options.sound_lvl);
  FUZZ_CHECK(back.options.sound_vol == r.options.sound_vol);
  FUZZ_CHECK(back.options.music_lvl == r.options.music_lvl);
  FUZZ_CHECK(back.options.music_vol == r.options.music_vol);
  FUZZ_CHECK(back.events == events);
  return 0;
}
