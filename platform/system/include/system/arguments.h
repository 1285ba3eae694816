// SPDX-License-Identifier: MIT
#pragma once
// The program's command line after its name, in UTF-8 on every system:
// Windows hands main() its arguments in the system's code page, where a
// path such as C:\Users\Jörg\game.rec may not be spelled at all.
#include <string>
#include <vector>

namespace pf {

std::vector<std::string> program_arguments(int argc, char** argv);

}  // namespace pf
