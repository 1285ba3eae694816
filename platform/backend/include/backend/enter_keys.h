// SPDX-License-Identifier: MIT
#pragma once
// Alt+Enter switches between the whole screen and a window, and is never a
// game key: a switch in play must not drop the bomb. The rule, the same in
// every back end with a keyboard: an Enter pressed while either Alt is down,
// as the system says with that very press, belongs to the switch, and so do
// its repeats and its release. Any other Enter press is the game's at once,
// like every other key, so the query that takes it sees it. The page keeps
// the same rule in its own key handler, where the browser allows the switch.
#include "platform/input_state.h"

namespace pf {

class EnterKeys {
 public:
  static constexpr int main_enter = 0, keypad_enter = 1;

  // An Enter key went down (repeat: the system's auto-repeat) or up;
  // `alt_down`: either Alt is down, in the event's own modifier state.
  void enter(int which, bool down, bool repeat, bool alt_down, InputState& in);
  // True once for each switch asked for since.
  bool take_switch();

 private:
  bool switching_[2] = {false, false};  // down as part of an Alt+Enter
  int switches_ = 0;
};

}  // namespace pf
