// SPDX-License-Identifier: MIT
// Linux and the browser: the arguments are the bytes the program was given.
#include "system/arguments.h"

namespace pf {

std::vector<std::string> program_arguments(int argc, char** argv) {
  return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

}  // namespace pf
