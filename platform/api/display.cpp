// SPDX-License-Identifier: MIT
#include "platform/display.h"

#include <cstdlib>
#include <vector>

#include "backend/backend.h"
#include "backend/pacing.h"
#include "platform/draw.h"
#include "platform/input.h"
#include "platform/player_messages.h"

namespace pf {

namespace {

std::string app_title;
FramePacer pacer;
int shown = 0;

// Shows black frames with vsync, timing each, until the display has shown
// whether it keeps 60 Hz. These are not the game's frames: the back end's
// frame_presented hook (the headless runner's frame count) never sees them.
bool display_at_60_hz(Backend& b) {
  static const std::vector<uint32_t> black(static_cast<size_t>(screen_w) * screen_h, 0);
  VsyncMeasure measure(b.now_precise_ms());
  while (!measure.done()) {
    b.show_frame(black.data());
    measure.presented(b.now_precise_ms());
  }
  return measure.at_60_hz();
}

std::string mode_text(const DisplayMode& m) {
  return std::to_string(m.width) + "x" + std::to_string(m.height) + ", " + std::to_string(m.depth) +
         " bits, " + std::to_string(m.hertz) + " Hz, mode " + std::to_string(m.flags);
}

}  // namespace

void choose_window(const WindowChoice& choice) {
  backend().choose_window(choice);
}

WindowChoice current_window() {
  return backend().current_window();
}

void set_app_title(const std::string& title) {
  app_title = title;
}

void open_display(int width, int height, int depth, int hertz, int flags) {
  const DisplayMode asked{width, height, depth, hertz, flags};
  const DisplayMode& g = game_display;
  if (asked.width != g.width || asked.height != g.height || asked.depth != g.depth ||
      asked.hertz != g.hertz || asked.flags != g.flags) {
    say_fatal("cannot open a display of " + mode_text(asked) + ": the game's is " + mode_text(g));
    std::exit(1);
  }
  Backend& b = backend();
  shown = 0;
  std::string error;
  if (!b.open_display(app_title, &error)) {
    say_fatal("cannot open the display: " + error);
    std::exit(1);
  }
  move_mouse(screen_w / 2, screen_h / 2);
  // The pacing is settled here, before the intro's first frame, so that
  // every frame of the game is paced the same way.
  if (b.can_vsync() && b.set_vsync(true) && display_at_60_hz(b)) {
    pacer.pace_by_vsync();
    return;
  }
  // Any other rate would pace the game too fast or too slow: the clock alone
  // paces it, and only once vsync is really off.
  b.set_vsync(false);
  // The clock counts from the end of the measuring, not from when the window
  // appeared: up to a second of black frames lies between the two, and a
  // target from the window's appearance would make the intro's first frame
  // late, shown at once on the heels of the last black frame.
  pacer.pace_by_clock(b.now_ms());
}

void flip(int) {
  Backend& b = backend();
  if (!pacer.on_vsync()) {
    const int64_t wait = pacer.clock_wait(b.now_ms());
    if (wait > 0) b.sleep_ms(wait);
  }
  b.show_drawn_frame();
  ++shown;
  b.frame_presented();
}

int frames_shown() {
  return shown;
}

}  // namespace pf
