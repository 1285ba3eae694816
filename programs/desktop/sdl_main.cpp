// SPDX-License-Identifier: MIT
// The program: the game on the real back end.
#include "programs/desktop/sdl_program.h"
#include "sdl/sdl_backend.h"

int main(int argc, char** argv) {
  pf::SdlBackend sdl;
  return run_sdl_program(argc, argv, sdl);
}
