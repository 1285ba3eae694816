// SPDX-License-Identifier: MIT
// Windows: the arguments are read again from the wide command line.
#include <windows.h>
// shellapi.h needs windows.h first.
#include <shellapi.h>

#include "system/arguments.h"
#include "wide.h"

namespace pf {

std::vector<std::string> program_arguments(int argc, char** argv) {
  int n = 0;
  wchar_t** wide_args = CommandLineToArgvW(GetCommandLineW(), &n);
  if (wide_args == nullptr) return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
  std::vector<std::string> out;
  for (int i = 1; i < n; ++i) out.push_back(utf8(wide_args[i]));
  LocalFree(wide_args);
  return out;
}

}  // namespace pf
