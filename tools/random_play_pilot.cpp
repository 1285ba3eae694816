// SPDX-License-Identifier: MIT
// Plays the game headless with random input of every kind (tools/random_input.h)
// and writes the input timeline it used, for orlenvault-headless to replay.
// Notes the memory in use as it goes, and saves the last frame shown.
//
//   random_play_pilot FRAMES SEED TIMELINE LAST_FRAME.png
//
// Run it from a folder that holds data/. Prints what the run came to and the
// resident memory at 1,000, 10,000, 100,000... frames and at the end.
#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "headless/headless_backend.h"
#include "platform/draw.h"
#include "platform/numbers.h"
#include "play/player.h"
#include "programs/runner/headless_game.h"
#include "render/png_write.h"
#include "tools/random_input.h"

namespace {

// "VmRSS" or "VmHWM" of this process, in kB; -1 when unknown.
long status_kb(const char* field) {
  std::ifstream in("/proc/self/status");
  const std::string key = std::string(field) + ":";
  for (std::string line; std::getline(in, line);)
    if (line.compare(0, key.size(), key) == 0) return std::atol(line.c_str() + key.size());
  return -1;
}

struct Checkpoint {
  int frame;
  long rss_kb, peak_kb;
  // The heap split the way glibc keeps it: small blocks in its arena (the
  // game's own objects), large ones mapped on their own (the back end's list
  // of input events is one, and grows with the timeline).
  size_t arena_kb, mapped_kb;
};

Checkpoint checkpoint(int frame) {
  const struct mallinfo2 m = mallinfo2();
  return {frame, status_kb("VmRSS"), status_kb("VmHWM"), m.uordblks / 1024, m.hblkhd / 1024};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: random_play_pilot FRAMES SEED TIMELINE LAST_FRAME.png\n");
    return 2;
  }
  int frames = 0, seed = 0;
  if (pf::read_int(argv[1], 1, INT_MAX, frames) != pf::NumberRead::ok ||
      !pf::read_int(argv[2], seed)) {
    std::fprintf(stderr, "random_play_pilot: bad frame count or seed\n");
    return 2;
  }
  std::ofstream out(argv[3]);
  if (!out) {
    std::fprintf(stderr, "random_play_pilot: cannot write the timeline\n");
    return 2;
  }
  pf::HeadlessBackend backend;
  backend.set_seed(seed);
  backend.close_after(frames);
  RandomPlayer random_player(backend, static_cast<uint64_t>(seed), &out);
  std::vector<Checkpoint> memory;
  int next_check = 1000;
  backend.on_present([&](int n) {
    random_player.presented(n);
    if (n == next_check || n == frames) {
      memory.push_back(checkpoint(n));
      if (n == next_check) next_check *= 10;
    }
  });
  const int status = run_game_headless(backend);
  out.close();

  std::string error;
  if (!pf::write_png(argv[4], backend.last_frame().data(), pf::screen_w, pf::screen_h, &error)) {
    std::fprintf(stderr, "random_play_pilot: %s\n", error.c_str());
    return 1;
  }
  const RandomPlayer::Tally& t = random_player.tally();
  std::printf(
      "frames %d of %d; %lld events: %lld games, %lld rounds, %lld diamonds, %lld pauses, "
      "%lld times in the background, joystick plugged %lld and pulled out %lld times, "
      "pointer steered off \"Quit\" %lld times; best score %d\n",
      backend.presentations(), frames, static_cast<long long>(t.events),
      static_cast<long long>(t.games), static_cast<long long>(t.rounds),
      static_cast<long long>(t.diamonds), static_cast<long long>(t.pauses),
      static_cast<long long>(t.suspensions), static_cast<long long>(t.plugs),
      static_cast<long long>(t.unplugs), static_cast<long long>(t.steered),
      player ? player->best_sc : 0);
  std::printf(
      "frames by mode: intro %lld, play %lld, pause %lld, title %lld\n",
      static_cast<long long>(t.frames_in_mode[0]), static_cast<long long>(t.frames_in_mode[2]),
      static_cast<long long>(t.frames_in_mode[3]), static_cast<long long>(t.frames_in_mode[4]));
  for (const Checkpoint& c : memory)
    std::printf(
        "memory at frame %d: resident %ld kB, peak %ld kB; heap in use %zu kB in small "
        "blocks, %zu kB in large ones\n",
        c.frame, c.rss_kb, c.peak_kb, c.arena_kb, c.mapped_kb);
  if (backend.presentations() != frames) {
    std::fprintf(stderr, "random_play_pilot: the game ended after %d frames\n",
                 backend.presentations());
    return 1;
  }
  return status;
}
