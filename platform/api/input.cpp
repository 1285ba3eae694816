// SPDX-License-Identifier: MIT
#include "platform/input.h"

#include "backend/backend.h"

namespace pf {

namespace {

// Every query except move_mouse and hide_mouse goes through here, so the back end writes its
// pending events into the shared state first and each answer covers input up to the moment it is
// asked.
InputState& pumped() {
  InputState& in = input_state();
  backend().pump_events(in);
  return in;
}

// A hit is reported once: two presses since the last question return 2, and the next question
// returns 0 until another press comes.
int take(int& count) {
  const int n = count;
  count = 0;
  return n;
}

}  // namespace

int key_hit(int code) {
  InputState& in = pumped();
  // A code outside the 256 tracked keys returns 0 instead of reading past the array.
  if (code < 0 || code >= static_cast<int>(in.key_hits.size())) return 0;
  return take(in.key_hits[static_cast<size_t>(code)]);
}

int mouse_hit(int button) {
  InputState& in = pumped();
  if (button < 0 || button >= static_cast<int>(in.mouse_hits.size())) return 0;
  return take(in.mouse_hits[static_cast<size_t>(button)]);
}

int mouse_x() {
  return pumped().pointer_x;
}
int mouse_y() {
  return pumped().pointer_y;
}

void move_mouse(int x, int y) {
  // The stored position is set directly, so mouse_x and mouse_y give the new place at once,
  // whether or not the back end later reports the move.
  InputState& in = input_state();
  in.pointer_x = x;
  in.pointer_y = y;
  backend().move_pointer(x, y);
}

void hide_mouse() {
  backend().hide_pointer();
}

void flush_keys() {
  pumped().flush_keys();
}
void flush_mouse() {
  pumped().flush_mouse();
}

int joy_count() {
  return static_cast<int>(pumped().joys.size());
}

int joy_hit(int button, int port) {
  JoyState* j = pumped().joy(port);
  if (!j || button < 0 || button >= static_cast<int>(j->hits.size())) return 0;
  return take(j->hits[static_cast<size_t>(button)]);
}

float joy_x(int port) {
  const JoyState* j = pumped().joy(port);
  return j ? j->x : 0.0f;
}

float joy_y(int port) {
  const JoyState* j = pumped().joy(port);
  return j ? j->y : 0.0f;
}

bool app_suspended() {
  InputState& in = input_state();
  // The first question while suspended only pumps and answers true; once that answer has been
  // given, the next question blocks in await_activation. Copying suspended into
  // suspension_reported afterwards clears the flag on resume.
  if (in.suspended && in.suspension_reported) {
    backend().await_activation(in);
  } else {
    backend().pump_events(in);
  }
  in.suspension_reported = in.suspended;
  return in.suspended;
}

void record_input(std::function<void(const std::vector<TimelineEvent>&)> sink) {
  backend().record_input(std::move(sink));
}

void replay_input(const std::vector<TimelineEvent>& events, int end_frame) {
  backend().replay_input(events, end_frame);
}

// A close request is answered true once and then cleared, so asking twice gives true, then false.
bool app_terminate() {
  InputState& in = pumped();
  const bool asked = in.close_requested;
  in.close_requested = false;
  return asked;
}

// Returns true when a close request arrives during the wait, and false once the game is active
// again.
bool wait_while_suspended() {
  while (app_suspended()) {
    if (app_terminate()) return true;
  }
  return false;
}

}  // namespace pf
