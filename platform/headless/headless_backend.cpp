// SPDX-License-Identifier: MIT
#include "headless/headless_backend.h"

#include "backend/audio_record.h"
#include "platform/draw.h"
#include "render/frame_canvas.h"

namespace pf {

namespace {

constexpr size_t frame_size = static_cast<size_t>(screen_w) * screen_h;

}  // namespace

HeadlessBackend::HeadlessBackend() = default;

const std::vector<uint32_t>& HeadlessBackend::last_frame() const {
  if (frame_) return *frame_;
  // Before the first presentation the screen is black; made only if asked,
  // so a run does not touch another 1.2 MB on its way to its first frame.
  static const std::vector<uint32_t> black(frame_size);
  return black;
}

bool HeadlessBackend::open_display(const std::string& title, std::string*) {
  title_ = title;
  display_open_ = true;
  return true;
}

void HeadlessBackend::show_frame(const uint32_t* pixels) {
  frame_ = std::make_shared<std::vector<uint32_t>>(pixels, pixels + frame_size);
}

void HeadlessBackend::show_drawn_frame() {
  frame_.reset();  // the canvas finishes the frame in the pixels shown last
  frame_ = frame_canvas().hand_over();
}

void HeadlessBackend::frame_presented() {
  ++presented_;
  if (hook_) hook_(presented_);
  timeline_.presented(presented_);
  if (presented_ == close_after_) close_due_ = true;
  if (presented_ == end_after_) throw RunOver{};
}

void HeadlessBackend::sleep_ms(int64_t ms) {
  if (ms <= 0) return;
  clock_ms_ += ms;
  // No sound card pulls the mixer here: play out the same stretch of sound,
  // so effects end and stop counting as playing as they would on a card.
  const int64_t samples = ms * 44100 + sound_carry_;
  sound_carry_ = samples % 1000;
  run_sound_without_device(samples / 1000);
}

void HeadlessBackend::pump_events(InputState& in) {
  deliver(in, false);
}

void HeadlessBackend::await_activation(InputState& in) {
  deliver(in, true);
  if (in.suspended && timeline_.pending() == 0) in.set_suspended(false);
}

void HeadlessBackend::deliver(InputState& in, bool waiting) {
  const InputState before = sink_ ? in : InputState{};
  timeline_.deliver(in, waiting);
  if (close_due_ && timeline_.frame_done()) {
    close_due_ = false;
    in.close_requested = true;
  }
  if (sink_) {
    const std::vector<TimelineEvent> changes = input_changes(presented_ + 1, before, in);
    if (!changes.empty()) sink_(changes);
  }
}

}  // namespace pf
