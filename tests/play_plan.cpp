// SPDX-License-Identifier: MIT
#include "tests/play_plan.h"

#include <map>
#include <sstream>
#include <tuple>

// Two lines of the form "<frame> <kind> <code>", each ended by a newline as fire_at's are, so
// inputs join by plain concatenation.
std::string start_game_input() {
  return "2 key 27\n" + std::to_string(game_start) + " mouse 1\n";
}

std::string fire_at(int frame, int key) {
  return std::to_string(frame) + " key " + std::to_string(key) + "\n";
}

Scenario game(const std::string& input, int frames, int seed, std::vector<int> shots,
              const std::string& dir) {
  Scenario s;
  s.input = input;
  s.frames = frames;
  s.seed = seed;
  s.shots = std::move(shots);
  s.dir = dir;
  return s;
}

// Keyed on every Scenario field set by game(), so scenarios that differ only in shots run
// separately; std::map never moves its elements, so the returned reference stays valid for the
// whole program.
const RunResult& cached_run(const Scenario& s) {
  using Key = std::tuple<std::string, int, int, std::vector<int>, std::string>;
  static std::map<Key, RunResult> runs;
  const Key key{s.input, s.frames, s.seed, s.shots, s.dir};
  auto it = runs.find(key);
  if (it == runs.end()) it = runs.emplace(key, run_headless(s)).first;
  return it->second;
}

std::vector<std::string> sound_names(const Trace& t, int n) {
  std::vector<std::string> names;
  for (const TraceSound& s : t.sounds(n)) names.push_back(s.name);
  return names;
}

// Counts every start over frames 1..frames(), repeats within one frame included.
int count_sound(const Trace& t, const std::string& name) {
  int count = 0;
  for (int n = 1; n <= t.frames(); ++n)
    for (const std::string& s : sound_names(t, n)) count += s == name;
  return count;
}

std::vector<std::pair<int, int>> columns(const Trace& t, int n) {
  return t.mtn(n);
}

int height_at(const Trace& t, int n, int x) {
  for (const auto& [cx, h] : columns(t, n))
    if (cx == x) return h;
  return -1;
}

int first_frame(const Trace& t, const std::string& field, long long value, int from) {
  for (int n = from + 1; n <= t.frames(); ++n)
    if (t.num(n, field) == value) return n;
  return -1;
}

// Keeps the text from the first ", " on, the comma included; a line without one comes back whole.
std::string without_frame(const std::string& line) {
  const size_t comma = line.find(", ");
  return comma == std::string::npos ? line : line.substr(comma);
}

// n starts at 2 or later because frame n - 1 is read; with from = game_start = 3 the search begins
// at 4. Frame n qualifies when frame n - 1 was in round_phase 1 and game_mode 2 and frame n's
// bomb_x equals dmd_x + offset.
int drop_frame(const Trace& no_drop, int offset, int from) {
  for (int n = std::max(from + 1, 2); n <= no_drop.frames(); ++n) {
    // The craft reads the fire keys only in flight, after its move.
    if (no_drop.num(n - 1, "round_phase") != 1 || no_drop.num(n - 1, "game_mode") != 2) continue;
    if (no_drop.num(n, "bomb_x") == no_drop.num(n, "dmd_x") + offset) return n;
  }
  return -1;
}
