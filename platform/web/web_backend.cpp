// SPDX-License-Identifier: MIT
#include "web/web_backend.h"

#include <algorithm>

#include "platform/draw.h"
#include "web/web_page.h"

namespace pf {

namespace {

// Pixels in one frame; rgba_ is sized to it and show_frame converts exactly this many pixels, so
// the caller's buffer must hold at least one full frame.
constexpr size_t frame_size = static_cast<size_t>(screen_w) * screen_h;

// 0x00RRGGBB to the canvas's bytes R, G, B, A (read as a little-endian word),
// fully opaque so the canvas keeps every colour exactly.
uint32_t canvas_pixel(uint32_t p) {
  // Example: 0x00112233 gives (0x33 << 16) | 0x2200 | 0x11 | alpha = 0xff332211, which in memory
  // is the bytes 11 22 33 ff (R, G, B, A).
  return 0xff000000u | (p & 0xffu) << 16 | (p & 0xff00u) | (p >> 16 & 0xffu);
}

}  // namespace

bool WebBackend::open_display(const std::string& title, std::string*) {
  // rgba_ gets its size only here, and show_frame writes into it without resizing, so open_display
  // must run before the first frame.
  rgba_.assign(frame_size, 0xff000000u);
  ov_open_canvas(title.c_str());
  return true;
}

void WebBackend::show_frame(const uint32_t* pixels) {
  std::transform(pixels, pixels + frame_size, rgba_.begin(), canvas_pixel);
  // A late frame was not waited for: it waits for the next animation frame
  // here, so the browser still has its turn and shows each frame.
  if (!yielded_) ov_wait_frame(0);
  // Cleared after every frame, so the next frame waits again unless a hold, a sleep or an input
  // wait yields first.
  yielded_ = false;
  ov_show_frame(reinterpret_cast<const uint8_t*>(rgba_.data()));
}

void WebBackend::frame_presented() {
  ++presented_;
  ov_frame_shown(presented_);
  // holds_ lists the frame numbers at which the page is asked to hold; such a hold counts as this
  // frame's yield.
  if (std::find(holds_.begin(), holds_.end(), presented_) != holds_.end()) {
    ov_hold_frame(presented_);
    yielded_ = true;
  }
}

void WebBackend::apply(const int32_t* e, InputState& in) {
  // e is one event of web::event_ints ints, with its kind in e[0]; button events carry the button
  // in e[1] and the position in e[2] and e[3].
  switch (e[0]) {
    case web::key_down:
      in.key_pressed(e[1]);
      break;
    case web::key_up:
      in.key_released(e[1]);
      break;
    case web::pointer:
      in.pointer_x = e[1];
      in.pointer_y = e[2];
      break;
    case web::button_down:
    case web::button_up:
      in.pointer_x = e[2];
      in.pointer_y = e[3];
      if (e[0] == web::button_down)
        in.mouse_pressed(e[1]);
      else
        in.mouse_released(e[1]);
      break;
    case web::wheel:
      in.wheel += e[1];
      break;
    case web::suspend:
      // set_suspended is called only when the state actually changes, so a repeated suspend event
      // does nothing.
      if ((e[1] != 0) != in.suspended) in.set_suspended(e[1] != 0);
      break;
    case web::pad_added:
      in.joy_added(e[1]);
      break;
    case web::pad_removed:
      in.joy_removed(e[1]);
      break;
    case web::pad_press:
      for (JoyState& j : in.joys) {
        // Buttons outside the pad's hits range, and ids of unknown pads, are dropped.
        if (j.id == e[1] && e[2] >= 0 && e[2] < static_cast<int>(j.hits.size())) ++j.hits[e[2]];
      }
      break;
    case web::pad_stick:
      for (JoyState& j : in.joys) {
        if (j.id != e[1]) continue;
        // Millionths, so that the ends stay exactly -1 and +1.
        j.x = static_cast<float>(e[2]) / 1000000.0f;
        j.y = static_cast<float>(e[3]) / 1000000.0f;
      }
      break;
    case web::page_hidden:
      // Only marked here; the callback runs once, after the whole batch is applied.
      save_due_ = true;
      break;
    default:
      break;
  }
}

void WebBackend::pump_events(InputState& in) {
  int32_t events[64 * web::event_ints];
  for (;;) {
    const int n = ov_take_input(events, static_cast<int>(std::size(events)));
    // The loop bound skips a partial event at the end of the batch.
    for (int i = 0; i + web::event_ints <= n; i += web::event_ints) apply(events + i, in);
    // A full buffer may mean more events are waiting, so it is read again.
    if (n < static_cast<int>(std::size(events))) break;
  }
  if (save_due_) {
    save_due_ = false;
    if (page_hidden_) page_hidden_();
  }
}

void WebBackend::await_activation(InputState& in) {
  // Waiting for input gives the browser its turn, so the next show_frame does not wait.
  ov_wait_input(100);
  yielded_ = true;
  pump_events(in);
}

void WebBackend::hide_pointer() {
  ov_hide_pointer();
}

int64_t WebBackend::now_ms() {
  return static_cast<int64_t>(ov_now());
}

double WebBackend::now_precise_ms() {
  return ov_now();
}

void WebBackend::sleep_ms(int64_t ms) {
  if (ms <= 0) return;
  // Waits until the page clock reaches now plus ms, which also counts as a yield.
  ov_wait_frame(ov_now() + static_cast<double>(ms));
  yielded_ = true;
}

}  // namespace pf
