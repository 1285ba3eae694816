// SPDX-License-Identifier: MIT
#pragma once
// What the page's JavaScript (web_library.js) does for the browser back end.
// The functions marked "waits" return to the browser while they wait: the
// game's stack is kept by Asyncify and resumed where it stopped.
#include <cstdint>

extern "C" {

// Makes the canvas the game's display, titles the page and starts taking
// the page's input.
void ov_open_canvas(const char* title);
// Shows a frame of 640x480 pixels in the canvas's byte order (R, G, B, A).
void ov_show_frame(const uint8_t* rgba);
// Waits until the browser's animation frame nearest to `until_ms` on the
// page's clock, or the next one when that moment has passed; a hidden page,
// which has no animation frames, waits on the page's timer instead.
void ov_wait_frame(double until_ms);
// Waits until the page has input for the game, or `ms` have passed; a
// hidden page waits for its input alone (its return among it), so the game
// takes no turn at all while the player cannot see it.
void ov_wait_input(int ms);
// The page's clock (performance.now()): milliseconds since the page opened.
double ov_now();
// Moves up to `capacity` queued input events, four ints each, into `out`;
// returns how many ints were written.
int ov_take_input(int32_t* out, int capacity);
void ov_hide_pointer();
// The page's address parameter `name` as text into `out` (at most
// capacity - 1 bytes); -1 when it is absent.
int ov_url_param(const char* name, char* out, int capacity);
// Waits at this presentation until the page lets the game go on (the
// browser test reads the canvas meanwhile).
void ov_hold_frame(int presentation);
// Tells the page that a presentation has been shown.
void ov_frame_shown(int presentation);
// Reads the player's files from the browser's storage into their folder and
// keeps them there from then on (waits).
void ov_read_player_files(const char* folder);
// The game has ended with this status: the page says so.
void ov_game_ended(int status);
}

// The kinds of input event the page queues: kind, then up to three values.
namespace pf::web {
enum Event : int32_t {
  key_down = 1,      // game key code
  key_up = 2,        // game key code
  pointer = 3,       // x, y in 640x480 coordinates (outside it over the bars)
  button_down = 4,   // game mouse button, x, y
  button_up = 5,     // game mouse button, x, y
  wheel = 6,         // steps, away from the player positive
  suspend = 7,       // 1: the page lost the focus or was hidden, 0: it is back
  pad_added = 8,     // pad id
  pad_removed = 9,   // pad id
  pad_press = 10,    // pad id, button in the desktop's numbering
  pad_stick = 11,    // pad id, x and y in millionths (-1000000..1000000)
  page_hidden = 12,  // the page may be closing: keep what must be kept
};
constexpr int event_ints = 4;
}  // namespace pf::web
