// SPDX-License-Identifier: MIT
#pragma once
// The program's whole run on a real back end the caller made: the command
// line, the files it names, the program's folder, then the game. The game
// itself (sdl_main.cpp) and the test build with a virtual joystick run the
// same path through here.
#include "sdl/sdl_backend.h"

int run_sdl_program(int argc, char** argv, pf::SdlBackend& sdl);
