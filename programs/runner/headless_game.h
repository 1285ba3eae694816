// SPDX-License-Identifier: MIT
#pragma once
// Runs the whole game once on a back end without a player: the headless
// one, or another that stands in for it (the template back end's test).
#include "headless/headless_backend.h"
#include "shell/game.h"

// Installs the back end with a fresh input state, runs the game to its end
// (or to the back end's end_after, where a recording of the run is closed)
// and uninstalls the back end; returns the game's exit status.
int run_game_headless(pf::Backend& backend, const launch_tag& how = {});
