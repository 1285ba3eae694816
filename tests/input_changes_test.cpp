// SPDX-License-Identifier: MIT
// A recording of the player's input: what changed in one taking of the
// system's input, as events that make the same change when replayed. Checked
// against every kind of change, including several at once, a second
// joystick taking port 0 and quick trips to the background, which flush.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "platform/timeline.h"
#include "platform/timeline_file.h"

namespace {

using Kind = pf::TimelineEvent::Kind;

// What the game can see of the input state; device ids are the back end's
// own and play no part.
std::string visible(const pf::InputState& in) {
  std::string s;
  for (int c = 0; c < 256; ++c)
    if (in.key_hits[static_cast<size_t>(c)])
      s +=
          "k" + std::to_string(c) + "x" + std::to_string(in.key_hits[static_cast<size_t>(c)]) + " ";
  for (int b = 1; b <= 3; ++b)
    s += "m" + std::to_string(in.mouse_hits[static_cast<size_t>(b)]) + " ";
  s += "p" + std::to_string(in.pointer_x) + "," + std::to_string(in.pointer_y) + " ";
  if (!in.joys.empty()) {
    const pf::JoyState& j = in.joys[0];
    s += "j";
    for (int h : j.hits) s += std::to_string(h) + ".";
    s += " x" + std::to_string(j.x) + " y" + std::to_string(j.y) + " ";
  }
  s += in.suspended ? "S" : "A";
  s += in.close_requested ? "C" : "-";
  return s;
}

TEST(InputChanges, EachKindOfChange) {
  struct Case {
    const char* name;
    void (*change)(pf::InputState&);
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"nothing", [](pf::InputState&) {}, {}},
      {"two presses of Enter",
       [](pf::InputState& in) { in.key_hits[13] += 2; },
       {"7 key 13", "7 key 13"}},
      {"a click and a move",
       [](pf::InputState& in) {
         in.mouse_pressed(1);
         in.pointer_x = -3;
         in.pointer_y = 500;
       },
       {"7 move -3 500", "7 mouse 1"}},
      {"the wheel and button 4 are nothing to the game",
       [](pf::InputState& in) {
         in.wheel = 3;
         in.mouse_pressed(4);
       },
       {}},
      {"a pad plugged in and pushed",
       [](pf::InputState& in) {
         in.joy_added(55);
         in.joys[0].hits[1] = 1;
         in.joys[0].x = -1.0f;
         in.joys[0].y = 0.123456789f;
       },
       {"7 plug", "7 joy 1", "7 axis x -1", "7 axis y 0.12345679"}},
      {"away and back",
       [](pf::InputState& in) {
         in.set_suspended(true);
         in.set_suspended(false);
         in.key_pressed(32);
       },
       {"7 suspend", "7 resume", "7 key 32"}},
      {"a close", [](pf::InputState& in) { in.close_requested = true; }, {"7 close"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pf::InputState before;
    before.pointer_x = 320;
    before.pointer_y = 240;
    pf::InputState after = before;
    c.change(after);
    std::vector<std::string> lines;
    for (const pf::TimelineEvent& e : pf::input_changes(7, before, after))
      lines.push_back(pf::event_line(e));
    EXPECT_EQ(lines, c.lines);
  }
}

// Random takings of input, one after another as a game's frames: replaying
// the recorded events from the same start must always leave what the game
// can see exactly as the player's input left it.
TEST(InputChanges, ReplayedChangesLeaveTheSameStateAsThePlayersInput) {
  std::mt19937 gen(20261212);
  auto pick = [&](int n) { return static_cast<int>(gen() % static_cast<unsigned>(n)); };
  pf::InputState live;
  pf::InputState replay;
  int next_pad = 1;
  for (int frame = 1; frame <= 20000; ++frame) {
    const pf::InputState before = live;
    for (int ops = pick(4); ops > 0; --ops) {
      switch (pick(11)) {
        case 0:
          live.key_pressed(pick(256));
          break;
        case 1:
          live.key_released(pick(256));
          break;
        case 2:
          live.mouse_pressed(1 + pick(5));
          break;
        case 3:
          live.mouse_released(1 + pick(5));
          break;
        case 4:
          live.pointer_x = pick(700) - 30;
          live.pointer_y = pick(540) - 30;
          break;
        case 5:
          live.joy_added(next_pad++);
          break;
        case 6:
          if (!live.joys.empty())
            live.joy_removed(
                live.joys[static_cast<size_t>(pick(static_cast<int>(live.joys.size())))].id);
          break;
        case 7:
          if (!live.joys.empty())
            ++live.joys[static_cast<size_t>(pick(static_cast<int>(live.joys.size())))]
                  .hits[static_cast<size_t>(pick(32))];
          break;
        case 8:
          if (!live.joys.empty())
            live.joys[0].x = static_cast<float>(pick(3) - 1) * (pick(2) ? 1.0f : 0.3f);
          break;
        case 9:
          live.set_suspended(!live.suspended);
          break;
        case 10:
          live.close_requested = true;
          break;
      }
    }
    const std::vector<pf::TimelineEvent> events = pf::input_changes(frame, before, live);
    for (const pf::TimelineEvent& e : events) {
      ASSERT_EQ(e.frame, frame);
      pf::apply_event(replay, e);
    }
    ASSERT_EQ(visible(replay), visible(live)) << "frame " << frame;
    // Between takings the game queries and flushes, on both sides alike.
    if (pick(3) == 0) {
      const int code = pick(256);
      live.key_hits[static_cast<size_t>(code)] = 0;
      replay.key_hits[static_cast<size_t>(code)] = 0;
    }
    if (pick(20) == 0) {
      live.flush_keys();
      live.flush_mouse();
      replay.flush_keys();
      replay.flush_mouse();
    }
    if (pick(5) == 0) live.close_requested = replay.close_requested = false;
    if (!live.joys.empty() && pick(3) == 0) live.joys[0].hits.fill(0), replay.joys[0].hits.fill(0);
  }
}

}  // namespace
