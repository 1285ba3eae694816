// SPDX-License-Identifier: MIT
#include "platform/enter_keys.h"

#include <cstddef>

namespace pf {

namespace {
constexpr int enter_code = 13;
}

void EnterKeys::enter(int which, bool down, bool repeat, bool alt_down, InputState& in) {
  if (which != main_enter && which != keypad_enter) return;
  bool& switching = switching_[which];
  InputState::WaitingEnter& waiting = in.waiting_enters[static_cast<std::size_t>(which)];
  if (!down) {
    if (switching) {
      switching = false;
    } else if (waiting.pressed) {
      waiting.released = true;
    } else {
      in.key_released(enter_code);
    }
    return;
  }
  // An Enter already down only repeats: it stays the game's, or the switch's.
  if (repeat) return;
  // Decided afresh at each press, so that a release lost with the focus
  // cannot keep a later Enter from the game.
  switching = alt_down || alt_held_[left_alt] || alt_held_[right_alt] || alt_held_[alt_gr];
  if (switching) {
    ++switches_;
    return;
  }
  waiting.pressed = true;
  waiting.released = false;
}

void EnterKeys::alt(int which, bool down) {
  if (which < left_alt || which > alt_gr) return;
  alt_held_[which] = down;
  if (!down) alt_let_go_ = true;
}

void EnterKeys::frame_ended(InputState& in) {
  for (InputState::WaitingEnter& waiting : in.waiting_enters) {
    if (!waiting.pressed) continue;
    const bool burst = waiting.released && alt_let_go_;
    if (!burst) {
      in.key_pressed(enter_code);
      if (waiting.released) in.key_released(enter_code);
    }
    waiting = {};
  }
  alt_let_go_ = false;
}

void EnterKeys::forget(InputState& in) {
  for (bool& s : switching_) s = false;
  for (bool& a : alt_held_) a = false;
  alt_let_go_ = false;
  in.waiting_enters = {};
}

bool EnterKeys::take_switch() {
  if (switches_ == 0) return false;
  --switches_;
  return true;
}

}  // namespace pf
