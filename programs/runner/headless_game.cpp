// SPDX-License-Identifier: MIT
#include "programs/runner/headless_game.h"

int run_game_headless(pf::HeadlessBackend& backend, const launch_tag& how) {
  pf::set_backend(&backend);
  pf::input_state() = pf::InputState{};
  const int status = game_main(how);
  pf::set_backend(nullptr);
  return status;
}
