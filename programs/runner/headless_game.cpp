// SPDX-License-Identifier: MIT
#include "programs/runner/headless_game.h"

#include "platform/audio_record.h"

int run_game_headless(pf::HeadlessBackend& backend, const launch_tag& how) {
  pf::set_backend(&backend);
  // Nobody hears the runner: its sounds are opened for their lengths alone.
  pf::keep_sound_samples(false);
  pf::input_state() = pf::InputState{};
  const int status = game_main(how);
  pf::set_backend(nullptr);
  pf::keep_sound_samples(true);
  return status;
}
