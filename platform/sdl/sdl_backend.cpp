// SPDX-License-Identifier: MIT
#include "sdl/sdl_backend.h"

#include <SDL.h>

#include <cstdio>

#include "platform/input.h"
#include "sdl/desktop.h"
#include "system/close_signals.h"

namespace pf {

SdlBackend::~SdlBackend() {
  if (!started_) return;
  // The sound thread reads the game's sounds: it stops before anything else.
  audio_.close();
  // The devices go before the subsystem that owns them.
  InputState unused;
  input_.joysticks().close_all(unused);
  display_.close();
  release_close_signals();
  SDL_Quit();
}

bool SdlBackend::start(std::string* error) {
  // SDL's own handlers would turn SIGINT and SIGTERM into a quit event only
  // while nothing else holds them; the game's handlers do it in every case.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  if (SDL_Init(SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
    *error = std::string("cannot start SDL: ") + SDL_GetError();
    return false;
  }
  started_ = true;
  // Joysticks are a bonus: without them the keyboard and mouse still play.
  SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
  catch_close_signals();
  start_ticks_ = SDL_GetTicks64();
  start_counter_ = SDL_GetPerformanceCounter();
  counter_ms_ = 1000.0 / static_cast<double>(SDL_GetPerformanceFrequency());
  return true;
}

bool SdlBackend::open_display(const std::string& title, std::string* error) {
  if (!display_.open(title, error)) return false;
  end_game_with_the_session();
  move_pointer(320, 240);
  // Opened once the window is up, so that with no display the player reads
  // one line about that and nothing about sound.
  std::string why;
  if (!audio_.open(&why))
    std::fprintf(stderr, "orlenvault: no sound device (%s): playing silent\n", why.c_str());
  return true;
}

void SdlBackend::show_frame(const uint32_t* pixels) {
  display_.show(pixels);
}
bool SdlBackend::set_vsync(bool on) {
  return display_.set_vsync(on);
}
bool SdlBackend::can_vsync() {
  return display_.can_vsync();
}

void SdlBackend::frame_presented() {
  ++presented_;
  if (!shown_a_frame_) {
    shown_a_frame_ = true;
    game_reads_close_signals();
  }
  if (hook_) hook_(presented_);
  // A recording takes the player's input here, where a replay delivers it:
  // what the game saw in frame F is exactly what the replay gives frame F.
  if (recording_) take_recorded_input(input_state());
  if (replaying_) {
    replay_.presented(presented_);
    // Over, even when the recording was cut short before its game ended:
    // the replay stops rather than idle until Esc.
    if (presented_ == replay_end_) {
      input_state().close_requested = true;
      std::fprintf(stderr, "orlenvault: the replay is over: its recording ends at frame %d\n",
                   presented_);
    }
  }
}

void SdlBackend::handle(const SDL_Event& e, InputState& in) {
  input_.handle(e, in);
  // Switched at once, between events: the game only sees the window's new
  // size in the mouse positions that follow. The window keeps the focus
  // through a switch, so the game is not suspended and keeps its keys; a
  // desktop that took the focus away for a moment would only hold the game
  // (and flush its keys) until the focus came back.
  while (input_.take_window_switch()) display_.toggle_full_screen();
}

void SdlBackend::take_system_input(InputState& in) {
  if (take_close_signal()) in.close_requested = true;
  SDL_Event e;
  while (SDL_PollEvent(&e)) handle(e, in);
}

void SdlBackend::take_recorded_input(InputState& in) {
  const InputState before = in;
  take_system_input(in);
  const std::vector<TimelineEvent> changes = input_changes(presented_ + 1, before, in);
  if (!changes.empty()) recording_(changes);
}

void SdlBackend::take_replayed_input(InputState& in, bool waiting) {
  take_system_input(player_);
  // Esc stops a replay, like the window's close.
  if (player_.close_requested || player_.key_hits[key_escape] > 0) in.close_requested = true;
  player_ = InputState{};
  replay_.deliver(in, waiting);
}

void SdlBackend::pump_events(InputState& in) {
  if (replaying_) {
    take_replayed_input(in, false);
  } else if (!recording_) {
    take_system_input(in);
  }
}

void SdlBackend::await_activation(InputState& in) {
  if (replaying_) {
    // The recording says when the game was away and when it came back; the
    // player's own focus plays no part.
    take_replayed_input(in, true);
    if (in.suspended && replay_.pending() == 0) in.set_suspended(false);
    SDL_Delay(1);
    return;
  }
  // Nothing to draw while another application is active: sleep until
  // something happens, waking now and then to notice a close signal.
  SDL_Event e;
  if (SDL_WaitEventTimeout(&e, 100)) handle(e, in);
  if (recording_)
    take_recorded_input(in);
  else
    take_system_input(in);
}

void SdlBackend::record_input(InputSink sink) {
  recording_ = std::move(sink);
}

void SdlBackend::replay_input(const std::vector<TimelineEvent>& events, int end_frame) {
  replaying_ = true;
  replay_.queue(events);
  replay_end_ = end_frame;
}

void SdlBackend::choose_window(const WindowChoice& choice) {
  display_.choose(choice);
}

WindowChoice SdlBackend::current_window() {
  return display_.current();
}

void SdlBackend::move_pointer(int x, int y) {
  display_.warp_pointer(x, y);
  input_.pointer_warped(x, y);
  InputState& in = input_state();
  in.pointer_x = x;
  in.pointer_y = y;
}

void SdlBackend::hide_pointer() {
  display_.hide_pointer();
}

void SdlBackend::message_box(const std::string& text, bool fatal) {
  if (!boxes_) return;
  // Over the game's window, so that a window over the whole desktop does not
  // hide it; SDL shows one before its start and without a window too.
  SDL_ShowSimpleMessageBox(fatal ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_WARNING, "Orlenvault",
                           text.c_str(), display_.window());
}

void SdlBackend::before_abrupt_exit() {
  audio_.close();
  // The recording ends where the game did: a replay stops there too.
  if (recording_) {
    TimelineEvent close;
    close.frame = presented_ + 1;
    close.kind = TimelineEvent::Kind::close;
    recording_({close});
  }
}

int64_t SdlBackend::now_ms() {
  return static_cast<int64_t>(SDL_GetTicks64() - start_ticks_);
}

double SdlBackend::now_precise_ms() {
  return static_cast<double>(SDL_GetPerformanceCounter() - start_counter_) * counter_ms_;
}

void SdlBackend::sleep_ms(int64_t ms) {
  if (ms <= 0) return;
  // The system's sleep may overshoot by up to a millisecond: sleep all but
  // the last one and spin through that.
  const double until = now_precise_ms() + static_cast<double>(ms);
  if (ms > 1) SDL_Delay(static_cast<Uint32>(ms - 1));
  while (now_precise_ms() < until) {
  }
}

}  // namespace pf
