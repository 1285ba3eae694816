// SPDX-License-Identifier: MIT
#pragma once
// A player who does anything at random: keys (the game's and others), clicks
// of every button, pointer moves, a joystick plugged in and pulled out, its
// buttons and its stick, and the window losing and regaining the activation
// with presses in between. Only what would end the run is left out: Esc on
// the title menu, and choosing its "Quit" row (the pointer is moved off it
// whenever the title menu could read it there, and the title menu gets no
// cursor up or down, from the keys or the D-pad). No window-close request.
//
// Attached to a headless back end, it decides at each presentation n what
// arrives for frame n + 1, queues it and, when given a stream, writes it as
// timeline lines, so orlenvault-headless can replay the very same game.
// Deterministic for a seed.
#include <array>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "headless/headless_backend.h"
#include "platform/input.h"
#include "platform/input_state.h"
#include "play/player.h"
#include "play/round.h"
#include "shell/game.h"

class RandomPlayer {
 public:
  struct Tally {
    int64_t events = 0;
    int64_t suspensions = 0;
    int64_t plugs = 0, unplugs = 0;
    int64_t games = 0;     // games started from the title menu
    int64_t rounds = 0;    // approaches begun
    int64_t diamonds = 0;  // rounds won
    int64_t pauses = 0;
    int64_t steered = 0;                      // pointer moves made to keep off "Quit"
    std::array<int64_t, 5> frames_in_mode{};  // 0 intro, 2 play, 3 pause, 4 title
  };

  RandomPlayer(pf::HeadlessBackend& backend, uint64_t seed, std::ostream* timeline = nullptr)
      : backend_(backend), state_(seed), timeline_(timeline) {}

  // Call from the back end's presentation hook.
  void presented(int n) {
    count_what_happened();
    frame_ = n + 1;
    const pf::InputState& in = pf::input_state();
    // What the pointer and the stick will be once this frame's events are in.
    pointer_y_ = in.pointer_y;
    stick_y_ = in.joys.empty() ? 0.0f : in.joys[0].y;
    pad_ = !in.joys.empty();

    if (chance(400)) {
      ++tally_.suspensions;
      emit(Kind::suspend, "suspend");
      // Whatever happens in the background: presses that must be forgotten,
      // and the pad coming or going.
      for (int i = static_cast<int>(below(4)); i > 0; --i) one_event();
      // Back in a later frame: a resume in the same frame would come with
      // the same look at the events, and the game would never wait.
      ++frame_;
      emit(Kind::resume, "resume");
      --frame_;
    }
    if (chance(6)) {
      one_event();
      if (chance(4)) one_event();
    }
    keep_off_quit();
  }

  const Tally& tally() const { return tally_; }

 private:
  using Kind = pf::TimelineEvent::Kind;

  // splitmix64: the same numbers from a seed on every system.
  uint64_t next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  uint64_t below(uint64_t n) { return next() % n; }
  bool chance(uint64_t one_in) { return below(one_in) == 0; }

  void emit(Kind kind, const char* name, int a = 0, int b = 0, float value = 0,
            const std::string& args = "") {
    pf::TimelineEvent e;
    e.frame = frame_;
    e.kind = kind;
    e.a = a;
    e.b = b;
    e.value = value;
    backend_.queue(e);
    ++tally_.events;
    if (timeline_) *timeline_ << frame_ << ' ' << name << args << '\n';
  }

