// SPDX-License-Identifier: MIT
#include "base/flags.h"

int32_t game_mode = mode_intro;
int32_t quit_game = 0;
