// SPDX-License-Identifier: MIT
#include "backend/enter_keys.h"

#include "platform/input.h"

namespace pf {

void EnterKeys::enter(int which, bool down, bool repeat, bool alt_down, InputState& in) {
  if (which != main_enter && which != keypad_enter) return;
  bool& switching = switching_[which];
  if (!down) {
    if (switching)
      switching = false;
    else
      in.key_released(key_enter);
    return;
  }
  // An Enter already down only repeats: it stays the game's, or the switch's.
  if (repeat) return;
  // Decided afresh at each press, so that a release lost with the focus
  // cannot keep a later Enter from the game.
  switching = alt_down;
  if (switching)
    ++switches_;
  else
    in.key_pressed(key_enter);
}

bool EnterKeys::take_switch() {
  if (switches_ == 0) return false;
  --switches_;
  return true;
}

}  // namespace pf
