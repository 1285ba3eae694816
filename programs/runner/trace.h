// SPDX-License-Identifier: MIT
#pragma once
// One line of the runner's trace: the game's state when a presentation
// returns, as a JSON object (no trailing newline).
#include <string>

#include "shell/recording.h"

std::string trace_line(int frame);

// True when a file's first bytes are those of a trace: a run's trace may
// replace an older one, never another file.
bool trace_head(const std::string& head);
// Where a trace may go, for safe_output: over an older trace only.
extern const output_kind trace_output;
