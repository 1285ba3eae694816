// SPDX-License-Identifier: MIT
// What a new system must give the game, in one file to copy. Copy it into
// platform/NAME/ (and its header into platform/NAME/include/NAME/), rename
// the class, add the library beside the others in platform/platform.cmake,
// and fill in each part marked "On a real system" with what the system
// offers. As it stands it is a whole back end already, with nothing real
// behind it: the frame stays in memory, the clock moves only when the game
// waits, no player presses anything and no sound card plays. The tests run
// the game on it frame for frame against the headless back end
// (tests/template_backend_test.cpp), so a copy that still passes them shows
// the game as it should before its first real part is written.
//
// Everything else (drawing, the mixer, files, the recording) is the
// platform's own and the same on every system: a back end only shows
// pixels, reads input, keeps time and feeds the sound card.
#include "template/template_backend.h"

#include <string>

#include "backend/audio_record.h"

namespace pf {

namespace {

class TemplateBackend : public Backend {
 public:
  TemplateBackend(int frames, FrameSink shown) : frames_(frames), shown_(std::move(shown)) {}

  // --- The picture ---
  // On a real system: open a window (or a page's canvas, a screen) of
  // screen_w x screen_h and say in one line why when there is none. The
  // game's window choice (current_window) says windowed or full screen.
  bool open_display(const std::string&, std::string*) override { return true; }
  // On a real system: put the 640x480 frame of 0x00RRGGBB pixels on screen,
  // scaled as the window is; with vertical sync on, return after the
  // display's next refresh. The frame the game drew comes through
  // show_drawn_frame, which the platform gives already (it finishes the
  // canvas and calls this).
  void show_frame(const uint32_t* pixels) override { last_ = pixels; }
  // On a real system: true when the display waits for its refresh, so the
  // game paces itself by it instead of by the clock.
  bool set_vsync(bool on) override { return !on; }
  bool can_vsync() override { return false; }
  // Runs after each frame was shown: the place for anything a frame ends
  // with. Here the frame goes to the tests, and the game is asked to close
  // after its last one.
  void frame_presented() override {
    ++presented_;
    if (shown_ && last_) shown_(presented_, last_);
    if (presented_ == frames_) close_due_ = true;
  }

  // --- Input ---
  // On a real system: read the system's pending events into the input
  // state: key presses and releases (key_held, key_hits, by the game's key
  // codes), the mouse, the pads, the window's close (close_requested) and
  // its going to the background (set_suspended). Presses count the moment
  // they are read; see platform/input_state.h.
  void pump_events(InputState& in) override {
    if (close_due_) in.close_requested = true;
  }
  // On a real system: wait for the window to come back, then read as above.
  void await_activation(InputState& in) override {
    in.set_suspended(false);
    pump_events(in);
  }
  // On a real system: move and hide the pointer (640x480 coordinates).
  void move_pointer(int, int) override {}
  void hide_pointer() override {}

  // --- Time ---
  // On a real system: the system's millisecond clock, a finer one for the
  // pacing, and a real sleep.
  int64_t now_ms() override { return clock_ms_; }
  double now_precise_ms() override { return static_cast<double>(clock_ms_); }
  void sleep_ms(int64_t ms) override {
    if (ms <= 0) return;
    clock_ms_ += ms;
    // On a real system the sound card's own thread pulls the sound from
    // the mixer (mixer().mix, audio/mixer.h, as the SDL back end does); with
    // no card the same stretch of sound is played out here, so effects end
    // as they would.
    const int64_t samples = ms * 44100 + sound_carry_;
    sound_carry_ = samples % 1000;
    run_sound_without_device(samples / 1000);
  }

  // A real system may also fill in: record_input and replay_input (for
  // --record and --replay), choose_window and current_window (full screen),
  // before_abrupt_exit (stop the sound card for good) and message_box.

 private:
  const int frames_;
  FrameSink shown_;
  const uint32_t* last_ = nullptr;
  int presented_ = 0;
  bool close_due_ = false;
  int64_t clock_ms_ = 0;
  int64_t sound_carry_ = 0;
};

}  // namespace

std::unique_ptr<Backend> make_template_backend(int frames, FrameSink shown) {
  return std::make_unique<TemplateBackend>(frames, std::move(shown));
}

}  // namespace pf
