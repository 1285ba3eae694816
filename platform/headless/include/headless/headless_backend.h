// SPDX-License-Identifier: MIT
#pragma once
// A back end without a window, a sound card or a wall clock, for the tests and
// the headless runner: time is a virtual millisecond counter that only
// sleeping moves, the frame shown last is kept in memory, and input comes
// from a timeline of events by frame number.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backend/backend.h"
#include "platform/timeline.h"

namespace pf {

class HeadlessBackend : public Backend {
 public:
  HeadlessBackend();

  // --- Script ---
  // Events keep the order they were queued in within one frame. An event
  // for frame F reaches the input state with the first input query after
  // presentation F - 1 has returned (frame 1: before start-up).
  void queue(const TimelineEvent& event) { timeline_.queue(event); }
  void queue(const std::vector<TimelineEvent>& events) { timeline_.queue(events); }
  // A window-close request arrives when this presentation returns, after
  // the next frame's events.
  void close_after(int presentation) { close_after_ = presentation; }
  // The run stops as this presentation returns, with no close request and
  // nothing more drawn: the game is left on that frame as it stands (the
  // input of a recording that was cut short ends there). Thrown out of the
  // presentation, to whoever started the game.
  struct RunOver {};
  void end_after(int presentation) { end_after_ = presentation; }
  // The seed the game's generator gets, whatever the game asks for.
  void set_seed(int seed) { fix_seed(seed); }
  // Called when each presentation returns (numbered from 1), before that
  // presentation's following events are delivered.
  void on_present(std::function<void(int presentation)> hook) { hook_ = std::move(hook); }

  // --- What happened ---
  int presentations() const { return presented_; }
  // The frame shown last: 640 x 480 pixels 0x00RRGGBB, rows top first.
  const std::vector<uint32_t>& last_frame() const;
  bool display_open() const { return display_open_; }
  const std::string& title() const { return title_; }
  bool pointer_hidden() const { return pointer_hidden_; }
  // Events not yet delivered.
  size_t pending_events() const { return timeline_.pending(); }
  // Moves the virtual clock as a slow frame would.
  void advance_clock(int64_t ms) { clock_ms_ += ms; }

  // --- Backend ---
  bool open_display(const std::string& title, std::string* error) override;
  void show_frame(const uint32_t* pixels) override;
  void show_drawn_frame() override;
  bool set_vsync(bool on) override { return !on; }
  bool can_vsync() override { return false; }
  void frame_presented() override;
  void pump_events(InputState& in) override;
  // While the game waits for activation no frame comes, so frame numbers
  // mean nothing: the timeline runs on up to and including the next resume,
  // one event each time the game asks.
  // A timeline with no resume left ends the suspension, so a run always ends.
  void await_activation(InputState& in) override;
  void move_pointer(int, int) override {}
  void hide_pointer() override { pointer_hidden_ = true; }
  int64_t now_ms() override { return clock_ms_; }
  double now_precise_ms() override { return static_cast<double>(clock_ms_); }
  void sleep_ms(int64_t ms) override;
  void record_input(InputSink sink) override { sink_ = std::move(sink); }
  // The runner ends the run itself (close_after), as --frames says.
  void replay_input(const std::vector<TimelineEvent>& events, int) override { queue(events); }

 private:
  void deliver(InputState& in, bool waiting);

  TimelinePlayer timeline_;
  int presented_ = 0;
  int close_after_ = -1;
  int end_after_ = -1;
  bool close_due_ = false;
  std::function<void(int)> hook_;
  // The game's own frame is kept as it was handed over, without a copy
  // (let go before the next is finished, so that the canvas goes on in the
  // same pixels); any other pixels are copied. None before the first.
  std::shared_ptr<const std::vector<uint32_t>> frame_;
  int64_t clock_ms_ = 0;
  int64_t sound_carry_ = 0;  // thousandths of a sample not yet played out
  InputSink sink_;
  bool display_open_ = false;
  bool pointer_hidden_ = false;
  std::string title_;
};

constexpr int headless_joystick_id = timeline_joystick_id;

}  // namespace pf
