// SPDX-License-Identifier: MIT
#include "programs/runner/headless_game.h"

#include "backend/audio_record.h"
#include "shell/recording.h"

int run_game_headless(pf::Backend& backend, const launch_tag& how) {
  pf::set_backend(&backend);
  // Nobody hears the runner: its sounds are opened for their lengths alone.
  pf::keep_sound_samples(false);
  pf::input_state() = pf::InputState{};
  int status = 0;
  try {
    status = game_main(how);
  } catch (const pf::HeadlessBackend::RunOver&) {
    // Stopped where its input ran out: the game leaves no close behind it,
    // and a recording of this run ends on that frame, in its place.
    close_recording();
  }
  pf::set_backend(nullptr);
  pf::keep_sound_samples(true);
  return status;
}
