// SPDX-License-Identifier: MIT
// Times the headless game frame by frame in one of its modes: the intro, the
// title menu, play or the pause menu. It plays like a steady player (skips
// the intro, starts a game from the title, drops every bomb on the diamond's
// column, pauses) and times each frame, game logic and presentation
// included, from one presentation to the next; only frames that begin and
// end in the mode asked for count, so start-up and the other modes stay out.
//
//   mode_rate [--whole] intro|title|play|pause FRAMES
//
// Run it from a folder that holds data/. Prints one line:
//   mode=M frames=N mean_us=X median_us=Y cpu_us=C cpu_mean_us=A fps=Z realtime=R
//   whole_us=W fill_us=F ratio=Q mean_ratio=P whole_ratio=O peak_kb=K
// where realtime is how many times faster than 60 frames a second the
// median frame runs, cpu_us and cpu_mean_us the median and mean frame's
// processor time (on a shared machine the wall-clock figures include the
// time other programs held the processor, which these leave out), and
// whole_us the whole process's processor time, start-up and every thread
// included, over every frame presented. fill_us is the yardstick: the
// median processor time of writing every pixel of one 640x480 frame once,
// timed in the same process before and after the game; the ratios are
// cpu_us, cpu_mean_us and whole_us over it.
//
// Timing each frame costs two system calls a frame (a thread's processor
// clock is no cheaper to read), which the whole process pays too. With
// --whole the same game is played without them, and the line holds only
// mode, frames, whole_us, fill_us, whole_ratio and peak_kb: the whole
// process's figure, free of the timer.
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "headless/headless_backend.h"
#include "platform/numbers.h"
#include "play/player.h"
#include "play/round.h"
#include "programs/runner/headless_game.h"
#include "shell/game.h"

namespace {

using Clock = std::chrono::steady_clock;

double cpu_us() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

double process_cpu_us() {
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  const auto us = [](const timeval& t) { return double(t.tv_sec) * 1e6 + double(t.tv_usec); };
  return us(ru.ru_utime) + us(ru.ru_stime);
}

// One plain fill of a whole frame, each time with another value so that no
// fill can be left out; its processor time. Built as tools/bench.sh builds
// this file (-O3), the compiler writes it sixteen bytes at a time.
double time_fill(std::vector<uint32_t>& frame) {
  static uint32_t value = 0;
  const double start = cpu_us();
  std::fill(frame.begin(), frame.end(), ++value);
  asm volatile("" : : "r"(frame.data()) : "memory");
  return cpu_us() - start;
}

double median_of(std::vector<double> v) {
  std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
  return v[v.size() / 2];
}

// The game's own mode numbers.
int mode_number(const std::string& name) {
  if (name == "intro") return 0;
  if (name == "title") return 4;
  if (name == "play") return 2;
  if (name == "pause") return 3;
  return -1;
}

struct Pilot {
  pf::HeadlessBackend& backend;
  int want;
  bool clicked = false, paused = false, fired = false;

  void press(int frame, pf::TimelineEvent::Kind kind, int code) {
    pf::TimelineEvent e;
    e.frame = frame;
    e.kind = kind;
    e.a = code;
    backend.queue(e);
  }

  // Called as presentation n returns: what the player does for frame n + 1.
  void presented(int n) {
    if (want == 0) return;  // the intro is left alone
    if (game_mode == 4 && !clicked) {
      // The pointer rests on "Play Game" unless the title is what we time.
      if (want != 4) press(n + 1, pf::TimelineEvent::Kind::mouse, 1);
      clicked = true;
    }
    if (game_mode == 2) {
      clicked = false;
      if (want == 3 && !paused) {
        press(n + 1, pf::TimelineEvent::Kind::key, 32);
        paused = true;
      }
      if (round_phase != 1) fired = false;
      // The craft moves 8 before the fire keys are read: drop on the diamond.
      if (round_phase == 1 && bomb_on == 0 && !fired && bomb_x + 8 == dmd_x) {
        press(n + 1, pf::TimelineEvent::Kind::key, 13);
        fired = true;
      }
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  const bool whole_only = argc == 4 && std::strcmp(argv[1], "--whole") == 0;
  if (whole_only) ++argv, --argc;
  const int want = argc == 3 ? mode_number(argv[1]) : -1;
  int frames = 0;
  if (want < 0 || pf::read_int(argv[2], 3, INT_MAX, frames) != pf::NumberRead::ok) {
    std::fprintf(stderr, "usage: mode_rate [--whole] intro|title|play|pause FRAMES\n");
    return 2;
  }
  // The yardstick, half of it before the game and half after.
  std::vector<uint32_t> fill_frame(size_t(640) * 480);
  std::vector<double> fills;
  for (int i = 0; i < 100; ++i) fills.push_back(time_fill(fill_frame));
  const double process_start = process_cpu_us();

  pf::HeadlessBackend backend;
  backend.set_seed(1);
  backend.close_after(frames);
  Pilot pilot{backend, want};
  if (want != 0) pilot.press(2, pf::TimelineEvent::Kind::key, 27);  // skip the intro

  std::vector<double> times, cpu_times;
  times.reserve(size_t(frames));
  cpu_times.reserve(size_t(frames));
  Clock::time_point last{};
  double last_cpu = 0;
  int last_mode = -1;
  backend.on_present([&](int n) {
    if (whole_only) {
      pilot.presented(n);
      return;
    }
    const Clock::time_point now = Clock::now();
    const double cpu_now = cpu_us();
    if (n > 1 && last_mode == want && game_mode == want) {
      times.push_back(std::chrono::duration<double, std::micro>(now - last).count());
      cpu_times.push_back(cpu_now - last_cpu);
    }
    pilot.presented(n);
    last_mode = game_mode;
    // The pilot's own work stays out of the next frame's time.
    last_cpu = cpu_us();
    last = Clock::now();
  });
  const int status = run_game_headless(backend);
  const double whole = (process_cpu_us() - process_start) / double(backend.presentations());
  for (int i = 0; i < 100; ++i) fills.push_back(time_fill(fill_frame));
  const double fill = median_of(fills);
  if (whole_only) {
    rusage ru{};
    getrusage(RUSAGE_SELF, &ru);
    std::printf("mode=%s frames=%d whole_us=%.1f fill_us=%.1f whole_ratio=%.2f peak_kb=%ld\n",
                argv[1], backend.presentations(), whole, fill, whole / fill, ru.ru_maxrss);
    return status;
  }
  if (times.empty()) {
    std::fprintf(stderr, "mode_rate: the game never stayed in mode %s\n", argv[1]);
    return 1;
  }
  const auto mean_of = [](const std::vector<double>& v) {
    double sum = 0;
    for (double t : v) sum += t;
    return sum / double(v.size());
  };
  const double mean = mean_of(times), cpu_mean = mean_of(cpu_times);
  const double median = median_of(times), cpu = median_of(cpu_times);
  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  std::printf(
      "mode=%s frames=%zu mean_us=%.1f median_us=%.1f cpu_us=%.1f cpu_mean_us=%.1f fps=%.0f "
      "realtime=%.0f whole_us=%.1f fill_us=%.1f ratio=%.2f mean_ratio=%.2f whole_ratio=%.2f "
      "peak_kb=%ld\n",
      argv[1], times.size(), mean, median, cpu, cpu_mean, 1e6 / median, 1e6 / 60.0 / median, whole,
      fill, cpu / fill, cpu_mean / fill, whole / fill, ru.ru_maxrss);
  return status;
}
