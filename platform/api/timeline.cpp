// SPDX-License-Identifier: MIT
#include "platform/timeline.h"

#include <algorithm>

namespace pf {

void TimelinePlayer::queue(const TimelineEvent& event) {
  const auto from = events_.begin() + static_cast<std::ptrdiff_t>(next_);
  const auto at = std::upper_bound(from, events_.end(), event.frame,
                                   [](int f, const TimelineEvent& e) { return f < e.frame; });
  events_.insert(at, event);
}

void TimelinePlayer::queue(const std::vector<TimelineEvent>& events) {
  for (const TimelineEvent& e : events) queue(e);
}

void TimelinePlayer::deliver(InputState& in, bool waiting) {
  while (next_ < events_.size()) {
    const TimelineEvent& e = events_[next_];
    const bool in_background = waiting && in.suspended;
    if (e.frame > due_frame_ && !in_background) break;
    ++next_;
    apply_event(in, e);
    // Waiting in the background, the game looks at each event as it comes,
    // as it would at each wake-up on a real desktop.
    if (in_background) break;
  }
  // Delivered events are of no more use: a long run must not keep them all.
  if (next_ >= 4096 && next_ * 2 >= events_.size()) {
    events_.erase(events_.begin(), events_.begin() + static_cast<std::ptrdiff_t>(next_));
    next_ = 0;
  }
}

void apply_event(InputState& in, const TimelineEvent& e) {
  using K = TimelineEvent::Kind;
  switch (e.kind) {
    case K::key:
      in.key_pressed(e.a);
      in.key_released(e.a);
      break;
    case K::mouse:
      in.mouse_pressed(e.a);
      in.mouse_released(e.a);
      break;
    case K::move:
      in.pointer_x = e.a;
      in.pointer_y = e.b;
      break;
    case K::joy:
      // No pad, no press: a button of an unplugged joystick is lost.
      if (JoyState* j = in.joy(0); j && e.a >= 0 && e.a < static_cast<int>(j->hits.size())) {
        ++j->hits[static_cast<size_t>(e.a)];
      }
      break;
    case K::axis:
      if (JoyState* j = in.joy(0)) (e.a == 0 ? j->x : j->y) = e.value;
      break;
    case K::plug:
      // The only pad there is: plugging it twice changes nothing.
      if (in.joys.empty()) in.joy_added(timeline_joystick_id);
      break;
    case K::unplug:
      in.joy_removed(timeline_joystick_id);
      break;
    case K::close:
      in.close_requested = true;
      break;
    case K::suspend:
      in.set_suspended(true);
      break;
    case K::resume:
      in.set_suspended(false);
      break;
  }
}

namespace {

using Kind = TimelineEvent::Kind;

TimelineEvent event(int frame, Kind kind, int a = 0, int b = 0, float value = 0) {
  TimelineEvent e;
  e.frame = frame;
  e.kind = kind;
  e.a = a;
  e.b = b;
  e.value = value;
  return e;
}

// Presses counted since `before`: all of them when a flush came between.
int new_presses(int before, int after, bool flushed) {
  const int n = flushed ? after : after - before;
  return n > 0 ? n : 0;
}

}  // namespace

std::vector<TimelineEvent> input_changes(int frame, const InputState& before,
                                         const InputState& after) {
  std::vector<TimelineEvent> out;
  // The device at port 0: the same one, another one, or none.
  const JoyState* was = before.joys.empty() ? nullptr : &before.joys[0];
  const JoyState* is = after.joys.empty() ? nullptr : &after.joys[0];
  const bool same_pad = was && is && was->id == is->id;
  if (was && !same_pad) out.push_back(event(frame, Kind::unplug));
  if (is && !same_pad) out.push_back(event(frame, Kind::plug));

  // Each change of the suspended state in turn: each flushes keys and mouse.
  bool suspended = before.suspended;
  for (unsigned i = before.suspend_changes; i != after.suspend_changes; ++i) {
    suspended = !suspended;
    out.push_back(event(frame, suspended ? Kind::suspend : Kind::resume));
  }
  const bool flushed = after.suspend_changes != before.suspend_changes;

  if (after.pointer_x != before.pointer_x || after.pointer_y != before.pointer_y)
    out.push_back(event(frame, Kind::move, after.pointer_x, after.pointer_y));
  for (int code = 0; code < static_cast<int>(after.key_hits.size()); ++code) {
    const size_t c = static_cast<size_t>(code);
    for (int n = new_presses(before.key_hits[c], after.key_hits[c], flushed); n > 0; --n)
      out.push_back(event(frame, Kind::key, code));
  }
  for (int button = 1; button <= 3; ++button) {
    const size_t b = static_cast<size_t>(button);
    for (int n = new_presses(before.mouse_hits[b], after.mouse_hits[b], flushed); n > 0; --n)
      out.push_back(event(frame, Kind::mouse, button));
  }
  if (is) {
    // A new device starts centred with nothing pressed.
    const JoyState fresh;
    const JoyState& from = same_pad ? *was : fresh;
    for (int button = 0; button < static_cast<int>(is->hits.size()); ++button) {
      const size_t b = static_cast<size_t>(button);
      // Joystick presses are never flushed.
      for (int n = new_presses(from.hits[b], is->hits[b], false); n > 0; --n)
        out.push_back(event(frame, Kind::joy, button));
    }
    if (is->x != from.x) out.push_back(event(frame, Kind::axis, 0, 0, is->x));
    if (is->y != from.y) out.push_back(event(frame, Kind::axis, 1, 0, is->y));
  }
  if (after.close_requested && !before.close_requested) out.push_back(event(frame, Kind::close));
  return out;
}

}  // namespace pf
