// SPDX-License-Identifier: MIT
#pragma once
// What a back end (the real SDL one, or the headless one of the tests and
// the runner) provides to the platform layer. The game never sees this.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/input_state.h"
#include "platform/timeline.h"

namespace pf {

using InputSink = std::function<void(const std::vector<TimelineEvent>&)>;

class Backend {
 public:
  virtual ~Backend() = default;

  // Opens the display; false with a one-line reason when there is none.
  virtual bool open_display(const std::string& title, std::string* error) = 0;
  // Shows a 640x480 frame of 0x00RRGGBB pixels; with vsync on, returns after
  // the display's next refresh.
  virtual void show_frame(const uint32_t* pixels) = 0;
  // Shows the frame the game drew (the canvas's, finished first).
  virtual void show_drawn_frame();
  // Turns waiting for vertical sync on or off; false when it cannot.
  virtual bool set_vsync(bool on) = 0;
  virtual bool can_vsync() = 0;
  // Called after each presentation returns (the headless runner's hook).
  virtual void frame_presented() {}

  // Processes pending system events into the input state.
  virtual void pump_events(InputState& in) = 0;
  // Used in place of pump_events while the game waits for activation (it was
  // already told it is suspended and asks again); a back end may block here.
  virtual void await_activation(InputState& in) { pump_events(in); }
  virtual void move_pointer(int x, int y) = 0;  // 640x480 coordinates
  virtual void hide_pointer() = 0;

  virtual int64_t now_ms() = 0;         // millisecond counter
  virtual double now_precise_ms() = 0;  // for timing presentations
  virtual void sleep_ms(int64_t ms) = 0;

  // The seed the game's generator really gets: the one asked for, unless
  // a replay or the runner fixed another.
  int seed_for(int requested) const { return has_seed_ ? seed_ : requested; }
  void fix_seed(int seed) {
    has_seed_ = true;
    seed_ = seed;
  }

  // Recording: from now on the system's input is taken once a frame, when a
  // presentation returns (and while the game waits in the background), and
  // each taking's changes go to `sink` as events of the frame they take
  // effect in. A back end without a player (the headless one) records what
  // its timeline delivers. A test double may leave both out.
  virtual void record_input(InputSink) {}
  // Replaying: the events drive the input instead of the player, whose own
  // input counts only to stop (Esc or the window's close). When
  // presentation `end_frame` returns the recording is over: the game is
  // asked to close, and the back end says so in one line.
  virtual void replay_input(const std::vector<TimelineEvent>&, int /*end_frame*/) {}

  // How the window opens, and how it stands now. A back end without a
  // window keeps what it was told.
  virtual void choose_window(const WindowChoice& choice) { window_ = choice; }
  virtual WindowChoice current_window() { return window_; }

  // The program is about to end abruptly: the sound output stops for good,
  // and a recording gets its last events.
  virtual void before_abrupt_exit() {}

  // Shows text the player must read in a box over the game (an error's when
  // fatal, else a warning's) and returns once the player closed it. A back
  // end nobody watches shows none.
  virtual void message_box(const std::string& /*text*/, bool /*fatal*/) {}

 protected:
  WindowChoice window_;

 private:
  bool has_seed_ = false;
  int seed_ = 0;
};

// Installed by the program's entry point before the game starts; not owned.
void set_backend(Backend* backend);
Backend& backend();
Backend* backend_if_installed();  // nullptr before one is installed
InputState& input_state();

}  // namespace pf
