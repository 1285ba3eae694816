// SPDX-License-Identifier: MIT
#pragma once
// Alt+Enter switches between the whole screen and a window, and is never a
// game key: a switch in play must not drop the bomb. The rule, the same in
// every back end with a keyboard:
//  - an Enter pressed while either Alt is down belongs to the switch, and so
//    do its repeats and its release;
//  - any other Enter press is the game's from the end of the frame it came
//    in, unless it was let go again in that same frame along with an Alt: a
//    burst of Alt+Enter whose Alt the system reported late.
// Enter presses waiting for their frame's end live in the input state, so
// that a flush of the keys forgets them too.
#include "platform/input_state.h"

namespace pf {

class EnterKeys {
 public:
  static constexpr int main_enter = 0, keypad_enter = 1;
  static constexpr int left_alt = 0, right_alt = 1, alt_gr = 2;

  // An Enter key went down (repeat: the system's auto-repeat) or up;
  // `alt_down`: either Alt is down, as the system says with the event.
  void enter(int which, bool down, bool repeat, bool alt_down, InputState& in);
  // One of the Alt keys went down or up.
  void alt(int which, bool down);
  // The frame's input is all in: the game's Enter presses reach `in`.
  void frame_ended(InputState& in);
  // The keyboard went to another application: what it held is unknown.
  void forget(InputState& in);
  // True once for each switch asked for since.
  bool take_switch();

 private:
  bool switching_[2] = {false, false};  // down as part of an Alt+Enter
  bool alt_held_[3] = {false, false, false};
  bool alt_let_go_ = false;  // in the frame now being taken
  int switches_ = 0;
};

}  // namespace pf
