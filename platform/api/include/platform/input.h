// SPDX-License-Identifier: MIT
#pragma once
// Polled keyboard, mouse and joystick. A "hit" query returns the presses
// counted since the previous query of that input (or the last flush) and
// clears them.
//
// When input arrives: every query first brings the input state up to date
// from its source, and the source decides what is new.
//  - Live play: the system's pending events, at every query, so the answer
//    is current.
//  - Recording: the system's events once a frame, when a presentation
//    returns (and while the game waits in the background); what they change
//    is written down as the events of the frame that sees them.
//  - Replay, and the headless runner's script: the timeline's events of
//    frame F, delivered once presentation F - 1 has returned (timeline.h).
// A recording and its replay therefore feed every frame the same input.
#include <functional>
#include <vector>

#include "platform/timeline.h"

namespace pf {

// Key codes the game uses (the same physical keys on every system). The
// keypad's Enter is key_enter too.
constexpr int key_enter = 13, key_escape = 27, key_space = 32, key_left = 37, key_up = 38,
              key_right = 39, key_down = 40, key_lcontrol = 162;

int key_hit(int code);      // auto-repeat adds nothing
int mouse_hit(int button);  // 1 left, 2 right, 3 middle
int mouse_x();              // pointer position in 640x480 coordinates
int mouse_y();
void move_mouse(int x, int y);
void hide_mouse();
void flush_keys();   // pending presses and held state of every key
void flush_mouse();  // pending presses and held state of the buttons, wheel

// Joysticks: port 0 is the first device found; devices may come and go.
// Button presses are counted like keys and are never cleared by the flushes.
int joy_count();
int joy_hit(int button, int port = 0);  // 0 south face button, 1 east face button
// The D-pad's directions count as buttons, numbered as on a mapped pad; a
// raw joystick's hat 0 presses the same numbers. The D-pad leaves the axes
// alone.
constexpr int joy_dpad_up = 11, joy_dpad_down = 12, joy_dpad_left = 13, joy_dpad_right = 14;
float joy_x(int port = 0);  // -1.0 full left .. +1.0 full right, exact at the ends
float joy_y(int port = 0);  // -1.0 full up .. +1.0 full down

// Application state. Suspended while another application has the activation
// or the window is minimised; both changes flush keys and mouse. A close
// request (window close, SIGINT, SIGTERM) is reported once and then cleared.
bool app_suspended();
bool app_terminate();
// Waits while the game is in the background, the back end sleeping its own
// way meanwhile. True when a close request came in the wait: a game closed
// from the background (a signal, the task bar) does not wait to come back.
bool wait_while_suspended();

// Recording a game: from now on the player's input is taken once a frame,
// and each frame's changes go to `sink` as timeline events. Replaying one:
// the events drive the input, the player can only stop it (Esc, or closing
// the window), and after presentation `end_frame` it stops by itself.
void record_input(std::function<void(const std::vector<TimelineEvent>&)> sink);
void replay_input(const std::vector<TimelineEvent>& events, int end_frame);

}  // namespace pf