  void one_event() {
    static constexpr int game_keys[] = {pf::key_enter, pf::key_escape, pf::key_space, pf::key_down,
                                        pf::key_lcontrol};
    static constexpr float stick[] = {-1.0f, -0.5f, 0.0f, 0.5f, 1.0f};
    const uint64_t what = below(100);
    if (what < 30) {
      // Mostly the keys the game knows, now and then any other.
      const int key = chance(4) ? static_cast<int>(below(256)) : game_keys[below(5)];
      // Esc on the title menu leaves the game; cursor up and down there move
      // the pointer a row, round to "Quit" too: the keys this player avoids.
      if (game_mode == 4 && (key == pf::key_escape || key == pf::key_up || key == pf::key_down))
        return;
      emit(Kind::key, "key", key, 0, 0, " " + std::to_string(key));
    } else if (what < 50) {
      const int button = chance(2) ? 1 : 1 + static_cast<int>(below(3));
      emit(Kind::mouse, "mouse", button, 0, 0, " " + std::to_string(button));
    } else if (what < 65) {
      // Half the moves land on the menu rows, the rest anywhere, a little
      // beyond the edges too.
      const int x = static_cast<int>(below(680)) - 20;
      const int y =
          chance(2) ? 220 + static_cast<int>(below(200)) : static_cast<int>(below(520)) - 20;
      pointer_y_ = y;
      emit(Kind::move, "move", x, y, 0, " " + std::to_string(x) + " " + std::to_string(y));
    } else if (what < 80) {
      // Now and then the D-pad; up and down on the title menu, like the
      // cursor keys, are left out.
      const int button = chance(2)   ? 0
                         : chance(4) ? pf::joy_dpad_up + static_cast<int>(below(4))
                                     : static_cast<int>(below(4));
      if (game_mode == 4 && (button == pf::joy_dpad_up || button == pf::joy_dpad_down)) return;
      emit(Kind::joy, "joy", button, 0, 0, " " + std::to_string(button));
    } else if (what < 94) {
      const int axis = static_cast<int>(below(2));
      const float v = stick[below(5)];
      if (axis == 1 && pad_) stick_y_ = v;
      emit(Kind::axis, "axis", axis, 0, v,
           std::string(axis ? " y " : " x ") + (v == 0 ? "0" : std::to_string(v)));
    } else if (what < 97) {
      ++tally_.plugs;
      if (!pad_) stick_y_ = 0;
      pad_ = true;
      emit(Kind::plug, "plug");
    } else {
      ++tally_.unplugs;
      pad_ = false;
      stick_y_ = 0;
      emit(Kind::unplug, "unplug");
    }
  }

  // The title menu chooses the row under the pointer on a click or a press
  // of button 0, after the stick has moved the pointer 6 more; presses of
  // button 0 wait for it, never flushed. So whenever the title menu comes
  // next and the pointer could be on "Quit" (its row runs from y 380 to
  // 419), it is moved to the option rows first.
  void keep_off_quit() {
    if (game_mode != 4) return;
    int y = pointer_y_;
    if (pad_ && stick_y_ == 1.0f) y += 6;
    if (pad_ && stick_y_ == -1.0f) y -= 6;
    if (y < 380 - 6 || y > 419 + 6) return;
    ++tally_.steered;
    const int x = static_cast<int>(below(640));
    emit(Kind::move, "move", x, 300, 0, " " + std::to_string(x) + " 300");
  }

  void count_what_happened() {
    const int mode = game_mode >= 0 && game_mode < 5 ? game_mode : 0;
    ++tally_.frames_in_mode[static_cast<size_t>(mode)];
    if (mode == 2 && last_mode_ == 4) ++tally_.games;
    if (mode == 3 && last_mode_ == 2) ++tally_.pauses;
    if (mode == 2 && round_phase == 0 && (last_phase_ != 0 || last_mode_ == 4)) ++tally_.rounds;
    if (mode == 2 && round_result == 1 && last_result_ != 1) ++tally_.diamonds;
    last_mode_ = mode;
    if (mode == 2) {
      last_phase_ = round_phase;
      last_result_ = round_result;
    }
  }

  pf::HeadlessBackend& backend_;
  uint64_t state_;
  std::ostream* timeline_;
  Tally tally_;
  int frame_ = 1;
  int pointer_y_ = 0;
  float stick_y_ = 0;
  bool pad_ = false;
  int last_mode_ = 0, last_phase_ = -1, last_result_ = 0;
};
