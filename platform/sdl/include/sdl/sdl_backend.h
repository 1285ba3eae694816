// SPDX-License-Identifier: MIT
#pragma once
// The real back end: an SDL window over the whole desktop or in a window
// (F11 and Alt+Enter switch), SDL's keyboard, mouse and joysticks, the sound
// card, and the system clock.
#include <cstdint>
#include <functional>
#include <string>

#include "backend/backend.h"
#include "platform/timeline.h"
#include "sdl/sdl_audio.h"
#include "sdl/sdl_display.h"
#include "sdl/sdl_input.h"

namespace pf {

class SdlBackend : public Backend {
 public:
  SdlBackend() = default;
  SdlBackend(const SdlBackend&) = delete;
  SdlBackend& operator=(const SdlBackend&) = delete;
  ~SdlBackend() override;

  // Starts SDL's events, timer and joysticks (not the display: open_display
  // does that); false with a one-line reason if SDL cannot start.
  bool start(std::string* error);

  bool open_display(const std::string& title, std::string* error) override;
  void show_frame(const uint32_t* pixels) override;
  bool set_vsync(bool on) override;
  bool can_vsync() override;
  void frame_presented() override;

  void pump_events(InputState& in) override;
  void await_activation(InputState& in) override;  // sleeps until an event comes
  void move_pointer(int x, int y) override;
  void hide_pointer() override;

  int64_t now_ms() override;
  double now_precise_ms() override;
  void sleep_ms(int64_t ms) override;
  void before_abrupt_exit() override;
  void message_box(const std::string& text, bool fatal) override;
  // Boxes are for a player: a replay, a test or a script reads stderr.
  void allow_message_boxes(bool allow) { boxes_ = allow; }
  void record_input(InputSink sink) override;
  // Called as each presentation returns, before the input of the next frame
  // is taken: where the headless runner looks at the game, for a trace.
  void on_present(std::function<void(int presentation)> hook) { hook_ = std::move(hook); }
  void replay_input(const std::vector<TimelineEvent>& events, int end_frame) override;

  void choose_window(const WindowChoice& choice) override;
  WindowChoice current_window() override;

  SdlDisplay& display() { return display_; }
  bool sound_open() const { return audio_.is_open(); }

 private:
  void handle(const SDL_Event& e, InputState& in);
  // Everything the system has for us: close signals and SDL's events.
  void take_system_input(InputState& in);
  // Once a frame while recording: the system's input, and what it changed.
  void take_recorded_input(InputState& in);
  // While replaying: the player's input only to see Esc or a close.
  void take_replayed_input(InputState& in, bool waiting);

  bool started_ = false;
  uint64_t start_ticks_ = 0;
  uint64_t start_counter_ = 0;
  double counter_ms_ = 0;  // milliseconds per performance-counter tick
  bool shown_a_frame_ = false;
  int presented_ = 0;
  bool boxes_ = false;
  InputSink recording_;  // set while recording
  std::function<void(int)> hook_;
  bool replaying_ = false;
  TimelinePlayer replay_;  // the recording being replayed
  int replay_end_ = 0;     // the presentation after which it is over
  InputState player_;      // the player's own input while replaying
  SdlInput input_;
  SdlDisplay display_;
  SdlAudio audio_;
};

}  // namespace pf
