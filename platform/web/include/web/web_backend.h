// SPDX-License-Identifier: MIT
#pragma once
// The browser back end: the frame in a canvas that fills the page, every
// wait ending on one of the browser's animation frames, the page's keyboard,
// mouse and game pads, and the page's clock. The sound output lives in the
// page (web_library.js), which pulls the game's mixer.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "backend/backend.h"

namespace pf {

class WebBackend : public Backend {
 public:
  // Presentations at which the game waits until the page lets it go on, so
  // that a test can read the canvas at exactly that frame.
  void hold_at(std::vector<int> presentations) { holds_ = std::move(presentations); }
  // Run on the game's own stack, where saving may wait for the browser's
  // storage, when the page is hidden: it may be about to close.
  void on_page_hidden(std::function<void()> save) { page_hidden_ = std::move(save); }

  bool open_display(const std::string& title, std::string* error) override;
  void show_frame(const uint32_t* pixels) override;
  // The page cannot learn the display's rate, and a 120 or 144 Hz display
  // must not run the game faster: the game's clock paces every frame, and
  // its waits end on the animation frame nearest their end (sleep_ms).
  bool set_vsync(bool on) override { return !on; }
  bool can_vsync() override { return false; }
  void frame_presented() override;

  void pump_events(InputState& in) override;
  // Returns to the browser until input comes or a tenth of a second passes.
  void await_activation(InputState& in) override;
  // A page cannot move the system's pointer: the game's own position moves.
  void move_pointer(int, int) override {}
  void hide_pointer() override;

  int64_t now_ms() override;
  double now_precise_ms() override;
  void sleep_ms(int64_t ms) override;

  int presentations() const { return presented_; }

 private:
  void apply(const int32_t* event, InputState& in);

  std::vector<uint32_t> rgba_;  // the frame in the canvas's byte order
  std::vector<int> holds_;
  std::function<void()> page_hidden_;
  bool save_due_ = false;
  // True once the browser has had its turn since the last frame was shown.
  bool yielded_ = true;
  int presented_ = 0;
};

}  // namespace pf
