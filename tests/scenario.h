// SPDX-License-Identifier: MIT
#pragma once
// Runs the real game in the headless runner from a seed and an input
// timeline, in a fresh program folder, and reads back its trace and shots.
#include <cstdint>
#include <string>
#include <vector>

#include "tests/trace_reader.h"

struct RunResult {
  int status = -1;
  Trace trace;
  std::string dir;     // the program folder the run used (data/ inside)
  std::string errors;  // what the runner said on stderr
  std::string shot(int n) const { return dir + "/shot_" + std::to_string(n) + ".png"; }
};

struct Scenario {
  std::string input{};  // the timeline, one event a line
  int frames = 400;     // presentations before the close request
  int seed = 1;
  std::vector<int> shots{};   // presentations to save as shot_N.png
  std::string dir{};          // reuse this program folder (keeps data/hiscore.dat); empty: new
  bool check_frames = false;  // the runner checks every frame against the frame drawn whole
};

RunResult run_headless(const Scenario& s);

// Pixels of a PNG as 0x00RRGGBB; empty when it cannot be read.
std::vector<uint32_t> read_png_pixels(const std::string& path, int* w = nullptr, int* h = nullptr);

// Compares a shot with tests/golden/NAME.png pixel for pixel. On a mismatch
// writes the actual picture and a difference picture into the build folder
// and returns a message; empty when equal. ORLENVAULT_UPDATE_GOLDEN=1 writes
// the golden picture instead.
std::string compare_golden(const std::string& shot_path, const std::string& name);
