// SPDX-License-Identifier: MIT
#pragma once
// Input by frame number: what the headless runner plays from a script, what
// a recording of a real game holds, and what a replay feeds back. One event
// changes the game's input state as the player's input would.
#include <cstddef>
#include <vector>

#include "platform/input_state.h"

namespace pf {

// One input. Presses (key, mouse, joy) are single presses: counted as a hit
// and let go at once.
struct TimelineEvent {
  enum class Kind { key, mouse, move, joy, axis, plug, unplug, close, suspend, resume };
  int frame = 1;  // delivered when presentation frame - 1 returns
  Kind kind = Kind::key;
  int a = 0;        // key code, mouse or joystick button, pointer x, axis (0 x, 1 y)
  int b = 0;        // pointer y
  float value = 0;  // axis position, -1..+1

  bool operator==(const TimelineEvent&) const = default;
};

// The joystick that "plug" attaches; there is only ever this one, at port 0.
constexpr int timeline_joystick_id = 0;

// Delivers a timeline to the input state frame by frame: an event for frame
// F reaches the input state with the first delivery after presentation F - 1
// has returned (frame 1: before start-up). While the game waits in the
// background no frame comes, so frame numbers mean nothing there: the
// timeline runs on up to and including the next resume, one event each time
// the game asks.
class TimelinePlayer {
 public:
  // Events keep the order they were queued in within one frame, and never
  // go in front of what was already delivered.
  void queue(const TimelineEvent& event);
  void queue(const std::vector<TimelineEvent>& events);

  void presented(int presentation) { due_frame_ = presentation + 1; }
  // Delivers what is due; `waiting`: the game waits for the activation.
  void deliver(InputState& in, bool waiting);

  size_t pending() const { return events_.size() - next_; }
  // True when every event due by the current frame has been delivered.
  bool frame_done() const { return next_ == events_.size() || events_[next_].frame > due_frame_; }

 private:
  std::vector<TimelineEvent> events_;
  size_t next_ = 0;    // first event not yet delivered
  int due_frame_ = 1;  // events up to this frame may be delivered
};

// Applies one event to the input state.
void apply_event(InputState& in, const TimelineEvent& e);

// What changed in the input state between two moments, around one taking of
// the system's input, as the events that make the same change when applied
// to `before` in order (all for `frame`). Only what the game can see counts:
// presses of keys and of mouse buttons 1 to 3, the pointer, joystick port 0
// (buttons, axes, the device coming and going), the suspended state and a
// close request. Each change of the suspended state is kept, as each one
// flushes keys and mouse.
std::vector<TimelineEvent> input_changes(int frame, const InputState& before,
                                         const InputState& after);

}  // namespace pf
